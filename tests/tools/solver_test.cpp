// The level solver: what it reads of a level, the strokes its families
// propose, the star-budget rule, the worker protocol, and a small search on
// level 1 that has to find a stroke that really wins.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "app/app.h"
#include "app/attempt.h"
#include "app/game_start.h"
#include "app/solver/attempt_codec.h"
#include "app/solver/candidates.h"
#include "app/solver/level_reader.h"
#include "app/solver/search.h"
#include "app/solver/star_budget.h"
#include "core/level_numbers.h"
#include "level/drawing_manager.h"
#include "level/level.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {

using game::solver::Bounds;
using game::solver::Candidate;
using game::solver::ColliderBox;
using game::solver::LevelInfo;
using game::solver::Stroke;
using ink::Vec2;
using Json = nlohmann::json;

std::string Assets() { return INK_SOURCE_ASSETS; }

// Parsing is told not to throw: a missing or malformed file gives a discarded value, which the
// caller has to test before reading from it.
Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return Json::parse(in, nullptr, false);
}

std::vector<int> ShippedLevels() { return game::ShippedLevelNumbers(Assets()); }

// A failed read is recorded with the reader's message and yields an empty LevelInfo, so the caller
// keeps running. Tests that need a dog or a hive check for one before relying on it.
LevelInfo Level(int n) {
    std::string error;
    std::optional<LevelInfo> info = game::solver::ReadLevel(Assets(), n, &error);
    EXPECT_TRUE(info.has_value()) << error;
    return info.value_or(LevelInfo{});
}

// --- reading levels ------------------------------------------------------------

TEST(SolverLevelReader, FindsTheDogsAndHivesOfLevelOneWhereTheAssetPutsThem) {
    // The expected values are taken straight from the JSON, without the reader, so that a mistake
    // in the reader cannot appear on both sides of a comparison.
    const Json raw = ReadJson(Assets() + "/Levels/Level1.json");
    ASSERT_FALSE(raw.is_discarded());
    std::map<std::string, Vec2> byId;
    std::vector<Vec2> hives;
    for (const Json& c : raw["children"]) {
        Vec2 p{c["position"][0].get<float>(), c["position"][1].get<float>()};
        if (c.contains("id")) byId[c["id"].get<std::string>()] = p;
        if (c.value("prefab", "") == "Prefabs/Hive") hives.push_back(p);
    }
    const Json& levelComp = raw["components"][0];
    const LevelInfo info = Level(1);
    EXPECT_EQ(info.numberPointStar, levelComp["numberPointStar"].get<int>());
    ASSERT_EQ(info.dogs.size(), levelComp["dogList"].size());
    for (std::size_t i = 0; i < info.dogs.size(); ++i) {
        // The level's dogList refers to objects as "@" followed by their id, so the first
        // character is dropped to get the key used in byId.
        const std::string id = levelComp["dogList"][i].get<std::string>().substr(1);
        EXPECT_EQ(info.dogs[i].id, id);
        // Checked before the lookups below, because indexing the map with an unknown id would
        // quietly add a position of zero.
        ASSERT_TRUE(byId.count(id));
        EXPECT_FLOAT_EQ(info.dogs[i].position.x, byId[id].x);
        EXPECT_FLOAT_EQ(info.dogs[i].position.y, byId[id].y);
        // The body comes from the dog template's colliders, around the position.
        EXPECT_TRUE(info.dogs[i].body.Contains(byId[id]));
        EXPECT_GT(info.dogs[i].body.width(), 0.8f);
        EXPECT_GT(info.dogs[i].body.height(), 0.8f);
        // Level 1's dog stands on the ground: its feet touch the floor.
        EXPECT_EQ(info.dogs[i].standsOn, "Ground");
        EXPECT_NEAR(info.dogs[i].floor, info.dogs[i].body.min.y, 0.02f);
    }
    ASSERT_EQ(info.hives.size(), hives.size());
    ASSERT_GE(info.hives.size(), 1u);
    // Hives are compared index by index, so the reader must also keep the order in which the file
    // lists them.
    for (std::size_t i = 0; i < hives.size(); ++i) {
        EXPECT_FLOAT_EQ(info.hives[i].position.x, hives[i].x);
        EXPECT_FLOAT_EQ(info.hives[i].position.y, hives[i].y);
    }
    // The level scene's interface areas and clock come along.
    EXPECT_FALSE(info.interfaceAreas.empty());
    EXPECT_GT(info.levelTime, 0.0f);
}

TEST(SolverLevelReader, TheDogsOfTheFirstGroupStandOnSomething) {
    for (int n = 1; n <= 10; ++n) {
        const LevelInfo info = Level(n);
        ASSERT_FALSE(info.dogs.empty()) << "level " << n;
        EXPECT_FALSE(info.hives.empty()) << "level " << n;
        for (const auto& d : info.dogs) {
            EXPECT_FALSE(d.standsOn.empty()) << "level " << n << " dog " << d.id;
            // The tolerance is wider than on level 1, since these dogs stand on different kinds of
            // support: a gap of up to 0.1 between feet and floor still counts as standing.
            EXPECT_NEAR(d.floor, d.body.min.y, 0.1f) << "level " << n << " dog " << d.id;
        }
    }
}

// A level the game does not have is refused, never read as another one (the
// level controller would play the nearest level there is).
TEST(SolverLevelReader, RefusesLevelsTheGameDoesNotHave) {
    struct Case {
        std::string assets;
        int level;
        const char* says;
    };
    // The first two numbers lie just outside the shipped range of 1 to 230. In the third case the
    // number is fine but the folder holds no level scene, so the refusal must name that cause
    // instead.
    const Case cases[] = {
        {Assets(), 0, "there is no level 0"},
        {Assets(), 231, "there is no level 231"},
        {std::string(INK_TEST_DATA) + "/assets", 1, "cannot load the level scene from"},  // no game here
    };
    ink::Log::SetEcho(false);
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(game::solver::ReadLevel(c.assets, c.level, &error).has_value()) << c.level;
        // Looks for a part of the message, which leaves the rest, such as a folder's path, free to
        // differ.
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    ink::Log::SetEcho(true);
}

// What the level builds as it loads is there too: the rope's collider that
// HangingRope fits to the rope's picture, and the screen-edge walls that
// SetPosition moves beside the view.
TEST(SolverLevelReader, SeesWhatTheLevelBuildsAsItLoads) {
    const LevelInfo rope = Level(18);
    // Both pointers lead into rope.colliders, so they hold as long as rope is alive and its list
    // is not changed.
    const ColliderBox* swing = nullptr;
    const ColliderBox* log = nullptr;
    for (const ColliderBox& c : rope.colliders) {
        if (c.object == "Swing") swing = &c;
        if (c.object == "Log") log = &c;
    }
    ASSERT_NE(swing, nullptr) << "the rope has a collider from its first frame";
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(swing->moving) << "it swings with the log";
    // A collider that strokes may cross, or a mere trigger, would not stop the line, so both flags
    // have to be off for the refusal tested below.
    EXPECT_FALSE(swing->passable || swing->trigger);
    EXPECT_GT(swing->bounds.height(), 1.0f);
    EXPECT_LT(swing->bounds.width(), 0.2f);
    EXPECT_NEAR(swing->bounds.min.y, log->centre.y, 0.05f) << "the rope reaches down to the log";
    // A stroke across the rope is refused, as the drawing refuses it.
    const Vec2 mid = swing->bounds.centre();
    // The stroke is 1.2 long and level, centred on a rope less than 0.2 wide, so it passes right
    // through with both ends clear of it. The message has to name the object in the way.
    const std::string problem =
        game::solver::StrokeProblem(game::solver::Polyline({{mid.x - 0.6f, mid.y}, {mid.x + 0.6f, mid.y}}), rope);
    EXPECT_NE(problem.find("Swing"), std::string::npos) << problem;

    const LevelInfo edges = Level(13);
    const game::solver::Playfield view;
    int walls = 0;
    for (const ColliderBox& c : edges.colliders) {
        if (c.object == "EdgeLeft") {
            ++walls;
            // The wall's inner side may touch the edge of the view but not reach into it, or it
            // would take drawing room from the player. The small allowance covers float rounding.
            EXPECT_LE(c.bounds.max.x, view.left + 1e-4f) << "left of the view";
        } else if (c.object == "EdgeRight") {
            ++walls;
            EXPECT_GE(c.bounds.min.x, view.right - 1e-4f) << "right of the view";
        }
    }
    // Counting the walls keeps the loop from passing merely because neither name was found.
    EXPECT_EQ(walls, 2);
}

// A level tree built by the engine's own loader from JSON in memory, with a
// template from the test assets (Test/Crate: a dynamic box tagged "Box").
TEST(SolverLevelReader, ComposesTransformsTemplatesAndFlags) {
    // Each child stands for one rule of the reader: Shelf for composed transforms, Crate for
    // templates, Ghost and Gate for flags on an object or its parent, Off for inactive objects,
    // Pup with Ledge for a dog and its floor, Nest for a hive.
    const Json root = Json::parse(R"({
      "name": "L", "position": [0, 0],
      "components": [{"type": "Level", "numberPointStar": 42, "dogList": ["@pup"]}],
      "children": [
        {"name": "Shelf", "position": [1, 2], "rotation": 90, "scale": 2,
         "components": [{"type": "BoxCollider2D", "size": [2, 0.5], "offset": [0.5, 0]}]},
        {"name": "Ledge", "position": [-2, -1], "components": [{"type": "BoxCollider2D", "size": [2, 0.4]}]},
        {"prefab": "Test/Crate", "name": "Crate", "position": [3, 3]},
        {"name": "Ghost", "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Target"}], "children": [
            {"name": "GhostFoot", "position": [0, -2], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]}]},
        {"name": "Drawing 2", "position": [0, -3], "components": [{"type": "BoxCollider2D", "size": [1, 0.2]}]},
        {"name": "Gate", "components": [{"type": "Forbid"}], "children": [
            {"name": "Bar", "position": [0, 1], "components": [{"type": "CircleCollider2D", "radius": 0.25}]}]},
        {"name": "Off", "active": false, "components": [{"type": "BoxCollider2D", "size": [9, 9]}]},
        {"name": "Pup", "id": "pup", "position": [-2, -0.3], "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "BoxCollider2D", "size": [1, 0.6]}]},
        {"name": "Nest", "position": [0, 4], "components": [{"type": "BeeCellular"}]}
      ]})");
    // The engine has to be running before the tree can be built, and its assets folder has to be
    // the test one by then, since the prefab Test/Crate is looked up there.
    game::GameStart start;
    start.engine.assetsDir = std::string(INK_TEST_DATA) + "/assets";
    game::StartGame(start);
    // Errors left from starting the game are dropped, so that the check after loading speaks for
    // this tree alone.
    ink::Assets::ClearErrors();
    ink::GameObject* go = ink::Assets::InstantiateJson(root, ink::Engine::Get().scene(), nullptr, "Levels/Test.json");
    ASSERT_NE(go, nullptr);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ink::Assets::Errors().empty()) << ink::Assets::Errors().front().Message();
    const game::Level* level = go->GetComponent<game::Level>();
    ASSERT_NE(level, nullptr);
    // The solver lets strokes through exactly what the drawing lets through.
    std::map<std::string, bool> mayCross;
    // Recorded for the whole scene while the objects still exist. The table is keyed by name,
    // which works because the names in this tree differ.
    for (const ink::GameObject* o : ink::Engine::Get().scene().objects())
        mayCross[o->name()] = game::DrawingManager::StrokeMayCross(*o);
    // Read before StopGame, as the level belongs to the running scene. The checks below use the
    // LevelInfo and the recorded flags and do not touch the scene again.
    const LevelInfo info = game::solver::ReadLevelTree(*level);
    game::StopGame();

    EXPECT_EQ(info.numberPointStar, 42);
    ASSERT_EQ(info.hives.size(), 1u);
    EXPECT_FLOAT_EQ(info.hives[0].position.y, 4.0f);
    std::map<std::string, const ColliderBox*> byName;
    for (const ColliderBox& c : info.colliders) byName[c.object] = &c;
    // The seven are Shelf, Ledge, Crate, Ghost, GhostFoot, Drawing 2 and Bar. Gate and Nest carry
    // no collider of their own. A fatal check, because the lookups by name below would otherwise
    // yield null pointers.
    ASSERT_EQ(byName.size(), 7u) << "the inactive object is left out, the dog's collider goes to the dog";
    EXPECT_FALSE(byName.count("Off"));
    for (const auto& [name, box] : byName) EXPECT_EQ(box->passable, mayCross.at(name)) << name;
    EXPECT_TRUE(byName["Drawing 2"]->passable) << "another stroke";
    EXPECT_FALSE(byName["GhostFoot"]->passable) << "only the object carrying Target itself";

    // Rotated a quarter turn and doubled: the offset turns and grows with it.
    const ColliderBox& shelf = *byName["Shelf"];
    // The offset (0.5, 0) doubles to (1, 0) and turns to (0, 1), which moves the centre from (1,
    // 2) to (1, 3). The size 2 by 0.5 doubles to 4 by 1, and the quarter turn makes it 1 wide and
    // 4 high.
    EXPECT_NEAR(shelf.centre.x, 1.0f, 1e-4f);
    EXPECT_NEAR(shelf.centre.y, 3.0f, 1e-4f);
    EXPECT_NEAR(shelf.bounds.width(), 1.0f, 1e-4f);
    EXPECT_NEAR(shelf.bounds.height(), 4.0f, 1e-4f);

    EXPECT_TRUE(byName["Crate"]->moving);
    EXPECT_EQ(byName["Crate"]->tag, "Box") << "the template's tag";
    EXPECT_NEAR(byName["Crate"]->centre.x, 3.0f, 1e-5f) << "the instance's position";
    EXPECT_TRUE(byName["Ghost"]->passable);
    // Bar has no Forbid itself; it is transient through its parent Gate. Target works differently,
    // as GhostFoot above does not become passable through Ghost.
    EXPECT_TRUE(byName["Bar"]->transient);
    EXPECT_TRUE(byName["Bar"]->circle);
    EXPECT_FALSE(byName["Ledge"]->moving || byName["Ledge"]->passable || byName["Ledge"]->transient);

    ASSERT_EQ(info.dogs.size(), 1u);
    EXPECT_EQ(info.dogs[0].standsOn, "Ledge");
    // Ledge is centred at -1 and 0.4 high, so its top is at -0.8. Pup's box ends at -0.6, which
    // shows that the floor is the top of the support and not the underside of the dog.
    EXPECT_NEAR(info.dogs[0].floor, -0.8f, 1e-4f);
    EXPECT_EQ(info.dogs[0].parts.size(), 1u);
}

TEST(SolverLevelReader, BoxesAndCirclesAnswerPointSegmentAndTopQueries) {
    // A box 2 long and 0.5 thick, turned 45 degrees so that its long axis runs up to the right. An
    // answer based on its upright bounds would get the second case wrong.
    ColliderBox tilted;
    tilted.centre = {0, 0};
    tilted.half = {1.0f, 0.25f};
    tilted.angle = 45.0f;
    ColliderBox round;
    round.centre = {0, 0};
    round.half = {0.5f, 0.5f};
    round.circle = true;
    struct Case {
        const ColliderBox* box;
        Vec2 a, b;
        bool crosses;
    };
    // The distances decide: (0.6, -0.6) is about 0.85 from the long axis, beyond the half
    // thickness of 0.25. (0.4, 0.4) is about 0.57 from the circle's centre, beyond its radius of
    // 0.5. The third case is a segment of no length, which has to work as a point.
    const Case cases[] = {
        {&tilted, {-2, 0}, {2, 0}, true},                // straight through the middle
        {&tilted, {0.6f, -0.6f}, {1.5f, -1.5f}, false},  // along the thin side, outside it
        {&tilted, {0.5f, 0.5f}, {0.5f, 0.5f}, true},     // a point on the long axis
        {&tilted, {-1.5f, 1.0f}, {1.0f, 1.5f}, false},
        {&round, {-1, 0.45f}, {1, 0.45f}, true},
        {&round, {-1, 0.55f}, {1, 0.55f}, false},
        {&round, {0.4f, 0.4f}, {1, 1}, false},  // starts in the square's corner, outside the circle
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.box->Crosses(c.a, c.b), c.crosses)
            << "(" << c.a.x << ", " << c.a.y << ") - (" << c.b.x << ", " << c.b.y << ")";
    EXPECT_FALSE(round.Crosses({-1, 0.55f}, {1, 0.55f}, 0.0f));
    // The margin of 0.1 takes the radius from 0.5 to 0.6, which is more than the line's distance
    // of 0.55.
    EXPECT_TRUE(round.Crosses({-1, 0.55f}, {1, 0.55f}, 0.1f)) << "a margin grows the circle";

    // Straight up from the centre, the upper side of the tilted box is 0.25 / cos 45, about 0.354,
    // away. At x 3 there is no box at all, hence no top.
    const float diag = 0.25f * std::sqrt(2.0f);
    ASSERT_TRUE(tilted.TopAt(0.0f).has_value());
    EXPECT_NEAR(*tilted.TopAt(0.0f), diag, 1e-4f);
    EXPECT_FALSE(tilted.TopAt(3.0f).has_value());
    // On the circle, 0.3 across leaves the square root of 0.25 - 0.09, which is 0.4, upwards.
    EXPECT_NEAR(*round.TopAt(0.3f), 0.4f, 1e-4f);
}

// --- candidates -------------------------------------------------------------------

// A check of its own, by sampling along each segment: inside the view below
// the HUD, off the interface areas, above the floor and outside every collider.
std::string IndependentProblem(const Stroke& s, const LevelInfo& level) {
    // Walks the segments in order and returns the first problem met, or an empty text. A stroke of
    // fewer than two points has no segment and would pass, so a caller must check the number of
    // points itself.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // 41 samples per segment, both ends included. A crossing shorter than the spacing can slip
        // between two samples, so this complements the exact geometry of StrokeProblem and does
        // not replace it.
        for (int k = 0; k <= 40; ++k) {
            const Vec2 p = ink::Lerp(s[i], s[i + 1], k / 40.0f);
            if (p.x < -4.5f || p.x > 4.5f || p.y < -8.0f || p.y > 4.8f) return "off the playfield";
            for (const Bounds& ui : level.interfaceAreas)
                if (ui.Contains(p)) return "on an interface area";
            for (const ColliderBox& c : level.colliders) {
                // Passable colliders are skipped before the floor rule as well, so neither of the
                // two checks below applies to them.
                if (c.passable) continue;
                if (c.Contains(p)) return "inside " + c.object;
                // Floors: the ground, lava and water reach the bottom of the view.
                if (c.bounds.min.y <= -8.0f && p.x > c.bounds.min.x && p.x < c.bounds.max.x && p.y < c.bounds.max.y)
                    return "below the floor " + c.object;
            }
            // The reader keeps a dog's colliders with the dog and not in level.colliders, so they
            // need a loop of their own.
            for (const auto& d : level.dogs)
                for (const ColliderBox& part : d.parts)
                    if (part.Contains(p)) return "inside dog " + d.id;
        }
    }
    return "";
}

TEST(SolverCandidates, EveryFamilyStaysInThePlayfieldAboveTheFloorsAndClearOfColliders) {
    for (int n : ShippedLevels()) {
        const LevelInfo info = Level(n);
        const std::vector<Candidate> all = game::solver::GenerateCandidates(info);
        std::set<std::string> families;
        for (const Candidate& c : all) {
            families.insert(c.family);
            ASSERT_GE(c.stroke.size(), 2u);
            const std::string problem = IndependentProblem(c.stroke, info);
            EXPECT_EQ(problem, "") << "level " << n << " " << c.family << " " << c.label;
            // One report per level is enough; without this, a fault in a family would repeat for
            // each of its strokes.
            if (!problem.empty()) break;
        }
        // Only the first ten levels must offer plenty. Later ones are held to drawable strokes,
        // but not to a number of them.
        if (n <= 10) {  // the first group: open ground, a ledge, a wall, lava, water, spikes
            EXPECT_GE(all.size(), 50u) << "level " << n;
            EXPECT_GE(families.size(), 5u) << "level " << n;
        }
    }
}

TEST(SolverCandidates, TheFamiliesAppearWhereTheLevelCallsForThem) {
    struct Case {
        int level;
        std::vector<std::string> families;
    };
    const Case cases[] = {
        {1, {"dome", "arch", "tent", "cup", "bar", "wall", "hook", "ramp"}},
        {3, {"dome", "loop"}},           // a ledge the loop can go around
        {6, {"twin", "roof", "cup"}},    // two dogs
        {9, {"lean"}},                   // a wall beside the dog
        {10, {"twin", "roof", "hook"}},  // two dogs over a lava moat
    };
    for (const Case& c : cases) {
        const LevelInfo info = Level(c.level);
        for (const std::string& f : c.families)
            EXPECT_FALSE(game::solver::GenerateFamily(info, f).empty()) << "level " << c.level << " " << f;
    }
    // One dog: nothing joins two shelters; several dogs: nothing covers only one.
    EXPECT_TRUE(game::solver::GenerateFamily(Level(1), "twin").empty());
    // With several dogs a dome has to reach past the outer sides of all of them, so each dog's
    // body is compared with the same bounds.
    const LevelInfo six = Level(6);
    for (const Candidate& c : game::solver::GenerateFamily(six, "dome")) {
        const Bounds b = game::solver::BoundsOf(c.stroke);
        for (const auto& d : six.dogs) EXPECT_TRUE(b.min.x < d.body.min.x && b.max.x > d.body.max.x) << c.label;
    }
}

TEST(SolverCandidates, DomesAndArchesSpanTheDogWithTheirFeetJustAboveTheFloor) {
    const LevelInfo info = Level(1);
    const auto& dog = info.dogs[0];
    for (const std::string f : {"dome", "arch", "cup"}) {
        for (const Candidate& c : game::solver::GenerateFamily(info, f)) {
            const Bounds b = game::solver::BoundsOf(c.stroke);
            EXPECT_LT(b.min.x, dog.body.min.x) << c.label;
            EXPECT_GT(b.max.x, dog.body.max.x) << c.label;
            EXPECT_GT(b.max.y, dog.body.max.y) << c.label;
            // The lower of the two ends stands for the feet. It must be above the floor, since a
            // stroke touching the floor would be refused, yet less than 0.5 above it, to leave
            // little room for bees underneath.
            const float feet = std::min(c.stroke.front().y, c.stroke.back().y);
            EXPECT_GT(feet, dog.floor) << c.label;
            EXPECT_LT(feet, dog.floor + 0.5f) << c.label;
        }
    }
}

TEST(SolverCandidates, StrokeProblemRefusesWhatTheGameWouldNotDraw) {
    // A copy of the level that can be altered: the extra interface area exists in this test alone.
    LevelInfo info = Level(9);  // ground at -4, a wall from x -4 to -3.2 up to y 0
    Bounds button;              // an interface area in the middle of the sky
    // Two opposite corners make the area a square from 1.5 to 2.5 on both axes. The stroke at y 2
    // ends inside it, while the one at y 1.2 passes beneath it.
    button.Add({1.5f, 1.5f});
    button.Add({2.5f, 2.5f});
    info.interfaceAreas.push_back(button);
    const auto& dog = info.dogs[0];
    const float aboveDog = dog.body.max.y + 0.5f;
    struct Case {
        const char* what;
        Stroke stroke;
        bool drawable;
    };
    // Each refused stroke is meant to break one rule. The side one ends at x 4.7, past the limit
    // of 4.5; the HUD one rises to 5.5, past 4.8; the ground one sinks to -4.5, below the ground
    // at -4.
    const Case cases[] = {
        {"over the dog", {{dog.body.min.x - 0.05f, aboveDog}, {dog.body.max.x + 0.3f, aboveDog}}, true},
        {"through the dog", {{dog.body.min.x - 0.3f, dog.position.y}, {dog.body.max.x + 0.3f, dog.position.y}}, false},
        {"into the ground", {{1.0f, -3.0f}, {1.5f, -4.5f}}, false},
        {"through the wall", {{-4.3f, -2.0f}, {-2.8f, -2.0f}}, false},
        {"off the side", {{3.0f, 0.0f}, {4.7f, 0.0f}}, false},
        {"under the HUD", {{0.0f, 4.0f}, {0.0f, 5.5f}}, false},
        {"onto an interface area", {{0.5f, 2.0f}, {2.0f, 2.0f}}, false},
        {"past an interface area", {{0.5f, 1.2f}, {2.0f, 1.2f}}, true},
        {"a single point", {{0.0f, 0.0f}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::solver::StrokeProblem(c.stroke, info).empty(), c.drawable) << c.what;
}

TEST(SolverCandidates, PerturbationsStayDrawableAndChangeTheStroke) {
    const LevelInfo info = Level(1);
    const std::vector<Candidate> domes = game::solver::GenerateFamily(info, "dome");
    ASSERT_FALSE(domes.empty());
    // Takes a dome from the middle of the list, away from the first and last sizes, so that there
    // is room to vary it in several ways.
    const Candidate& parent = domes[domes.size() / 2];
    const std::vector<Candidate> kids = game::solver::Perturb(parent, info);
    ASSERT_GE(kids.size(), 6u);
    bool shorter = false, backwards = false, coarser = false;
    for (const Candidate& k : kids) {
        // Checked twice on purpose: StrokeProblem is the solver's own rule, and the sampled check
        // would notice if that rule itself let something through.
        EXPECT_EQ(game::solver::StrokeProblem(k.stroke, info), "") << k.label;
        EXPECT_EQ(IndependentProblem(k.stroke, info), "") << k.label;
        EXPECT_NE(k.stroke, parent.stroke) << k.label;
        EXPECT_EQ(k.family, parent.family);
        const float len = game::solver::StrokeLength(k.stroke), parentLen = game::solver::StrokeLength(parent.stroke);
        // The three flags are gathered over all variants, as no single one has to show each
        // change: shorter by more than 0.1, drawn from the other end, or made of fewer than half
        // the points.
        if (len < parentLen - 0.1f) shorter = true;
        if (k.stroke.front() == parent.stroke.back() && k.stroke.back() == parent.stroke.front()) backwards = true;
        if (k.stroke.size() * 2 < parent.stroke.size()) coarser = true;
    }
    EXPECT_TRUE(shorter && backwards && coarser);
}

// Sturdier shapes of a hint cover at least what it covers (never narrower,
// lower or with higher feet), stay drawable, and come shortest first, with
// some both wider and taller and some with their feet brought down.
TEST(SolverCandidates, SturdierShapesCoverMoreAndComeShortestFirst) {
    for (int n : {1, 14, 70}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelInfo info = Level(n);
        const std::vector<Candidate> domes = game::solver::GenerateFamily(info, "dome");
        ASSERT_FALSE(domes.empty());
        // A reference into domes, which must therefore outlive it. The dome plays the part of the
        // hint.
        const Stroke& hint = domes[domes.size() / 2].stroke;
        const Bounds hb = game::solver::BoundsOf(hint);
        const auto feet = [](const Stroke& s) { return std::min(s.front().y, s.back().y); };
        const std::vector<Stroke> shapes = game::solver::SturdierShapes(hint, info);
        ASSERT_GE(shapes.size(), 10u);
        bool widerAndTaller = false, lowerFeet = false;
        float lastLength = 0.0f;
        std::set<std::string> keys;
        for (const Stroke& s : shapes) {
            EXPECT_EQ(s.size(), hint.size());
            EXPECT_EQ(IndependentProblem(s, info), "");
            EXPECT_NE(s, hint);
            // insert reports false when the key is already in the set, which is how a repeated
            // shape is caught.
            EXPECT_TRUE(keys.insert(game::solver::StrokeKey(s, 3)).second) << "the same shape twice";
            const Bounds b = game::solver::BoundsOf(s);
            // The new bounds must enclose the hint's on the left, on the right and at the top. The
            // allowance of a thousandth keeps rounded points from failing the comparison.
            EXPECT_LE(b.min.x, hb.min.x + 1e-3f);
            EXPECT_GE(b.max.x, hb.max.x - 1e-3f);
            EXPECT_GE(b.max.y, hb.max.y - 1e-3f);
            EXPECT_LE(feet(s), feet(hint) + 1e-3f);
            const float length = game::solver::StrokeLength(s);
            EXPECT_GE(length, lastLength - 1e-4f) << "not shortest first";
            lastLength = length;
            // Growing by more than a tenth in both directions at once has to occur in at least one
            // shape, as does lowering the feet by more than 0.03. The checks above alone would
            // accept shapes that hardly differ from the hint.
            widerAndTaller |=
                b.max.x - b.min.x > (hb.max.x - hb.min.x) * 1.1f && b.max.y - b.min.y > (hb.max.y - hb.min.y) * 1.1f;
            lowerFeet |= feet(s) < feet(hint) - 0.03f;
        }
        EXPECT_TRUE(widerAndTaller);
        EXPECT_TRUE(lowerFeet);
    }
    // A single point is no line to strengthen, so the answer is an empty list.
    EXPECT_TRUE(game::solver::SturdierShapes({{0.0f, 0.0f}}, Level(1)).empty());
}

TEST(SolverCandidates, ResampleKeepsTheEndsAndSpacesPointsEvenly) {
    const Stroke l{{0, 0}, {1, 0}, {1, 1}};
    // The line is 2 long, which gives 8 steps of 0.25 and so 9 points. The corner lies at length
    // 1, exactly on the fourth step, so no step cuts across it and the straight distances are all
    // 0.25.
    const Stroke r = game::solver::Resample(l, 0.25f);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r.front(), l.front());
    EXPECT_EQ(r.back(), l.back());
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(ink::Distance(r[i - 1], r[i]), 0.25f, 1e-4f);
    // Half a circle of radius 1 measures pi. The arc is made of straight pieces, which fall
    // slightly short of it, hence the tolerance.
    EXPECT_NEAR(game::solver::StrokeLength(game::solver::Arc({0, 0}, 1.0f, 180.0f, 0.0f)), ink::kPi, 0.01f);
}

TEST(SolverCandidates, ScreeningBudgetIsSharedOutOverTheFamilies) {
    const std::vector<Candidate> all = game::solver::GenerateCandidates(Level(1));
    std::map<std::string, int> total;
    for (const Candidate& c : all) ++total[c.family];
    for (int budget : {8, 40, 100}) {
        const std::vector<Candidate> picked = game::solver::PickForScreening(all, budget);
        EXPECT_EQ(static_cast<int>(picked.size()), budget);
        std::map<std::string, int> got;
        for (const Candidate& c : picked) ++got[c.family];
        // The even share, rounded down. With 8 families and a budget of 100 it is 12; a family
        // with only 5 strokes then has to give all 5, and what it leaves goes to others, because
        // the total must still equal the budget.
        const int fair = budget / static_cast<int>(total.size());
        for (const auto& [family, n] : total)
            EXPECT_GE(got[family], std::min(n, fair)) << family << " with a budget of " << budget;
    }
    // A budget of 0 means no limit, not an empty selection.
    EXPECT_EQ(game::solver::PickForScreening(all, 0).size(), all.size());
}

// --- the star budget ------------------------------------------------------------------

TEST(SolverStarBudget, StarsFollowTheMeterThresholds) {
    struct Case {
        int points, budget, stars;
    };
    // The meter's fill is 1 - (points - 2) / budget, rounded to a whole percent; 66 is enough for
    // three stars and 33 for two. For 33 points of 90 that is 1 - 31/90 = 65.56 %, rounded to 66;
    // one point more gives 64 and loses a star.
    const Case cases[] = {
        {2, 90, 3},    // a full meter
        {32, 90, 3},   // 66.7 %
        {33, 90, 3},   // 65.56 % rounds to 66
        {34, 90, 2},   // 64.4 %
        {62, 90, 2},   // 33.3 %
        {63, 90, 1},   // 32.2 %
        {200, 90, 1},  // below empty: still one
        {0, 90, 3},    // a fill above one
        {15, 38, 3},   // 65.8 % rounds to 66
        {16, 38, 2},   // 63.2 %
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::solver::StarsFor(c.points, c.budget), c.stars) << c.points << " points of " << c.budget;
}

TEST(SolverStarBudget, SuggestedBudgetsWorkedOutByHand) {
    struct Case {
        int fewest, budget, starsAtTwice;
    };
    // 14: a careful 15 points fill 1 - 13/38 = 65.8 %, and 13/37 would leave 64.9 %.
    // 40: 44 points fill 1 - 42/122 = 65.6 %; twice, 80 points, still fill 36 %.
    const Case cases[] = {{14, 38, 1}, {15, 41, 1}, {40, 122, 2}, {47, 143, 2}};
    // For 15, ten percent more is 16 whole points, and 1 - 14/41 = 65.9 % rounds to 66, while a
    // budget of 40 would give 65. Twice as many, 30 points, leave 1 - 28/41 = 31.7 %, which is one
    // star.
    for (const Case& c : cases) {
        EXPECT_EQ(game::solver::SuggestNumberPointStar(c.fewest), c.budget) << c.fewest;
        EXPECT_EQ(game::solver::StarsFor(2 * c.fewest, c.budget), c.starsAtTwice) << c.fewest;
    }
}

TEST(SolverStarBudget, SuggestedBudgetGivesThreeStarsOnlyWithinTenPercent) {
    for (int fewest : {8, 12, 14, 23, 40, 46, 90}) {
        const int budget = game::solver::SuggestNumberPointStar(fewest);
        // Ten percent above the fewest, rounded down to whole points: 14 gives 15, while 8 gives
        // 8.8 and so stays at 8.
        const int careful = static_cast<int>(std::floor(fewest * 1.1f));
        EXPECT_EQ(game::solver::StarsFor(fewest, budget), 3) << fewest;
        EXPECT_EQ(game::solver::StarsFor(careful, budget), 3) << fewest;
        // One less in the budget must already cost the careful player the third star, which proves
        // that the suggestion is not larger than needed.
        EXPECT_LT(game::solver::StarsFor(careful, budget - 1), 3) << "the smallest such budget, " << fewest;
        EXPECT_EQ(game::solver::StarsFor(static_cast<int>(std::ceil(fewest * 1.25f)), budget), 2) << fewest;
        EXPECT_EQ(game::solver::StarsFor(3 * fewest, budget), 1) << fewest;
        EXPECT_EQ(game::solver::MostPointsFor(3, budget) >= careful, true) << fewest;
        // MostPointsFor has to be the exact edge: with a budget of 38, 15 points still earn three
        // stars and 16 earn two, so the answer for three is 15. The next check does the same at
        // the edge between two stars and one.
        EXPECT_EQ(game::solver::StarsFor(game::solver::MostPointsFor(3, budget) + 1, budget), 2) << fewest;
        EXPECT_EQ(game::solver::StarsFor(game::solver::MostPointsFor(2, budget) + 1, budget), 1) << fewest;
    }
}

// --- the worker protocol and the hint asset -------------------------------------------------

TEST(SolverProtocol, AttemptsAndOutcomesSurviveTheTextExactly) {
    game::AttemptSetup s;
    s.level = 7;
    s.seed = 1234567890123ull;
    // A third and two sevenths have no finite decimal form, so they come back equal only if the
    // text carries enough digits for a float.
    s.stroke = {{0.1f, -3.88f}, {1.0f / 3.0f, 2.0f / 7.0f}, {-4.4f, 4.7f}};
    s.seconds = 13.766666f;
    s.drawAt = 0.25f;
    // Dumping and parsing again sends the attempt through real text, as between solver and worker.
    // Comparing the JSON object alone would not show digits lost in writing.
    const game::AttemptSetup back =
        game::solver::AttemptFromJson(Json::parse(game::solver::AttemptToJson(s, 41).dump()));
    EXPECT_EQ(back.level, s.level);
    EXPECT_EQ(back.seed, s.seed);
    EXPECT_EQ(back.stroke, s.stroke);
    EXPECT_EQ(back.seconds, s.seconds);
    EXPECT_EQ(back.drawAt, s.drawAt);
    // What the setup left at its default must come back as the default: no tap, and no assets
    // folder.
    EXPECT_FALSE(back.tap);
    EXPECT_EQ(back.assetsDir, "");
    s.assetsDir = "/tmp/scratch assets";
    EXPECT_EQ(game::solver::AttemptFromJson(Json::parse(game::solver::AttemptToJson(s, 42).dump())).assetsDir,
              s.assetsDir)
        << "a worker plays the levels of the folder the solver reads";

    game::AttemptOutcome o;
    o.ended = true;
    o.won = true;
    o.stars = 2;
    o.points = 37;
    o.bees = 24;
    o.endTime = 11.9833f;
    o.frames = 719;
    const Json line = game::solver::OutcomeToJson(o, 41);
    // The outcome carries the number of its attempt, which lets an answer be matched to its
    // request.
    EXPECT_EQ(line["id"], 41);
    const game::AttemptOutcome ob = game::solver::OutcomeFromJson(Json::parse(line.dump()));
    EXPECT_EQ(ob.ended, o.ended);
    EXPECT_EQ(ob.won, o.won);
    EXPECT_EQ(ob.stars, o.stars);
    EXPECT_EQ(ob.points, o.points);
    EXPECT_EQ(ob.bees, o.bees);
    EXPECT_EQ(ob.endTime, o.endTime);
    EXPECT_EQ(ob.frames, o.frames);
}

TEST(SolverHint, CandidatesHoldExactlyThePointsTheirHintWouldStore) {
    const LevelInfo info = Level(2);
    // Both kinds of stroke are covered, those straight from the families and those varied from one
    // of them, since either may end up as a hint.
    std::vector<Candidate> all = game::solver::GenerateCandidates(info);
    const std::vector<Candidate> kids = game::solver::Perturb(all.at(all.size() / 3), info);
    all.insert(all.end(), kids.begin(), kids.end());
    for (const Candidate& c : all) {
        const auto hint = game::solver::HintAsset(2, c.stroke);
        const auto& stored = hint["components"][0]["stroke"];
        ASSERT_EQ(stored.size(), c.stroke.size());
        for (std::size_t i = 0; i < c.stroke.size(); ++i) {
            // Compared exactly, without a tolerance. A hint stores points to the thousandth, so a
            // candidate must already be rounded that way; otherwise the stroke that was played and
            // the one that ships would differ slightly.
            ASSERT_EQ(stored[i][0].get<float>(), c.stroke[i].x) << c.label;
            ASSERT_EQ(stored[i][1].get<float>(), c.stroke[i].y) << c.label;
        }
    }
}

TEST(SolverHint, HintAssetHasTheLevelkitLayout) {
    const auto hint = game::solver::HintAsset(4, {{0.12345f, -3.88f}, {1.0f, 2.0006f}});
    EXPECT_EQ(hint["name"], "Hint4");
    EXPECT_EQ(hint["position"], Json::array({0, 0}));
    ASSERT_EQ(hint["components"].size(), 1u);
    EXPECT_EQ(hint["components"][0]["type"], "HintDrawing");
    const auto& stroke = hint["components"][0]["stroke"];
    ASSERT_EQ(stroke.size(), 2u);
    // Compared as doubles, so the asset must hold the short decimal. The float -3.88f merely
    // widened to double would differ from -3.88 and fail. Rounding goes to the nearest thousandth:
    // 2.0006 becomes 2.001.
    EXPECT_DOUBLE_EQ(stroke[0][0].get<double>(), 0.123);
    EXPECT_DOUBLE_EQ(stroke[0][1].get<double>(), -3.88);
    EXPECT_DOUBLE_EQ(stroke[1][1].get<double>(), 2.001);
}

// --- a small search --------------------------------------------------------------------------

class SolverSearch : public ::testing::Test {
  protected:
    void SetUp() override { ink::Log::SetEcho(false); }
    // Done here rather than at the end of each test, because a failed ASSERT leaves the test early
    // and the log would stay silent for the tests after it.
    void TearDown() override { ink::Log::SetEcho(true); }
};

TEST_F(SolverSearch, FindsAStrokeThatWinsLevelOneUnderThreeSeeds) {
    const LevelInfo info = Level(1);
    game::solver::SolverOptions opt;
    // Wins and tap losses are required under all three seeds, so a single unlucky game rules a
    // stroke out.
    opt.seeds = 3;
    opt.minWins = 3;
    opt.minTapLosses = 3;
    opt.budget = 16;
    opt.refineRounds = 1;
    opt.refineKeep = 2;
    opt.verifyBatch = 3;
    opt.maxVerified = 12;
    opt.confirmSeeds = 0;
    opt.heldOutSeeds = 0;
    int played = 0;
    const game::solver::Evaluator inProcess = game::solver::InProcessEvaluator();
    // Wraps the real evaluator to count the games independently of the search. It also checks that
    // each game is long enough: the level's full time has to fit in after the moment of drawing.
    game::solver::Evaluator counting = [&](const std::vector<game::AttemptSetup>& setups) {
        played += static_cast<int>(setups.size());
        for (const game::AttemptSetup& s : setups) EXPECT_GE(s.seconds, info.levelTime + s.drawAt);
        return inProcess(setups);
    };
    const game::solver::LevelResult r = game::solver::SolveLevel(info, opt, counting);
    ASSERT_TRUE(r.robust()) << r.problem;
    // The budget limits the family strokes alone. Refinements come on top, so the total number of
    // candidates may be higher.
    EXPECT_EQ(r.familyCandidates, 16);
    EXPECT_GE(r.candidates, r.familyCandidates);
    // The search's own count must agree with the games that really went through the evaluator,
    // including taps and replays.
    EXPECT_EQ(r.attempts, played);
    EXPECT_EQ(r.tapLosses, 3);
    EXPECT_EQ(r.chosen->verifyWins, 3);
    EXPECT_GT(r.fewestPointsWon, 2);
    EXPECT_LE(r.fewestPointsWon, r.chosen->points);
    // Rated twice: against the budget the level has now, and against the one the solver suggests,
    // under which its own stroke must earn all three stars.
    EXPECT_EQ(r.hintStars, game::solver::StarsFor(r.chosen->points, info.numberPointStar));
    EXPECT_EQ(r.hintStarsSuggested, 3);

    // The chosen stroke wins when played again, and with a seed it never saw.
    for (std::uint64_t seed : {r.seeds.front(), std::uint64_t{777}}) {
        game::AttemptSetup setup;
        setup.level = 1;
        setup.seed = seed;
        setup.stroke = r.chosen->candidate.stroke;
        setup.seconds = game::solver::AttemptSeconds(setup.stroke, info.levelTime);
        const game::AttemptOutcome o = game::PlayAttempt(setup);
        EXPECT_TRUE(o.ended && o.won) << "seed " << seed;
        // The points depend on the stroke and not on the seed, so a replay must use up the same
        // number as the search reported.
        EXPECT_EQ(o.points, r.chosen->points);
    }
    const auto j = r.ToJson(opt);
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["chosenWins"], 3);
    EXPECT_EQ(j["chosen"]["stroke"].size(), r.chosen->candidate.stroke.size());
}

// A level no family shape wins, but a given stroke does: the search takes the
// given stroke (or a shorter refinement of it that still wins) as "hint".
TEST_F(SolverSearch, FallsBackOnTheGivenStrokeWhenNoFamilyShapeHoldsUp) {
    const LevelInfo info = Level(1);
    // An arch of five points whose middle one is (0, -1.6). The fake evaluator below recognises
    // strokes by that point.
    const game::solver::Stroke given = {{-1.5f, -3.0f}, {-1.0f, -2.0f}, {0.0f, -1.6f}, {1.0f, -2.0f}, {1.5f, -3.0f}};
    const float givenLength = game::solver::StrokeLength(given);
    // Only the given stroke and its refinements of at least 90 % of its length win, up to this seed.
    std::uint64_t lastWinningSeed = 1u << 30;
    // Judges strokes by rule instead of playing them, which makes the result exact and quick. It
    // holds lastWinningSeed by reference, so changing that variable later changes which seeds win
    // in the next search.
    game::solver::Evaluator fake = [&](const std::vector<game::AttemptSetup>& setups) {
        std::vector<game::AttemptOutcome> out;
        for (const game::AttemptSetup& s : setups) {
            game::AttemptOutcome o;
            o.ended = true;
            o.points = static_cast<int>(s.stroke.size());
            // A tap has an empty stroke, so the middle is read only when there are points.
            const ink::Vec2 mid = s.stroke.empty() ? ink::Vec2{} : s.stroke[s.stroke.size() / 2];
            // Compares the middle point with a margin of 0.3, so that a slightly moved or
            // resampled version of the given stroke is still recognised.
            const bool nearGiven = !s.stroke.empty() && std::fabs(mid.x) < 0.3f && std::fabs(mid.y + 1.6f) < 0.3f;
            o.won = !s.tap && nearGiven && game::solver::StrokeLength(s.stroke) >= 0.9f * givenLength &&
                    s.seed <= lastWinningSeed;
            o.stars = o.won ? 3 : 0;
            out.push_back(o);
        }
        return out;
    };
    game::solver::SolverOptions opt;
    opt.seeds = 4;
    opt.minWins = 4;
    opt.minTapLosses = 4;
    opt.budget = 12;
    opt.refineRounds = 1;
    opt.confirmSeeds = 0;
    opt.heldOutSeeds = 0;

    // The control run: with the same options but no start stroke nothing holds up, so a success in
    // the second run must come from the given stroke.
    const game::solver::LevelResult without = game::solver::SolveLevel(info, opt, fake);
    EXPECT_FALSE(without.robust());

    opt.startStrokes = {given};
    const game::solver::LevelResult with = game::solver::SolveLevel(info, opt, fake);
    ASSERT_TRUE(with.robust()) << with.problem;
    EXPECT_EQ(with.chosen->candidate.family, "hint");
    EXPECT_EQ(with.chosen->verifyWins, 4);
    EXPECT_GE(game::solver::StrokeLength(with.chosen->candidate.stroke), 0.9f * givenLength);
    // The fake counts one point per stroke point, so a refinement may hold at most 10, twice the
    // five of the given stroke.
    EXPECT_LE(with.chosen->points, static_cast<int>(given.size()) * 2);
    EXPECT_EQ(with.tapLosses, 4);
    // The start stroke comes in addition to the screened families and must not use up any of their
    // budget.
    EXPECT_EQ(with.familyCandidates, without.familyCandidates);

    // Every stroke wins the final seeds but loses the fresh ones of the second look. A shape picked from
    // many would be a lucky one; the given stroke was not picked, so it stands on the final seeds alone.
    opt.confirmSeeds = 10;
    opt.confirmMinWins = 10;
    // The last of the final seeds: with 4 seeds they run from verifySeed to verifySeed + 3, and
    // seeds above that lose. The search must therefore see full wins in the final check and losses
    // in the second look.
    lastWinningSeed = opt.verifySeed + static_cast<std::uint64_t>(opt.seeds) - 1;
    const game::solver::LevelResult unconfirmed = game::solver::SolveLevel(info, opt, fake);
    ASSERT_TRUE(unconfirmed.robust()) << unconfirmed.problem;
    // The stroke must be the given one unchanged. A refinement of it would be a shape picked from
    // many, and the losses in the second look would count against it.
    EXPECT_EQ(unconfirmed.chosen->candidate.stroke, given);
    EXPECT_EQ(unconfirmed.chosen->verifyWins, 4);
    EXPECT_LT(unconfirmed.chosen->confirmWins, 10);
    // The budget follows the points of the stroke finally chosen, also when it was accepted
    // without passing the second look.
    EXPECT_EQ(unconfirmed.suggestedBudget, game::solver::SuggestNumberPointStar(unconfirmed.chosen->points));
}

}  // namespace

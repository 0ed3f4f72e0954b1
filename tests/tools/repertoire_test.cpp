// The repertoire a player brings to a level (the shapes learnt before it, at
// several sizes and places) and the loose tracings of a hint, on the shipped
// levels: a perch (29), the level after it (30), two dogs with a hive between
// them (154).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/solver/candidates.h"
#include "app/solver/hint_record.h"
#include "app/solver/level_reader.h"
#include "app/solver/repertoire.h"
#include "app/solver/search.h"
#include "platform/log.h"

namespace {

using game::solver::Bounds;
using game::solver::Candidate;
using game::solver::LevelInfo;
using game::solver::Stroke;
using ink::Vec2;

// A failed read is recorded together with the reader's message, and the test carries on with an
// empty LevelInfo: the fatal ASSERT_ macros cannot be used in a function that returns a value. A
// test that indexes dogs therefore checks their number itself when the index matters.
LevelInfo Level(int n) {
    std::string error;
    std::optional<LevelInfo> info = game::solver::ReadLevel(INK_SOURCE_ASSETS, n, &error);
    EXPECT_TRUE(info.has_value()) << error;
    return info.value_or(LevelInfo{});
}

// A missing hint comes back as an empty stroke after the failure is recorded. Two points are the
// least that make a line.
Stroke Hint(int n) {
    std::optional<Stroke> s = game::solver::ShippedHint(INK_SOURCE_ASSETS, n);
    EXPECT_TRUE(s && s->size() >= 2) << "level " << n;
    return s.value_or(Stroke{});
}

// Whether p lies inside the closed polygon of the stroke (even-odd rule).
bool Inside(const Stroke& s, Vec2 p) {
    // Counts how often a ray from p towards +x meets an edge; an odd count means inside. For the
    // square (0,0), (2,0), (2,2), (0,2) and p (1,1), the side at x 2 flips the flag and the side
    // at x 0 does not, so one flip leaves it true.
    bool in = false;
    // j trails i by one point and starts at the last one, so the first edge tested joins the
    // stroke's end back to its start. That closes a loop whose ends do not quite meet.
    for (std::size_t i = 0, j = s.size() - 1; i < s.size(); j = i++) {
        // An edge counts when exactly one of its ends lies above p.y. This skips level edges,
        // which keeps the division away from zero, and counts a corner at p's own height once for
        // a line passing through it.
        if ((s[i].y > p.y) != (s[j].y > p.y) && p.x < (s[j].x - s[i].x) * (p.y - s[i].y) / (s[j].y - s[i].y) + s[i].x)
            in = !in;
    }
    return in;
}

TEST(Repertoire, CupsWithLegsReachPastThePerchToTheGroundBesideIt) {
    const LevelInfo info = Level(29);
    ASSERT_EQ(info.dogs.size(), 1u);
    const auto& dog = info.dogs[0];
    ASSERT_FALSE(dog.support.empty());
    const auto legs = game::solver::GenerateFamily(info, "legs");
    ASSERT_FALSE(legs.empty());
    int toTheGround = 0;
    for (const Candidate& c : legs) {
        const Bounds b = game::solver::BoundsOf(c.stroke);
        // The stroke has to clear the wider of dog and perch on both sides, otherwise a leg would
        // land on the perch instead of passing beside it.
        EXPECT_LT(b.min.x, std::min(dog.body.min.x, dog.support.min.x)) << c.label;
        EXPECT_GT(b.max.x, std::max(dog.body.max.x, dog.support.max.x)) << c.label;
        EXPECT_GT(b.max.y, dog.body.max.y) << c.label;
        // Every leg ends below what the dog stands on.
        EXPECT_LT(std::max(c.stroke.front().y, c.stroke.back().y), dog.support.min.y) << c.label;
        const std::optional<float> ground = game::solver::FloorAt(info, c.stroke.front().x);
        ASSERT_TRUE(ground.has_value());
        // A front foot less than 0.3 above the ground counts as reaching it: over ground at -4, a
        // foot at -3.8 counts and one at -3.5 does not.
        if (c.stroke.front().y < *ground + 0.3f) ++toTheGround;
    }
    // Both bounds are needed: the family has to offer full-length legs and shorter ones, so
    // neither none nor all of them may reach the ground.
    EXPECT_GT(toTheGround, 0);
    EXPECT_LT(toTheGround, static_cast<int>(legs.size()));  // and some stop partway
}

TEST(Repertoire, LoopsRoundThePerchCloseAroundTheDogAndTheTopOfItsPost) {
    const LevelInfo info = Level(29);
    const auto& dog = info.dogs[0];
    const auto loops = game::solver::GenerateFamily(info, "postloop");
    ASSERT_GE(loops.size(), 2u);
    for (const Candidate& c : loops) {
        // Inside closes the stroke with a straight edge, so the gap between the ends must be short
        // for its answer to describe the line as drawn.
        EXPECT_LT(ink::Distance(c.stroke.front(), c.stroke.back()), 1.0f) << c.label;
        // Three corners of the dog's body and both ends of the perch at the height of the dog's
        // feet: a loop holding these goes round the dog and the full width of the post's top.
        for (Vec2 p : {dog.body.min, dog.body.max, Vec2{dog.body.min.x, dog.body.max.y},
                       Vec2{dog.support.min.x, dog.floor}, Vec2{dog.support.max.x, dog.floor}})
            EXPECT_TRUE(Inside(c.stroke, p)) << c.label << " leaves out (" << p.x << ", " << p.y << ")";
    }
    // A dog on the open ground has no post to loop round.
    EXPECT_TRUE(game::solver::GenerateFamily(Level(1), "postloop").empty());
}

TEST(Repertoire, ChainsShelterEachDogAndRunAlongTheGroundBetweenThem) {
    const LevelInfo info = Level(154);
    ASSERT_EQ(info.dogs.size(), 2u);
    auto dogs = info.dogs;
    // Sorts a copy from left to right, so that the gap lies between dogs[0] and dogs[1] whatever
    // order the level lists them in.
    std::sort(dogs.begin(), dogs.end(), [](const auto& a, const auto& b) { return a.position.x < b.position.x; });
    const auto chains = game::solver::GenerateFamily(info, "chain");
    ASSERT_GE(chains.size(), 3u);
    for (const Candidate& c : chains) {
        // The starting values make a missing stretch fail: with no point between the dogs the
        // lowest stays at 1e9, and with none above a dog its highest stays at -1e9.
        float lowestBetween = 1e9f;
        float overLeft = -1e9f, overRight = -1e9f;
        for (Vec2 p : c.stroke) {
            if (p.x > dogs[0].body.max.x + 0.05f && p.x < dogs[1].body.min.x - 0.05f)
                lowestBetween = std::min(lowestBetween, p.y);
            if (p.x > dogs[0].body.min.x && p.x < dogs[0].body.max.x) overLeft = std::max(overLeft, p.y);
            if (p.x > dogs[1].body.min.x && p.x < dogs[1].body.max.x) overRight = std::max(overRight, p.y);
        }
        EXPECT_GT(overLeft, dogs[0].body.max.y) << c.label;
        EXPECT_GT(overRight, dogs[1].body.max.y) << c.label;
        // The two dogs may stand at different heights. The higher floor is the reference, and the
        // chain must dip to within 0.45 of it somewhere in the gap.
        const float groundBetween = std::max(dogs[0].floor, dogs[1].floor);
        EXPECT_LT(lowestBetween, groundBetween + 0.45f) << c.label;
    }
    EXPECT_TRUE(game::solver::GenerateFamily(Level(29), "chain").empty());
}

TEST(Repertoire, HoldsOnlyWhatWasTaughtBeforeTheLevel) {
    const LevelInfo perch = Level(29);
    ASSERT_TRUE(perch.teaches);
    EXPECT_FALSE(Level(30).teaches);
    // The same taught shape is handed to each case, including levels 28 and 29, so it is
    // RepertoireFor that has to leave it out where it was not yet learnt or does not fit.
    const std::vector<game::solver::TaughtShape> taught = {game::solver::TaughtBy(perch, Hint(29))};
    struct Case {
        int level;
        std::set<std::string> holds, lacks;
    };
    const Case cases[] = {
        {28, {"dome", "bar"}, {"legs", "postloop", "taught 29"}},
        {29, {"dome"}, {"legs", "postloop", "taught 29"}},  // the perch teaches them, its own hint is not yet known
        {30, {"dome", "legs", "taught 29"}, {}},
        {154, {"dome", "chain", "legs"}, {"taught 29"}},  // a one-dog shape is not tried over two dogs
    };
    for (const Case& c : cases) {
        const LevelInfo info = Level(c.level);
        std::map<std::string, int> count;
        // The 6 is the most candidates one shape may bring, which the last check of the loop holds
        // it to. Families are counted by name, and a name that did not occur reads as zero.
        for (const Candidate& k : game::solver::RepertoireFor(info, taught, 6)) ++count[k.family];
        for (const std::string& s : c.holds) EXPECT_GT(count[s], 0) << "level " << c.level << " lacks " << s;
        for (const std::string& s : c.lacks) EXPECT_EQ(count[s], 0) << "level " << c.level << " holds " << s;
        for (const auto& [shape, n] : count) EXPECT_LE(n, 6) << "level " << c.level << " " << shape;
    }
}

TEST(Repertoire, ATaughtShapeStandsOverTheNextDogAsItStoodOverItsOwn) {
    const LevelInfo perch = Level(29), next = Level(30);
    const Stroke hint = Hint(29);
    const auto shapes = game::solver::RepertoireFor(next, {game::solver::TaughtBy(perch, hint)}, 0);
    const auto it =
        std::find_if(shapes.begin(), shapes.end(), [](const Candidate& c) { return c.family == "taught 29"; });
    ASSERT_NE(it, shapes.end());
    // The first placement is the shape at its own size, moved by as much as the dog moved.
    const Vec2 was{perch.dogs[0].body.centre().x, perch.dogs[0].floor};
    // Both strokes are compared relative to their own dog, from the middle of its body at floor
    // height. A hint point 1.0 to the right of the old dog must lie 1.0 to the right of the new
    // one.
    const Vec2 now{next.dogs[0].body.centre().x, next.dogs[0].floor};
    ASSERT_EQ(it->stroke.size(), hint.size());
    for (std::size_t i = 0; i < hint.size(); ++i) {
        EXPECT_NEAR(it->stroke[i].x - now.x, hint[i].x - was.x, 0.002f) << i;
        EXPECT_NEAR(it->stroke[i].y - now.y, hint[i].y - was.y, 0.002f) << i;
    }
}

TEST(Repertoire, LooseTracingsStrayAsFarAsAFingerDoesAndNoFurther) {
    const Stroke hint = Hint(1);
    const auto tracings = game::solver::LooseTracings(hint);
    ASSERT_EQ(tracings.size(), 15u);
    EXPECT_EQ(tracings[0], hint);
    std::set<std::pair<int, int>> directions;
    for (std::size_t k = 1; k <= 12; ++k) {
        // The shift is read off the first point, and the loop below requires the same shift of all
        // the others, so the shape itself stays as it was. Tracings 1 to 8 move by 0.15 and 9 to
        // 12 by half of that.
        const Vec2 d = tracings[k][0] - hint[0];
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        EXPECT_NEAR(len, k <= 8 ? 0.15f : 0.075f, 1e-4f) << k;
        for (std::size_t i = 0; i < hint.size(); ++i) {
            EXPECT_NEAR(tracings[k][i].x - hint[i].x, d.x, 1e-4f);
            EXPECT_NEAR(tracings[k][i].y - hint[i].y, d.y, 1e-4f);
        }
        // Whole thousandths make the shifts comparable without float noise. Twelve different pairs
        // mean that no shift is repeated.
        directions.insert({static_cast<int>(std::lround(d.x * 1000)), static_cast<int>(std::lround(d.y * 1000))});
    }
    EXPECT_EQ(directions.size(), 12u);
    const Bounds b = game::solver::BoundsOf(hint);
    for (std::size_t k : {13u, 14u}) {
        const Bounds t = game::solver::BoundsOf(tracings[k]);
        // Tracing 13 is 5 % smaller and 14 is 5 % larger. A hint 2 wide and 1 high with its base
        // at -3 becomes 1.9 by 0.95, with the base still at -3.
        const float want = k == 13 ? 0.95f : 1.05f;
        EXPECT_NEAR(t.width() / b.width(), want, 1e-3f);
        EXPECT_NEAR(t.height() / b.height(), want, 1e-3f);
        EXPECT_NEAR(t.min.y, b.min.y, 1e-4f);  // about the middle of its base
        EXPECT_NEAR(t.centre().x, b.centre().x, 1e-4f);
    }
}

// A report screened with fewer families is extended with those families only,
// so that its shares stay comparable: --families.
TEST(Repertoire, ASearchScreensOnlyTheFamiliesItIsGiven) {
    ink::Log::SetEcho(false);
    const LevelInfo info = Level(1);
    game::solver::SolverOptions opt;
    opt.seeds = 1;
    opt.minWins = 1;
    opt.minTapLosses = 1;
    opt.screenSeeds = 1;
    opt.budget = 4;
    // Without refinement, confirmation or held-out seeds, the four strokes of the budget are the
    // only family candidates, which makes the counts below exact.
    opt.refineRounds = 0;
    opt.verifyBatch = 2;
    opt.maxVerified = 2;
    opt.confirmSeeds = 0;
    opt.heldOutSeeds = 0;
    opt.families = {"arch"};
    int arches = 0;
    const game::solver::LevelResult r = game::solver::SolveLevel(info, opt, game::solver::InProcessEvaluator());
    ink::Log::SetEcho(true);
    for (const auto& t : r.families) {
        EXPECT_EQ(t.family, "arch");
        arches += t.tried;
    }
    EXPECT_EQ(r.familyCandidates, 4);
    EXPECT_EQ(arches, 4);
    EXPECT_EQ(r.ToJson(opt)["screenedFamilies"], nlohmann::json::array({"arch"}));
}

}  // namespace

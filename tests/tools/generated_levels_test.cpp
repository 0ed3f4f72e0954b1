// The generated levels 21-230 as a set: every one is there with its hint,
// its lists point at objects it holds, its dogs stand on something, its hives
// hang on screen under the HUD, no two levels of the game share a layout, and
// the ink budget lets the hint earn three stars.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/solver/star_budget.h"
#include "core/game_constant.h"
#include "shipped_levels.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the level and hint files from the source assets and checks them as plain JSON, without
// starting the game. Pieces flattens a level's object tree into Placed records in world units, and
// the checks on ids, standing dogs, hives and layouts work on that list. Signature turns the same
// records into one rounded, sorted text, so equal texts mean look-alike levels. The budget test
// sets each level's ink budget against the record in curated.json and the star rule of the solver.
// The tests share no state: each loads its files anew.
constexpr int kFirst = 21;
constexpr int kLast = 230;

std::string Assets() { return INK_SOURCE_ASSETS; }

using testing_game::LoadJsonFile;

std::optional<json> LevelAsset(int n) { return LoadJsonFile(Assets() + "/Levels/Level" + std::to_string(n) + ".json"); }
std::optional<json> HintAsset(int n) { return LoadJsonFile(Assets() + "/Hint/Level" + std::to_string(n) + ".json"); }

// Returns the first component of that type, or null. The pointer refers into `o`, so the document
// has to outlive it.
const json* Component(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const auto& c : o["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

// x and y are the centre of the box: its top edge is y + h / 2. Prefab instances usually have no
// size here, because the level file gives only their path and place.
struct Placed {
    std::string kind;  // prefab path, or object name for plain scenery
    double x = 0, y = 0;
    double w = 0, h = 0;  // box collider size, 0 when none
    double rotation = 0;
    bool hasBox = false;
    std::string id;
};

// Every prefab instance and every object with a box collider, in world units.
void Collect(const json& o, double ox, double oy, std::vector<Placed>& out) {
    // Only positions add up on the way down; a parent's rotation is not applied. A child at (0.5,
    // -1) under a parent at (1, 2) ends up at (1.5, 1).
    double x = ox, y = oy;
    if (o.contains("position")) {
        x += o["position"][0].get<double>();
        y += o["position"][1].get<double>();
    }
    Placed p;
    p.kind = o.contains("prefab") ? o["prefab"].get<std::string>() : o.value("name", "");
    p.x = x;
    p.y = y;
    p.rotation = o.value("rotation", 0.0);
    p.id = o.value("id", "");
    if (const json* box = Component(o, "BoxCollider2D")) {
        p.hasBox = true;
        p.w = (*box)["size"][0].get<double>();
        p.h = (*box)["size"][1].get<double>();
    }
    // An object that has nothing but an id is kept too, since the level's lists may point at it.
    if (o.contains("prefab") || p.hasBox || !p.id.empty()) out.push_back(p);
    // A prefab instance counts as one piece, so its children are not walked.
    if (o.contains("prefab")) return;
    if (o.contains("children"))
        for (const auto& c : o["children"]) Collect(c, x, y, out);
}

// Starts at the root's children: the root is not a piece, and its own position isn't added.
std::vector<Placed> Pieces(const json& level) {
    std::vector<Placed> out;
    if (level.contains("children"))
        for (const auto& c : level["children"]) Collect(c, 0, 0, out);
    return out;
}

// Rounds to the nearest half: 1.1 becomes 2.2, then 2, then 1.0, while 1.3 becomes 2.6, then 3,
// then 1.5.
double Half(double v) { return std::round(v * 2.0) / 2.0; }

// Kind, position and size rounded to half units: two levels with the same
// signature would look alike to a player.
std::string Signature(const json& level) {
    std::vector<std::string> parts;
    for (const Placed& p : Pieces(level)) {
        // Leaves out pieces kept only for their id; without a box or a prefab they don't count
        // towards the look of a level.
        if (!p.hasBox && p.kind.rfind("Prefabs/", 0) != 0) continue;
        std::ostringstream s;
        s << p.kind << ' ' << Half(p.x) << ' ' << Half(p.y) << ' ' << Half(p.w) << ' ' << Half(p.h) << ' '
          << std::lround(p.rotation / 15.0);
        parts.push_back(s.str());
    }
    // Sorted so that the order of objects in the file makes no difference.
    std::sort(parts.begin(), parts.end());
    std::string out;
    for (const auto& s : parts) out += s + ";";
    return out;
}

// Stars the HUD shows for a line of `points` under `budget`.
int Stars(int points, int budget) { return game::solver::StarsFor(points, budget); }

TEST(GeneratedLevels, EveryLevelAndHintIsThere) {
    for (int n = kFirst; n <= kLast; ++n) {
        auto level = LevelAsset(n);
        // A failing ASSERT ends the test here, before the empty optional is dereferenced.
        ASSERT_TRUE(level) << "level " << n << " is missing or unreadable";
        EXPECT_EQ(level->value("name", ""), "Level" + std::to_string(n));
        auto hint = HintAsset(n);
        ASSERT_TRUE(hint) << "hint " << n << " is missing or unreadable";
        const json* drawing = Component(*hint, "HintDrawing");
        ASSERT_NE(drawing, nullptr) << "hint " << n;
        EXPECT_GE((*drawing)["stroke"].size(), 3u) << "hint " << n;
    }
}

TEST(GeneratedLevels, ListsPointAtObjectsOfTheLevel) {
    for (int n = kFirst; n <= kLast; ++n) {
        auto level = LevelAsset(n);
        ASSERT_TRUE(level) << n;
        const json* root = Component(*level, "Level");
        ASSERT_NE(root, nullptr) << "level " << n << " has no Level component";
        std::set<std::string> ids;
        for (const Placed& p : Pieces(*level)) {
            if (!p.id.empty()) {
                // insert reports false for an id already in the set; with two objects of one name
                // a reference would be ambiguous.
                EXPECT_TRUE(ids.insert(p.id).second) << "level " << n << ": id " << p.id << " twice";
            }
        }
        const auto& dogs = (*root)["dogList"];
        EXPECT_GE(dogs.size(), 1u) << "level " << n;
        EXPECT_LE(dogs.size(), 2u) << "level " << n;
        for (const char* list : {"dogList", "Bombs", "Balls", "Boxs", "WindZones"})
            for (const auto& ref : (*root)[list]) {
                const std::string r = ref.get<std::string>();
                // References look like "@dog1" and the id is the part after the sign. The ASSERT
                // also stops an empty string, on which substr(1) would throw.
                ASSERT_EQ(r.rfind('@', 0), 0u) << "level " << n << " " << list;
                EXPECT_TRUE(ids.count(r.substr(1))) << "level " << n << ": " << list << " names " << r;
            }
    }
}

TEST(GeneratedLevels, DogsStandOnSomethingAndHivesHangOnScreen) {
    for (int n = kFirst; n <= kLast; ++n) {
        auto level = LevelAsset(n);
        ASSERT_TRUE(level) << n;
        const auto pieces = Pieces(*level);
        for (const Placed& dog : pieces) {
            if (dog.kind == "Prefabs/Dog") {
                // The dog's origin lies 0.55 above its feet. A dog at y -3.45 has its feet at
                // -4.0, which is the top of a ground box at y -6 with height 4.
                const double feet = dog.y - 0.55;
                bool stands = false;
                for (const Placed& p : pieces) {
                    // Other prefabs can't serve as support, as the level file holds no size for
                    // them. Glass is the exception, with its size given here.
                    if (p.kind.rfind("Prefabs/", 0) == 0 && p.kind != "Prefabs/Glass") continue;
                    const double w = p.kind == "Prefabs/Glass" ? 2.2 : p.w;
                    const double h = p.kind == "Prefabs/Glass" ? 0.22 : p.h;
                    // Skips pieces without a box and tilted ones, whose top isn't y + h / 2. A
                    // half turn passes, since fmod(180, 180) is 0; a quarter turn leaves 90 and is
                    // skipped.
                    if (w <= 0 || std::fabs(std::fmod(p.rotation, 180.0)) > 0.01) continue;
                    const double top = p.y + h / 2;
                    // The feet may be off by less than 0.03, and the dog's centre must lie inside
                    // the width; its sides may stick out.
                    if (std::fabs(top - feet) < 0.03 && dog.x > p.x - w / 2 && dog.x < p.x + w / 2) stands = true;
                }
                EXPECT_TRUE(stands) << "level " << n << ": the dog at " << dog.x << ", " << dog.y << " floats";
                EXPECT_LE(std::fabs(dog.x), 4.0) << "level " << n;
            }
            // The loop variable runs over all pieces, so hives are checked in the same pass.
            if (dog.kind == "Prefabs/Hive") {
                EXPECT_LE(dog.y, 3.6) << "level " << n << ": a hive under the star bar";
                EXPECT_LE(std::fabs(dog.x), 3.9) << "level " << n << ": a hive off screen";
            }
        }
    }
}

TEST(GeneratedLevels, HintsStayInTheFieldOfPlay) {
    for (int n = kFirst; n <= kLast; ++n) {
        auto hint = HintAsset(n);
        ASSERT_TRUE(hint) << n;
        for (const auto& pt : (*Component(*hint, "HintDrawing"))["stroke"]) {
            const double x = pt[0].get<double>(), y = pt[1].get<double>();
            // The limits are exclusive: a point at exactly x = 4.5 fails.
            EXPECT_TRUE(x > -4.5 && x < 4.5 && y > -8.0 && y < 4.8)
                << "level " << n << ": hint point " << x << ", " << y;
        }
    }
}

TEST(GeneratedLevels, NoTwoLevelsShareALayout) {
    std::map<std::string, int> seen;
    // Goes through the whole directory, so levels outside 21-230 are compared as well.
    for (const auto& e : fs::directory_iterator(Assets() + "/Levels")) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Level", 0) != 0 || e.path().extension() != ".json") continue;
        auto level = LoadJsonFile(e.path().string());
        ASSERT_TRUE(level) << name;
        // stoi stops at the first character that isn't a digit: "21.json" gives 21.
        const int n = std::stoi(name.substr(5));
        const std::string sig = Signature(*level);
        // emplace leaves an existing entry alone, so on a clash `it` names the level seen first.
        // Directory order isn't fixed, so either of the two may be that one.
        auto [it, fresh] = seen.emplace(sig, n);
        EXPECT_TRUE(fresh) << "levels " << it->second << " and " << n << " share a layout";
    }
    // At least 230 - 21 + 1 = 210 different layouts, so an empty or half-filled directory can't
    // pass.
    EXPECT_GE(seen.size(), static_cast<std::size_t>(kLast - kFirst + 1));
}

TEST(GeneratedLevels, SignatureTellsMovedPiecesApart) {
    json a = {{"name", "L"},
              {"children", json::array({{{"name", "Ground"},
                                         {"position", {0, -6}},
                                         {"components", json::array({{{"type", "BoxCollider2D"}, {"size", {10, 4}}}})}},
                                        {{"prefab", "Prefabs/Dog"}, {"position", {1.0, -3.45}}}})}};
    json b = a;
    // A whole unit to the side gives 2 instead of 1 in the signature.
    b["children"][1]["position"][0] = 2.0;
    json c = a;
    c["children"][1]["position"][0] = 1.1;  // within the rounding: looks the same
    EXPECT_NE(Signature(a), Signature(b));
    EXPECT_EQ(Signature(a), Signature(c));
}

TEST(GeneratedLevels, BudgetLetsTheCuratedHintEarnThreeStars) {
    auto curated = LoadJsonFile(Assets() + "/../tools/levels/curated.json");
    ASSERT_TRUE(curated) << "tools/levels/curated.json";
    int stars = 0;  // the hints earn these
    for (int n = kFirst; n <= kLast; ++n) {
        auto level = LevelAsset(n);
        ASSERT_TRUE(level) << n;
        const std::string key = std::to_string(n);
        ASSERT_TRUE(curated->contains(key)) << "level " << n << " was never curated";
        const json& c = (*curated)[key];
        const int budget = (*Component(*level, "Level"))["numberPointStar"].get<int>();
        // The hint points below were recorded together with this budget, so the star check means
        // something only while the two agree.
        EXPECT_EQ(budget, c["budget"].get<int>()) << "level " << n << ": budget differs from the curated one";
        const int points = c["hintPoints"].get<int>();
        // Both counts are read from the curation record; nothing is played here.
        EXPECT_GE(c["wins"].get<int>(), 18) << "level " << n;
        EXPECT_GE(c["tapLosses"].get<int>(), 19) << "level " << n;
        EXPECT_EQ(Stars(points, budget), 3) << "level " << n << ": its hint of " << points << " points";
        stars += Stars(points, budget);
    }
    // The last group opens at its star requirement: the hints of these levels alone reach it with room to
    // spare, before levels 1-20 add theirs.
    EXPECT_GE(stars, game::GameConstant::STAR_REQUIRE.back() + 100);
}

TEST(GeneratedLevels, StarCountOfALine) {
    // 2 points fill the meter, budget + 2 empty it; 65.5 % still shows three.
    EXPECT_EQ(Stars(2, 90), 3);
    EXPECT_EQ(Stars(33, 90), 3);
    // 34 points leave 92 - 34 = 58 of 90, or 64.4 %, which is just too little for three; 33 points
    // leave 59, or 65.6 %.
    EXPECT_EQ(Stars(34, 90), 2);
    // 45 of 90 are left, exactly half, and that still shows two.
    EXPECT_EQ(Stars(47, 90), 2);
    EXPECT_EQ(Stars(92, 90), 1);
    // Far past the empty meter a line keeps its one star.
    EXPECT_EQ(Stars(400, 90), 1);
}

}  // namespace

// The game run on damaged copies of its own assets, as a player with a broken
// install (or an attacker) would: every run ends by itself, nothing aborts,
// the problem is one clear log line, and nothing is credited that was not won.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Copies the shipped assets into a scratch directory, spoils one JSON file of the copy, runs the
// game binary on it and checks the exit status, the log and the dumped store. A row of the table
// holds a whole case: the file, a function that edits its parsed JSON in place, the arguments of
// the run and the words expected in the log. One parameterised test plays the rows, so a new kind
// of damage needs a new row and no new test code. The small helpers ahead of the table make the
// edits that several rows share.
Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

void WriteJson(const fs::path& p, const Json& j) { std::ofstream(p) << j.dump(1); }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Damage {
    const char* name;
    const char* file;  // under assets/
    // Edits the parsed document, which is then written back, so the file stays well-formed JSON:
    // the damage lies in what it says, not in its syntax.
    std::function<void(Json&)> change;
    const char* args;      // the run
    const char* logSays;   // an error line of the log holds this
    const char* logNames;  // ... and this (the file and pointer)
    bool nothingCredited;  // no stars, gold or unlock saved
    // A level that cannot be played fails the run (1) with one line saying so.
    int exitCode = 0;
    // Further files written under assets/ (path, text).
    std::vector<std::pair<std::string, std::string>> extraFiles = {};
};

// GoogleTest finds this by the type of its argument and prints the case's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

// A level's children with `n` copies of `child` in front.
void PutInFront(Json& level, int n, const Json& child) {
    // The copies take indexes 0 to n-1 and the level's own children move up by n. That order lets
    // a row foretell which child the log names, whatever the level already holds.
    Json children = Json::array();
    for (int i = 0; i < n; ++i) children.push_back(child);
    for (const Json& c : level["children"]) children.push_back(c);
    level["children"] = children;
}

// A template whose children are ten copies of another.
std::string TenOf(const std::string& prefab) {
    // Three such templates in a chain multiply: one Tens3 is 10 Tens2, 100 Tens1 and 1000 bees.
    Json j = {{"name", "Tens"}, {"children", Json::array()}};
    for (int i = 0; i < 10; ++i) j["children"].push_back({{"prefab", prefab}});
    return j.dump();
}

// Returns a reference into the document, so an assignment through it edits the file to be written.
// A missing component throws, which fails the test; otherwise the row would run on undamaged
// assets.
Json& FirstComponent(Json& obj, const std::string& type) {
    for (Json& c : obj["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

const Damage kDamages[] = {
    {"level without a Level component", "Levels/Level1.json", [](Json& j) { j["components"] = Json::array(); },
     "--level 1 --tap --seconds 14", "has no Level component to play", "Levels/Level1", true, 1},
    {"hint at 1e308", "Hint/Level2.json",
     [](Json& j) {
         // 1e308 is a valid double and so survives the trip through JSON, but it is far past the
         // largest float, about 3.4e38.
         FirstComponent(j, "HintDrawing")["stroke"][3] = {1e308, 0.5};
     },
     "--level 2 --draw hint --seconds 3", "Hint/Level2.json", "/components/0/stroke/3", true},
    {"hint far beyond the world", "Hint/Level2.json",
     [](Json& j) {
         // Unlike 1e308 this fits in a float, so it is the distance that has to be refused, not
         // the number's range.
         FirstComponent(j, "HintDrawing")["stroke"][2] = {1e30, 0.5};
     },
     "--level 2 --draw hint --seconds 3", "beyond the world", "/components/0/stroke/2", true},
    {"hint with a numeric type", "Hint/Level2.json", [](Json& j) { j["components"][0]["type"] = 5; },
     "--level 2 --draw hint --seconds 3", "Hint/Level2.json", "/components/0/type", true},
    {"hint with text points", "Hint/Level2.json",
     [](Json& j) { FirstComponent(j, "HintDrawing")["stroke"][1] = "here"; }, "--level 2 --draw hint --seconds 3",
     "Hint/Level2.json", "/components/0/stroke", true},
    {"hint with null points", "Hint/Level2.json", [](Json& j) { FirstComponent(j, "HintDrawing")["stroke"] = nullptr; },
     "--level 2 --draw hint --seconds 3", "Hint/Level2.json", "/components/0/stroke", true},
    {"hive whose bees are hives", "Prefabs/Hive.json",
     [](Json& j) {
         // A std::function because the search calls itself for the children, which a lambda held
         // in auto cannot do by name. It stops at the first match, depth first.
         std::function<bool(Json&)> set = [&](Json& o) {
             for (Json& c : o["components"])
                 if (c["type"] == "BeeCellular") {
                     c["beePrefabs"] = "Prefabs/Hive";
                     return true;
                 }
             if (o.contains("children"))
                 for (Json& ch : o["children"])
                     if (set(ch)) return true;
             return false;
         };
         if (!set(j)) throw std::runtime_error("no BeeCellular");
     },
     "--level 1 --tap --seconds 6", "is a hive itself", "Prefabs/Hive", true},
    {"template that includes itself twice", "Prefabs/Hive.json",
     [](Json& j) {
         // Two inclusions rather than one, so that unchecked expansion would double at each depth
         // (2, 4, 8 and so on) instead of merely going deeper.
         j["children"].push_back({{"prefab", "Prefabs/Hive"}});
         j["children"].push_back({{"prefab", "Prefabs/Hive"}});
     },
     "--level 1 --tap --seconds 2", "includes itself", "Prefabs/Hive.json", true},
    {"box of size 1e20", "Levels/Level1.json",
     [](Json& j) {
         FirstComponent(j["children"][1], "BoxCollider2D")["size"] = {1e20, 1e20};  // the ground, after the backdrop
     },
     "--level 1 --tap --seconds 3", "expected a size of at most 10000", "/children/1/components/1/size", true},
    {"ink budget of 1e10", "Levels/Level1.json", [](Json& j) { FirstComponent(j, "Level")["numberPointStar"] = 1e10; },
     "--level 1 --tap --seconds 3", "expected an integer from", "/components/0/numberPointStar", true},
    // What one level may hold is bounded, so that any level that loads plays
    // at least at real time; a level past a bound is refused whole.
    {"a thousand bees on one point", "Levels/Level1.json",
     [](Json& j) {
         // With 48 bees allowed, children 0 to 47 are accepted and the first one refused is
         // /children/48, which is the pointer expected below.
         PutInFront(j, 1000, {{"prefab", "Prefabs/Bee"}, {"position", {0, 0}}});
     },
     "--level 1 --tap --seconds 3", "more than 48 bees in one level", "'Levels/Level1.json' at /children/48:", true, 1},
    {"a template tree ending in a bee",
     "Levels/Level1.json",
     [](Json& j) {
         // Only one child is added to the level, so the pointer stays at /children/0 and the
         // message has to give the chain of templates that leads to the bees.
         PutInFront(j, 1, {{"prefab", "Prefabs/Tens3"}});
     },
     "--level 1 --tap --seconds 3",
     "more than 48 bees in one level (through 'Prefabs/Tens3.json' -> 'Prefabs/Tens2.json' -> "
     "'Prefabs/Tens1.json' -> 'Prefabs/Bee.json')",
     "'Levels/Level1.json' at /children/0:",
     true,
     1,
     {{"Prefabs/Tens3.json", TenOf("Prefabs/Tens2")},
      {"Prefabs/Tens2.json", TenOf("Prefabs/Tens1")},
      {"Prefabs/Tens1.json", TenOf("Prefabs/Bee")}}},
    {"five thousand hives", "Levels/Level1.json",
     [](Json& j) {
         PutInFront(j, 5000, {{"prefab", "Prefabs/Hive"}, {"position", {0, 2}}});
     },
     "--level 1 --tap --seconds 3", "more than 12 hives in one level", "'Levels/Level1.json' at /children/12:", true,
     1},
    {"a hundred boxes", "Levels/Level1.json",
     [](Json& j) {
         PutInFront(j, 100, {{"prefab", "Prefabs/Box"}, {"position", {0, 2}}});
     },
     "--level 1 --tap --seconds 3", "more than 64 rigid bodies in one level",
     "'Levels/Level1.json' at /children/64:", true, 1},
    {"joints on every pebble", "Levels/Level1.json",
     [](Json& j) {
         // One pebble more than the 16 joints allowed: the last has index 16, and its joint is its
         // second component, hence components/1. Seventeen bodies stay under the bound of 64, so
         // the joints are what is refused.
         PutInFront(j, 17,
                    {{"name", "Pebble"}, {"components", {{{"type", "Rigidbody2D"}}, {{"type", "TargetJoint2D"}}}}});
     },
     "--level 1 --tap --seconds 3", "more than 16 joints in one level",
     "'Levels/Level1.json' at /children/16/components/1:", true, 1},
    // A level must be one that can be won fairly.
    {"level without a dog", "Levels/Level1.json",
     [](Json& j) { FirstComponent(j, "Level")["dogList"] = Json::array(); }, "--level 1 --tap --seconds 14",
     "no dog to shield", "'Levels/Level1.json' at /components/0/dogList:", true, 1},
    {"negative ink budget", "Levels/Level1.json", [](Json& j) { FirstComponent(j, "Level")["numberPointStar"] = -5; },
     "--level 1 --tap --seconds 3", "an ink budget (numberPointStar) of -5 points",
     "'Levels/Level1.json' at /components/0/numberPointStar:", true, 1},
    {"ink budget of zero", "Levels/Level1.json", [](Json& j) { FirstComponent(j, "Level")["numberPointStar"] = 0; },
     "--level 1 --tap --seconds 3", "it needs at least 1", "/components/0/numberPointStar", true, 1},
};

class BrokenAssets : public ::testing::TestWithParam<Damage> {};

TEST_P(BrokenAssets, TheRunEndsCleanlyWithOneClearLineAndNoFalseCredit) {
    const Damage& d = GetParam();
    const testing_game::ScratchDir scratch("assets");
    const fs::path root = scratch.path();
    const fs::path assets = root / "assets";
    // parent_path works on the text of the path alone: a trailing slash in INK_TEST_DATA would use
    // up one of the two steps and miss the assets directory.
    fs::copy(fs::path(INK_TEST_DATA).parent_path().parent_path() / "assets", assets, fs::copy_options::recursive);
    Json j = ReadJson(assets / d.file);
    d.change(j);
    WriteJson(assets / d.file, j);
    for (const auto& [file, text] : d.extraFiles) std::ofstream(assets / file) << text;
    const fs::path data = root / "data";
    auto run = testing_game::RunGame("--assets " + assets.string() + " --data-dir " + data.string() + " --seed 1 " +
                                     d.args + " --dump-store");
    EXPECT_EQ(run.exitCode, d.exitCode) << run.out << run.err;
    // The level number is fixed in this text because the rows that expect a failing status all run
    // level 1; a failing row for another level would need it changed.
    if (d.exitCode != 0) EXPECT_NE(run.err.find("inkshield: level 1 cannot be played"), std::string::npos) << run.err;
    ASSERT_TRUE(run.json) << run.out;
    const std::string log = ReadText(data / "inkshield.log");
    // Both texts must stand in the same line, so a message about one file and a pointer from
    // another do not add up to a match.
    bool found = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(d.logSays) != std::string::npos && line.find(d.logNames) != std::string::npos) found = true;
    EXPECT_TRUE(found) << log.substr(0, 4000);
    EXPECT_LT(log.size(), 64u * 1024u) << "the log was flooded";
    if (d.nothingCredited) {
        // The keys must be absent, not merely zero. Levels 1 and 2 are enough for the stars, since
        // the rows play no others.
        const Json& store = (*run.json)["store"];
        EXPECT_FALSE(store.contains("StarLevel1") || store.contains("StarLevel2")) << store.dump();
        EXPECT_FALSE(store.contains("CURRENT_GOLD")) << store.dump();
        EXPECT_FALSE(store.contains("UnlockLevel")) << store.dump();
    }
}

// Test names may hold only letters, digits and underscores and must be unique, so the rest is
// dropped: "hint at 1e308" becomes "hintat1e308". Two names that differ only in spaces or
// punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenAssets, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string n;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             return n;
                         });

}  // namespace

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

#include "game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Throws on malformed JSON, so the asset must be valid before it is damaged.
Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

// The temporary stream closes at the end of the statement, so the file is complete before the game
// starts.
void WriteJson(const fs::path& p, const Json& j) { std::ofstream(p) << j.dump(1); }

// A missing file reads as an empty string, so a run that wrote no log fails the search for its
// line and does not crash the test.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One way to damage one file and what the run must then report. `change` edits the parsed document
// in place, and `logSays` and `logNames` must both occur in the same log line.
struct Damage {
    const char* name;
    const char* file;  // under assets/
    std::function<void(Json&)> change;
    const char* args;      // the run
    const char* logSays;   // an error line of the log holds this
    const char* logNames;  // ... and this (the file and pointer)
    bool nothingCredited;  // no stars, gold or unlock saved
};

// Returns a reference into the document, so that assignments reach the file. It throws when the
// type is missing; otherwise a case could run on an undamaged asset.
Json& FirstComponent(Json& obj, const std::string& type) {
    for (Json& c : obj["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("no " + type);
}

// Each file stays well-formed JSON; only its content is wrong. The pointers in `logNames` hold
// positions in the real assets, so reordering components or children there means updating them
// here.
const Damage kDamages[] = {
    {"level without a Level component", "Levels/Level1.json", [](Json& j) { j["components"] = Json::array(); },
     "--level 1 --tap --seconds 14", "has no Level component to play", "Levels/Level1", true},
    {"hint at 1e308", "Hint/Level2.json",
     [](Json& j) {
         // 1e308 is finite as a double but far above the largest float, about 3.4e38. The index 3
         // returns in the expected pointer.
         FirstComponent(j, "HintDrawing")["stroke"][3] = {1e308, 0.5};
     },
     "--level 2 --draw hint --seconds 3", "Hint/Level2.json", "/components/0/stroke/3", true},
    {"hint far beyond the world", "Hint/Level2.json",
     [](Json& j) {
         // 1e30, unlike 1e308, still fits a float, so this case is about the position and not
         // about the number's type.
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
         // Searches depth first and stops at the first BeeCellular, wherever it sits in the tree.
         // It is a std::function because the lambda has to call itself.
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
         // Two references, not one, make unchecked expansion double at each level: 2, 4, 8, and
         // 1024 copies after ten.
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
};

class BrokenAssets : public ::testing::TestWithParam<Damage> {};

// Damages one file in a private copy of the assets, plays the case's run on it, then checks the
// exit, the log and the store in turn.
TEST_P(BrokenAssets, TheRunEndsCleanlyWithOneClearLineAndNoFalseCredit) {
    const Damage& d = GetParam();
    const fs::path root = testing_game::TempDir("assets");
    const fs::path assets = root / "assets";
    // The assets folder is found two levels above the test data: `x/tests/data` leads to
    // `x/assets`. The whole tree is copied, so the originals are never edited.
    fs::copy(fs::path(INK_TEST_DATA).parent_path().parent_path() / "assets", assets, fs::copy_options::recursive);
    Json j = ReadJson(assets / d.file);
    d.change(j);
    WriteJson(assets / d.file, j);
    // A fresh data folder means an empty store at the start, so a key found there later was saved
    // by this run.
    const fs::path data = root / "data";
    auto run = testing_game::RunGame("--assets " + assets.string() + " --data-dir " + data.string() + " --seed 1 " +
                                     d.args + " --dump-store");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // An ASSERT, unlike the exit code check, because the store is read through `run.json` below.
    ASSERT_TRUE(run.json) << run.out;
    const std::string log = ReadText(data / "inkshield.log");
    bool found = false;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find(d.logSays) != std::string::npos && line.find(d.logNames) != std::string::npos) found = true;
    EXPECT_TRUE(found) << log.substr(0, 4000);
    // A problem logged again on every frame would soon pass these 65536 bytes.
    EXPECT_LT(log.size(), 64u * 1024u) << "the log was flooded";
    if (d.nothingCredited) {
        // The keys must be absent altogether; even a saved 0 would fail.
        const Json& store = (*run.json)["store"];
        EXPECT_FALSE(store.contains("StarLevel1") || store.contains("StarLevel2")) << store.dump();
        EXPECT_FALSE(store.contains("CURRENT_GOLD")) << store.dump();
        EXPECT_FALSE(store.contains("UnlockLevel")) << store.dump();
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenAssets, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // rest is dropped: "box of size 1e20" becomes "boxofsize1e20". Case
                             // names must stay distinct after that.
                             std::string n;
                             for (char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                             return n;
                         });

}  // namespace

// The folders of src/ depend one way: every #include "..." in src/ must be an
// edge that the table "Which folder may include which" in
// docs/architecture.md allows. The table is read from the document itself,
// so the notes and the check cannot drift apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The build supplies INK_SOURCE_ASSETS as a path directly under the source root, so its parent
// holds both docs/ and src/. It must not end in a slash, because parent_path() would then strip
// only the slash and both folders would be looked for one level too deep.
const fs::path kSourceRoot = fs::path(INK_SOURCE_ASSETS).parent_path();
const char* const kTableHeading = "## Which folder may include which";

// Folder (relative to src/, or a single file such as main.cpp) -> the
// folders its files may include besides their own. "platform/*" stands for
// every folder of the engine layer.
using LayerTable = std::map<std::string, std::set<std::string>>;

std::vector<std::string> BacktickedNames(const std::string& cell) {
    std::vector<std::string> names;
    // Only text between backticks counts, so a dash, the word "nothing" or a remark such as "(any
    // engine folder)" adds no name.
    static const std::regex kName("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kName); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// Reads the table under kTableHeading: rows "| `folder` | `a`, `b` |" (a
// dash or "nothing" for none). Errors name the line.
LayerTable ReadLayerTable(const std::string& markdown, std::string* error) {
    LayerTable table;
    std::istringstream in(markdown);
    std::string line;
    int number = 0;
    bool inSection = false;
    while (std::getline(in, line)) {
        ++number;
        // The space is part of the match, so a "### " subheading does not end the section.
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            // The whole line has to equal the heading. One with extra text after it is passed
            // over, and the read ends in the "no table" error.
            inSection = line == kTableHeading;
            continue;
        }
        // The title row and the |---| rule do not start with "| `", so they drop out here along
        // with the prose around the table.
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        // The search starts at 1 to step over the row's own leading bar. For "| `a` | `b`, `c` |"
        // split is 6, the first cell is " `a` " and the rest gives b and c.
        const size_t split = line.find('|', 1);
        if (split == std::string::npos) {
            *error = "line " + std::to_string(number) + ": a row needs two cells";
            return {};
        }
        const std::vector<std::string> folder = BacktickedNames(line.substr(1, split - 1));
        if (folder.size() != 1) {
            *error = "line " + std::to_string(number) + ": the first cell names one folder";
            return {};
        }
        // Without this check the assignment below would let the later row silently replace the
        // earlier one.
        if (table.count(folder[0])) {
            *error = "line " + std::to_string(number) + ": `" + folder[0] + "` has two rows";
            return {};
        }
        const std::vector<std::string> allowed = BacktickedNames(line.substr(split + 1));
        table[folder[0]] = std::set<std::string>(allowed.begin(), allowed.end());
    }
    if (table.empty()) *error = std::string("no table under \"") + kTableHeading + "\"";
    return table;
}

// The row a file of src/ belongs to: the longest folder of the table that
// holds it, or the file itself when the table names it. "" when none does.
std::string FolderOf(const std::string& path, const LayerTable& table) {
    std::string best;
    for (const auto& [folder, allowed] : table) {
        // The added slash keeps a folder from claiming a neighbour whose name merely starts the
        // same: "platform" does not hold "platformer/x.h". The equality covers rows that name a
        // single file.
        const bool holds = path == folder || path.rfind(folder + "/", 0) == 0;
        // platform/ui/text.h is held by both "platform" and "platform/ui"; the longer one wins, so
        // a subfolder with its own row is judged by that row and not by its parent's.
        if (holds && folder.size() > best.size()) best = folder;
    }
    return best;
}

// `from` must be a row of the table, since at() throws for an unknown key. Callers pass a name
// from FolderOf that is not empty, or a key of the table itself.
bool Allows(const LayerTable& table, const std::string& from, const std::string& to) {
    if (from == to) return true;
    const std::set<std::string>& allowed = table.at(from);
    if (allowed.count(to)) return true;
    // The wildcard covers the bare "platform" folder as well as everything below it.
    return allowed.count("platform/*") && (to == "platform" || to.rfind("platform/", 0) == 0);
}

// Every include in `src` that the table does not allow, one line each:
// "level/glass.cpp:3 includes meta/audio_manager.h (level may not include meta)".
std::vector<std::string> ForbiddenIncludes(const fs::path& src, const LayerTable& table) {
    std::vector<std::string> found;
    // Angle-bracket includes do not match, so library headers are ignored. Preprocessor conditions
    // are not evaluated: an include inside an #if branch counts whichever branch is built. The raw
    // string needs its own delimiter because the pattern contains )" itself.
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string path = fs::relative(file, src).generic_string();
        const std::string from = FolderOf(path, table);
        if (from.empty()) {
            found.push_back(path + " is in no folder of the table");
            // Such a file is reported once and its includes are not read, as there is no row to
            // judge them by.
            continue;
        }
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string target = m[1].str();
            const std::string where = path + ":" + std::to_string(number) + " includes " + target;
            // Targets are resolved from src/ only, never from the including file's folder.
            // "home_manager.h" written in meta/shop.cpp is looked up as src/home_manager.h and
            // reported, even though meta/home_manager.h exists.
            if (!fs::is_regular_file(src / target)) {
                found.push_back(where + ", which is not a file of src/ (name it from src/)");
                continue;
            }
            const std::string to = FolderOf(target, table);
            if (to.empty()) {
                found.push_back(where + ", which is in no folder of the table");
            } else if (!Allows(table, from, to)) {
                found.push_back(where + " (" + from + " may not include " + to + ")");
            }
        }
    }
    return found;
}

// A cycle of allowed edges between folders, as "a -> b -> a"; "" when the
// table is one-way.
std::string CycleIn(const LayerTable& table) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string cycle;
    // A std::function, because the lambda has to call itself by name.
    std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        for (const auto& [other, unused] : table) {
            // Allows accepts a folder including itself, so without the first test every folder
            // would count as a cycle.
            if (other == folder || !Allows(table, folder, other)) continue;
            if (state[other] == 1) {
                // Copying starts where `other` sits on the path, which leaves out the folders that
                // only led to the cycle. With path x, a, b and an edge from b to a, the result is
                // "a -> b -> a".
                for (auto it = std::find(path.begin(), path.end(), other); it != path.end(); ++it)
                    cycle += *it + " -> ";
                cycle += other;
                return true;
            }
            if (state[other] == 0 && visit(other)) return true;
        }
        path.pop_back();
        // A finished folder leads to no cycle, so later visits skip it and each folder is explored
        // once.
        state[folder] = 2;
        return false;
    };
    // Each row is tried as a start, since a cycle need not be reachable from the first one.
    for (const auto& [folder, unused] : table)
        if (state[folder] == 0 && visit(folder)) return cycle;
    return "";
}

// A file that cannot be opened reads as "", so a missing architecture.md shows up as the "no
// table" error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

LayerTable ShippedTable() {
    std::string error;
    LayerTable table = ReadLayerTable(ReadText(kSourceRoot / "docs" / "architecture.md"), &error);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After an error the tests go on with an empty table.
    EXPECT_EQ(error, "");
    return table;
}

// Comparing this text with "" makes a failing test print every offending line at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeLayers, EveryIncludeOfTheGameIsAnEdgeTheArchitectureNotesAllow) {
    const LayerTable table = ShippedTable();
    ASSERT_TRUE(table.count("level") && table.count("platform")) << "the table lost its rows";
    EXPECT_EQ(Joined(ForbiddenIncludes(kSourceRoot / "src", table)), "");
}

TEST(IncludeLayers, TheTableItselfIsOneWayAndTheEngineIncludesNoGameFolder) {
    const LayerTable table = ShippedTable();
    EXPECT_EQ(CycleIn(table), "");
    for (const auto& [folder, allowed] : table) {
        if (folder != "platform" && folder.rfind("platform/", 0) != 0) continue;
        for (const std::string& to : allowed)
            EXPECT_TRUE(to == "platform" || to.rfind("platform/", 0) == 0) << folder << " may include " << to;
    }
}

// What differs in the browser build sits behind the engine layer: no file of
// the game asks which build it is in.
TEST(IncludeLayers, OnlyTheEngineLayerKnowsTheBrowserBuild) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "src")) {
        if (!entry.is_regular_file()) continue;
        const std::string path = fs::relative(entry.path(), kSourceRoot / "src").generic_string();
        if (path.rfind("platform/", 0) == 0) continue;
        // This is a plain text search over files of every extension, so even a comment that
        // mentions the macro is reported.
        if (ReadText(entry.path()).find("__EMSCRIPTEN__") != std::string::npos) found.push_back(path);
    }
    std::sort(found.begin(), found.end());
    EXPECT_EQ(Joined(found), "");
}

// The check itself, on a small source tree laid out like the game's.
struct PlantedCase {
    const char* name;
    const char* file;      // the file that includes
    const char* includes;  // what it includes
    const char* caught;    // the line expected, "" when the include is allowed
};

class IncludeLayersCheck : public ::testing::TestWithParam<PlantedCase> {
  protected:
    void Write(const std::string& path, const std::string& text) {
        // ofstream does not create folders, so they have to exist first. The temporary stream
        // closes at the end of its statement, which puts the text on disk before the scan.
        fs::create_directories((scratch_ / path).parent_path());
        std::ofstream(scratch_ / path) << text;
    }
    const testing_game::ScratchDir scratch_{"include-layers"};
    // Initialised from scratch_, so it has to stay declared after it.
    const fs::path root_ = scratch_.path();
};

TEST_P(IncludeLayersCheck, CatchesAnIncludeThatGoesAgainstTheTable) {
    const PlantedCase& c = GetParam();
    // The headers exist so that the planted include resolves to a file. They include nothing
    // themselves and add no lines to the report, as long as the shipped table has a row for each
    // of their folders.
    for (const char* header : {"level/game_controller.h", "meta/home_manager.h", "common/audio_manager.h",
                               "platform/engine.h", "platform/ui/text.h", "platform/physics/collider2d.h"})
        Write(header, "#pragma once\n");
    Write(c.file, std::string("// planted\n#include <vector>\n#include \"") + c.includes + "\"\n");
    // The planted tree is judged by the shipped table, so changing a row in the document can
    // change what these cases should expect.
    const std::vector<std::string> found = ForbiddenIncludes(root_, ShippedTable());
    if (std::string(c.caught).empty()) {
        EXPECT_EQ(Joined(found), "");
    } else {
        EXPECT_EQ(Joined(found), std::string(c.caught) + "\n");
    }
}

// The first seven cases must be caught, the last four allowed. gtest builds test names from
// `name`, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Planted, IncludeLayersCheck,
    ::testing::Values(
        PlantedCase{"LevelIncludesTheMenus", "level/dog.cpp", "meta/home_manager.h",
                    "level/dog.cpp:3 includes meta/home_manager.h (level may not include meta)"},
        PlantedCase{"SharedPieceIncludesTheLevel", "common/fader.cpp", "level/game_controller.h",
                    "common/fader.cpp:3 includes level/game_controller.h (common may not include level)"},
        PlantedCase{"EngineIncludesTheGame", "platform/ui/button.cpp", "common/audio_manager.h",
                    "platform/ui/button.cpp:3 includes common/audio_manager.h (platform/ui may not include common)"},
        PlantedCase{"EngineKernelIncludesItsWidgets", "platform/scene.cpp", "platform/ui/text.h",
                    "platform/scene.cpp:3 includes platform/ui/text.h (platform may not include platform/ui)"},
        PlantedCase{"PhysicsIncludesTheWidgets", "platform/physics/world.cpp", "platform/ui/text.h",
                    "platform/physics/world.cpp:3 includes platform/ui/text.h (platform/physics may not include "
                    "platform/ui)"},
        PlantedCase{"AFileOutsideEveryFolder", "tools/x.cpp", "platform/engine.h",
                    "tools/x.cpp is in no folder of the table"},
        PlantedCase{"AHeaderNamedFromItsOwnFolder", "meta/shop.cpp", "home_manager.h",
                    "meta/shop.cpp:3 includes home_manager.h, which is not a file of src/ (name it from src/)"},
        PlantedCase{"LevelIncludesItsSharedPieces", "level/dog.cpp", "common/audio_manager.h", ""},
        PlantedCase{"MenusIncludeTheLevel", "meta/home_dog.cpp", "level/game_controller.h", ""},
        PlantedCase{"WidgetsIncludeTheKernel", "platform/ui/text.cpp", "platform/engine.h", ""},
        PlantedCase{"GameIncludesAnyEngineFolder", "level/line.cpp", "platform/physics/collider2d.h", ""}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

TEST(IncludeLayersTable, RowsAreReadAsWrittenAndMistakesAreNamed) {
    std::string error;
    // The x row stands before the heading and the d row after the next one, so neither may appear
    // in the result.
    const LayerTable table = ReadLayerTable(
        "# Notes\n| `x` | `y` |\n## Which folder may include which\n\n| Folder | May include |\n|---|---|\n"
        "| `a` | `b`, `c` |\n| `b` | — |\n| `c` | `platform/*` (any engine folder) |\n## Next\n| `d` | `a` |\n",
        &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(table, (LayerTable{{"a", {"b", "c"}}, {"b", {}}, {"c", {"platform/*"}}}));
    EXPECT_EQ(CycleIn(table), "");
    EXPECT_EQ(CycleIn(LayerTable{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");

    ReadLayerTable("## Which folder may include which\n| `a` | `b` |\n| `a` | `c` |\n", &error);
    EXPECT_EQ(error, "line 3: `a` has two rows");
    error.clear();
    ReadLayerTable("## Something else\n| `a` | `b` |\n", &error);
    EXPECT_EQ(error, "no table under \"## Which folder may include which\"");
}

}  // namespace

// Level lists typed by level designers, and the levels an assets folder ships.
#include "core/level_numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "case_names.h"
#include "scratch_dir.h"

namespace game {
namespace {

// Checks two ways of getting level numbers: from a typed list and from the files in a folder.
// ParseLevelList gets a table of texts, run through one parameterised body in which an empty
// expected vector means the text must be refused. A separate test passes its own upper limit, and
// another fills a scratch folder and has ShippedLevelNumbers read it.
struct ListCase {
    const char* text;
    std::vector<int> levels;  // empty: refused
};

// gtest finds this overload through the type's namespace, so a failing case shows its quoted text
// instead of the struct's raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class LevelListText : public ::testing::TestWithParam<ListCase> {};

TEST_P(LevelListText, ReadsNumbersAndRangesInOrderEachOnceAndRefusesTheRest) {
    const std::optional<std::vector<int>> got = ParseLevelList(GetParam().text);
    if (GetParam().levels.empty()) {
        EXPECT_FALSE(got.has_value()) << GetParam().text;
    } else {
        ASSERT_TRUE(got.has_value()) << GetParam().text;
        // Order counts as well as content: "5,3-6,5" must give 5, 3, 4, 6, where the 5 keeps its
        // first place and both later ones are dropped.
        EXPECT_EQ(*got, GetParam().levels) << GetParam().text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelListText,
                         ::testing::Values(ListCase{"3", {3}}, ListCase{"1-4", {1, 2, 3, 4}},
                                           ListCase{"1-3,7", {1, 2, 3, 7}}, ListCase{" 9 - 11 , 2", {9, 10, 11, 2}},
                                           ListCase{"5,3-6,5", {5, 3, 4, 6}}, ListCase{"230", {230}},
                                           ListCase{"229-230", {229, 230}}, ListCase{"4-4", {4}},
                                           // Refused: nothing, out of 1..230, backwards, not numbers.
                                           ListCase{"", {}}, ListCase{" ", {}}, ListCase{"0", {}}, ListCase{"231", {}},
                                           ListCase{"1-231", {}}, ListCase{"5-3", {}}, ListCase{"-3", {}},
                                           ListCase{"3-", {}}, ListCase{"1,,2", {}}, ListCase{",1", {}},
                                           ListCase{"1-2-3", {}}, ListCase{"+3", {}}, ListCase{"0x10", {}},
                                           ListCase{"1e1", {}}, ListCase{"a-b", {}}, ListCase{"1;2", {}},
                                           // Numbers too long for any level are refused, not wrapped round.
                                           ListCase{"99999999999", {}}, ListCase{"1-4294967297", {}}),
                         testing_names::IndexedCaseName());

TEST(LevelListText, KeepsToTheHighestLevelAsked) {
    EXPECT_EQ(ParseLevelList("1-5", 5), (std::vector<int>{1, 2, 3, 4, 5}));
    // One number past the limit refuses the whole range; it is not cut down to 1-5.
    EXPECT_FALSE(ParseLevelList("1-6", 5).has_value());
}

TEST(ShippedLevels, AreTheLevelFilesOfTheFolderInAscendingOrder) {
    namespace fs = std::filesystem;
    const testing_game::ScratchDir scratch("shipped-levels");
    const fs::path dir = scratch.path();
    fs::create_directory(dir / "Levels");
    // Level12 tells number order from text order, which would put Level12.json before Level2.json.
    // The backup, the hint, LevelX and the lower-case name must be left out.
    for (const char* name :
         {"Level12.json", "Level2.json", "Level1.json", "Level3.json.bak", "Hint5.json", "LevelX.json", "level4.json"})
        std::ofstream(dir / "Levels" / name) << "{}";
    EXPECT_EQ(ShippedLevelNumbers(dir.string()), (std::vector<int>{1, 2, 12}));
    EXPECT_TRUE(ShippedLevelNumbers((dir / "nowhere").string()).empty());
}

}  // namespace
}  // namespace game

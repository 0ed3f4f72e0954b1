// The contact sheet of level pictures: where each level goes, and that each
// tile is the very picture the level list shows.
#include "meta/level_sheet.h"
#include "game_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/app.h"
#include "case_names.h"
#include "meta/level_thumbnail.h"
#include "platform/engine.h"
#include "platform/host/screenshot.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/store.h"
#include "scratch_dir.h"

namespace game {
namespace {

// Checks the contact sheet in two stages: where Arrange places the levels, and what SavePng then
// writes. The layout tests need no drawing and compare cells, gaps and outer size. The picture
// tests save a PNG, load it back and call Arrange again with the same levels to find each tile's
// pixels, so they depend on SavePng using that very layout. Tiles are compared with the textures
// LevelThumbnail hands out, and the failure cases look at the crossed-out tile, the list of
// undrawn levels and the error text.
struct ArrangeCase {
    std::vector<int> levels;
    int columns, rows;
    int level, column, row;  // where one of them goes
};

// "1-3, 15": the levels as runs of consecutive numbers.
void PrintTo(const ArrangeCase& c, std::ostream* os) {
    // Each pass prints one run: j moves on while the next level is exactly one higher, then i
    // jumps past it. For {1, 2, 3, 15} the first pass ends at j = 2 and prints 1-3, the second
    // prints 15 without a dash.
    for (std::size_t i = 0; i < c.levels.size();) {
        std::size_t j = i;
        while (j + 1 < c.levels.size() && c.levels[j + 1] == c.levels[j] + 1) ++j;
        *os << (i ? ", " : "") << c.levels[i];
        if (j > i) *os << "-" << c.levels[j];
        i = j + 1;
    }
}

class SheetLayout : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(SheetLayout, PutsEachGroupOfTenOnItsOwnRowAndEachLevelInItsPlaceInTheGroup) {
    const ArrangeCase& c = GetParam();
    const LevelSheet::Layout layout = LevelSheet::Arrange(c.levels);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    // Each level once, ascending.
    std::vector<int> want = c.levels;
    // Sorting has to come first, because std::unique removes only neighbouring repeats: {3, 1, 3,
    // 201} becomes 1, 3, 3, 201 and then 1, 3, 201.
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    std::vector<int> got;
    for (const auto& cell : layout.cells) got.push_back(cell.level);
    EXPECT_EQ(got, want);
    const auto it = std::find_if(layout.cells.begin(), layout.cells.end(),
                                 [&](const LevelSheet::Cell& cell) { return cell.level == c.level; });
    // Guards the two checks below, which read through the iterator.
    ASSERT_NE(it, layout.cells.end());
    EXPECT_EQ(it->column, c.column);
    EXPECT_EQ(it->row, c.row);
    // Tiles (picture and number) inside the sheet, apart from one another
    // by at least the margin, and the sheet's last column and row end one
    // margin from its edge.
    const int tileW = LevelSheet::kPictureWidth, tileH = LevelSheet::kPictureHeight + LevelSheet::kLabelHeight;
    int right = 0, bottom = 0;
    for (const auto& a : layout.cells) {
        EXPECT_GE(a.x, LevelSheet::kMargin);
        EXPECT_GE(a.y, LevelSheet::kMargin);
        EXPECT_LT(a.column, layout.columns);
        EXPECT_LT(a.row, layout.rows);
        right = std::max(right, a.x + tileW);
        bottom = std::max(bottom, a.y + tileH);
        for (const auto& b : layout.cells) {
            // Compares addresses, not levels, so a level placed twice would still be checked
            // against its double.
            if (&a == &b) continue;
            // Two tiles are apart when a full margin separates them on at least one axis, on
            // either side. Tiles in one row share their y and must pass by x.
            const bool apart = a.x + tileW + LevelSheet::kMargin <= b.x || b.x + tileW + LevelSheet::kMargin <= a.x ||
                               a.y + tileH + LevelSheet::kMargin <= b.y || b.y + tileH + LevelSheet::kMargin <= a.y;
            EXPECT_TRUE(apart) << "levels " << a.level << " and " << b.level;
        }
    }
    // Equality rules out both a clipped last tile and unused space at the edge.
    EXPECT_EQ(layout.width - right, LevelSheet::kMargin);
    EXPECT_EQ(layout.height - bottom, LevelSheet::kMargin);
}

// Both ends are included; a first above last gives an empty list.
std::vector<int> Span(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

// Rows without levels are left out: 201 belongs to the 21st group yet lands in row 1, right after
// the row of 1 and 3. Unused columns at the sides go too: 5 and 15 share the fifth place of their
// groups, so the sheet is one column wide and 15 sits in column 0. With 1 to 10 present, the same
// 15 is in column 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetLayout,
    ::testing::Values(ArrangeCase{{1, 2, 3}, 3, 1, 3, 2, 0}, ArrangeCase{Span(1, 40), 10, 4, 37, 6, 3},
                      ArrangeCase{Span(9, 12), 10, 2, 11, 0, 1}, ArrangeCase{{15, 5}, 1, 2, 15, 0, 1},
                      ArrangeCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}, 10, 2, 15, 4, 1},
                      ArrangeCase{{3, 1, 3, 201}, 3, 2, 201, 0, 1}, ArrangeCase{Span(1, 230), 10, 23, 230, 9, 22}),
    testing_names::CaseName());

TEST(SheetLayout, OfNoLevelsIsEmpty) {
    const LevelSheet::Layout layout = LevelSheet::Arrange({});
    EXPECT_TRUE(layout.cells.empty());
    EXPECT_EQ(layout.width * layout.height, 0);
}

TEST(SheetLayout, OfEveryLevelStaysNarrowEnoughToLookAt) { EXPECT_LE(LevelSheet::Arrange(Span(1, 230)).width, 2400); }

class LevelSheetTest : public test::GameTest {
  protected:
    void SetUp() override { GameTest::SetUp(); }
    void TearDown() override {
        // The cache is shared by all tests in the process, so it is emptied here to keep one
        // test's pictures out of the next.
        LevelThumbnail::ClearCache();
        StopTheGame();
    }
    // Must stay above dir_: members are initialised in the order of declaration, and dir_ takes
    // its path from this one.
    const testing_game::ScratchDir scratch_{"level-sheet"};
    const std::string dir_ = scratch_.str();
};

// The pixels of a texture of the shared canvas.
std::vector<std::uint32_t> PixelsOf(ink::RenderTexture& texture) {
    ink::Canvas2D* canvas = ink::SharedCanvas();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    // An empty result stands for failure, which the caller notices by the pixel count. The target
    // is opened without a clear colour because the picture already in it is what gets read.
    if (!canvas || !canvas->BeginTarget(texture, std::nullopt)) return px;
    canvas->ReadPixels(px, w, h);
    canvas->EndTarget();
    return px;
}

// Differences of the channels between the sheet's tile at (x, y) and a
// picture of the tile's size: the largest, and the mean.
struct Difference {
    int largest = 0;
    double mean = 0.0;
};
Difference Compare(const std::vector<std::uint32_t>& sheet, int sheetWidth, int x, int y,
                   const std::vector<std::uint32_t>& picture) {
    int worst = 0;
    double total = 0.0;
    for (int py = 0; py < LevelSheet::kPictureHeight; ++py)
        for (int px = 0; px < LevelSheet::kPictureWidth; ++px) {
            // The sheet is indexed by its own width and the tile's offset, the picture by
            // kPictureWidth; mixing the two would shear the rows.
            const ink::Rgba8 a = ink::UnpackRgba(sheet[static_cast<std::size_t>((y + py) * sheetWidth + x + px)]);
            const ink::Rgba8 b =
                ink::UnpackRgba(picture[static_cast<std::size_t>(py * LevelSheet::kPictureWidth + px)]);
            // Alpha is left out. The differences are taken as int, so a negative one is possible
            // and std::abs is needed.
            const int d[] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
            worst = std::max({worst, d[0], d[1], d[2]});
            total += d[0] + d[1] + d[2];
        }
    // Divides by three channels per pixel, which makes the mean a difference per channel on the 0
    // to 255 scale.
    return {worst, total / (3.0 * LevelSheet::kPictureWidth * LevelSheet::kPictureHeight)};
}

TEST_F(LevelSheetTest, EachTileIsThePictureTheLevelListShows) {
    const std::string file = dir_ + "/sheet.png";
    std::vector<int> undrawn;
    std::string error;
    // Given out of order on purpose: the layout below is made from {1, 12} and must still match.
    ASSERT_TRUE(LevelSheet::SavePng({12, 1}, file, &undrawn, &error)) << error;
    EXPECT_TRUE(undrawn.empty());
    std::vector<std::uint32_t> sheet;
    int w = 0, h = 0;
    ASSERT_TRUE(ink::LoadPng(file, sheet, w, h));
    const LevelSheet::Layout layout = LevelSheet::Arrange({1, 12});
    ASSERT_EQ(w, layout.width);
    ASSERT_EQ(h, layout.height);
    for (const LevelSheet::Cell& c : layout.cells) {
        auto picture = LevelThumbnail::Get(c.level);
        ASSERT_TRUE(picture);
        const std::vector<std::uint32_t> want = PixelsOf(*picture);
        // Compare indexes without bounds checks, so the size is settled first; an empty read fails
        // here.
        ASSERT_EQ(want.size(), static_cast<std::size_t>(LevelSheet::kPictureWidth * LevelSheet::kPictureHeight));
        // Copied pixel for pixel, up to the rounding of the copy.
        const Difference d = Compare(sheet, w, c.x, c.y, want);
        // The two limits work together: the largest lets single pixels be off by rounding, while
        // the mean rejects a small shift across the whole tile.
        EXPECT_LE(d.largest, 8) << "level " << c.level;
        EXPECT_LT(d.mean, 0.5) << "level " << c.level;
    }
    // And the two levels' tiles are not the same picture.
    const LevelSheet::Cell& first = layout.cells[0];
    auto other = LevelThumbnail::Get(layout.cells[1].level);
    ASSERT_TRUE(other);
    // The counter-check: level 1's tile against level 12's picture must exceed the limits used
    // above, or those limits would prove nothing.
    const Difference d = Compare(sheet, w, first.x, first.y, PixelsOf(*other));
    EXPECT_GT(d.largest, 60);
    EXPECT_GT(d.mean, 1.0);
}

TEST_F(LevelSheetTest, ALevelThatCannotBeDrawnIsCrossedOutAndNamed) {
    const std::string file = dir_ + "/sheet.png";
    std::vector<int> undrawn;
    std::string error;
    // No level 231 ships: its tile stays on the sheet, crossed out.
    ASSERT_TRUE(LevelSheet::SavePng({2, 231}, file, &undrawn, &error)) << error;
    EXPECT_EQ(undrawn, std::vector<int>{231});
    std::vector<std::uint32_t> sheet;
    int w = 0, h = 0;
    ASSERT_TRUE(ink::LoadPng(file, sheet, w, h));
    const LevelSheet::Layout layout = LevelSheet::Arrange({2, 231});
    ASSERT_EQ(layout.cells.size(), 2u);
    // Cells are in ascending order, so index 1 is level 231.
    const LevelSheet::Cell& missing = layout.cells[1];
    auto at = [&](int x, int y) { return ink::UnpackRgba(sheet[static_cast<std::size_t>(y * w + x)]); };
    // Red on the diagonal through the middle, grey beside it.
    const ink::Rgba8 cross = at(missing.x + LevelSheet::kPictureWidth / 2, missing.y + LevelSheet::kPictureHeight / 2);
    EXPECT_GT(cross.r, 180);
    EXPECT_LT(cross.g, 100);
    // Four pixels in from the left at half height is far from both diagonals, which near that side
    // run close to the corners.
    const ink::Rgba8 grey = at(missing.x + 4, missing.y + LevelSheet::kPictureHeight / 2);
    EXPECT_NEAR(grey.r, grey.g, 16);
    EXPECT_NEAR(grey.g, grey.b, 16);
    EXPECT_GT(grey.r, 60);
    EXPECT_LT(grey.r, 140);
}

TEST_F(LevelSheetTest, NothingToDrawOrNowhereToWriteFailsNamingTheFile) {
    struct Case {
        std::vector<int> levels;
        std::string file;
    };
    // The first case has no levels, the second a folder that does not exist. Passing nullptr for
    // the undrawn list shows that it is optional.
    for (const Case& c : {Case{{}, dir_ + "/empty.png"}, Case{{1}, dir_ + "/no/such/folder/sheet.png"}}) {
        std::string error;
        EXPECT_FALSE(LevelSheet::SavePng(c.levels, c.file, nullptr, &error));
        EXPECT_NE(error.find("'" + c.file + "'"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace
}  // namespace game

// `inkshield --contact-sheet FILE.png [--levels ...]`: the pictures of many
// levels on one sheet, as a level designer asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "case_names.h"
#include "core/level_numbers.h"
#include "game_process.h"
#include "meta/level_sheet.h"
#include "platform/render/image_io.h"

namespace {

using game::LevelSheet;
using testing_game::RunGame;
using testing_game::ScratchDir;

// A decoded PNG, one packed pixel per element, row after row, so pixel (x, y) is at y * width + x.
// LoadPng fills all three fields. At checks no bounds, so x and y must stay inside the sheet.
struct Sheet {
    std::vector<std::uint32_t> px;
    int width = 0, height = 0;
    ink::Rgba8 At(int x, int y) const { return ink::UnpackRgba(px[static_cast<std::size_t>(y * width + x)]); }
};

// Spread of brightness over a rectangle: 0 for one flat colour.
double BrightnessSpread(const Sheet& s, int x0, int y0, int w, int h) {
    double sum = 0, sum2 = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const ink::Rgba8 c = s.At(x, y);
            const double v = (c.r + c.g + c.b) / 3.0;
            sum += v;
            sum2 += v * v;
        }
    const double n = static_cast<double>(w) * h;
    // Standard deviation as the mean of squares minus the squared mean. Half the pixels at 0 and
    // half at 24 give 288 - 144, so 12. Rounding can take a flat area just below zero, and max
    // keeps sqrt from returning NaN.
    return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

// Mean difference per channel between two equal rectangles.
double MeanDifference(const Sheet& s, int ax, int ay, int bx, int by, int w, int h) {
    double total = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const ink::Rgba8 a = s.At(ax + x, ay + y), b = s.At(bx + x, by + y);
            total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    // Three channels per pixel, alpha left out: a difference of 3 in one channel at every pixel
    // gives 1.0.
    return total / (3.0 * w * h);
}

struct GridCase {
    const char* levels;
    // Expected sheet size in tiles, counting places left empty.
    int columns, rows;
};

// GoogleTest finds this by argument type and prints the level list when a case fails.
void PrintTo(const GridCase& c, std::ostream* os) { *os << "levels " << c.levels; }

class ContactSheet : public ::testing::TestWithParam<GridCase> {};

TEST_P(ContactSheet, TilesTheLevelsPicturesTenToARowEachNumberedAndDifferent) {
    const ScratchDir scratch("contact-sheet");
    const std::string dir = scratch.str();
    const std::string file = dir + "/sheet.png";
    // The arguments reach the shell unquoted, so the path and the level list must hold no spaces.
    const auto run =
        RunGame(std::string("--data-dir ") + dir + " --contact-sheet " + file + " --levels " + GetParam().levels);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Sheet s;
    ASSERT_TRUE(ink::LoadPng(file, s.px, s.width, s.height)) << run.err;
    const int stepX = LevelSheet::kPictureWidth + LevelSheet::kMargin;
    const int stepY = LevelSheet::kPictureHeight + LevelSheet::kLabelHeight + LevelSheet::kMargin;
    // Each step includes one margin and the first term adds another, so 3 columns take 3 pictures
    // and 4 margins.
    EXPECT_EQ(s.width, LevelSheet::kMargin + GetParam().columns * stepX);
    EXPECT_EQ(s.height, LevelSheet::kMargin + GetParam().rows * stepY);

    const LevelSheet::Layout layout = LevelSheet::Arrange(*game::ParseLevelList(GetParam().levels));
    // Stops here on a mismatch, because the cell positions below index straight into the pixels.
    ASSERT_EQ(layout.width, s.width);
    // The corner must lie in the margin for this to be the background colour.
    const ink::Rgba8 background = s.At(0, 0);
    for (std::size_t i = 0; i < layout.cells.size(); ++i) {
        const LevelSheet::Cell& a = layout.cells[i];
        // A whole level, not a flat or empty picture...
        EXPECT_GT(BrightnessSpread(s, a.x, a.y, LevelSheet::kPictureWidth, LevelSheet::kPictureHeight), 12.0)
            << "level " << a.level;
        // ...with its number in the strip under it.
        int lit = 0;
        for (int y = a.y + LevelSheet::kPictureHeight; y < a.y + LevelSheet::kPictureHeight + LevelSheet::kLabelHeight;
             ++y)
            for (int x = a.x; x < a.x + LevelSheet::kPictureWidth; ++x)
                if (!(s.At(x, y) == background)) ++lit;
        EXPECT_GT(lit, 40) << "level " << a.level;
        // No two tiles the same picture.
        for (std::size_t j = i + 1; j < layout.cells.size(); ++j) {
            // Starting at i + 1 compares each pair once: 3 levels make 3 pairs.
            const LevelSheet::Cell& b = layout.cells[j];
            EXPECT_GT(MeanDifference(s, a.x, a.y, b.x, b.y, LevelSheet::kPictureWidth, LevelSheet::kPictureHeight), 1.0)
                << "levels " << a.level << " and " << b.level;
        }
    }
}

// 10 ends the first row and 11 starts the second, hence 10 by 2. 45 and 205 share a column, and
// the tens between them take no rows.
INSTANTIATE_TEST_SUITE_P(Cases, ContactSheet,
                         ::testing::Values(GridCase{"1-3", 3, 1},
                                           // Levels keep their place in their group of ten.
                                           GridCase{"10-11", 10, 2}, GridCase{"45,205", 1, 2}),
                         testing_names::CaseName());

}  // namespace

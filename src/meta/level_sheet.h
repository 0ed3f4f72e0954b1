// The contact sheet of level pictures: every asked-for level's picture as
// the level list shows it (LevelThumbnail, at the list's own size), tiled
// one group of ten levels to a row with each level's number under its
// picture, written as one PNG. Level designers judge on it at a glance that
// the worlds differ, that backdrops never pass for ground and that no two
// levels look alike; `inkshield --contact-sheet FILE.png [--levels 1-40]`
// writes one.
#pragma once

#include <string>
#include <vector>

#include "meta/level_thumbnail.h"

namespace game {

class LevelSheet {
  public:
    static constexpr int kPerRow = 10;  // one group of levels
    // Pixels of one tile: the picture, and the strip under it that holds
    // the level's number.
    static constexpr int kPictureWidth = LevelThumbnail::kWidth;
    static constexpr int kPictureHeight = LevelThumbnail::kHeight;
    static constexpr int kLabelHeight = 34;
    static constexpr int kMargin = 12;  // pixels round the sheet and between tiles

    // Where each level goes: its group's row (groups in ascending order, a
    // row for each group that has a level on the sheet) and the column of
    // its place in the group, keeping only the columns that hold a level,
    // so levels 1-40 fill a 10 x 4 grid and 1-3 a 3 x 1 one.
    struct Cell {
        int level = 0;  // one-based
        int column = 0, row = 0;
        int x = 0, y = 0;  // top-left pixel of the picture
    };
    struct Layout {
        int columns = 0, rows = 0;
        int width = 0, height = 0;  // pixels of the whole sheet
        std::vector<Cell> cells;    // ascending by level, each level once
    };
    static Layout Arrange(const std::vector<int>& levels);

    // Draws the sheet of `levels` and writes it to `file`. A level that
    // cannot be drawn (missing or broken asset) keeps its tile, crossed out,
    // and is listed in `undrawn`; the sheet is still written. False when
    // there is nothing to draw or the file cannot be written; `error` says
    // why, naming the file.
    static bool SavePng(const std::vector<int>& levels, const std::string& file, std::vector<int>* undrawn,
                        std::string* error);
};

}  // namespace game

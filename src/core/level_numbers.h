// Which levels a tool or a command line means: lists like "1-10,15" typed by
// a level designer, and the levels an assets folder ships (its
// Levels/LevelN.json files). Used by the game's contact sheet of level
// pictures, the level solver and the tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_constant.h"

namespace game {

// "3", "1-10", "1,4,7-9" (spaces round numbers and dashes allowed): the
// one-based level numbers in the order given, each once. Nothing when the
// text is empty, a part is not a number or a range, a range runs backwards,
// or a number lies outside 1..maxLevel.
std::optional<std::vector<int>> ParseLevelList(std::string_view text, int maxLevel = GameConstant::MAX_LEVEL);

// Numbers of the level files "Levels/LevelN.json" under `assetsDir`,
// ascending; empty when the folder cannot be read.
std::vector<int> ShippedLevelNumbers(const std::string& assetsDir);

}  // namespace game

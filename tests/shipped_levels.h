// What the tests read of the shipped content: the numbers of the levels in
// assets/Levels, and JSON files.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/level_numbers.h"

namespace testing_game {

// The parsed file, or nothing when it is missing or not JSON.
inline std::optional<nlohmann::json> LoadJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Numbers of the level assets "Levels/LevelN.json", ascending.
inline std::vector<int> ShippedLevelNumbers() { return game::ShippedLevelNumbers(INK_SOURCE_ASSETS); }

}  // namespace testing_game

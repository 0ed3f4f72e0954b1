// What the tests read of the shipped content: the numbers of the levels in
// assets/Levels, and JSON files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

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
inline std::vector<int> ShippedLevelNumbers() {
    std::vector<int> levels;
    const std::regex re("Level([0-9]+)\\.json");
    for (const auto& e : std::filesystem::directory_iterator(std::string(INK_SOURCE_ASSETS) + "/Levels")) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, m, re)) levels.push_back(std::stoi(m[1]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace testing_game

/*
 * Produces level numbers from two sources: a typed list, which is refused as a whole at its first
 * bad part, and the file names in a folder, where names that do not fit are skipped. Both rely on
 * Number for strict parsing.
 */
#include "core/level_numbers.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <regex>
#include <set>

namespace game {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A whole decimal number that fits an int; digits only.
std::optional<int> Number(std::string_view s) {
    s = Trim(s);
    int value = 0;
    // from_chars would accept a leading minus sign, so the first character must be a digit.
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Refuses values too large for an int, and trailing characters as in "12a".
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> ParseLevelList(std::string_view text, int maxLevel) {
    std::vector<int> out;
    std::set<int> seen;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view part = text.substr(0, comma);
        // A final comma leaves nothing to parse and is accepted, while ",1" and "1,,2" contain an
        // empty part and fail.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const auto dash = part.find('-');
        const std::optional<int> a = Number(part.substr(0, dash));
        const std::optional<int> b = dash == std::string_view::npos ? a : Number(part.substr(dash + 1));
        // The limit is checked before the range is expanded, so a huge upper end costs no time or
        // memory.
        if (!a || !b || *a < 1 || *b < *a || *b > maxLevel) return std::nullopt;
        // "3,1-4" gives 3, 1, 2, 4: the repeated 3 keeps its first place.
        for (int n = *a; n <= *b; ++n)
            if (seen.insert(n).second) out.push_back(n);
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::vector<int> ShippedLevelNumbers(const std::string& assetsDir) {
    std::vector<int> levels;
    const std::regex re("Level([0-9]+)\\.json");
    std::error_code ec;
    // With an error code, opening an unreadable folder gives an empty iteration instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(assetsDir + "/Levels", ec)) {
        std::smatch m;
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, m, re))
            if (const std::optional<int> n = Number(m[1].str())) levels.push_back(*n);
    }
    // Directory iteration has no specified order.
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace game

/*
 * Reduces a stroke to a short text key and uses that key, or failing it a point count, to match a
 * saved report entry to a hint.
 */
#include "app/solver/hint_record.h"

#include <cstdint>
#include <cstdio>

namespace game::solver {

std::string HintKey(const Stroke& s) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a offset basis
    for (char ch : StrokeKey(s, 3)) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ull;  // FNV-1a prime
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool EntryDescribesHint(const nlohmann::ordered_json& entry, const Stroke& hint, int points) {
    if (!entry.is_object()) return false;
    // A hintKey settles the answer alone: one that is not a string means no match, without falling
    // back to points.
    if (entry.contains("hintKey")) {
        const auto& key = entry["hintKey"];
        return key.is_string() && key.get<std::string>() == HintKey(hint);
    }
    const auto it = entry.find("points");
    return it != entry.end() && it->is_number_integer() && it->get<int>() == points;
}

}  // namespace game::solver

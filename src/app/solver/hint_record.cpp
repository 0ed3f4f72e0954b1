/*
 * Ties a report entry to the hint it was measured on. The level's hint JSON is read into a stroke,
 * the stroke's rounded points are hashed to a fixed-width key, and that key is compared with the
 * one the entry holds.
 */
#include "app/solver/hint_record.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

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
    // A key that is present decides alone: a mismatch or a non-string value returns false without
    // trying the point count.
    if (entry.contains("hintKey")) {
        const auto& key = entry["hintKey"];
        return key.is_string() && key.get<std::string>() == HintKey(hint);
    }
    const auto it = entry.find("points");
    return it != entry.end() && it->is_number_integer() && it->get<int>() == points;
}

std::optional<Stroke> ShippedHint(const std::string& assets, int n) {
    std::ifstream in(assets + "/Hint/Level" + std::to_string(n) + ".json");
    if (!in) return std::nullopt;
    // With exceptions off, malformed JSON comes back as a discarded value, tested next.
    const nlohmann::json hint = nlohmann::json::parse(in, nullptr, false);
    if (hint.is_discarded() || !hint.contains("components") || !hint["components"].is_array()) return std::nullopt;
    for (const auto& c : hint["components"]) {
        if (!c.is_object() || c.value("type", "") != "HintDrawing" || !c.contains("stroke")) continue;
        Stroke s;
        if (c["stroke"].is_array())
            for (const auto& p : c["stroke"])
                if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
                    s.push_back({p[0].get<float>(), p[1].get<float>()});
        // The first drawing with a stroke decides. Malformed points are skipped, so the result can
        // be an empty stroke rather than nullopt.
        return s;
    }
    return std::nullopt;
}

}  // namespace game::solver

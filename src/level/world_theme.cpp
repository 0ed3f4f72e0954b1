/*
 * Turns world assets into WorldTheme values and finds the world a level belongs to. Load does the
 * parsing and checking, and the other two lookups both end in it: ForLevel takes the path from the
 * level's own JSON, All takes the paths from the index asset. Neither needs a level to be built,
 * since they read the raw JSON. A theme is handed out complete or not at all.
 */
#include "level/world_theme.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace game {

// ForLevel looks for this type name and this key directly in the JSON, so renaming either one here
// means changing it there too.
INK_COMPONENT(LevelWorld, "LevelWorld") { r.Field("path", &LevelWorld::path); }

namespace {

// The list of worlds in travel order.
constexpr const char* kIndexPath = "Worlds/Worlds";

}  // namespace

std::optional<WorldTheme> WorldTheme::Load(const std::string& path) {
    const ink::Json* json = ink::Assets::Load(path);
    if (!json) return std::nullopt;
    const std::string file = path + ".json";
    if (!json->is_object()) {
        ink::Log::Error("World error in '" + file + "': expected an object");
        return std::nullopt;
    }
    WorldTheme w;
    w.path = path;
    ink::LoadContext ctx(file);
    // Shared by the readers below: a bad field logs its error and clears this, but reading goes
    // on, so one load reports every faulty field.
    bool ok = true;
    auto text = [&](const char* key, std::string& out) {
        auto it = json->find(key);
        if (it == json->end() || !it->is_string()) {
            ink::Log::Error("World error in '" + file + "' at /" + key + ": expected a text");
            ok = false;
            return;
        }
        out = it->get<std::string>();
    };
    auto colour = [&](const char* key, ink::Color& out) {
        auto it = json->find(key);
        // An empty problem text means the colour was read.
        std::string problem = it == json->end() ? "missing" : ink::FieldCodec<ink::Color>::Read(*it, out, ctx);
        if (!problem.empty()) {
            ink::Log::Error("World error in '" + file + "' at /" + key + ": " + problem);
            ok = false;
        }
    };
    auto number = [&](const char* key, int& out) {
        auto it = json->find(key);
        // A number written with a fraction, such as 3.0, is refused as well.
        if (it == json->end() || !it->is_number_integer()) {
            ink::Log::Error("World error in '" + file + "' at /" + key + ": expected an integer");
            ok = false;
            return;
        }
        out = it->get<int>();
    };
    text("title", w.title);
    colour("skyTop", w.skyTop);
    colour("skyBottom", w.skyBottom);
    colour("ground", w.ground);
    colour("grass", w.grass);
    colour("accent", w.accent);
    number("firstLevel", w.firstLevel);
    number("lastLevel", w.lastLevel);
    // The palette is optional: without it the map stays empty and the load still succeeds.
    if (auto pal = json->find("palette"); pal != json->end()) {
        if (!pal->is_object()) {
            ink::Log::Error("World error in '" + file + "' at /palette: expected an object of colours");
            ok = false;
        } else {
            for (auto it = pal->begin(); it != pal->end(); ++it) {
                // Decoded only to check the entry; the palette keeps the original text.
                ink::Color probe;
                const std::string problem = it.value().is_string()
                                                ? ink::FieldCodec<ink::Color>::Read(it.value(), probe, ctx)
                                                : "expected a colour text \"#RRGGBB\"";
                if (!problem.empty()) {
                    ink::Log::Error("World error in '" + file + "' at /palette/" + it.key() + ": " + problem);
                    ok = false;
                } else {
                    w.palette[it.key()] = it.value().get<std::string>();
                }
            }
        }
    }
    if (!ok) return std::nullopt;
    return w;
}

std::optional<WorldTheme> WorldTheme::ForLevel(int levelNumber) {
    const std::string path = GameConstant::LevelAssetPath(levelNumber);
    const ink::Json* level = ink::Assets::Load(path);
    if (!level || !level->is_object()) return std::nullopt;
    auto comps = level->find("components");
    if (comps == level->end() || !comps->is_array()) return std::nullopt;
    for (const auto& c : *comps) {
        // The first LevelWorld with a text path decides, even if that world then fails to load;
        // one without such a path is passed over.
        if (!c.is_object() || c.value("type", "") != "LevelWorld") continue;
        auto world = c.find("path");
        if (world != c.end() && world->is_string()) return Load(world->get<std::string>());
    }
    ink::Log::Warning("Level " + std::to_string(levelNumber) + " names no world ('" + path +
                      ".json' has no LevelWorld with a path)");
    return std::nullopt;
}

std::vector<WorldTheme> WorldTheme::All() {
    std::vector<WorldTheme> out;
    const ink::Json* index = ink::Assets::Load(kIndexPath);
    // The key is checked first because operator[] on a const JSON object must not be given an
    // absent key.
    if (!index || !index->is_object() || !index->contains("worlds") || !(*index)["worlds"].is_array()) return out;
    for (const auto& p : (*index)["worlds"])
        if (p.is_string())
            if (auto w = Load(p.get<std::string>())) out.push_back(*w);
    // Order comes from firstLevel; the index order only settles ties, which is why the sort is
    // stable.
    std::stable_sort(out.begin(), out.end(),
                     [](const WorldTheme& a, const WorldTheme& b) { return a.firstLevel < b.firstLevel; });
    return out;
}

}  // namespace game

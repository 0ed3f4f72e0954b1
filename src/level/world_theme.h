// WorldTheme: the look of one of the game's worlds (a meadow, a beach, an
// autumn forest, a desert, snow, a night), which a run of whole level groups
// travels through. Each world is an asset, "Worlds/<Name>" (written by
// tools/levels/worlds.py together with the levels): its title, the colours
// of its sky (top and bottom of the gradient), of its earth and grass, an
// accent for the interface, and the levels it spans. Every level asset
// names its world with a LevelWorld component on its root
// ({"type": "LevelWorld", "path": "Worlds/Beach"}) and
// carries its backdrop (sky, far and near layers, sun or moon) and its
// ground drawn in that world's style, so the level, its picture and the
// world's colours always agree.
//
// A world map cell asks for the look of the level it shows:
//     std::optional<WorldTheme> w = WorldTheme::ForLevel(n);   // w->title, w->skyTop, w->ground...
// and for the level's picture as before: LevelThumbnail::Get(n). The worlds
// in travel order, each with its first and last level: WorldTheme::All().
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace game {

// On a level asset's root: the world the level belongs to.
class LevelWorld : public ink::Component {
  public:
    const char* TypeName() const override { return "LevelWorld"; }
    std::string path;  // "Worlds/Meadow"
};

struct WorldTheme {
    std::string path;   // "Worlds/Meadow"
    std::string title;  // shown to players: "Sunny Meadow"
    ink::Color skyTop{0.75f, 0.91f, 1.0f, 1.0f};
    ink::Color skyBottom{0.75f, 0.91f, 1.0f, 1.0f};
    ink::Color ground{0.55f, 0.35f, 0.23f, 1.0f};
    ink::Color grass{0.49f, 0.8f, 0.29f, 1.0f};
    ink::Color accent{1.0f, 0.76f, 0.24f, 1.0f};
    int firstLevel = 0;  // one-based, inclusive
    int lastLevel = 0;
    // The colours the world's pieces are drawn in, by name ("earth",
    // "plank_dark", "lava", ...), as colour texts "#RRGGBB": what the game
    // builds levels from pieces with (levels players make and share).
    std::map<std::string, std::string> palette;

    // The world asset at `path`; nothing (after an error line naming the
    // file and the field) when it is missing or malformed.
    static std::optional<WorldTheme> Load(const std::string& path);
    // The world level n (one-based) belongs to, as its asset names it.
    static std::optional<WorldTheme> ForLevel(int levelNumber);
    // Every world, in the order the levels travel through them.
    static std::vector<WorldTheme> All();
};

}  // namespace game

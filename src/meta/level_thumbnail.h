// Level pictures ("LevelThumbnail/" + n): drawn at run time from the level
// asset itself by the game's renderer, so a picture always matches its
// level. Used by the level list; `inkshield --thumbnail N FILE.png` writes one.
#pragma once

#include <memory>
#include <string>

namespace ink {
class RenderTexture;
}

namespace game {

class LevelThumbnail {
  public:
    // Asset-style path of a level's picture: "LevelThumbnail/" + n.
    static std::string PathOf(int levelNumber) { return "LevelThumbnail/" + std::to_string(levelNumber); }
    // The picture of level n (one-based), width x height pixels, made once
    // and kept; null when the level does not exist or nothing can draw.
    static std::shared_ptr<ink::RenderTexture> Get(int levelNumber, int width = 270, int height = 480);
    // Loads by path ("LevelThumbnail/12").
    static std::shared_ptr<ink::RenderTexture> Load(const std::string& path);
    // Writes the picture as PNG.
    static bool SavePng(int levelNumber, const std::string& file, int width = 540, int height = 960);
    static void ClearCache();
};

}  // namespace game

// Level pictures ("LevelThumbnail/" + n): drawn at run time from the level
// asset itself by the game's renderer, so a picture always matches its
// level. Used by the world map and the level list; `inkshield --thumbnail N
// FILE.png` writes one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace ink {
class RenderTexture;
}

namespace game {

class LevelThumbnail {
  public:
    // Default picture size: sharp at the size the level list and the world
    // map show it on a 1080-pixel-wide screen.
    static constexpr int kWidth = 216;
    static constexpr int kHeight = 384;
    // Pictures kept at once; the least recently used goes first. 48 pictures
    // of the default size hold about 16 MB: the world map's 23 groups, the
    // page open and the pages around it.
    static constexpr std::size_t kCapacity = 48;

    // Asset-style path of a level's picture: "LevelThumbnail/" + n.
    static std::string PathOf(int levelNumber) { return "LevelThumbnail/" + std::to_string(levelNumber); }
    // The picture of level n (one-based), width x height pixels, as the dog
    // looks in the skin it wears now: drawn once and kept (see kCapacity);
    // null when the level does not exist or nothing can draw.
    static std::shared_ptr<ink::RenderTexture> Get(int levelNumber, int width = kWidth, int height = kHeight);
    // Loads by path ("LevelThumbnail/12").
    static std::shared_ptr<ink::RenderTexture> Load(const std::string& path);
    // Writes the picture as PNG.
    static bool SavePng(int levelNumber, const std::string& file, int width = 540, int height = 960);
    static void ClearCache();
    static std::size_t CacheSize();
    static bool IsCached(int levelNumber);

    // Drawing ahead: screens queue the pictures they are about to show, and
    // DrawAhead draws queued ones (at the default size) while a frame has
    // time to spare, so that showing them later costs nothing.
    static void Prefetch(int levelNumber);
    // Draws queued pictures until `budgetSeconds` of real time are spent (at
    // least one when any is queued); returns how many it drew.
    static int DrawAhead(double budgetSeconds);
    static std::size_t PendingCount();
};

}  // namespace game

// GameConstant: the store keys, the gold accessor and the game-wide
// constants: star requirements of the 23 level groups, gold per star.
#pragma once

#include <array>
#include <string>

#include "platform/localization.h"

namespace game {

struct GameConstant {
    static constexpr const char* CURRENT_SKIN_KEY = "CurrentSkin";
    static constexpr const char* UNLOCK_LEVEL = "UnlockLevel";
    static constexpr const char* CURRENT_LEVEL = "CurrentLevel";
    static constexpr const char* CURRENT_GOLD = "CURRENT_GOLD";
    static constexpr const char* CURRENT_LANGUAGE = "CURRENT_LANGUAGE";
    static constexpr const char* STAR_LEVEL_PREFIX = "StarLevel";
    static constexpr const char* SKIN_BOUGHT_PREFIX = "SkinBought";
    static constexpr const char* MUSIC = "Music";
    static constexpr const char* SOUND = "Sound";
    static constexpr const char* VIBRATION = "Vibration";
    static constexpr const char* LAST_DAY_REWARD = "LastDayReward";
    // The chosen language's name, written by the localisation layer.
    static constexpr const char* LANGUAGE = ink::Localization::kStoreKey;

    static constexpr int GOLD_PER_STAR = 50;
    static constexpr int GOLD_PER_OLD_STAR = 10;
    static constexpr int MAX_LEVEL = 230;
    // Levels come in groups of ten: group g holds the zero-based indices
    // 10g to 10g + 9 (the level numbers 10g + 1 to 10g + 10).
    static constexpr int LEVELS_PER_GROUP = 10;
    // Total stars needed to play each group of ten levels.
    static constexpr std::array<int, 23> STAR_REQUIRE = {0,   12,  30,  45,  60,  80,  100, 125, 150, 175, 200, 225,
                                                         250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500};
    static constexpr int GROUP_COUNT = static_cast<int>(STAR_REQUIRE.size());
    static_assert(GROUP_COUNT * LEVELS_PER_GROUP == MAX_LEVEL);
    // Every level's best is at most three stars: 690 in all.
    static constexpr int MAX_STARS = 3 * MAX_LEVEL;

    // The group of a zero-based level index (indices past either end count
    // as the first or the last level).
    static constexpr int GroupOf(int levelIndex) {
        return (levelIndex < 0 ? 0 : levelIndex >= MAX_LEVEL ? MAX_LEVEL - 1 : levelIndex) / LEVELS_PER_GROUP;
    }
    // The one-based number of a group's first level (1, 11, 21, ...).
    static constexpr int FirstLevelOf(int group) { return group * LEVELS_PER_GROUP + 1; }
    // The level asset "Levels/Level" + n of a one-based level number.
    static std::string LevelAssetPath(int levelNumber);

    // The gold balance, stored at once on every write; never below 0.
    static int GOLD();
    static void SetGOLD(int value);
    // Earns (or, negative, spends) gold: the store adds it to the saved
    // balance inside the transaction that saves it, so two changes never
    // write over one another. The balance stays within 0..INT_MAX. Returns
    // the new balance.
    static int AddGold(int delta);

    // "SkinBought" + i for a skin index.
    static std::string SkinBoughtKey(int skin);
    // Whether skin i is owned: skin 0 always is, any other once bought.
    static bool SkinOwned(int skin);
    // Pays `price` from the balance and records skin i as bought, both in
    // one store transaction, so a purchase is never half kept.
    static void BuySkin(int skin, int price);

    // "StarLevel" + n for a one-based level number.
    static std::string StarKey(int levelNumber);
    // The best stars of a level as saved, 0 to 3: every reader of a star
    // count goes through here, so a damaged count is its nearest possible one.
    static int StarsOf(int levelNumber);
    // "UnlockLevel" as saved, within 0..MAX_LEVEL (MAX_LEVEL once the last
    // level is won).
    static int UnlockedLevel();
    // Sum of the best stars of levels 1 to 230 (read on demand, never cached).
    static int TotalStars();
    // Whether the zero-based level index may be entered with `totalStars`:
    // the stars reach its group's requirement.
    static bool GroupOpen(int levelIndex, int totalStars);
    // Whether group `group` is open on the world map: the first always is;
    // another once "UnlockLevel" (`unlockedLevel`) has reached its first
    // level and `totalStars` reach its requirement.
    static bool GroupReached(int group, int unlockedLevel, int totalStars);
};

}  // namespace game

/*
 * Keeps the player's gold, skins, stars and progress in the key-value store and answers questions
 * derived from them. Numbers read back for gold, stars and the unlocked level are clamped to their
 * legal range here. GroupOpen and GroupReached read nothing themselves: they judge the totals the
 * caller passes in.
 */
#include "core/game_constant.h"

#include <algorithm>
#include <climits>

#include "platform/store.h"

namespace game {

int GameConstant::GOLD() { return std::max(0, ink::Store::GetInt(CURRENT_GOLD, 0)); }

void GameConstant::SetGOLD(int value) { ink::Store::SetInt(CURRENT_GOLD, std::max(0, value)); }

int GameConstant::AddGold(int delta) { return ink::Store::AddInt(CURRENT_GOLD, delta, 0, INT_MAX); }

std::string GameConstant::SkinBoughtKey(int skin) { return std::string(SKIN_BOUGHT_PREFIX) + std::to_string(skin); }

bool GameConstant::SkinOwned(int skin) { return skin == 0 || ink::Store::GetInt(SkinBoughtKey(skin), 0) > 0; }

void GameConstant::BuySkin(int skin, int price) {
    ink::Store::Group together;
    // A negative price counts as 0, so a purchase cannot add gold. The balance is not compared
    // with the price here: the caller has to do that first.
    AddGold(-std::max(0, price));
    ink::Store::SetInt(SkinBoughtKey(skin), 1);
}

std::string GameConstant::StarKey(int levelNumber) {
    return std::string(STAR_LEVEL_PREFIX) + std::to_string(levelNumber);
}

int GameConstant::StarsOf(int levelNumber) { return std::clamp(ink::Store::GetInt(StarKey(levelNumber), 0), 0, 3); }

int GameConstant::UnlockedLevel() { return std::clamp(ink::Store::GetInt(UNLOCK_LEVEL, 0), 0, MAX_LEVEL); }

int GameConstant::TotalStars() {
    // At most 3 a level: the total cannot leave the int range.
    int total = 0;
    for (int n = 1; n <= MAX_LEVEL; ++n) total += StarsOf(n);
    return total;
}

std::string GameConstant::LevelAssetPath(int levelNumber) { return "Levels/Level" + std::to_string(levelNumber); }

bool GameConstant::GroupOpen(int levelIndex, int totalStars) {
    return totalStars >= STAR_REQUIRE[static_cast<std::size_t>(GroupOf(levelIndex))];
}

bool GameConstant::GroupReached(int group, int unlockedLevel, int totalStars) {
    if (group <= 0) return true;
    if (group >= GROUP_COUNT) return false;
    // Group 2 starts at zero-based index 20, so it needs an unlocked level of at least 20 and 30
    // stars.
    return unlockedLevel >= group * LEVELS_PER_GROUP && GroupOpen(group * LEVELS_PER_GROUP, totalStars);
}

}  // namespace game

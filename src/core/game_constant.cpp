#include "core/game_constant.h"

#include <algorithm>

#include "platform/store.h"

namespace game {

int GameConstant::GOLD() { return ink::Store::GetInt(CURRENT_GOLD, 0); }

void GameConstant::SetGOLD(int value) { ink::Store::SetInt(CURRENT_GOLD, value); }

std::string GameConstant::SkinBoughtKey(int skin) { return std::string(SKIN_BOUGHT_PREFIX) + std::to_string(skin); }

bool GameConstant::SkinOwned(int skin) { return skin == 0 || ink::Store::GetInt(SkinBoughtKey(skin), 0) > 0; }

void GameConstant::BuySkin(int skin, int price) {
    ink::Store::SetInts({{CURRENT_GOLD, GOLD() - price}, {SkinBoughtKey(skin), 1}});
}

std::string GameConstant::StarKey(int levelNumber) {
    return std::string(STAR_LEVEL_PREFIX) + std::to_string(levelNumber);
}

int GameConstant::TotalStars() {
    // Each level's best is 0 to 3 stars: a damaged value counts as its
    // nearest possible one, and the total cannot leave the int range.
    int total = 0;
    for (int n = 1; n <= MAX_LEVEL; ++n) total += std::clamp(ink::Store::GetInt(StarKey(n), 0), 0, 3);
    return total;
}

bool GameConstant::GroupOpen(int levelIndex, int totalStars) {
    int i = std::clamp(levelIndex, 0, MAX_LEVEL - 1);
    return totalStars >= STAR_REQUIRE[static_cast<std::size_t>(i / 10)];
}

}  // namespace game

/*
 * Shows one page of levels and starts the one tapped. RefreshItem sets the page, refreshes its
 * tiles and sums their stars and open levels for the texts and bars. The tap listeners are added
 * once, in Awake, and know only a position; GoToLevel combines it with currentPage at the time of
 * the tap, so they serve every page.
 */
#include "meta/level_selector.h"

#include "common/audio_manager.h"
#include "common/scene_fader.h"
#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(LevelSelector, "LevelSelector") {
    r.Field("currentPage", &LevelSelector::currentPage);
    r.Field("itemList", &LevelSelector::itemList);
    r.Field("_totalStarTxt", &LevelSelector::_totalStarTxt);
    r.Field("_starProgressFill", &LevelSelector::_starProgressFill);
    r.Field("_totalLevelTxt", &LevelSelector::_totalLevelTxt);
    r.Field("_levelProgressFill", &LevelSelector::_levelProgressFill);
    r.Field("_levelText", &LevelSelector::_levelText);
}

void LevelSelector::Awake() {
    // Each tile's button asks for its own position on the page.
    ink::Ref<LevelSelector> self(this);
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        LevelItem* item = itemList[i].get();
        if (!item || !item->_btnSelect) continue;
        int at = static_cast<int>(i);
        // Holds a reference that is tested at the tap instead of a bare this pointer.
        item->_btnSelect->AddListener([self, at] {
            if (self) self->GoToLevel(at);
        });
    }
}

void LevelSelector::RefreshItem(int page) {
    const int unlocked = GameConstant::UnlockedLevel();
    currentPage = page;
    int stars = 0, open = 0;
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        LevelItem* item = itemList[i].get();
        if (!item) continue;
        // Counts from zero: with 12 unlocked, page 1 has indexes 10, 11 and 12 open, giving 3/10
        // and a bar at 0.3. The list position is used here but the tile's own index in its
        // caption, so the two must match.
        const bool isDone = ITEM_PER_PAGE * page + static_cast<int>(i) <= unlocked;
        item->RefreshItem(page, isDone);
        if (isDone) ++open;
        // Read after the tile's RefreshItem, which loads the star count for this page.
        stars += item->Star();
    }
    constexpr int kStarsOnAPage = 3 * ITEM_PER_PAGE;
    if (_totalStarTxt) _totalStarTxt->text = std::to_string(stars) + "/" + std::to_string(kStarsOnAPage);
    if (_starProgressFill) _starProgressFill->fillAmount = static_cast<float>(stars) / kStarsOnAPage;
    if (_levelProgressFill) _levelProgressFill->fillAmount = static_cast<float>(open) / ITEM_PER_PAGE;
    if (_totalLevelTxt) _totalLevelTxt->text = std::to_string(open) + "/" + std::to_string(ITEM_PER_PAGE);
    const int first = GameConstant::FirstLevelOf(page);
    if (_levelText)
        _levelText->UpdateLocalizationFormat(
            std::vector<std::string>{std::to_string(first) + " - " + std::to_string(first + ITEM_PER_PAGE - 1)});
}

void LevelSelector::GoToLevel(int index) {
    // Zero-based, one less than the caption: position 3 on page 2 gives 23, the tile that reads
    // 24.
    const int n = ITEM_PER_PAGE * currentPage + index;
    // The same limit as isDone in RefreshItem, checked again before anything is stored or played.
    if (n > GameConstant::UnlockedLevel()) return;
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, n);
    SceneFader::Load("Level");
}

}  // namespace game

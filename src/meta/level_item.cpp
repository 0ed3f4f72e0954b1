/*
 * Fills one tile of the level list from the saved progress. RefreshItem sets the number, stars,
 * colours and lock, but not the picture, which OnEnable takes from currentLevel; a tile therefore
 * has to be refreshed before it is shown for the two to agree.
 */
#include "meta/level_item.h"

#include "core/game_constant.h"
#include "meta/level_thumbnail.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(LevelItem, "LevelItem") {
    r.Field("index", &LevelItem::index);
    r.Field("levelText", &LevelItem::levelText);
    r.Field("bgImage", &LevelItem::bgImage);
    r.Field("levelThumbnail", &LevelItem::levelThumbnail);
    r.Field("doneSpr", &LevelItem::doneSpr);
    r.Field("unDoneSpr", &LevelItem::unDoneSpr);
    r.Field("lockObj", &LevelItem::lockObj);
    r.Field("_stars", &LevelItem::_stars);
    r.Field("_btnSelect", &LevelItem::_btnSelect);
}

void LevelItem::RefreshItem(int page, bool isDone) {
    currentLevel = GameConstant::FirstLevelOf(page) + index;
    if (!levelText)
        if (ink::GameObject* child = gameObject()->Find("LevelText"))
            levelText = child->GetComponent<UILocalizedText>();
    if (levelText) levelText->UpdateLocalizationFormat({currentLevel});
    _star = GameConstant::StarsOf(currentLevel);
    // Star k lights when more than k are earned: a result of 2 lights the objects at 0 and 1.
    for (int k = 0; k < 3; ++k)
        if (_stars[static_cast<std::size_t>(k)]) _stars[static_cast<std::size_t>(k)]->SetActive(_star > k);
    if (bgImage) bgImage->color = isDone ? doneSpr : unDoneSpr;
    if (lockObj) lockObj->SetActive(!isDone);
    if (_btnSelect) _btnSelect->interactable = isDone;
}

void LevelItem::OnEnable() {
    // A currentLevel of 0 means that RefreshItem has not run yet, so there is no picture to ask
    // for.
    if (levelThumbnail && currentLevel > 0)
        levelThumbnail->texture = LevelThumbnail::Load(LevelThumbnail::PathOf(currentLevel));
}

}  // namespace game

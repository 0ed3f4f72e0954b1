/*
 * Fills one map cell from a group index and passes its tap back to the owner. SetData keeps the
 * callback and the index, then derives the texts, the lock state and the picture from them.
 * OnSelect hands the stored index to the callback, so a tap before the first SetData does nothing.
 */
#include "meta/world_map_item.h"

#include "core/game_constant.h"
#include "meta/level_thumbnail.h"
#include "platform/assets.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(WorldMapItem, "WorldMapItem") {
    r.Field("_levelTxt", &WorldMapItem::_levelTxt);
    r.Field("_starRequireTxt", &WorldMapItem::_starRequireTxt);
    r.Field("_starProgressTxt", &WorldMapItem::_starProgressTxt);
    r.Field("_groupLock", &WorldMapItem::_groupLock);
    r.Field("_groupUnlock", &WorldMapItem::_groupUnlock);
    r.Field("_btnSelect", &WorldMapItem::_btnSelect);
    r.Field("_thumbnail", &WorldMapItem::_thumbnail);
    r.Field("_mapIndex", &WorldMapItem::_mapIndex);
    r.Method("OnSelect", &WorldMapItem::OnSelect);
}

// mapIndex must be a real group, because it indexes STAR_REQUIRE directly; the scroller calls this
// only below GROUP_COUNT.
void WorldMapItem::SetData(int mapIndex, int totalStar, std::function<void(int)> onShowLevel) {
    _onShowLevel = std::move(onShowLevel);
    _mapIndex = mapIndex;
    const int first = GameConstant::FirstLevelOf(mapIndex);
    // Both ends count: with first at 11 and ten levels, last is 20.
    const int last = first + GameConstant::LEVELS_PER_GROUP - 1;
    if (_levelTxt) _levelTxt->text = std::to_string(first) + " - " + std::to_string(last);
    if (_starRequireTxt)
        _starRequireTxt->text = std::to_string(GameConstant::STAR_REQUIRE[static_cast<std::size_t>(mapIndex)]);
    const bool open = GameConstant::GroupReached(mapIndex, GameConstant::UnlockedLevel(), totalStar);
    // Both groups are written each time, since a recycled cell may last have shown a group in the
    // other state.
    if (_groupUnlock) _groupUnlock->SetActive(open);
    if (_groupLock) _groupLock->SetActive(!open);
    if (_btnSelect) _btnSelect->interactable = open;
    if (_thumbnail) {
        _thumbnail->color = open ? ink::Color{1, 1, 1, 1} : ink::Color{0.5f, 0.5f, 0.5f, 1};
        _thumbnail->texture = LevelThumbnail::Load(LevelThumbnail::PathOf(first));
    }
    int stars = 0;
    for (int n = first; n <= last; ++n) stars += GameConstant::StarsOf(n);
    if (_starProgressTxt)
        _starProgressTxt->text = std::to_string(stars) + "/" + std::to_string(3 * GameConstant::LEVELS_PER_GROUP);
}

void WorldMapItem::OnSelect() {
    if (_onShowLevel) _onShowLevel(_mapIndex);
}

}  // namespace game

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

bool WorldMapItem::GroupOpen(int g, int totalStars, int starRequired) {
    return g == 0 || (GameConstant::UnlockedLevel() >= 10 * g && totalStars >= starRequired);
}

void WorldMapItem::SetData(int mapIndex, int totalStar, std::function<void(int)> onShowLevel, int starRequired) {
    _onShowLevel = std::move(onShowLevel);
    _mapIndex = mapIndex;
    const int first = 10 * mapIndex + 1;
    if (_levelTxt) _levelTxt->text = std::to_string(first) + " - " + std::to_string(first + 9);
    if (_starRequireTxt) _starRequireTxt->text = std::to_string(starRequired);
    const bool open = GroupOpen(mapIndex, totalStar, starRequired);
    if (_groupUnlock) _groupUnlock->SetActive(open);
    if (_groupLock) _groupLock->SetActive(!open);
    if (_btnSelect) _btnSelect->interactable = open;
    if (_thumbnail) {
        _thumbnail->color = open ? ink::Color{1, 1, 1, 1} : ink::Color{0.5f, 0.5f, 0.5f, 1};
        _thumbnail->texture = LevelThumbnail::Load(LevelThumbnail::PathOf(first));
    }
    int stars = 0;
    for (int n = first; n <= first + 9; ++n) stars += GameConstant::StarsOf(n);
    if (_starProgressTxt) _starProgressTxt->text = std::to_string(stars) + "/30";
}

void WorldMapItem::OnSelect() {
    if (_onShowLevel) _onShowLevel(_mapIndex);
}

}  // namespace game

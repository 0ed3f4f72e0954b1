#include "meta/world_map_scroller.h"

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace game {

INK_COMPONENT(WorldMapScroller, "WorldMapScroller") {
    r.Field("_scroller", &WorldMapScroller::_scroller);
    r.Field("_worldMapPrefab", &WorldMapScroller::_worldMapPrefab);
    r.Field("_levelSelector", &WorldMapScroller::_levelSelector);
    r.Field("_totalStarTxt", &WorldMapScroller::_totalStarTxt);
}

void WorldMapScroller::Awake() {
    // The first time the panel opens in this home scene.
    _totalStar = GameConstant::TotalStars();
    if (_totalStarTxt) _totalStarTxt->text = std::to_string(_totalStar) + "/" + std::to_string(GameConstant::MAX_STARS);
    // The cells are filled before the panel's first frame is drawn, so the
    // map never opens on an empty list.
    Register();
}

void WorldMapScroller::Start() {
    // Registers again only if Awake found no list or the list has since been given another source;
    // otherwise the reload and the jump to the top are spared.
    if (!_scroller || _scroller->dataSource != this) Register();
}

void WorldMapScroller::Register() {
    if (!_scroller) {
        ink::Log::Warning("WorldMapScroller on \"" + gameObject()->name() + "\" has no scroll list");
        return;
    }
    // A template already set on the list wins over this component's own.
    if (_scroller->cellPrefab.empty()) _scroller->cellPrefab = _worldMapPrefab;
    // The source must be in place before ReloadData, which fills the list from it.
    _scroller->dataSource = this;
    _scroller->ReloadData();
    _scroller->SetScrollPosition(0.0f);
}

void WorldMapScroller::OnDestroy() {
    // The list holds a plain pointer to this component, so it is cleared before the component
    // goes, but only while it is still ours.
    if (_scroller && _scroller->dataSource == this) _scroller->dataSource = nullptr;
}

void WorldMapScroller::SetCellView(ink::GameObject* cell, int dataIndex) { GetCellView(cell, dataIndex); }

WorldMapItem* WorldMapScroller::GetCellView(ink::GameObject* cell, int dataIndex) {
    if (!cell) return nullptr;
    // Named after the row it shows, so that a tap by name finds the group.
    cell->SetName("WorldMapItem" + std::to_string(dataIndex));
    auto* item = cell->GetComponent<WorldMapItem>();
    ink::GameObject* content = cell->children().empty() ? nullptr : cell->children().front();
    if (dataIndex < GameConstant::GROUP_COUNT) {
        if (item) {
            ink::Ref<WorldMapScroller> self(this);
            item->SetData(dataIndex, _totalStar, [self](int index) {
                if (self) self->OnShowMap(index);
            });
        }
        if (content) content->SetActive(true);
    } else if (content) {
        content->SetActive(false);
    }
    return item;
}

void WorldMapScroller::OnShowMap(int index) {
    if (!_levelSelector) return;
    // The list is set to the tapped group before it is shown.
    _levelSelector->RefreshItem(index);
    _levelSelector->gameObject()->SetActive(true);
}

}  // namespace game

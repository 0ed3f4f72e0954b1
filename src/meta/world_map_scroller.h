// WorldMapScroller: the world map's list of level groups, the data source of
// its recycling scroll list. It shows one cell per group plus an empty cell at
// the end (room to scroll the last group up), and opens the level list of a
// group the player taps.
#pragma once

#include "core/game_constant.h"
#include "meta/level_selector.h"
#include "meta/world_map_item.h"
#include "platform/object.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/text.h"

namespace game {

class WorldMapScroller : public ink::Component, public ink::ScrollListDataSource {
  public:
    const char* TypeName() const override { return "WorldMapScroller"; }

    static constexpr int kCells = GameConstant::GROUP_COUNT + 1;  // the groups and an empty cell
    static constexpr float kCellSize = 400.0f;                    // list units, every cell

    ink::Ref<ink::ScrollList> _scroller;
    ink::Prefab _worldMapPrefab;  // the cell template
    ink::Ref<LevelSelector> _levelSelector;
    ink::Ref<ink::Text> _totalStarTxt;
    int _totalStar = 0;

    // --- the scroll list's data source ---
    int GetNumberOfCells() override { return kCells; }
    float GetCellSize(int /*dataIndex*/) override { return kCellSize; }
    void SetCellView(ink::GameObject* cell, int dataIndex) override;

    // Fills `cell` for group `dataIndex` (an empty cell past the last group).
    WorldMapItem* GetCellView(ink::GameObject* cell, int dataIndex);
    void OnShowMap(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Becomes the list's data source and fills it from the top.
    void Register();
};

}  // namespace game

// The shipped splash and home scenes run in this process, with small readers
// of the store and of the home screen's widgets.
#pragma once

#include <string>

#include "hud/shipped_level_scene.h"
#include "meta/home_manager.h"
#include "meta/level_selector.h"
#include "meta/world_map_item.h"
#include "meta/world_map_scroller.h"
#include "platform/ui/scroll_list.h"

namespace game::test {

class ShellScene : public ShippedLevelScene {
  protected:
    // Best stars spread over levels from 1 up, three each, to `total` in all.
    static void SetTotalStars(int total) {
        for (int n = 1; total > 0; ++n) {
            int s = total < 3 ? total : 3;
            ink::Store::SetInt(GameConstant::StarKey(n), s);
            total -= s;
        }
    }
    static void SetUnlocked(int index) { ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, index); }
    static int Stored(const char* key) { return ink::Store::GetInt(key, -1); }

    static bool Shown(const std::string& name) {
        ink::GameObject* go = Named(name);
        return go && go->activeInHierarchy();
    }
    // Runs until the scene named `name` is the active one, for at most `seconds`.
    static bool RunUntilScene(const std::string& name, float seconds) {
        return RunUntil([&] { return ink::Engine::Get().activeSceneName() == name; }, seconds);
    }
    static WorldMapScroller* Map() { return scene().FindObjectOfType<WorldMapScroller>(true); }
    // The world map's cell showing group `g`, scrolled into view.
    static ink::GameObject* Cell(int g) {
        WorldMapScroller* map = Map();
        if (!map || !map->_scroller) return nullptr;
        map->_scroller->JumpToDataIndex(g);
        Frame();
        for (const auto& v : map->_scroller->VisibleCells())
            if (v.dataIndex == g) return v.cell;
        return nullptr;
    }
};

}  // namespace game::test

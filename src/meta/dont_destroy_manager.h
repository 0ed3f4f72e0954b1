// DontDestroyManager: the one manager object that lives from its first
// creation until the game quits, carrying the menus' coin-fly effect. The
// first copy registers and survives scene changes; a copy in a later scene
// destroys itself, so screens always reach the first one through Instance().
#pragma once

#include "common/effect_game_manager.h"
#include "core/singleton.h"

namespace game {

class DontDestroyManager : public SingletonMonoDontDestroy<DontDestroyManager> {
  public:
    const char* TypeName() const override { return "DontDestroyManager"; }

    ink::Ref<EffectGameManager> EffectGame;

    // Nothing to set up.
    void Initialization() override {}
};

}  // namespace game

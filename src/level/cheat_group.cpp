/*
 * Turns the typed text into a level number, stores it and loads the level scene, but Start
 * destroys the whole panel object first wherever it is left to run.
 */
#include "level/cheat_group.h"

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/number_text.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace game {

INK_COMPONENT(CheatGroup, "CheatGroup") {
    r.Field("_cheatInput", &CheatGroup::_cheatInput);
    r.Method("OnGoToLevel", &CheatGroup::OnGoToLevel);
}

void CheatGroup::Start() { gameObject()->scene()->Destroy(gameObject()); }

int CheatGroup::ParseLevel(const std::string& text) { return ink::ParseInt(text).value_or(0); }

void CheatGroup::OnGoToLevel() {
    int level = ParseLevel(_cheatInput ? _cheatInput->text : std::string());
    // Stored before the load is requested, so the number is already in place when the scene
    // starts.
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, level);
    ink::Engine::Get().LoadScene("Level");
}

}  // namespace game

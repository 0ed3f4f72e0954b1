/*
 * Registers the manager's component and its one asset field, EffectGame.
 */
#include "meta/dont_destroy_manager.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(DontDestroyManager, "DontDestroyManager") { r.Field("EffectGame", &DontDestroyManager::EffectGame); }

}  // namespace game

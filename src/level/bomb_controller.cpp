#include "level/bomb_controller.h"

#include "level/level.h"
#include "platform/assets.h"

namespace game {

INK_COMPONENT(BombController, "BombController") { r.Field("_isPlaying", &BombController::_isPlaying); }

void BombController::SetPlaying(Level* level) {
    _currentLevel = level;
    _isPlaying = true;
}

}  // namespace game

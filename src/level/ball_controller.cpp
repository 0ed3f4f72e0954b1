/*
 * Registers BallController under its name, with no fields or methods exposed.
 */
#include "level/ball_controller.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(BallController, "BallController") {}

}  // namespace game

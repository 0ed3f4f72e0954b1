/*
 * Registers Wheel by name, with its touch flag as a field.
 */
#include "level/wheel.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(Wheel, "Wheel") { r.Field("isPlayerTouch", &Wheel::isPlayerTouch); }

}  // namespace game

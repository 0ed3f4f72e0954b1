/*
 * Registers Target by name, without fields: its presence alone carries the information.
 */
#include "level/target.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(Target, "Target") {}

}  // namespace game

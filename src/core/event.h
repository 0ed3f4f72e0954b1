// The game's static events use the engine's multicast event (see
// platform/event.h): handlers run synchronously in subscription order.
#pragma once

#include "platform/event.h"

namespace game {

template <class... Args>
using Event = ink::Event<Args...>;

}  // namespace game

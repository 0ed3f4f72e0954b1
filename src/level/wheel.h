// Wheel: a wheel of a level (a cart wheel, a mill wheel). It carries a flag
// for whether the player's finger is on it and has no behaviour of its own;
// its body and colliders do the rest.
#pragma once

#include "platform/object.h"

namespace game {

class Wheel : public ink::Component {
  public:
    const char* TypeName() const override { return "Wheel"; }

    bool isPlayerTouch = false;
};

}  // namespace game

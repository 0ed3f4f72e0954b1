// WindZone: a fan. It is off while the player draws and is switched on when
// play starts. Pushing what stands in its trigger comes with the level
// hazards.
#pragma once

#include "platform/object.h"

namespace game {

class WindZone : public ink::Component {
  public:
    const char* TypeName() const override { return "WindZone"; }

    float moveSpeed = 4.0f;  // units per second
    bool isActive = false;

    // Switches the fan on (play start).
    void ActiveWind() { isActive = true; }
};

}  // namespace game

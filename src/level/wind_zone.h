// WindZone: a fan. It is off while the player draws and is switched on when
// play starts. From then on, every physics step, whatever stands in its
// trigger is moved straight away from the fan's position by moveSpeed x the
// step time: its position is set, no force is applied, so the push is the
// same whatever the body's own velocity or mass.
#pragma once

#include <vector>

#include "platform/object.h"

namespace game {

class WindZone : public ink::Component {
  public:
    const char* TypeName() const override { return "WindZone"; }

    static constexpr float kMinDistance = 0.00001f;  // closer than this: no direction, no push

    float moveSpeed = 4.0f;  // units per second
    bool isActive = false;

    // Switches the fan on (play start).
    void ActiveWind() { isActive = true; }

    // A new physics step begins: nothing has been pushed in it yet.
    void FixedUpdate() override { _pushed.clear(); }
    void OnTriggerStay2D(ink::Collider2D* other) override;

  private:
    // The objects pushed in the current physics step: a body with several
    // colliders in the stream is pushed once, not once per collider.
    std::vector<const ink::GameObject*> _pushed;
};

}  // namespace game

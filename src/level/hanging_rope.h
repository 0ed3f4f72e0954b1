// HangingRope: a rope (or a log on ropes) swinging from a pivot. The
// swinging part `rope` turns about its own origin, the pivot, one degree per
// frame, back and forth between -40 and +40 degrees, from the moment the
// level appears and whatever the state of the attempt. It gets its box
// collider at creation, sized to its look.
#pragma once

#include "platform/object.h"

namespace game {

class HangingRope : public ink::Component {
  public:
    const char* TypeName() const override { return "HangingRope"; }

    static constexpr float kLimitDegrees = 40.0f;
    static constexpr float kDegreesPerFrame = 1.0f;

    ink::Ref<ink::GameObject> rope;  // the swinging part
    bool counterRotate = false;      // turning the negative way

    void Awake() override;
    void Update() override;
};

}  // namespace game

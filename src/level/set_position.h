// SetPosition: puts its object just outside the left or right edge of what
// the main camera shows, at height 0, whatever the shape of the screen: a
// wall there keeps bodies from leaving the view.
#pragma once

#include "platform/object.h"

namespace game {

class SetPosition : public ink::Component {
  public:
    const char* TypeName() const override { return "SetPosition"; }

    static constexpr float kMargin = 0.5f;  // units beyond the edge

    float side = 1.0f;  // -1 beyond the left edge, 1 beyond the right edge

    void Start() override;
};

}  // namespace game

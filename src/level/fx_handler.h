// FxHandler: removes a one-shot effect (a splash, a poof) once its lifetime
// has run out.
#pragma once

#include "platform/object.h"

namespace game {

class FxHandler : public ink::Component {
  public:
    float _duration = 1.0f;  // seconds left

    const char* TypeName() const override { return "FxHandler"; }
    void Update() override;
};

}  // namespace game

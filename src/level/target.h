// Target: a marker for objects that a stroke may cross. Strokes being drawn
// never stop at an object carrying it (the dog, for one).
#pragma once

#include "platform/object.h"

namespace game {

class Target : public ink::Component {
  public:
    const char* TypeName() const override { return "Target"; }
};

}  // namespace game

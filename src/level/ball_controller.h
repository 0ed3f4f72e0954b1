// BallController: base of the loose objects of a level. Play start makes
// their bodies dynamic and calls OnActive(), which does nothing here; kinds
// of loose object with behaviour of their own (the spider) override it.
#pragma once

#include "platform/object.h"

namespace game {

class BallController : public ink::Component {
  public:
    const char* TypeName() const override { return "BallController"; }

    // Play has started.
    virtual void OnActive() {}
};

}  // namespace game

// Forbid: marks a level object that exists only while the player draws. When
// play starts the object goes, together with everything under it.
#pragma once

#include "core/event.h"
#include "platform/object.h"

namespace game {

class Forbid : public ink::Component {
  public:
    const char* TypeName() const override { return "Forbid"; }

    // Play has started: removes the object and its children.
    void OnPlay();

    void Start() override;
    void OnDestroy() override;

  private:
    void Unsubscribe();
    Event<>::Token _token = 0;
    bool _subscribed = false;
};

}  // namespace game

// HomeDog: the dog on the home screen, wearing the skin the player chose. It
// puts the skin on when the screen opens and changes it as soon as another
// skin is chosen (in the shop over the home screen).
#pragma once

#include <string>

#include "platform/object.h"

namespace game {

class HomeDog : public ink::Component {
  public:
    const char* TypeName() const override { return "HomeDog"; }

    std::string animation = "idle2";  // what the dog does while the player looks

    // The skin object worn now (a child of this object), or null.
    ink::GameObject* look() const { return _look.get(); }
    int wornSkin() const { return _skin; }

    void Awake() override;
    void Update() override;

  private:
    void Wear(int skin);
    ink::Ref<ink::GameObject> _look;
    int _skin = -1;
};

}  // namespace game

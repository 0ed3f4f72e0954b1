// DarkScene: the full-screen overlay that ends an attempt. Each time it is
// shown it fades to opaque over half a second, then loads the level scene
// again.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/image.h"

namespace game {

class DarkScene : public ink::Component {
  public:
    const char* TypeName() const override { return "DarkScene"; }

    static constexpr float kFadeSeconds = 0.5f;

    ink::Ref<ink::Image> _image;

    // Loads the scene "Level".
    void OnReplay();

    void Awake() override;
    void OnEnable() override;

  private:
    ink::Routine FadeIE();
};

}  // namespace game

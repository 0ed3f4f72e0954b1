// Glass: a pane that breaks when the dog, a bee or the line touches it. One
// second after the first touch it cracks (a sound, the cracked look), one
// second later it shatters (the sound again) and is gone. Touches while it
// breaks change nothing.
#pragma once

#include "platform/object.h"
#include "platform/routine.h"

namespace ink {
class SpriteRenderer;
}

namespace game {

class Glass : public ink::Component {
  public:
    const char* TypeName() const override { return "Glass"; }

    static constexpr float kCrackSeconds = 1.0f;    // from the touch to the cracks
    static constexpr float kShatterSeconds = 1.0f;  // from the cracks to the end

    bool isBreaking = false;
    ink::Ref<ink::SpriteRenderer> mSprite;     // the whole pane's look
    ink::Ref<ink::GameObject> breakingSprite;  // the cracked look, hidden until the crack

    void Start() override;
    void OnCollisionEnter2D(const ink::Collision2D& collision) override;

  private:
    ink::Routine BreakIE();
};

}  // namespace game

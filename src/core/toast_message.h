// ToastMessage: a short message shown to the player over the interface. A
// toast is made from the template "UI/Toast" under the object tagged
// "Canvas"; it stays for a moment, fades out and removes itself.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/text.h"

namespace game {

class ToastMessage : public ink::Component {
  public:
    const char* TypeName() const override { return "ToastMessage"; }

    static constexpr const char* kTemplatePath = "UI/Toast";

    ink::Ref<ink::Text> _content;
    float holdSeconds = 1.5f;  // fully shown
    float fadeSeconds = 0.5f;  // then fading out (real time, so a paused game still clears it)

    // Shows `content` in a new toast; null (with a warning) when the scene
    // has no object tagged "Canvas" or the template is missing.
    static ToastMessage* SpawnToast(const std::string& content);

    // The toast's animation has ended: removes the toast.
    void OnEnd();

    void Start() override;

  private:
    ink::Routine ShowIE();
};

}  // namespace game

// InputField: a one-line text entry. A tap focuses it; typed text and
// Backspace edit it; Enter or a tap elsewhere ends editing.
#pragma once

#include <functional>
#include <string>

#include "platform/object.h"

namespace ink {

class Text;

class InputField : public Component {
  public:
    const char* TypeName() const override { return "InputField"; }

    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0 = no limit (counted in characters, not bytes)
    bool digitsOnly = false;
    Ref<Text> textComponent;  // shows text (or the placeholder, dimmed)
    std::function<void(const std::string&)> onEndEdit;
    std::function<void(const std::string&)> onValueChanged;

    bool focused() const { return focused_; }
    void Focus();
    // Ends editing (runs onEndEdit once when it was focused).
    void EndEdit();
    void SetText(const std::string& t);

    void Update() override;
    void OnDisable() override;

  private:
    void Show();
    bool focused_ = false;
    float caretClock_ = 0.0f;
};

}  // namespace ink

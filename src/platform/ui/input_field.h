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
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0 = no limit
    bool digitsOnly = false;
    Ref<Text> textComponent;  // shows text (or the placeholder, dimmed)
    std::function<void(const std::string&)> onEndEdit;

    bool focused() const { return focused_; }
    void Update() override;

private:
    bool focused_ = false;
};

}  // namespace ink

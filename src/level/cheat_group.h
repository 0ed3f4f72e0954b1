// CheatGroup: a development panel for jumping straight to a level by number.
// Shipped scenes remove it at their first frame; its button handler stays
// for development builds that keep the panel.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui/input_field.h"

namespace game {

class CheatGroup : public ink::Component {
  public:
    const char* TypeName() const override { return "CheatGroup"; }

    ink::Ref<ink::InputField> _cheatInput;

    // Stores the typed number under "CurrentLevel" and loads "Level".
    void OnGoToLevel();

    // The typed text as a decimal integer, 0 when it is not one.
    static int ParseLevel(const std::string& text);

    void Start() override;
};

}  // namespace game

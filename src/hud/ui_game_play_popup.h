// UIGamePlayPopup: the handler of the HUD's retry button.
#pragma once

#include "platform/object.h"

namespace game {

class UIGamePlayPopup : public ink::Component {
  public:
    const char* TypeName() const override { return "UIGamePlayPopup"; }

    // Button sound, then the scene's HUD restarts the level.
    void HandleRetryBtn_Click();
};

}  // namespace game

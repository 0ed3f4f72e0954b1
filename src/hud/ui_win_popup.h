// UIWinPopup: the win panel's buttons. Collect takes the reward that the win
// already credited and plays the coin effect, whose end moves on to the next
// level; double collect does the same after a rewarded advert and pays the
// reward once more; retry plays the level again. Back leaves for the home
// screen.
//
// When the next group of levels is still closed (not enough stars), the
// level controller refuses the move on and a toast says why; the panel then
// becomes usable again so the player can retry or collect once more. A second
// double collect after such a refusal is not offered: one win pays at most
// twice its reward.
#pragma once

#include "core/event.h"
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace game {

class UIWinPopup : public ink::Component {
  public:
    const char* TypeName() const override { return "UIWinPopup"; }

    static constexpr float kPopInSeconds = 0.3f;
    static constexpr float kPopInFrom = 0.7f;  // card scale when the panel appears

    ink::Ref<ink::Button> _doubleCollectBtn;
    ink::Ref<ink::Button> _collectBtn;
    ink::Ref<ink::Button> _retryBtn;
    // The offer labels; the HUD controller writes the amounts into them.
    ink::Ref<ink::Text> txtCollect;
    ink::Ref<ink::Text> txtCollectX2;
    bool _isCollectDone = false;
    // The panel's card, which pops in when the panel is shown (optional).
    ink::Ref<ink::GameObject> _card;

    void HandleCollectBtn_Click();
    void HandleDoubleCollectBtn_Click();
    void HandleRetryBtn_Click();
    void DisableButtons();
    // The double collect's rewarded advert was watched to the end.
    void OnDoubleCollectRewarded();
    // The move on to the next level was refused: the buttons work again.
    void OnNextLevelRefused();
    // The back key or gesture over the panel: home, as from the level (the
    // reward was credited at the win); nothing once a collect or a retry
    // has started.
    void Back();

    bool doubleRewardPaid() const { return _doublePaid; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    void PlayButtonSound() const;
    bool _doublePaid = false;
    bool _subscribed = false;
    Event<>::Token _refusedToken = 0;
};

}  // namespace game

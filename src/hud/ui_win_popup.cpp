/*
 * Routes the win panel's buttons to the level controller or the HUD controller and keeps a choice
 * from being taken twice. _isCollectDone marks a collect under way; enabling the panel or a
 * refused move to the next level clears it. _doublePaid is set when the advert completes and is
 * not cleared again here, so a refusal gives back plain collect and retry but no second payment.
 * The refusal event is listened to from OnEnable to OnDisable.
 */
#include "hud/ui_win_popup.h"

#include <algorithm>

#include "common/audio_manager.h"
#include "core/game_constant.h"
#include "hud/ui_manager.h"
#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/tween.h"
#include "services/ads_controller.h"

namespace game {

INK_COMPONENT(UIWinPopup, "UIWinPopup") {
    r.Field("_doubleCollectBtn", &UIWinPopup::_doubleCollectBtn);
    r.Field("_collectBtn", &UIWinPopup::_collectBtn);
    r.Field("_retryBtn", &UIWinPopup::_retryBtn);
    r.Field("txtCollect", &UIWinPopup::txtCollect);
    r.Field("txtCollectX2", &UIWinPopup::txtCollectX2);
    r.Field("_isCollectDone", &UIWinPopup::_isCollectDone);
    r.Field("_card", &UIWinPopup::_card);
    r.Method("HandleCollectBtn_Click", &UIWinPopup::HandleCollectBtn_Click);
    r.Method("HandleDoubleCollectBtn_Click", &UIWinPopup::HandleDoubleCollectBtn_Click);
    r.Method("HandleRetryBtn_Click", &UIWinPopup::HandleRetryBtn_Click);
    r.Method("DisableButtons", &UIWinPopup::DisableButtons);
    r.Method("Back", &UIWinPopup::Back);
}

namespace {

void SetInteractable(const ink::Ref<ink::Button>& b, bool on) {
    if (b) b->interactable = on;
}

}  // namespace

void UIWinPopup::OnEnable() {
    _isCollectDone = false;
    // A second subscription would overwrite the first token, and that first handler could then no
    // longer be unsubscribed.
    if (!_subscribed) {
        ink::Ref<UIWinPopup> self(this);
        _refusedToken = GameController::OnNextLevelRefused.Subscribe([self] {
            if (self) self->OnNextLevelRefused();
        });
        _subscribed = true;
    }
    if (_card) {
        _card->SetLocalScale(kPopInFrom);
        ink::Tween::ScaleTo(_card.get(), ink::Vec3{1.0f, 1.0f, 1.0f}, kPopInSeconds, ink::Ease::OutBack);
    }
}

void UIWinPopup::OnDisable() {
    if (_subscribed) GameController::OnNextLevelRefused.Unsubscribe(_refusedToken);
    _subscribed = false;
}

void UIWinPopup::PlayButtonSound() const {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
}

void UIWinPopup::DisableButtons() {
    SetInteractable(_doubleCollectBtn, false);
    SetInteractable(_collectBtn, false);
    SetInteractable(_retryBtn, false);
}

void UIWinPopup::HandleCollectBtn_Click() {
    if (_isCollectDone) return;
    // Set before Collect(), so that a refusal raised inside that call clears the flag last and the
    // panel does not stay locked.
    _isCollectDone = true;
    PlayButtonSound();
    DisableButtons();
    // No gold here: the win credited the reward when it was declared.
    if (GameController* gc = GameController::instance)
        gc->Collect();
    else
        ink::Log::Warning("UIWinPopup: no level controller to collect the reward with");
}

// This only requests the advert. Neither flag changes until OnDoubleCollectRewarded, so without a
// completion the player can still press either collect button.
void UIWinPopup::HandleDoubleCollectBtn_Click() {
    if (_isCollectDone || _doublePaid) return;
    PlayButtonSound();
    // The buttons stay usable while the advert runs; only its completion pays.
    ink::Ref<UIWinPopup> self(this);
    AdsController::Get()->ShowRewarded(
        [self] {
            if (self) self->OnDoubleCollectRewarded();
        },
        nullptr);
}

// _doublePaid is tested and set before any gold moves, so a completion reported twice pays once:
// with a reward of 50 the first call adds 50 and the second nothing. A negative reward counts as 0
// and takes no gold away.
void UIWinPopup::OnDoubleCollectRewarded() {
    if (_doublePaid) return;
    _doublePaid = true;
    _isCollectDone = true;
    DisableButtons();
    // The reward once more, added to the saved balance.
    GameConstant::AddGold(std::max(0, UIManager::CURRENT_REWARD));
    if (GameController* gc = GameController::instance)
        gc->Collect();
    else
        ink::Log::Warning("UIWinPopup: no level controller to collect the reward with");
}

void UIWinPopup::HandleRetryBtn_Click() {
    PlayButtonSound();
    // Retry sets no flag of its own; Back() recognises a started replay by the collect button
    // being disabled here.
    DisableButtons();
    if (UIManager* ui = ink::Engine::Get().scene().FindObjectOfType<UIManager>(true))
        ui->Replay(false);
    else
        ink::Log::Warning("UIWinPopup: no HUD controller in the scene to replay the level");
}

void UIWinPopup::Back() {
    // A collect or a retry is already on its way: the level moves on as it
    // was asked to.
    if (_isCollectDone || (_collectBtn && !_collectBtn->interactable)) return;
    if (UIManager* ui = ink::Engine::Get().scene().FindObjectOfType<UIManager>(true))
        ui->Home();
    else
        ink::Log::Warning("UIWinPopup: no HUD controller in the scene to go home with");
}

// The flag must be cleared along with the buttons, because the collect handlers and Back() return
// early while it is set.
void UIWinPopup::OnNextLevelRefused() {
    if (!isActiveAndEnabled()) return;
    _isCollectDone = false;
    SetInteractable(_collectBtn, true);
    SetInteractable(_retryBtn, true);
    SetInteractable(_doubleCollectBtn, !_doublePaid);
}

}  // namespace game

/*
 * Answers the retry button: plays the click if an audio manager exists, then leaves the restart to
 * the scene's UIManager.
 */
#include "hud/ui_game_play_popup.h"

#include "common/audio_manager.h"
#include "hud/ui_manager.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

INK_COMPONENT(UIGamePlayPopup, "UIGamePlayPopup") {
    r.Method("HandleRetryBtn_Click", &UIGamePlayPopup::HandleRetryBtn_Click);
}

void UIGamePlayPopup::HandleRetryBtn_Click() {
    if (AudioManager* audio = AudioManager::instance) AudioManager::Play(audio->buttonAudio);
    // Looked up on each click, so no reference is kept. Replay ignores its argument.
    if (UIManager* ui = ink::Engine::Get().scene().FindObjectOfType<UIManager>())
        ui->Replay(false);
    else
        ink::Log::Warning("UIGamePlayPopup: no UIManager in the scene to restart the level");
}

}  // namespace game

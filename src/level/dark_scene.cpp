/*
 * Fades an image to opaque and then reloads the level through the scene fader. Enabling the
 * component starts the routine, which ends by calling OnReplay.
 */
#include "level/dark_scene.h"

#include <algorithm>

#include "common/scene_fader.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(DarkScene, "DarkScene") {
    r.Field("_image", &DarkScene::_image);
    r.Method("OnReplay", &DarkScene::OnReplay);
}

void DarkScene::Awake() {
    if (!_image) _image = GetComponent<ink::Image>();
}

void DarkScene::OnEnable() {
    if (!_image) _image = GetComponent<ink::Image>();
    StartRoutine(FadeIE());
}

ink::Routine DarkScene::FadeIE() {
    // The fade starts from the image's present alpha: from 0.2, it stands at 0.6 halfway through.
    // Without an image the routine still waits out the time and loads.
    float from = _image ? _image->color.a : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < kFadeSeconds) {
        co_await ink::NextFrame{};
        elapsed += ink::Time::deltaTime();
        float t = std::min(1.0f, elapsed / kFadeSeconds);
        if (_image) _image->color.a = from + (1.0f - from) * t;
    }
    OnReplay();
}

// The screen is black already: the level comes back out of it.
void DarkScene::OnReplay() { SceneFader::Load("Level", true); }

}  // namespace game

#include "common/scene_fader.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace game {

INK_COMPONENT(SceneFader, "SceneFader") {
    r.Field("_veil", &SceneFader::_veil);
    r.Field("fadeOutSeconds", &SceneFader::fadeOutSeconds);
    r.Field("fadeInSeconds", &SceneFader::fadeInSeconds);
}

namespace {
// Fades end this close to their end value: sums of frame times fall a hair
// short of a whole fade (twelve frames of 1/60 s make 0.19999 s).
constexpr float kDone = 1e-4f;
}  // namespace

bool SceneFader::Load(const std::string& scene, bool screenAlreadyDark) {
    ink::Engine& engine = ink::Engine::Get();
    if (!engine.HasScene(scene)) return engine.LoadScene(scene);  // logs the unknown name
    SceneFader* f = Instance();
    if (!f || !f->_veil) return engine.LoadScene(scene);
    f->Begin(scene, screenAlreadyDark);
    return true;
}

void SceneFader::RevealNextScene() {
    SceneFader* f = Instance();
    if (!f || !f->_veil || f->phase_ != Phase::Idle) return;
    f->loadsAtSwitch_ = ink::Engine::Get().sceneLoadCount();
    f->revealFromBlack_ = true;
    f->phase_ = Phase::In;
}

void SceneFader::Initialization() {
    if (!_veil) _veil = GetComponentInChildren<ink::Image>(true);
    ShowVeil(0.0f);
}

void SceneFader::Begin(const std::string& scene, bool dark) {
    // A second request while the screen darkens only changes where it goes;
    // one during the fade-in darkens again from where the veil stands.
    pending_ = scene;
    revealFromBlack_ = false;
    if (dark || fadeOutSeconds <= 0.0f) {
        ShowVeil(1.0f);
        ink::Engine::Get().LoadScene(pending_);
        loadsAtSwitch_ = ink::Engine::Get().sceneLoadCount();
        pending_.clear();
        phase_ = Phase::In;
        return;
    }
    phase_ = Phase::Out;
    ShowVeil(alpha_);
}

void SceneFader::Update() {
    ink::Engine& engine = ink::Engine::Get();
    const float dt = ink::Time::unscaledDeltaTime();
    switch (phase_) {
        case Phase::Idle:
            return;
        case Phase::Out:
            ShowVeil(std::min(1.0f, alpha_ + dt / std::max(fadeOutSeconds, 1e-4f)));
            if (alpha_ >= 1.0f - kDone) {
                ShowVeil(1.0f);
                // Black: the engine switches at the end of this frame, and the
                // new scene's first frames are drawn under the full veil.
                engine.LoadScene(pending_);
                loadsAtSwitch_ = engine.sceneLoadCount();
                pending_.clear();
                phase_ = Phase::In;
            }
            return;
        case Phase::In:
            // Wait for the switch itself before lifting the veil.
            if (engine.sceneLoadCount() == loadsAtSwitch_) return;
            if (revealFromBlack_) {
                revealFromBlack_ = false;
                ShowVeil(1.0f);
            }
            ShowVeil(std::max(0.0f, alpha_ - dt / std::max(fadeInSeconds, 1e-4f)));
            if (alpha_ <= kDone) {
                ShowVeil(0.0f);
                phase_ = Phase::Idle;
            }
            return;
    }
}

void SceneFader::ShowVeil(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    if (!_veil) return;
    _veil->color.a = alpha_;
    // Hidden when clear, so that it never takes a tap it does not show.
    _veil->gameObject()->SetActive(alpha_ > 0.0f);
}

}  // namespace game

// SceneFader: the black veil over every scene change. Screens ask it to load
// a scene; it darkens the screen, lets the engine switch scenes, and lifts
// again over the new scene, so a player never sees the old screen torn down
// or the first frame of the new one being set up. While the veil is up it
// swallows taps. One instance lives from its first creation on (a copy placed
// in a later scene destroys itself); without one, scenes switch at once.
#pragma once

#include <string>

#include "core/singleton.h"
#include "platform/ui/image.h"

namespace game {

class SceneFader : public SingletonMonoDontDestroy<SceneFader> {
  public:
    const char* TypeName() const override { return "SceneFader"; }

    ink::Ref<ink::Image> _veil;   // full-screen image whose opacity is the fade
    float fadeOutSeconds = 0.2f;  // real seconds from clear to black
    float fadeInSeconds = 0.3f;   // real seconds from black to clear over the new scene

    // Loads `scene` behind a fade (at once when there is no fader). With
    // `screenAlreadyDark`, the screen is already black (a screen's own fade
    // ended on it): the switch happens at once and only the fade-in runs.
    // Returns false for an unknown scene (logged by the engine).
    static bool Load(const std::string& scene, bool screenAlreadyDark = false);

    // Lifts the veil over the next scene when it takes over through another
    // path (the splash's background load): its first frames come out of black.
    static void RevealNextScene();

    bool fading() const { return phase_ != Phase::Idle; }
    float veilAlpha() const { return alpha_; }

    void Initialization() override;
    void Update() override;

  private:
    enum class Phase { Idle, Out, In };
    void Begin(const std::string& scene, bool dark);
    void ShowVeil(float alpha);

    Phase phase_ = Phase::Idle;
    float alpha_ = 0.0f;
    std::string pending_;
    std::uint64_t loadsAtSwitch_ = 0;
    bool revealFromBlack_ = false;  // the veil goes up only once the switch happened
};

}  // namespace game

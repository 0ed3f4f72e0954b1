#include "services/ads_controller.h"

#include "platform/assets.h"
#include "platform/engine.h"

namespace game {

INK_COMPONENT(AdsController, "AdsController") { r.Field("dontDestroyOnLoad", &AdsController::dontDestroyOnLoad); }

// No advert network is linked into this build, so nothing ever loads: every
// readiness test is false and no show call runs a callback.

void AdsController::RequestBanner() {}

void AdsController::ShowInterstitialNew() {}

void AdsController::ShowInterstitial(std::function<void()> onClosed) {
    // Not ready: the callback runs only after an advert that was shown.
    (void)onClosed;
}

void AdsController::ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip) {
    // The handlers of the last call replace those of any earlier one, even
    // when nothing can be shown; with nothing loaded neither ever runs.
    onRewardedCompleted_ = std::move(onComplete);
    onRewardedSkipped_ = std::move(onSkip);
}

bool AdsController::IsRewardedReady() const { return false; }

bool AdsController::IsInterstitialReady() const { return false; }

void AdsController::ShowAppOpenAd() {}

AdsController* AdsController::Get() {
    if (AdsController* a = Instance()) return a;
    ink::Scene& scene = ink::Engine::Get().scene();
    if (AdsController* found = scene.FindObjectOfType<AdsController>(true)) return found;
    return scene.CreateObject("AdsController")->AddComponent<AdsController>();
}

}  // namespace game

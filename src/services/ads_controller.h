// AdsController: the advert layer the screens call. This build has no advert
// network: the controller behaves as one that has not started — nothing is
// ever ready, nothing is shown and no callback runs — and every call returns
// at once.
#pragma once

#include <functional>

#include "core/singleton.h"

namespace game {

// A loaded app-open advert (the full-screen advert shown when the game opens).
class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() const = 0;
};

class AdsController : public SceneSingleton<AdsController> {
  public:
    const char* TypeName() const override { return "AdsController"; }

    bool initialized = false;

    void RequestBanner();
    void ShowInterstitialNew();
    void ShowInterstitial(std::function<void()> onClosed);
    void ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip);
    bool IsRewardedReady() const;
    bool IsInterstitialReady() const;
    // The loaded app-open advert, or null; this build never loads one.
    AppOpenAd* appOpenAd = nullptr;
    void ShowAppOpenAd();

    // The controller of the running game, made on first use when no scene
    // placed one (survives scene changes).
    static AdsController* Get();

  private:
    std::function<void()> onRewardedCompleted_;
    std::function<void()> onRewardedSkipped_;
};

}  // namespace game

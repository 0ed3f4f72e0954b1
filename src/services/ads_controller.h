// AdsController: the advert layer the screens call. It runs the consent step,
// starts the ads SDK, keeps one loaded advert of each full-screen format
// (app-open, interstitial, rewarded) and one bottom banner, shows them when
// the screens ask, spaces interstitials and banners by the remote "AdsConfig"
// record, shows an app-open advert when the game returns to the foreground,
// and reports the revenue of every paid impression to the attribution sink.
//
// Every call returns at once; results come back only through callbacks that
// run (on the main thread, from a later frame) or do not run.
//
// Two things differ from a plain port of the original advert layer:
//  - the mediation adapters get the player's consent answer, not a fixed
//    "true" (InitMediations);
//  - a full-screen format whose load failed is loaded again after a growing
//    delay (5 s, 10 s, 20 s, 40 s, then every 60 s, in real seconds) instead of
//    staying empty for the rest of the run.
//
// The level has a say in when a full-screen advert opens (AdMoment): never
// under a finger that draws, nor in the first seconds of an attempt. An
// interstitial the game's flow asks for then waits and opens at the first
// free moment (not while play runs); the optional one and the app-open
// advert are only offers and are let go.
//
// For the settings screen: ShowConsentFormAgain() shows the consent form so
// the player can change their answer; the new answer is stored, passed on to
// the mediation adapters and, when adverts had not started, starts them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "platform/ads.h"

namespace game {

// The pacing record: the remote value "AdsConfig". Members absent from the
// JSON keep these start values.
struct AdsConfig {
    int level = 0;        // carried, not used
    int time = 0;         // seconds from an interstitial or rewarded close to the next interstitial
    int blockCount = 0;   // carried, not used
    int bannerTime = 13;  // seconds between two banner requests
};
// Reads the members present; a member of the wrong type throws (the reader's
// fallback then applies).
void from_json(const nlohmann::json& j, AdsConfig& c);

// What the player is doing, as far as full-screen adverts are concerned.
enum class AdMoment {
    Free,    // nothing stands in the way
    Quiet,   // the player draws, or an attempt has just begun: nothing opens
    InPlay,  // play runs: what is asked for now opens; an interstitial that waits keeps waiting
};

class AdsController : public SceneSingleton<AdsController> {
  public:
    const char* TypeName() const override { return "AdsController"; }

    // --- settings (scene, or the deployment settings when empty) ---
    std::string appOpenId, bannerId, interstitialId, rewardedId;
    bool isTestAds = true;
    std::string consentTestDeviceHashedId;  // 32 hexadecimal digits

    // --- state ---
    std::optional<ink::ads::AdRequest> adRequest;
    std::shared_ptr<ink::ads::FullScreenAd> appOpenAd;
    std::shared_ptr<ink::ads::FullScreenAd> interstitial;
    std::shared_ptr<ink::ads::FullScreenAd> rewarded;
    std::shared_ptr<ink::ads::BannerView> banner;
    std::shared_ptr<ink::ads::BannerView> tempBanner;
    std::function<void()> OnInterstitialClosed;
    std::vector<std::function<void()>> OnRewardedCompleted;
    std::function<void()> OnRewardedSkiped;
    float timeShowInter = -60.0f;    // game clock, seconds
    float timeShowAppOpen = -10.0f;  // game clock, seconds
    float timeShowBanner = -60.0f;   // game clock, seconds
    bool canShowAppOpen = true;
    bool initialized = false;

    // The game clock: scaled time since start (tests may set their own).
    std::function<float()> gameClock;
    float GameClock() const;

    std::string AppOpenId() const;
    std::string BannerId() const;
    std::string InterstitialId() const;
    std::string RewardedId() const;
    // The pacing record now (none when "AdsConfig" is missing or not an object).
    std::optional<AdsConfig> adsConfig() const;

    // --- for the screens ---
    void ShowInterstitial(std::function<void()> callback);
    void ShowInterstitialNew();
    bool IsInterstitialReady() const;
    void ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip);
    bool IsRewardedReady() const;
    void ShowAppOpenAd();
    bool IsAppOpenAdsReady() const;
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    // The settings screen's privacy button: the consent form again.
    // `onDone` runs once the player has answered (or the form failed).
    void ShowConsentFormAgain(std::function<void()> onDone = {});
    // Whether the settings screen offers that button (the consent library
    // says a privacy options entry is required for this player).
    static bool PrivacyOptionsRequired();

    // The level's say in when a full-screen advert may open: `source` is
    // asked while `owner` lives (the level scene's controller sets it; a
    // later owner replaces it). Without a living owner every moment is free.
    static void SetMomentSource(ink::Component* owner, std::function<AdMoment()> source);
    static AdMoment CurrentMoment();
    // An interstitial asked for at a quiet moment, waiting to open.
    bool InterstitialWaiting() const { return interstitialWaiting_; }
    // A full-screen advert shown by this controller is on screen (from its
    // show to its close or failed show).
    bool FullScreenOnScreen() const { return onScreen_; }

    // --- steps, public for the tests of each one ---
    void OnConsentInfoUpdated(std::optional<ink::ads::AdError> consentError);
    void Init();
    void InitMediations();
    void RequestAppOpen();
    void RequestInterstitial();
    void RequestRewarded();
    void Interstitial_OnAdFullScreenContentClosed();
    void Interstitial_OnAdFullScreenContentFailed(const ink::ads::AdError& error);
    void Rewarded_OnAdFullScreenContentClosed();
    void Rewarded_OnAdFullScreenContentFailed(const ink::ads::AdError& error);
    void Banner_OnBannerAdLoaded();
    void Banner_OnBannerAdLoadFailed(const ink::ads::AdError& error);
    void OnAdPaid(const ink::ads::AdValue& value);

    // Real seconds until the next load of a format that failed (0: none due).
    float RetryDelay(ink::ads::Format format) const;

    void OnSingletonAwake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    // The controller of the running game, made on first use when no scene
    // placed one (survives scene changes).
    static AdsController* Get();

  private:
    ink::ads::AdsPlatform& platform() const { return ink::ads::Platform(); }
    void AssignInterstitial(std::shared_ptr<ink::ads::FullScreenAd> ad);
    // Whether an interstitial may open now by the pacing and is loaded.
    bool InterstitialDue() const;
    void OpenInterstitial(std::vector<std::function<void()>> callbacks);
    void OpenWaitingInterstitial();
    void AssignRewarded(std::shared_ptr<ink::ads::FullScreenAd> ad);
    void LoadFailed(ink::ads::Format format);
    void Loaded(ink::ads::Format format);
    void RunRetries();

    struct Retry {
        int failures = 0;
        double dueAt = -1.0;  // real seconds; < 0 = none scheduled
    };
    std::map<ink::ads::Format, Retry> retries_;
    bool initStarted_ = false;
    bool interstitialWaiting_ = false;
    bool onScreen_ = false;
    std::vector<std::function<void()>> waitingCallbacks_;  // of the interstitial that waits
    static inline ink::Ref<ink::Component> momentOwner_;
    static inline std::function<AdMoment()> momentSource_;
};

}  // namespace game

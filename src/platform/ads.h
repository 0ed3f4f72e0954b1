// The advertising platform: what the game's advert layer needs from a mobile
// ads SDK, its consent library and its mediation adapters, by role. A phone
// build puts a network's SDK behind this interface; this build ships the
// game's own house adverts (services/house_ads.h), set with SetBuildPlatform.
//
// Threading: an implementation may deliver the consent and initialisation
// callbacks on any thread; once SetMainThreadEvents(true) has been called,
// every advert event (loaded, failed, closed, failed to show, paid) and every
// load callback runs on the engine's main thread, after the frame's step in
// which it happened, never inside the call that caused it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ink::ads {

enum class Format { AppOpen, Interstitial, Rewarded, Banner };
const char* FormatName(Format f);  // "app-open", "interstitial", "rewarded", "banner"

// A failed load, show or consent step: a message and, when there is one, the
// text of its cause.
struct AdError {
    std::string message;
    std::string cause;
};

// The value of one paid impression.
struct AdValue {
    long long valueMicros = 0;  // in millionths of the currency unit
    std::string currencyCode;   // ISO 4217, e.g. "USD"
};

// One advert request; `extras` are network-specific key/value pairs
// ("collapsible" = "bottom" for a collapsible banner).
struct AdRequest {
    std::map<std::string, std::string> extras;
};

// Consent library debugging: pretend the device is in the European Economic
// Area, and mark these devices (hashed identifiers) as test devices.
struct ConsentDebugSettings {
    bool geographyEea = false;
    std::vector<std::string> testDeviceHashedIds;
};
struct ConsentRequestParameters {
    ConsentDebugSettings debug;
};

// The answer to a consent step: no value means success.
using ConsentCallback = std::function<void(std::optional<AdError>)>;

// A loaded full-screen advert (app-open, interstitial or rewarded). The
// events are assigned by the owner and run on the main thread.
class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual Format format() const = 0;
    // False once shown (each advert shows once) or expired.
    virtual bool CanShowAd() const = 0;
    // Shows it over everything. A rewarded advert calls `onRewardEarned`
    // when the player has earned the reward (others ignore it).
    virtual void Show(std::function<void()> onRewardEarned = {}) = 0;
    // Stops it showing and frees it; no further event runs.
    virtual void Destroy() = 0;

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void(const AdValue&)> OnAdPaid;
};

using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

// Banner size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
};
enum class AdPosition { Top, Bottom };

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    // The identifier of the loaded advert ("" before a load finished).
    virtual std::string GetResponseId() const = 0;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
};

// The advertising networks whose consent flags the game sets through their
// mediation adapters.
enum class MediationNetwork { AppLovin, IronSource, DTExchange, UnityAds };
const char* MediationNetworkName(MediationNetwork n);  // "AppLovin", "ironSource", "DTExchange", "UnityAds"

class AdsPlatform {
  public:
    virtual ~AdsPlatform() = default;

    // --- consent library ---
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentCallback onDone) = 0;
    // Shows the consent form when the consent information says one is
    // required; `onDismissed` runs when it is answered (or at once when none
    // is required).
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) = 0;
    // Shows the consent form again so the player can change their answer
    // (the privacy options entry point of a settings screen).
    virtual void ShowPrivacyOptionsForm(ConsentCallback onDismissed) = 0;
    // Whether the player must be offered that entry point: known after a
    // successful consent information update, true where the player's region
    // asks for one (the European Economic Area, the United Kingdom).
    virtual bool PrivacyOptionsRequired() const = 0;
    // Whether adverts may be requested under the current consent.
    virtual bool CanRequestAds() const = 0;
    // Whether the player agreed that adverts may use personal data (false
    // when they declined or have not answered).
    virtual bool HasPersonalDataConsent() const = 0;

    // --- mobile ads SDK ---
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetMainThreadEvents(bool onMainThread) = 0;
    virtual void Load(Format format, const std::string& adUnitId, const AdRequest& request, LoadCallback onDone) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    // The anchored adaptive banner size for the full screen width in portrait.
    virtual AdSize PortraitAnchoredAdaptiveBannerSize() const = 0;
    // The network's published test ad unit of a format.
    virtual std::string TestAdUnitId(Format format) const = 0;

    // --- mediation adapters ---
    // Sets a network's consent flag; `key` names the flag for networks that
    // take consent as metadata under a key ("gdpr.consent"), "" otherwise.
    virtual void SetMediationConsent(MediationNetwork network, const std::string& key, bool consent) = 0;
};

// The advertising platform of this run: the one set with SetPlatform, else
// a new one of the build's network.
AdsPlatform& Platform();
// Replaces it (tests, or a network SDK); null goes back to the build's network.
void SetPlatform(std::unique_ptr<AdsPlatform> platform);
// The network the build ships, registered once by the game (true, for a
// static initialiser).
using PlatformMaker = std::unique_ptr<AdsPlatform> (*)();
bool SetBuildPlatform(PlatformMaker make);

}  // namespace ink::ads

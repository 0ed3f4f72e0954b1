// House adverts: the advertising platform of this build, drawn by our own
// code. A full-screen house advert is a card about the game itself (a dog
// skin, a group of levels, the game) over a dimmed screen; its close button
// (`AdCloseButton`) is there from the start but can only be tapped after a few
// seconds, and a rewarded one counts down 5 s, earns its reward at the end of
// the countdown and pays on close. The banner is a strip along the bottom of
// the screen, below the play area. The consent form is a full-screen panel
// asking, in the player's language, whether adverts may use personal data,
// with two equal buttons (`ConsentAllowButton`, `ConsentDenyButton`).
//
// Every overlay is a canvas of its own above every scene's interface that
// survives scene changes, so scripted taps reach its buttons by object name.
//
// Loads finish after a configurable delay and can be made to fail, and shows
// can be made to fail, so that every path of the advert layer can be driven
// in tests. Clocks: unscaled (real) time, which runs while an app-open
// advert holds the time scale at 0; headless runs advance it by exactly one
// frame per frame, so runs repeat exactly.
//
// The consent answer is kept in the store under kConsentKey, as a phone's
// consent library keeps its own record; the mediation consent flags the game
// sets are kept under kMediationConsentKey (a JSON object by network), where
// a phone's adapters would keep theirs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/math.h"

namespace ink {
class GameObject;
class RenderTexture;
}  // namespace ink

namespace ink::ads {

// Store keys of the house consent record.
inline constexpr const char* kConsentKey = "AdsConsent";  // int: 0 not asked, 1 allowed, 2 declined
inline constexpr const char* kMediationConsentKey = "AdsMediationConsent";

enum class ConsentAnswer { None = 0, Allowed = 1, Declined = 2 };

// How the consent step behaves in this run.
enum class ConsentMode {
    Auto,       // the form when no answer is stored (first start) or when asked to show it again
    Postponed,  // never shows the form by itself (a run straight into a level); a stored answer still holds
    Allow,      // the step answers "allow" as the player would, and stores it
    Deny,       // the step answers "deny" as the player would, and stores it
    Ask,        // the form is shown whatever was stored
};

// One house advert's content. Its words are the phrases "<term>.Title" and
// "<term>.Text" in the player's language; `title` and `text` are the English
// ones (the fallback).
struct HouseCreative {
    std::string kind;   // "skin", "levels" or "game": which art the card draws
    std::string title;  // e.g. "New look: Sailor"
    std::string text;   // one line under the title
    std::string term;   // the phrases' stem, e.g. "Ads/Skins" ("" = the English words only)
    Color accent{1, 1, 1, 1};
    int level = 0;  // "levels": the level whose picture the card shows (1-230; 0 = none)
    int skin = -1;  // "skin": the skin index shown (-1 = none)
};

struct HouseAdsSettings {
    float loadSeconds = 1.0f;        // a load finishes this long after it was asked for
    float initSeconds = 0.2f;        // Initialize completes after this
    float closeDelaySeconds = 3.0f;  // app-open and interstitial: the close button wakes up after this
    float rewardedSeconds = 5.0f;    // rewarded countdown before the reward and the close button
    long long paidMicros = 0;        // value reported by each paid impression (house adverts earn nothing)
    std::string currencyCode = "USD";
    // The game sets Auto (or what the command line asks for) at start-up; until
    // then the form never shows by itself.
    ConsentMode consentMode = ConsentMode::Postponed;
    std::string consentUpdateError;  // non-empty: the consent information update fails with this message
    // The player is where a privacy options entry is required; a request
    // whose debug geography is the European Economic Area says so too.
    bool privacyRegion = false;
    // Forced failures, per format: the next N loads / shows fail (-1: all of them).
    std::map<Format, int> failLoads;
    std::map<Format, int> failShows;
};

class HouseAds : public AdsPlatform {
  public:
    HouseAds();
    ~HouseAds() override;

    HouseAdsSettings& settings() { return settings_; }
    // Content: the creatives shown in turn. Every word an overlay shows is
    // a phrase of the player's current language (the consent form's too).
    void SetCreatives(std::vector<HouseCreative> creatives) { creatives_ = std::move(creatives); }
    const std::vector<HouseCreative>& creatives() const { return creatives_; }
    // A creative's title and line in the player's language.
    static std::string Title(const HouseCreative& c);
    static std::string Line(const HouseCreative& c);
    // Draws a creative's picture (a level's picture, a skin); null = none,
    // and the card shows an icon instead. Set by the game, which owns the art.
    using PictureProvider = std::function<std::shared_ptr<RenderTexture>(const HouseCreative&)>;
    void SetPictureProvider(PictureProvider provider) { pictureProvider_ = std::move(provider); }
    // Reads the creatives from an asset (see assets/Ads/HouseAds.json).
    bool LoadContent(const std::string& assetPath);

    // --- AdsPlatform ---
    void RequestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentCallback onDone) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) override;
    void ShowPrivacyOptionsForm(ConsentCallback onDismissed) override;
    bool PrivacyOptionsRequired() const override;
    bool CanRequestAds() const override;
    bool HasPersonalDataConsent() const override;
    void Initialize(std::function<void()> onComplete) override;
    void SetMainThreadEvents(bool onMainThread) override { mainThreadEvents_ = onMainThread; }
    void Load(Format format, const std::string& adUnitId, const AdRequest& request, LoadCallback onDone) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    AdSize PortraitAnchoredAdaptiveBannerSize() const override;
    std::string TestAdUnitId(Format format) const override;
    void SetMediationConsent(MediationNetwork network, const std::string& key, bool consent) override;

    // --- what tests and the run's outcome look at ---
    ConsentAnswer StoredAnswer() const;
    // The consent flag last set for a network; nullopt when never set.
    std::optional<bool> MediationConsent(MediationNetwork network) const;
    bool ConsentFormShowing() const;
    // The full-screen advert on screen, or null.
    FullScreenAd* Showing() const;
    // The advert on screen closes at once, countdown or not, as when the
    // system takes it away. (The back key or gesture does what the close
    // button does, and only once it can be tapped.)
    void DismissShowing();
    int shownCount(Format f) const;
    int loadCount(Format f) const;
    // Every full-screen advert put on screen in this run, in order, with the
    // real (unscaled) seconds since start at which it opened.
    struct ShowRecord {
        Format format = Format::Interstitial;
        double realTime = 0.0;
    };
    const std::vector<ShowRecord>& shows() const;
    const AdRequest& lastRequest() const { return lastRequest_; }
    // The request parameters of the last consent information update.
    const ConsentRequestParameters& lastConsentParameters() const { return lastConsentParams_; }
    // Runs what is due now (called every frame by the house driver object).
    void Tick();

    // Internal, for the house advert and banner classes.
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend struct Impl;
    HouseAdsSettings settings_;
    std::vector<HouseCreative> creatives_;
    bool mainThreadEvents_ = false;
    AdRequest lastRequest_;
    ConsentRequestParameters lastConsentParams_;
    PictureProvider pictureProvider_;
    std::unique_ptr<Impl> impl_;
    friend class HouseFullScreenAd;
    friend class HouseBannerView;
};

// The house platform when it is the platform of this build (null otherwise).
HouseAds* House();

}  // namespace ink::ads

/*
 * Takes the player through consent, then loads, paces and shows app-open, interstitial, rewarded
 * and banner adverts, and reports their revenue. Control runs from Start through the consent
 * callbacks to Init, whose completion creates adRequest; full-screen loads do nothing before that.
 * A finished load stores its advert with its handlers attached, a Show method opens it and at once
 * requests the next, and a failed load is scheduled for retry. Update drives what has to wait:
 * re-arming the app-open advert, opening a postponed interstitial and running due retries. The
 * formats share pacing stamps on GameClock, so a closed interstitial or rewarded advert also holds
 * back the app-open one.
 */
#include "services/ads_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/attribution.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "services/deployment.h"
#include "services/firebase_controller.h"

namespace game {

using ink::ads::AdError;
using ink::ads::AdValue;
using ink::ads::Format;
using ink::ads::FullScreenAd;

INK_COMPONENT(AdsController, "AdsController") {
    r.Field("dontDestroyOnLoad", &AdsController::dontDestroyOnLoad);
    r.Field("appOpenId", &AdsController::appOpenId);
    r.Field("bannerId", &AdsController::bannerId);
    r.Field("interstitialId", &AdsController::interstitialId);
    r.Field("rewardedId", &AdsController::rewardedId);
    r.Field("isTestAds", &AdsController::isTestAds);
    r.Field("consentTestDeviceHashedId", &AdsController::consentTestDeviceHashedId);
}

namespace {

// Retries of a failed full-screen load: 5 s, doubled after each failure, at most 60 s.
constexpr float kFirstRetrySeconds = 5.0f;
constexpr float kMaxRetrySeconds = 60.0f;
// An app-open advert is offered again this long after the last full-screen advert.
constexpr float kAppOpenRearmSeconds = 10.0f;

// Handlers are optional, and calling an empty std::function throws, so stored handlers are called
// through this test.
void Run(const std::function<void()>& fn) {
    if (fn) fn();
}

}  // namespace

// Called by nlohmann::json through j.get<AdsConfig>(). A missing member keeps its default, but one
// bad member throws and so rejects the whole record: adsConfig then returns nullopt rather than a
// half-read config.
void from_json(const nlohmann::json& j, AdsConfig& c) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "AdsConfig is not an object", &j);
    // Whole numbers of the int range only, read as the assets read them.
    auto member = [&j](const char* name, int& out) {
        if (!j.contains(name)) return;
        ink::LoadContext ctx("AdsConfig");
        // Read reports a problem as text; an empty string means the value was accepted.
        const std::string problem = ink::FieldCodec<int>::Read(j.at(name), out, ctx);
        if (!problem.empty())
            throw nlohmann::json::type_error::create(302, "AdsConfig/" + std::string(name) + ": " + problem, &j);
    };
    member("level", c.level);
    member("time", c.time);
    member("blockCount", c.blockCount);
    member("bannerTime", c.bannerTime);
}

// The pacing stamps timeShowInter, timeShowAppOpen and timeShowBanner are written and compared on
// this clock, so a new stamp must use it too. Load retries run on the real-time clock instead; the
// two must not be mixed.
float AdsController::GameClock() const { return gameClock ? gameClock() : ink::Time::time(); }

// With isTestAds set, the platform's test unit replaces the configured id, which is then ignored.
// The same holds for the other three formats.
std::string AdsController::AppOpenId() const {
    return isTestAds ? platform().TestAdUnitId(Format::AppOpen) : appOpenId;
}
std::string AdsController::BannerId() const { return isTestAds ? platform().TestAdUnitId(Format::Banner) : bannerId; }
std::string AdsController::InterstitialId() const {
    return isTestAds ? platform().TestAdUnitId(Format::Interstitial) : interstitialId;
}
std::string AdsController::RewardedId() const {
    return isTestAds ? platform().TestAdUnitId(Format::Rewarded) : rewardedId;
}

// Read again on every call, so a changed remote value counts from the next test on. The null
// default is not an object, so an absent record and a malformed one both end as nullopt, and each
// caller chooses its own fallback.
std::optional<AdsConfig> AdsController::adsConfig() const {
    nlohmann::json j = FirebaseController::GetRemoteConfig<nlohmann::json>("AdsConfig", nullptr);
    if (!j.is_object()) return std::nullopt;
    try {
        return j.get<AdsConfig>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void AdsController::OnSingletonAwake() {
    // Settings the scene left empty come from the deployment.
    const Deployment& d = Deployment::Get();
    // Only empty settings are filled, so a value set in the scene wins over the deployment. This
    // has to happen before the first load, which reads the ids.
    if (appOpenId.empty()) appOpenId = d.appOpenId;
    if (bannerId.empty()) bannerId = d.bannerId;
    if (interstitialId.empty()) interstitialId = d.interstitialId;
    if (rewardedId.empty()) rewardedId = d.rewardedId;
    if (consentTestDeviceHashedId.empty()) consentTestDeviceHashedId = d.consentTestDeviceHashedId;
}

// ---------------------------------------------------------------------------
// Consent and start-up

void AdsController::Start() {
    // A duplicate component must not start a second consent flow; Update has the same guard.
    if (Instance() != this) return;
    ink::ads::ConsentRequestParameters params;
    params.debug.geographyEea = true;
    if (!consentTestDeviceHashedId.empty()) params.debug.testDeviceHashedIds = {consentTestDeviceHashedId};
    ink::Log::Info("-------------------------------------Start update consent");
    // The answer can arrive after this component is gone, so callbacks hold a Ref and test it
    // before use instead of capturing a bare this. The other platform callbacks follow the same
    // pattern.
    ink::Ref<AdsController> self(this);
    platform().RequestConsentInfoUpdate(params, [self](std::optional<AdError> error) {
        if (self) self->OnConsentInfoUpdated(std::move(error));
    });
}

// An error ends the start-up flow here: no form is shown and Init is not reached, so no advert
// loads. ShowConsentFormAgain is then the remaining way to Init.
void AdsController::OnConsentInfoUpdated(std::optional<AdError> consentError) {
    ink::Log::Info("-------------------------------------OnConsentInfoUpdated");
    if (consentError) {
        ink::Log::Error(consentError->message);
        return;
    }
    ink::Ref<AdsController> self(this);
    platform().LoadAndShowConsentFormIfRequired([self](std::optional<AdError> formError) {
        if (!self) return;
        if (formError) {
            ink::Log::Error(formError->message);
            return;
        }
        // A form that closes without error is not yet permission; the platform decides whether
        // adverts may be requested.
        if (self->platform().CanRequestAds()) self->Init();
    });
}

bool AdsController::PrivacyOptionsRequired() { return ink::ads::Platform().PrivacyOptionsRequired(); }

// Lets the player change the answer later. If adverts already run, only the mediation adapters are
// updated; if start-up stopped short of Init, this can start it. onDone runs in every case, also
// after a form error or when the controller is gone, so a caller may rely on it to continue.
void AdsController::ShowConsentFormAgain(std::function<void()> onDone) {
    ink::Ref<AdsController> self(this);
    platform().ShowPrivacyOptionsForm([self, onDone](std::optional<AdError> formError) {
        if (self) {
            if (formError) {
                ink::Log::Error(formError->message);
            } else if (self->initialized) {
                self->InitMediations();  // the adapters follow the new answer
            } else if (self->platform().CanRequestAds()) {
                self->Init();
            }
        }
        Run(onDone);
    });
}

void AdsController::Init() {
    if (initStarted_) return;
    // Set before the asynchronous Initialize, so a second call during the wait cannot initialize
    // twice. The separate flag initialized turns true only when the platform has answered.
    initStarted_ = true;
    ink::Ref<AdsController> self(this);
    platform().Initialize([self] {
        if (!self) return;
        self->initialized = true;
        self->platform().SetMainThreadEvents(true);
        // Must come before the requests below: the three full-screen ones return at once while
        // adRequest is empty, and that early return schedules no retry.
        self->adRequest = ink::ads::AdRequest{};
        self->RequestAppOpen();
        self->RequestInterstitial();
        self->RequestRewarded();
        self->RequestBanner();
        self->InitMediations();
    });
}

// Runs at the end of Init and again after each later privacy form that closes without error, so
// the calls here must bear repeating.
void AdsController::InitMediations() {
    // Each adapter carries the player's own answer.
    bool consent = platform().HasPersonalDataConsent();
    using ink::ads::MediationNetwork;
    platform().SetMediationConsent(MediationNetwork::AppLovin, "", consent);
    platform().SetMediationConsent(MediationNetwork::IronSource, "", consent);
    platform().SetMediationConsent(MediationNetwork::DTExchange, "", consent);
    platform().SetMediationConsent(MediationNetwork::UnityAds, "gdpr.consent", consent);
}

// ---------------------------------------------------------------------------
// Loads

void AdsController::RequestAppOpen() {
    if (!adRequest) return;
    // The old advert is dropped before the new one arrives, so IsAppOpenAdsReady is false during
    // the load. Interstitial and rewarded keep their old advert until its replacement is there.
    appOpenAd.reset();
    ink::Ref<AdsController> self(this);
    platform().Load(Format::AppOpen, AppOpenId(), *adRequest,
                    [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                        if (!self) return;
                        if (error || !ad) {
                            ink::Log::Error(error ? error->message : "App-open advert failed to load");
                            self->LoadFailed(Format::AppOpen);
                            return;
                        }
                        self->Loaded(Format::AppOpen);
                        self->appOpenAd = ad;
                        ad->OnAdPaid = [self](const AdValue& v) {
                            if (self) self->OnAdPaid(v);
                        };
                        ad->OnAdFullScreenContentClosed = [self] {
                            if (self) self->onScreen_ = false;
                            // Undoes the freeze made by ShowAppOpenAd. It stands outside the test
                            // of self so that the game resumes even if the controller has gone.
                            ink::Time::SetTimeScale(1.0f);
                        };
                        ad->OnAdFullScreenContentFailed = [self](const AdError&) {
                            if (self) self->onScreen_ = false;
                            ink::Time::SetTimeScale(1.0f);
                        };
                    });
}

void AdsController::RequestInterstitial() {
    if (!adRequest) return;
    ink::Ref<AdsController> self(this);
    platform().Load(Format::Interstitial, InterstitialId(), *adRequest,
                    [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                        if (!self) return;
                        if (error || !ad) {
                            self->LoadFailed(Format::Interstitial);
                            return;
                        }
                        self->Loaded(Format::Interstitial);
                        self->AssignInterstitial(std::move(ad));
                    });
}

// Handlers are attached before the advert is stored, because the move at the end leaves ad empty.
// They belong to this one advert, so every newly loaded interstitial has to pass through here.
void AdsController::AssignInterstitial(std::shared_ptr<FullScreenAd> ad) {
    ink::Ref<AdsController> self(this);
    ad->OnAdFullScreenContentClosed = [self] {
        if (self) self->Interstitial_OnAdFullScreenContentClosed();
    };
    ad->OnAdFullScreenContentFailed = [self](const AdError& e) {
        if (self) self->Interstitial_OnAdFullScreenContentFailed(e);
    };
    ad->OnAdPaid = [self](const AdValue& v) {
        if (self) self->OnAdPaid(v);
    };
    interstitial = std::move(ad);
}

void AdsController::RequestRewarded() {
    if (!adRequest) return;
    ink::Ref<AdsController> self(this);
    platform().Load(Format::Rewarded, RewardedId(), *adRequest,
                    [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                        if (!self) return;
                        if (error || !ad) {
                            self->LoadFailed(Format::Rewarded);
                            return;
                        }
                        self->Loaded(Format::Rewarded);
                        self->AssignRewarded(std::move(ad));
                    });
}

void AdsController::AssignRewarded(std::shared_ptr<FullScreenAd> ad) {
    rewarded = ad;
    ink::Ref<AdsController> self(this);
    ad->OnAdFullScreenContentClosed = [self] {
        if (self) self->Rewarded_OnAdFullScreenContentClosed();
    };
    ad->OnAdFullScreenContentFailed = [self](const AdError& e) {
        if (self) self->Rewarded_OnAdFullScreenContentFailed(e);
    };
    ad->OnAdPaid = [self](const AdValue& v) {
        if (self) self->OnAdPaid(v);
    };
}

void AdsController::LoadFailed(Format format) {
    Retry& r = retries_[format];
    // With failures at 0, 1, 2, 3 and 4 the formula gives 5, 10, 20, 40 and 80 s; the last is cut
    // to 60, as are all later ones.
    float delay = std::min(kMaxRetrySeconds, kFirstRetrySeconds * std::pow(2.0f, static_cast<float>(r.failures)));
    // The count stops at 16 to keep the power small. That changes no delay, since the 60 s limit
    // is reached from the fifth failure on.
    r.failures = std::min(r.failures + 1, 16);
    r.dueAt = ink::Time::realtimeAsDouble() + delay;
}

// Puts the format back to the state of one that has not failed, so the next failure starts again
// from the shortest delay.
void AdsController::Loaded(Format format) { retries_[format] = Retry{}; }

// Seconds until the next retry: due at 105 with the clock at 102.5 gives 2.5. The result is 0 both
// when no retry is scheduled and when one is already due, so 0 alone does not tell these apart.
float AdsController::RetryDelay(Format format) const {
    auto it = retries_.find(format);
    if (it == retries_.end() || it->second.dueAt < 0) return 0.0f;
    return static_cast<float>(std::max(0.0, it->second.dueAt - ink::Time::realtimeAsDouble()));
}

void AdsController::RunRetries() {
    double now = ink::Time::realtimeAsDouble();
    // Banners are not in this list: a failed banner waits for the next call of RequestBanner.
    for (Format f : {Format::AppOpen, Format::Interstitial, Format::Rewarded}) {
        auto it = retries_.find(f);
        if (it == retries_.end() || it->second.dueAt < 0 || now < it->second.dueAt) continue;
        // Cleared before the request, since a load can last many frames and Update would otherwise
        // start another in each. It also must not follow the request, where it could wipe out a
        // due time set by a load that fails at once. The failure count stays, so the delay keeps
        // growing.
        it->second.dueAt = -1.0;
        if (f == Format::AppOpen) RequestAppOpen();
        if (f == Format::Interstitial) RequestInterstitial();
        if (f == Format::Rewarded) RequestRewarded();
    }
}

// ---------------------------------------------------------------------------
// Interstitials

bool AdsController::InterstitialDue() const {
    std::optional<AdsConfig> config = adsConfig();
    if (!config) return false;  // no pacing record: as if no advert were ready
    // With time at 30 and the last stamp at 100, the test refuses at 129 and passes from 130 on. A
    // closed rewarded advert moves the stamp as well.
    if (GameClock() - timeShowInter < static_cast<float>(config->time)) return false;
    return IsInterstitialReady();
}

void AdsController::ShowInterstitial(std::function<void()> callback) {
    // When nothing is due the call ends here: the new callback is neither kept nor run, and
    // callbacks already waiting stay as they are.
    if (!InterstitialDue()) return;
    // Joins callers postponed earlier with this one, so a single advert serves them all, the
    // oldest callback first. The clear is needed because a moved-from vector has no guaranteed
    // content.
    std::vector<std::function<void()>> callbacks = std::move(waitingCallbacks_);
    waitingCallbacks_.clear();
    if (callback) callbacks.push_back(std::move(callback));
    if (CurrentMoment() == AdMoment::Quiet) {
        // Not under the player's finger: it opens at the first free moment.
        if (!interstitialWaiting_) ink::Log::Info("Interstitial waits: the player is drawing or has just begun");
        interstitialWaiting_ = true;
        waitingCallbacks_ = std::move(callbacks);
        return;
    }
    interstitialWaiting_ = false;
    OpenInterstitial(std::move(callbacks));
}

void AdsController::OpenWaitingInterstitial() {
    // Stricter than ShowInterstitial, which only Quiet holds back: an advert that has waited opens
    // at Free and at no other moment.
    if (!interstitialWaiting_ || CurrentMoment() != AdMoment::Free) return;
    interstitialWaiting_ = false;
    std::vector<std::function<void()>> callbacks = std::move(waitingCallbacks_);
    waitingCallbacks_.clear();
    // The pacing and the advert are asked again: a rewarded advert closed
    // meanwhile, or an advert gone stale, let it go as if never asked for.
    if (InterstitialDue()) OpenInterstitial(std::move(callbacks));
}

// Needs a loaded interstitial that can show; both callers test InterstitialDue just before.
void AdsController::OpenInterstitial(std::vector<std::function<void()>> callbacks) {
    ink::Ref<AdsController> self(this);
    // Set before Show, so the handler is in place however soon the advert ends. It replaces the
    // handler of the previous show and also runs when showing fails.
    OnInterstitialClosed = [self, callbacks] {
        if (!self) return;
        float t = self->GameClock();
        // The stamps are moved before the callbacks run, so a callback that asks for another
        // interstitial is already held to the new pacing time.
        self->timeShowInter = t;
        self->timeShowAppOpen = t;
        self->canShowAppOpen = false;
        for (const auto& cb : callbacks) Run(cb);
        ink::Log::Info("After show interstitial");
    };
    // Set ahead of Show, so that an end reported during Show leaves the flag false rather than
    // stuck at true.
    onScreen_ = true;
    interstitial->Show();
    // The replacement is requested while this advert is open; interstitial keeps pointing to the
    // open one until the new load arrives.
    RequestInterstitial();
}

void AdsController::ShowInterstitialNew() {
    if (!FirebaseController::GetRemoteConfig<bool>("new_inter", false)) return;
    // Only an offer: at a quiet moment it is let go rather than kept waiting.
    if (CurrentMoment() == AdMoment::Quiet) return;
    ShowInterstitial(nullptr);
}

// The source is used only as long as its owner exists, so it may safely refer to the owner's data.
// A null owner removes the source, and without one every moment counts as Free.
void AdsController::SetMomentSource(ink::Component* owner, std::function<AdMoment()> source) {
    momentOwner_.Reset(owner);
    momentSource_ = owner ? std::move(source) : nullptr;
}

AdMoment AdsController::CurrentMoment() {
    if (!momentOwner_ || !momentSource_) return AdMoment::Free;
    return momentSource_();
}

bool AdsController::IsInterstitialReady() const { return interstitial && interstitial->CanShowAd(); }

void AdsController::Interstitial_OnAdFullScreenContentClosed() {
    onScreen_ = false;
    // The end of an interstitial is a chance to refresh the banner, still subject to the banner's
    // own spacing.
    RequestBanner();
    Run(OnInterstitialClosed);
}

// A failed show runs the same handler as a close, so the callers' callbacks go on and the pacing
// starts anew, but the banner is not refreshed.
void AdsController::Interstitial_OnAdFullScreenContentFailed(const AdError&) {
    onScreen_ = false;
    Run(OnInterstitialClosed);
}

// ---------------------------------------------------------------------------
// Rewarded

void AdsController::ShowRewarded(std::function<void()> onComplete, std::function<void()> onSkip) {
    // The handlers are replaced before the readiness test, even when nothing shows.
    OnRewardedCompleted.clear();
    if (onComplete) OnRewardedCompleted.push_back(std::move(onComplete));
    ink::Ref<AdsController> self(this);
    // A rewarded advert counts towards pacing like an interstitial: once it closes, the next
    // interstitial has to wait its full time again. This runs after the caller's own handler.
    OnRewardedCompleted.push_back([self] {
        if (!self) return;
        float t = self->GameClock();
        self->timeShowInter = t;
        self->timeShowAppOpen = t;
        self->canShowAppOpen = false;
    });
    OnRewardedSkiped = std::move(onSkip);
    // With no advert ready, neither onComplete nor onSkip runs now; a caller that needs an answer
    // should ask IsRewardedReady first.
    if (!IsRewardedReady()) return;
    onScreen_ = true;
    rewarded->Show([] {});
    RequestRewarded();
}

bool AdsController::IsRewardedReady() const { return rewarded && rewarded->CanShowAd(); }

void AdsController::Rewarded_OnAdFullScreenContentClosed() {
    onScreen_ = false;
    // Paid on close, whether or not the advert reported the reward as earned.
    auto handlers = OnRewardedCompleted;  // a handler may start another advert
    // Iterates over the copy because ShowRewarded clears OnRewardedCompleted, which would
    // invalidate the loop if a handler called it.
    for (auto& h : handlers) Run(h);
}

// The skip handler belongs to a failed show; a close goes to the completed handlers instead.
void AdsController::Rewarded_OnAdFullScreenContentFailed(const AdError&) {
    onScreen_ = false;
    Run(OnRewardedSkiped);
}

// ---------------------------------------------------------------------------
// App-open

void AdsController::ShowAppOpenAd() {
    // While disarmed, the first call only arms the flag and shows nothing. So when the application
    // resumes soon after an interstitial closed, that return is let pass and the next one may show
    // an advert.
    if (!canShowAppOpen) {
        canShowAppOpen = true;
        return;
    }
    if (!IsAppOpenAdsReady()) return;
    // Not under the player's finger nor over an attempt just begun: this
    // chance is let go and the flag stays armed for the next one.
    if (CurrentMoment() == AdMoment::Quiet) return;
    onScreen_ = true;
    // Has to come before RequestAppOpen below, which resets appOpenAd.
    appOpenAd->Show();
    canShowAppOpen = false;
    timeShowAppOpen = GameClock();
    RequestAppOpen();
    ink::Time::SetTimeScale(0.0f);
}

bool AdsController::IsAppOpenAdsReady() const { return appOpenAd && appOpenAd->CanShowAd(); }

void AdsController::OnApplicationPause(bool paused) {
    // Only the return from a pause offers an app-open advert, not the start of one.
    if (!paused) ShowAppOpenAd();
}

void AdsController::Update() {
    if (Instance() != this) return;
    // The other way to arm the flag, besides a first call of ShowAppOpenAd: with the stamp at 100
    // it happens once the clock has passed 110.
    if (GameClock() - timeShowAppOpen > kAppOpenRearmSeconds && !canShowAppOpen) canShowAppOpen = true;
    OpenWaitingInterstitial();
    RunRetries();
}

// ---------------------------------------------------------------------------
// Banner

void AdsController::RequestBanner() {
    // With no pacing record the banner keeps its start spacing.
    AdsConfig config = adsConfig().value_or(AdsConfig{});
    float now = GameClock();
    // With bannerTime at 30 and the last request at 100, a call at 120 returns here and leaves the
    // current banner untouched.
    if (now - timeShowBanner < static_cast<float>(config.bannerTime)) return;
    std::string id = BannerId();
    ink::Log::Info("Requesting banner id: " + id);
    ink::ads::AdRequest request;
    request.extras["collapsible"] = "bottom";
    // A view still waiting for destruction would otherwise be lost on screen
    // when two requests come before the first new view has loaded.
    if (tempBanner && tempBanner != banner) tempBanner->Destroy();
    // The old view is kept until the new one reports that it has loaded, so the banner place does
    // not stand empty meanwhile; Banner_OnBannerAdLoaded then destroys it.
    tempBanner = banner;
    banner = platform().CreateBanner(id, platform().PortraitAnchoredAdaptiveBannerSize(), ink::ads::AdPosition::Bottom);
    ink::Ref<AdsController> self(this);
    banner->OnBannerAdLoaded = [self] {
        if (self) self->Banner_OnBannerAdLoaded();
    };
    banner->OnBannerAdLoadFailed = [self](const AdError& e) {
        if (self) self->Banner_OnBannerAdLoadFailed(e);
    };
    banner->OnAdPaid = [self](const AdValue& v) {
        if (self) self->OnAdPaid(v);
    };
    // Called after the handlers are attached, so that a quick answer is not missed.
    banner->LoadAd(request);
    // Stamped at the request, not at the load, so a banner that fails also uses up its interval.
    timeShowBanner = now;
}

void AdsController::Banner_OnBannerAdLoaded() {
    ink::Log::Info("Banner loaded successfully " + (banner ? banner->GetResponseId() : std::string()));
    if (tempBanner) tempBanner->Destroy();
}

// Leaves the previous view in tempBanner undestroyed; the next request that passes the spacing
// test removes it.
void AdsController::Banner_OnBannerAdLoadFailed(const AdError& error) {
    ink::Log::Info("Banner load failed: " + error.message + " " + error.cause);
}

// Without a banner this only requests one, and the spacing test in RequestBanner may still refuse.
void AdsController::ShowBanner() {
    if (!banner) {
        RequestBanner();
        return;
    }
    banner->Show();
}

void AdsController::HideBanner() {
    if (banner) banner->Hide();
}

void AdsController::DestroyBanner() {
    if (banner) banner->Destroy();
}

// ---------------------------------------------------------------------------
// Revenue

void AdsController::OnAdPaid(const AdValue& value) {
    ink::Attribution::AdRevenue record;
    record.source = "admob_sdk";
    // The platform counts in millionths of the currency unit: 12500 becomes 0.0125.
    record.revenue = static_cast<float>(value.valueMicros) / 1000000.0f;
    record.currency = value.currencyCode;
    ink::Attribution::ReportAdRevenue(record);
}

// Searches the scene before creating, so a controller that exists but is not yet registered as the
// instance is not doubled. A created one has no scene settings and takes its ids from the
// deployment in OnSingletonAwake.
AdsController* AdsController::Get() {
    if (AdsController* a = Instance()) return a;
    ink::Scene& scene = ink::Engine::Get().scene();
    if (AdsController* found = scene.FindObjectOfType<AdsController>(true)) return found;
    return scene.CreateObject("AdsController")->AddComponent<AdsController>();
}

}  // namespace game

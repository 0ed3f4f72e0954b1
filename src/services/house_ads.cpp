/*
 * Serves the game's own adverts through the general ads interface: full-screen cards, a banner
 * strip and a consent form, drawn as overlay objects that outlive a scene change. Timed work goes
 * through one task list: After queues a callback, the driver object calls Tick each frame, and Run
 * calls what is due, so load, paid and failed-show events arrive after the call that caused them
 * has returned. Loads wait for Initialize to finish, and a successful one takes its card from one
 * shared rotation. HouseAds::Impl holds the state that adverts, banner and form share, above all
 * the one full-screen advert on screen.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render/font.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_panel.h"

namespace ink::ads {

namespace {

// Overlays draw above every scene's interface, in this order.
constexpr int kBannerOrder = 30000;
constexpr int kFullScreenOrder = 31000;
constexpr int kConsentOrder = 32000;
// Canvas units per density-independent pixel on the 1080-unit-wide design.
constexpr float kUnitsPerDp = 3.0f;

// The overlays' own words.
const CodePhrase kAdBadge{"Ads/Badge", "Ad"};
const CodePhrase kNonPersonalised{"Ads/NonPersonalised", "Non-personalised ad"};
const CodePhrase kRewardIn{"Ads/RewardIn", "Reward in {0}"};
const CodePhrase kRewardEarned{"Ads/RewardEarned", "Reward earned!"};
const CodePhrase kConsentTitle{"Consent/Title", "Adverts keep Inkshield free"};
const CodePhrase kConsentBody{"Consent/Body",
                              "May our advertising partners use data about this device, such as its advertising ID, "
                              "to show you adverts that suit you? You will see adverts either way. You can change "
                              "your answer at any time in Settings."};
const CodePhrase kConsentAllow{"Consent/Allow", "Allow"};
const CodePhrase kConsentDeny{"Consent/Deny", "Don't allow"};

double Now() { return Time::realtimeAsDouble(); }

// Consumes one forced failure of a format; true when this call fails.
bool TakeFailure(std::map<Format, int>& table, Format f) {
    auto it = table.find(f);
    // A format with no entry, or with 0 left, works normally and the table stays unchanged.
    if (it == table.end() || it->second == 0) return false;
    // Only a positive count runs down: 2 fails two calls and then rests at 0, while a negative
    // number is left alone and so fails every call.
    if (it->second > 0) --it->second;
    return true;
}

// Anchors run from the top-left corner: y 0 is the top edge and y 1 the bottom, as the banner
// strip uses them.
RectTransform* Widget(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* go = Engine::Get().scene().CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, pos, size);
    return rt;
}

Image* Panel(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
             ImageShape shape = ImageShape::RoundedRect) {
    auto* img = Widget(parent, name, anchor, pos, size)->gameObject()->AddComponent<Image>();
    img->color = color;
    img->shape = shape;
    return img;
}

Text* Label(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& text,
            float fontSize, Color color, bool bold = false) {
    auto* t = Widget(parent, name, anchor, pos, size)->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->bestFit = true;
    // The font is picked for the language in use when the label is made, so a label that outlives
    // a language change has to be built again, as the banner does.
    t->font = Font::ForCurrentLanguage();
    return t;
}

// The "Ad" badge every advert carries: as wide as its word needs in the
// player's language ("Ad", "Werbung", "Реклама"), never narrower than
// `size`; it grows away from `anchor` (its pivot). Returns its width.
float Badge(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize) {
    const std::string word = kAdBadge.Text();
    Image* badge = Panel(parent, name, anchor, pos, size, Color::Hex(0xFFC83D));
    badge->cornerRadius = size.y / 4.0f;
    Text* label = Label(badge->gameObject(), name + "Text", {0.5f, 0.5f}, {0, 0}, {size.x - 4, size.y - 6}, word,
                        fontSize, Color::Hex(0x22304A), true);
    float width = size.x;
    // With no font to measure with, the badge keeps its minimum width.
    if (const Font* font = label->DrawFont()) {
        const float padding = size.y * 0.6f;  // canvas units, both sides together
        // For a badge of {110, 56} the padding is 33.6: a word measuring 60 needs only 93.6, so
        // the badge stays 110, while one measuring 150 widens it to 183.6 and its label to 179.6.
        width = std::max(size.x, font->Measure(word, fontSize, true).x + padding);
        badge->GetComponent<RectTransform>()->sizeDelta.x = width;
        label->GetComponent<RectTransform>()->sizeDelta.x = width - 4;
    }
    return width;
}

// A root object with its own canvas that survives scene changes.
GameObject* OverlayRoot(const std::string& name, int order) {
    GameObject* go = Engine::Get().scene().CreateObject(name);
    go->AddComponent<Canvas>()->sortingOrder = order;
    go->AddComponent<RectTransform>()->StretchToParent();
    go->DontDestroyOnLoad();
    return go;
}

// Fills the whole screen and takes every tap, so nothing under an overlay
// can be touched.
void Blocker(GameObject* root, Color color) {
    auto* img = Widget(root, "Backdrop", {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
    img->GetComponent<RectTransform>()->StretchToParent();
    img->color = color;
    img->raycastTarget = true;
}

// The card shown when the content names none.
const CodePhrase kGameTitle{"Ads/Game.Title", "Inkshield"};
const CodePhrase kGameLine{"Ads/Game.Text", "Draw one line. Save the dog."};

// Built once, on first use, and kept until the program ends, so PickCreative can return a
// reference to it just as it does for a list entry.
const HouseCreative& FallbackCreative() {
    static const HouseCreative c{"game", kGameTitle.english, kGameLine.english, "Ads/Game", Color::Hex(0xFFC83D)};
    return c;
}

}  // namespace

// These words go into the log and the test unit IDs, such as "house-test-app-open". A value
// outside the enum falls through the switch and gives "?".
const char* FormatName(Format f) {
    switch (f) {
        case Format::AppOpen:
            return "app-open";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::Banner:
            return "banner";
    }
    return "?";
}

// SetMediationConsent saves answers under these exact spellings, so changing one would leave the
// earlier answer under a name that is no longer written.
const char* MediationNetworkName(MediationNetwork n) {
    switch (n) {
        case MediationNetwork::AppLovin:
            return "AppLovin";
        case MediationNetwork::IronSource:
            return "ironSource";
        case MediationNetwork::DTExchange:
            return "DTExchange";
        case MediationNetwork::UnityAds:
            return "UnityAds";
    }
    return "?";
}

// ---------------------------------------------------------------------------
// The house driver: an object that survives scene changes and runs the
// platform's due work once per frame.

class HouseAdsDriver : public Component {
  public:
    const char* TypeName() const override { return "HouseAdsDriver"; }
    void Update() override {
        // House returns null when the platform in use is not the house one; the frame then has
        // nothing to do.
        if (HouseAds* h = House()) h->Tick();
    }
};

class HouseFullScreenAd;

// The card of a full-screen advert on screen: wakes the close button up
// and counts a rewarded advert down.
class HouseAdCard : public Component {
  public:
    const char* TypeName() const override { return "HouseAdCard"; }
    // Held weakly, so the card does not keep its advert alive; Update does nothing once the advert
    // is gone.
    std::weak_ptr<HouseFullScreenAd> ad;
    void Update() override;
};

struct HouseAds::Impl {
    struct Task {
        double due;
        // Rises with each queued task and settles the order of tasks that fall due at the same
        // time.
        std::uint64_t seq;
        std::function<void()> fn;
    };
    HouseAds* owner = nullptr;
    std::vector<Task> tasks;
    std::uint64_t seq = 0;
    Ref<GameObject> driver;
    bool initialized = false;
    // Set by a consent information update and cleared by an answer; it decides whether
    // LoadAndShowConsentFormIfRequired opens the form.
    bool formRequired = false;
    // True from a privacy options request until the form is answered, which lets Auto mode ask
    // again although an answer is already stored.
    bool privacyAsked = false;
    bool privacyRequired = false;  // the last successful consent information update's answer
    Ref<GameObject> consentForm;
    ConsentCallback consentDismissed;
    // Empty when no full-screen advert is up. The shared pointer keeps the advert alive even if
    // its caller lets go of it, and while it is set another Show fails.
    std::shared_ptr<HouseFullScreenAd> showing;
    std::map<Format, int> shown;
    std::vector<HouseAds::ShowRecord> shows;
    std::map<Format, int> loads;
    std::map<MediationNetwork, bool> mediation;
    int nextCreative = 0;
    int nextResponse = 0;

    void EnsureDriver() {
        Engine& e = Engine::Get();
        // Without a running engine no object can be created. The task is queued all the same, and
        // the next After call tries again.
        if (!e.initialized() || driver) return;
        GameObject* go = e.scene().CreateObject("[HouseAds]");
        go->DontDestroyOnLoad();
        go->AddComponent<HouseAdsDriver>();
        driver.Reset(go);
    }
    void After(double seconds, std::function<void()> fn) {
        EnsureDriver();
        // A negative delay counts as 0, and even 0 waits for a later Run, so the caller gets
        // control back before the callback runs.
        tasks.push_back({Now() + std::max(0.0, seconds), ++seq, std::move(fn)});
    }
    // Loads asked for before the SDK has started wait for it, as a
    // network's do; without a start (no consent) they never finish.
    std::vector<std::function<void()>> afterInit;
    void WhenInitialized(std::function<void()> fn) {
        // Once started, the work runs at once inside this call; before that it waits in line for
        // Initialize.
        if (initialized) {
            fn();
        } else {
            afterInit.push_back(std::move(fn));
        }
    }
    void Run() {
        // The nanosecond of slack lets through a task whose due time differs from the present only
        // by rounding.
        double now = Now() + 1e-9;
        // Due tasks are moved out before the first one runs, because a callback may call After and
        // grow the task list. Whatever it adds, even with no delay, waits for the next Run.
        std::vector<Task> due;
        for (auto it = tasks.begin(); it != tasks.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = tasks.erase(it);
            } else {
                ++it;
            }
        }
        // A task due at 4.5 with number 9 runs before one due at 5.0 with number 7; two due at 5.0
        // run in the order they were queued.
        std::sort(due.begin(), due.end(),
                  [](const Task& a, const Task& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
        for (Task& t : due) t.fn();
    }
    const HouseCreative& PickCreative(Format f) {
        const auto& list = owner->creatives_;
        if (list.empty()) return FallbackCreative();
        // Banners and full-screen cards take turns through the list.
        (void)f;
        // With three creatives, successive calls get entries 0, 1, 2 and then 0 again, whatever
        // format each call is for. The reference points into the list, so callers keep a copy.
        return list[static_cast<std::size_t>(nextCreative++) % list.size()];
    }
    void StoreAnswer(ConsentAnswer a) {
        // The enum's number is what is saved, and StoredAnswer reads 1 as allowed and 2 as
        // declined, so those values have to stay as they are.
        Store::SetInt(kConsentKey, static_cast<int>(a));
        Log::Info(std::string("Ads consent: ") +
                  (a == ConsentAnswer::Allowed ? "personal data allowed" : "personal data not allowed"));
    }
    void ShowConsentForm(ConsentCallback onDismissed);
    void AnswerForm(ConsentAnswer a) {
        // Saved before the callback runs, so that CanRequestAds and HasPersonalDataConsent already
        // give the new answer there.
        StoreAnswer(a);
        formRequired = false;
        privacyAsked = false;
        if (consentForm) Engine::Get().scene().Destroy(consentForm.get());
        consentForm.Reset(nullptr);
        // The callback is moved to a local and the member emptied before the call, because the
        // callback may ask for the form again and put a new one in that member. The old form is
        // gone by then, so a new one can be built.
        ConsentCallback cb = std::move(consentDismissed);
        consentDismissed = nullptr;
        if (cb) cb(std::nullopt);
    }
};

// ---------------------------------------------------------------------------
// A full-screen house advert.

class HouseFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<HouseFullScreenAd> {
  public:
    HouseFullScreenAd(HouseAds& house, Format format, HouseCreative creative, bool personalised)
        : house_(house), format_(format), creative_(std::move(creative)), personalised_(personalised) {}

    Format format() const override { return format_; }
    // Looks at this advert alone: another one on screen does not make it false, although it makes
    // Show fail.
    bool CanShowAd() const override { return !used_ && !destroyed_; }

    void Show(std::function<void()> onRewardEarned) override {
        HouseAds::Impl& impl = house_.impl();
        auto self = shared_from_this();
        // The reasons are tried in order with the forced failure last, so a show that would fail
        // anyway does not use up a forced one.
        std::string why;
        if (destroyed_)
            why = "The advert was destroyed.";
        else if (used_)
            why = "The advert has already been shown.";
        else if (impl.showing || impl.consentForm)
            why = "Another full-screen advert is on screen.";
        else if (TakeFailure(house_.settings().failShows, format_))
            why = "The advert could not be shown.";
        if (!why.empty()) {
            used_ = true;  // a failed show uses the advert up, as a network's would
            // The captured pointer keeps the advert alive until the event has run. An advert that
            // has been destroyed stays silent.
            impl.After(0, [self, why] {
                if (!self->destroyed_ && self->OnAdFullScreenContentFailed)
                    self->OnAdFullScreenContentFailed(AdError{why, "house adverts"});
            });
            return;
        }
        used_ = true;
        onReward_ = std::move(onRewardEarned);
        // Has to be set before BuildCard, which ends in a Refresh that counts the wait from this
        // time.
        shownAt_ = Now();
        // Takes the single full-screen slot; TearDown frees it again, by way of Close or Destroy.
        impl.showing = self;
        impl.shown[format_] += 1;
        impl.shows.push_back({format_, shownAt_});
        Log::Info(std::string("House advert shown: ") + FormatName(format_) +
                  (personalised_ ? "" : " (non-personalised)"));
        BuildCard();
        // The impression is paid as soon as the card is up.
        AdValue value{house_.settings().paidMicros, house_.settings().currencyCode};
        impl.After(0, [self, value] {
            if (!self->destroyed_ && self->OnAdPaid) self->OnAdPaid(value);
        });
    }

    // Removes the card without raising the closed event. Failure and paid events still in the
    // queue check the flag and are dropped.
    void Destroy() override {
        destroyed_ = true;
        TearDown();
    }

    // Seconds until the close button can be tapped (0 when it can).
    float SecondsLeft() const {
        float wait =
            format_ == Format::Rewarded ? house_.settings().rewardedSeconds : house_.settings().closeDelaySeconds;
        // With a wait of 5 seconds, a call 2.3 seconds after the show gives 2.7; once the wait is
        // over the result is held at 0.
        return std::max(0.0f, wait - static_cast<float>(Now() - shownAt_));
    }

    // Runs once when the card is built and then on each Update of the card. The reward is handled
    // before the close button wakes up, so a player who can tap it has already earned the reward.
    void Refresh() {
        float left = SecondsLeft();
        if (left <= 0.0f && format_ == Format::Rewarded && !rewarded_) {
            // Set before the callback, so the reward is given once even if the callback leads back
            // into this method.
            rewarded_ = true;
            if (onReward_) onReward_();
        }
        if (closeButton_) {
            closeButton_->interactable = left <= 0.0f;
        }
        if (countdown_) {
            if (format_ == Format::Rewarded) {
                // Rounded up: 2.7 seconds left reads as 3, and 0 does not appear while any time
                // remains.
                countdown_->text = left > 0.0f ? kRewardIn.Text({std::to_string(static_cast<int>(std::ceil(left)))})
                                               : kRewardEarned.Text();
            } else {
                countdown_->text = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) : "";
            }
        }
    }

    // Closes it (close button, or the player leaving it): the closed event runs now.
    void Close() {
        // A second close, or a close after Destroy, does nothing, so the closed event runs at most
        // once.
        if (destroyed_ || closed_) return;
        closed_ = true;
        Log::Info(std::string("House advert closed: ") + FormatName(format_));
        // The card goes and the slot is freed first, so the closed handler can show the next
        // advert. The caller has to hold a shared pointer during this call, since the slot may
        // have held the only other one.
        TearDown();
        if (OnAdFullScreenContentClosed) OnAdFullScreenContentClosed();
    }

  private:
    void TearDown() {
        HouseAds::Impl& impl = house_.impl();
        // The scene is asked only while the engine runs; otherwise the reference is just dropped.
        if (root_ && Engine::Get().initialized()) Engine::Get().scene().Destroy(root_.get());
        root_.Reset(nullptr);
        // Only the advert on screen may clear the slot: destroying one that is loaded but not
        // shown must leave the other in place. The reset comes last because it may release the
        // last pointer to this object.
        if (impl.showing.get() == this) impl.showing.reset();
    }

    void BuildCard() {
        // Without the engine nothing is drawn, but the advert still counts as shown and holds the
        // slot until Close or Destroy.
        if (!Engine::Get().initialized()) return;
        GameObject* root = OverlayRoot("HouseAd", kFullScreenOrder);
        root_.Reset(root);
        Blocker(root, Color{0.05f, 0.06f, 0.12f, 0.92f});
        Color accent = creative_.accent;
        Image* card = Panel(root, "AdCard", {0.5f, 0.5f}, {0, 40}, {900, 1300}, Color::Hex(0xFFFFFF));
        card->cornerRadius = 48;
        card->shadowOffset = {0, 14};
        card->shadowColor = Color{0, 0, 0, 0.35f};
        GameObject* c = card->gameObject();
        Image* art = Panel(c, "AdArt", {0.5f, 0.0f}, {0, 130}, {820, 640}, accent);
        art->cornerRadius = 36;
        std::shared_ptr<RenderTexture> picture;
        // The provider is optional and may give no picture; the card then shows a plain shape
        // chosen by the creative's kind.
        if (house_.pictureProvider_) picture = house_.pictureProvider_(creative_);
        if (picture) {
            Image* pic = Panel(art->gameObject(), "AdPicture", {0.5f, 0.5f}, {0, 0}, {560, 620}, {1, 1, 1, 1});
            pic->texture = picture;
            pic->preserveAspect = true;
        } else {
            ImageShape icon = creative_.kind == "skin"     ? ImageShape::Heart
                              : creative_.kind == "levels" ? ImageShape::Star
                                                           : ImageShape::Coin;
            Panel(art->gameObject(), "AdIcon", {0.5f, 0.5f}, {0, 0}, {360, 360}, Color::Hex(0xFFFFFF), icon)
                ->outlineWidth = 8;
        }
        Label(c, "AdTitle", {0.5f, 0.0f}, {0, 810}, {820, 110}, HouseAds::Title(creative_), 72, Color::Hex(0x22304A),
              true);
        Label(c, "AdText", {0.5f, 0.0f}, {0, 930}, {820, 130}, HouseAds::Line(creative_), 46, Color::Hex(0x5A6478));
        // The badge every advert carries, and whether it was chosen for this player.
        Badge(c, "AdBadge", {0.0f, 0.0f}, {60, 50}, {110, 56}, 36);
        if (!personalised_)
            Label(c, "AdNonPersonalised", {0.5f, 1.0f}, {0, -40}, {820, 50}, kNonPersonalised.Text(), 34,
                  Color::Hex(0x8A93A6));
        // Starts empty; the Refresh at the end of this method fills it in.
        countdown_.Reset(Label(c, "AdCountdown", {0.5f, 1.0f}, {0, -110}, {700, 90}, "", 60, accent, true));
        // The close button: present from the start, tappable once the wait is over.
        Image* closeImg = Panel(root, "AdCloseButton", {1.0f, 0.0f}, {-110, 130}, {120, 120}, Color{1, 1, 1, 0.95f},
                                ImageShape::Circle);
        closeImg->shadowOffset = {0, 6};
        // Bars turned by 45 and -45 degrees make the cross. They do not take taps, so a tap on the
        // cross still reaches the button.
        for (float angle : {45.0f, -45.0f}) {
            Image* bar = Panel(closeImg->gameObject(), "AdCloseCross", {0.5f, 0.5f}, {0, 0}, {64, 12},
                               Color::Hex(0x22304A), ImageShape::Rect);
            bar->raycastTarget = false;
            bar->gameObject()->SetLocalRotation(angle);
        }
        Button* close = closeImg->gameObject()->AddComponent<Button>();
        // The listeners and the card component live in the scene, so they hold the advert weakly.
        // Locking the pointer for the length of Close keeps the advert alive after the slot is
        // freed.
        std::weak_ptr<HouseFullScreenAd> weak = shared_from_this();
        close->AddListener([weak] {
            if (auto ad = weak.lock()) ad->Close();
        });
        closeButton_.Reset(close);
        root->AddComponent<HouseAdCard>()->ad = weak;
        // Back does what the close button does, once it can be tapped; until
        // then the advert stays and nothing under it sees the request.
        root->AddComponent<UIPanel>()->AddBackListener([weak] {
            if (auto ad = weak.lock(); ad && ad->SecondsLeft() <= 0.0f) ad->Close();
        });
        // Sets the button and the text without waiting for the first Update. With a rewarded wait
        // of 0, the reward callback already runs here, inside Show.
        Refresh();
    }

    // Not owned: the house has to outlive the advert, because TearDown reaches the slot through
    // it.
    HouseAds& house_;
    Format format_;
    HouseCreative creative_;
    bool personalised_;
    bool used_ = false;
    bool destroyed_ = false;
    bool closed_ = false;
    bool rewarded_ = false;
    double shownAt_ = 0;
    std::function<void()> onReward_;
    Ref<GameObject> root_;
    Ref<Button> closeButton_;
    Ref<Text> countdown_;
};

void HouseAdCard::Update() {
    if (auto a = ad.lock()) a->Refresh();
}

// ---------------------------------------------------------------------------
// The banner: a strip along the bottom of the screen.

class HouseBannerView : public BannerView, public std::enable_shared_from_this<HouseBannerView> {
  public:
    HouseBannerView(HouseAds& house, AdSize size, AdPosition position)
        : house_(house), size_(size), position_(position) {}

    void LoadAd(const AdRequest& request) override {
        HouseAds::Impl& impl = house_.impl();
        house_.lastRequest_ = request;
        // Counted when asked for, so loads that fail or are still waiting are included.
        impl.loads[Format::Banner] += 1;
        // A load under way does not keep the banner alive; if the banner is dropped or destroyed
        // first, no event comes.
        std::weak_ptr<HouseBannerView> weak = shared_from_this();
        HouseAds* house = &house_;
        impl.WhenInitialized([weak, house] {
            // The forced failure is taken when the load starts and carried through the delay, so
            // two overlapping loads use up two failures.
            bool fail = TakeFailure(house->settings().failLoads, Format::Banner);
            house->impl().After(house->settings().loadSeconds, [weak, fail] {
                auto self = weak.lock();
                if (!self || self->destroyed_) return;
                if (fail) {
                    if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed(AdError{"No fill.", "house adverts"});
                    return;
                }
                self->Loaded();
            });
        });
    }
    void Show() override {
        hidden_ = false;
        if (root_) root_->SetActive(true);
    }
    void Hide() override {
        // Remembered even when there is no strip yet: Build applies it, so a banner hidden before
        // its load comes up hidden.
        hidden_ = true;
        if (root_) root_->SetActive(false);
    }
    void Destroy() override {
        destroyed_ = true;
        // A token of 0 means there is no subscription to end.
        if (languageToken_) Localization::OnLocalizeEvent().Unsubscribe(languageToken_);
        languageToken_ = 0;
        if (root_ && Engine::Get().initialized()) Engine::Get().scene().Destroy(root_.get());
        root_.Reset(nullptr);
    }
    std::string GetResponseId() const override { return responseId_; }

  private:
    void Loaded() {
        HouseAds::Impl& impl = house_.impl();
        responseId_ = "house-banner-" + std::to_string(++impl.nextResponse);
        // Kept as a copy, so a language change rebuilds the same advert instead of taking the next
        // one in turn.
        creative_ = impl.PickCreative(Format::Banner);
        Build(creative_);
        // A banner stays up while the player changes the language (under the
        // settings panel): its words follow at once.
        if (!languageToken_) {
            // Subscribed on the first load only; a banner that loads again would otherwise be
            // rebuilt several times for one language change.
            std::weak_ptr<HouseBannerView> weak = shared_from_this();
            languageToken_ = Localization::OnLocalizeEvent().Subscribe([weak] {
                auto self = weak.lock();
                if (self && !self->destroyed_ && self->root_) self->Build(self->creative_);
            });
        }
        // The strip is already built when this handler runs. The handler may destroy the banner,
        // which is why the paid event below checks again.
        if (OnBannerAdLoaded) OnBannerAdLoaded();
        AdValue value{house_.settings().paidMicros, house_.settings().currencyCode};
        std::weak_ptr<HouseBannerView> weak = shared_from_this();
        impl.After(0, [weak, value] {
            auto self = weak.lock();
            if (self && !self->destroyed_ && self->OnAdPaid) self->OnAdPaid(value);
        });
    }
    void Build(const HouseCreative& creative) {
        if (!Engine::Get().initialized()) return;
        // A new load or a language change replaces the whole strip, so the old one has to go first
        // or two would lie on top of each other.
        if (root_) Engine::Get().scene().Destroy(root_.get());
        GameObject* root = OverlayRoot("HouseBanner", kBannerOrder);
        root_.Reset(root);
        // A banner 56 dp high becomes 168 canvas units.
        float h = static_cast<float>(size_.height) * kUnitsPerDp;
        bool bottom = position_ == AdPosition::Bottom;
        auto* rt = Widget(root, "BannerStrip", {0.5f, bottom ? 1.0f : 0.0f}, {0, 0}, {0, h});
        // Replaces the single anchor point Widget set. Anchors from 0 to 1 with a width offset of
        // 0 make the strip as wide as its parent, and a pivot on the same edge makes it grow
        // inwards from there.
        rt->anchorMin = {0.0f, bottom ? 1.0f : 0.0f};
        rt->anchorMax = {1.0f, bottom ? 1.0f : 0.0f};
        rt->pivot = {0.5f, bottom ? 1.0f : 0.0f};
        rt->sizeDelta = {0, h};
        auto* strip = rt->gameObject()->AddComponent<Image>();
        strip->color = Color::Hex(0x22304A);
        // The strip takes taps itself, so they do not reach the game beneath it.
        strip->raycastTarget = true;
        GameObject* s = rt->gameObject();
        Panel(s, "BannerIcon", {0.0f, 0.5f}, {40, 0}, {h * 0.7f, h * 0.7f}, creative.accent,
              creative.kind == "skin"     ? ImageShape::Heart
              : creative.kind == "levels" ? ImageShape::Star
                                          : ImageShape::Coin);
        // The words sit between the icon and the badge.
        const float badgeWidth = Badge(s, "BannerBadge", {1.0f, 0.5f}, {-40, 0}, {80, 44}, 28);
        float left = 40 + h * 0.7f + 30;
        // With h at 168 the icon is 117.6 wide, so the words start at 40 + 117.6 + 30 = 187.6. A
        // badge at its minimum of 80 leaves 1080 - 187.6 - 40 - 80 - 30 = 742.4 units for them; a
        // wider badge takes its extra room from here.
        float width = 1080 - left - 40 - badgeWidth - 30;
        Text* title = Label(s, "BannerTitle", {0.0f, 0.5f}, {left, -h * 0.17f}, {width, h * 0.4f},
                            HouseAds::Title(creative), h * 0.28f, Color::Hex(0xFFFFFF), true);
        title->alignment = TextAlign::Left;
        Text* text = Label(s, "BannerText", {0.0f, 0.5f}, {left, h * 0.2f}, {width, h * 0.34f},
                           HouseAds::Line(creative), h * 0.2f, Color{1, 1, 1, 0.75f});
        text->alignment = TextAlign::Left;
        // A rebuilt strip is a new object, so the hidden state has to be applied to it again.
        root->SetActive(!hidden_);
    }

    HouseAds& house_;
    AdSize size_;
    AdPosition position_;
    bool destroyed_ = false;
    bool hidden_ = false;
    std::string responseId_;
    HouseCreative creative_;
    Event<>::Token languageToken_ = 0;
    Ref<GameObject> root_;
};

// ---------------------------------------------------------------------------

void HouseAds::Impl::ShowConsentForm(ConsentCallback onDismissed) {
    consentDismissed = std::move(onDismissed);
    if (consentForm || !Engine::Get().initialized()) return;
    const std::string title = kConsentTitle.Text(), bodyText = kConsentBody.Text();
    const std::string allow = kConsentAllow.Text(), deny = kConsentDeny.Text();
    GameObject* root = OverlayRoot("ConsentForm", kConsentOrder);
    // The form needs an answer: a back request stops at it and does nothing.
    root->AddComponent<UIPanel>();
    consentForm.Reset(root);
    Blocker(root, Color{0.05f, 0.06f, 0.12f, 0.85f});
    Image* card = Panel(root, "ConsentCard", {0.5f, 0.5f}, {0, 0}, {940, 1150}, Color::Hex(0xFFFFFF));
    card->cornerRadius = 48;
    card->shadowOffset = {0, 14};
    card->shadowColor = Color{0, 0, 0, 0.35f};
    GameObject* c = card->gameObject();
    Panel(c, "ConsentIcon", {0.5f, 0.0f}, {0, 90}, {170, 170}, Color::Hex(0x4C8DF6), ImageShape::Heart);
    Label(c, "ConsentTitle", {0.5f, 0.0f}, {0, 290}, {840, 110}, title, 64, Color::Hex(0x22304A), true);
    Text* body = Label(c, "ConsentBody", {0.5f, 0.0f}, {0, 430}, {820, 460}, bodyText, 44, Color::Hex(0x4A5468));
    body->alignment = TextAlign::Top;
    // Two equal buttons: the same size, the same weight, side by side.
    struct Choice {
        const char* name;
        // Points at the local strings above, which last long enough because the labels are made
        // before this function returns.
        const std::string* label;
        float x;
        ConsentAnswer answer;
    };
    for (const Choice& ch : {Choice{"ConsentDenyButton", &deny, -215, ConsentAnswer::Declined},
                             Choice{"ConsentAllowButton", &allow, 215, ConsentAnswer::Allowed}}) {
        // Each button is 390 wide and centred 215 from the middle, so they span -410 to -20 and 20
        // to 410, with 40 units between them.
        Image* img = Panel(c, ch.name, {0.5f, 1.0f}, {ch.x, -70}, {390, 140}, Color::Hex(0x4C8DF6));
        img->cornerRadius = 40;
        Label(img->gameObject(), std::string(ch.name) + "Label", {0.5f, 0.5f}, {0, 0}, {360, 110}, *ch.label, 50,
              Color::Hex(0xFFFFFF), true)
            ->raycastTarget = false;
        ConsentAnswer a = ch.answer;
        // The listener points at this Impl, which stays valid because the HouseAds destructor
        // destroys an open form first.
        img->gameObject()->AddComponent<Button>()->AddListener([this, a] { AnswerForm(a); });
    }
}

// PickCreative reads the list of creatives through this pointer.
HouseAds::HouseAds() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }

HouseAds::~HouseAds() {
    if (Engine::Get().initialized()) {
        Scene& s = Engine::Get().scene();
        if (impl_->consentForm) s.Destroy(impl_->consentForm.get());
        if (impl_->driver) s.Destroy(impl_->driver.get());
    }
    // Done while impl_ still exists, because TearDown reaches back into it to clear the slot. No
    // closed event is raised.
    if (impl_->showing) impl_->showing->Destroy();
}

bool HouseAds::LoadContent(const std::string& assetPath) {
    const Json* j = Assets::Load(assetPath);
    // A failed load returns before SetCreatives, so the creatives already in use stay.
    if (!j || !j->is_object()) {
        Log::Warning("House adverts: no content in \"" + assetPath + "\"");
        return false;
    }
    std::vector<HouseCreative> creatives;
    if (auto it = j->find("creatives"); it != j->end() && it->is_array()) {
        for (const Json& c : *it) {
            if (!c.is_object()) continue;
            HouseCreative hc;
            hc.kind = c.value("kind", "game");
            hc.title = c.value("title", "");
            hc.text = c.value("text", "");
            hc.term = c.value("term", "");
            hc.level = c.value("level", 0);
            hc.skin = c.value("skin", -1);
            std::string hex = c.value("accent", "#FFC83D");
            // "#4C8DF6" has seven characters and gives 0x4C8DF6. A string of another shape leaves
            // the accent the creative started with.
            if (hex.size() == 7 && hex[0] == '#') {
                unsigned v = static_cast<unsigned>(std::strtoul(hex.c_str() + 1, nullptr, 16));
                hc.accent = Color::Hex(v);
            }
            // An entry without a title is left out, as there would be no English headline to fall
            // back on.
            if (!hc.title.empty()) creatives.push_back(std::move(hc));
        }
    }
    // Called even when no entry was usable; with an empty list PickCreative uses the built-in
    // card.
    SetCreatives(std::move(creatives));
    return true;
}

namespace {
// A term of "Ads/Game" with the part ".Title" looks up "Ads/Game.Title"; with no term or no
// translation the English text is used. The lookup is made on each call, so a rebuilt banner gets
// the new language.
std::string CreativePhrase(const HouseCreative& c, const char* part, const std::string& english) {
    if (c.term.empty()) return english;
    const Translation* t = Localization::Translate(c.term + part);
    return t ? t->text : english;
}
}  // namespace

std::string HouseAds::Title(const HouseCreative& c) { return CreativePhrase(c, ".Title", c.title); }
std::string HouseAds::Line(const HouseCreative& c) { return CreativePhrase(c, ".Text", c.text); }

void HouseAds::RequestConsentInfoUpdate(const ConsentRequestParameters& params, ConsentCallback onDone) {
    lastConsentParams_ = params;
    Impl& impl = *impl_;
    // The error is copied now, while the mode and the region are read when the task runs.
    std::string error = settings_.consentUpdateError;
    impl.After(0, [this, error, onDone = std::move(onDone)] {
        // A failed update changes neither the stored answer nor whether a form or privacy options
        // are required.
        if (!error.empty()) {
            if (onDone) onDone(AdError{error, "house consent"});
            return;
        }
        Impl& impl = *impl_;
        impl.privacyRequired = settings_.privacyRegion || lastConsentParams_.debug.geographyEea;
        switch (settings_.consentMode) {
            // Allow and Deny answer in the player's place: they overwrite a stored answer and need
            // no form.
            case ConsentMode::Allow:
                impl.StoreAnswer(ConsentAnswer::Allowed);
                impl.formRequired = false;
                break;
            case ConsentMode::Deny:
                impl.StoreAnswer(ConsentAnswer::Declined);
                impl.formRequired = false;
                break;
            // Asks even when an answer is already stored.
            case ConsentMode::Ask:
                impl.formRequired = true;
                break;
            // No form and no new answer: an earlier one still counts, and without one
            // CanRequestAds stays false.
            case ConsentMode::Postponed:
                impl.formRequired = false;
                break;
            case ConsentMode::Auto:
                // A stored refusal is an answer too, so it does not bring the form back unless the
                // player asked for the privacy options.
                impl.formRequired = StoredAnswer() == ConsentAnswer::None || impl.privacyAsked;
                break;
        }
        if (onDone) onDone(std::nullopt);
    });
}

void HouseAds::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    // False until an information update has set it, so that update has to finish before this call
    // for the form to appear.
    if (!impl_->formRequired) {
        impl_->After(0, [onDismissed = std::move(onDismissed)] {
            if (onDismissed) onDismissed(std::nullopt);
        });
        return;
    }
    impl_->ShowConsentForm(std::move(onDismissed));
}

void HouseAds::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    // Opens the form whatever formRequired says, so a player who has already answered can change
    // the answer.
    impl_->privacyAsked = true;
    impl_->ShowConsentForm(std::move(onDismissed));
}

bool HouseAds::PrivacyOptionsRequired() const { return impl_->privacyRequired; }

// A refusal counts as an answer: adverts can still be requested, and full-screen ones are then
// marked as non-personalised.
bool HouseAds::CanRequestAds() const { return StoredAnswer() != ConsentAnswer::None; }

bool HouseAds::HasPersonalDataConsent() const { return StoredAnswer() == ConsentAnswer::Allowed; }

ConsentAnswer HouseAds::StoredAnswer() const {
    // A missing entry, or a number other than 1 and 2, counts as no answer.
    int v = Store::GetInt(kConsentKey, 0);
    return v == 1 ? ConsentAnswer::Allowed : v == 2 ? ConsentAnswer::Declined : ConsentAnswer::None;
}

void HouseAds::Initialize(std::function<void()> onComplete) {
    impl_->After(settings_.initSeconds, [this, onComplete = std::move(onComplete)] {
        // Set before the callback, so a load asked for inside it starts at once, ahead of those
        // that were waiting.
        impl_->initialized = true;
        if (onComplete) onComplete();
        // Moved to a local so the loop does not walk the member list; the clear then leaves that
        // list in a known, empty state.
        auto waiting = std::move(impl_->afterInit);
        impl_->afterInit.clear();
        for (auto& fn : waiting) fn();
    });
}

void HouseAds::Load(Format format, const std::string& adUnitId, const AdRequest& request, LoadCallback onDone) {
    (void)adUnitId;
    lastRequest_ = request;
    impl_->loads[format] += 1;
    impl_->WhenInitialized([this, format, onDone = std::move(onDone)] {
        bool fail = TakeFailure(settings_.failLoads, format);
        impl_->After(settings_.loadSeconds, [this, format, fail, onDone] {
            if (!onDone) return;
            if (fail) {
                onDone(nullptr, AdError{"No fill.", "house adverts"});
                return;
            }
            // The card and the consent are read when the load finishes, so an answer given during
            // the delay still counts. A failed load does not use up a turn in the rotation.
            onDone(std::make_shared<HouseFullScreenAd>(*this, format, impl_->PickCreative(format),
                                                       HasPersonalDataConsent()),
                   std::nullopt);
        });
    });
}

std::shared_ptr<BannerView> HouseAds::CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
    (void)adUnitId;
    // Nothing appears until LoadAd succeeds. The banner has to be owned by a shared pointer,
    // because LoadAd calls shared_from_this.
    return std::make_shared<HouseBannerView>(*this, size, position);
}

AdSize HouseAds::PortraitAnchoredAdaptiveBannerSize() const {
    // The design is 1080 units wide, 360 dp at 3 units per dp; an anchored
    // adaptive banner is about a sixth as tall as it is wide, within 50..90 dp.
    int width = static_cast<int>(std::lround(1080.0f / kUnitsPerDp));
    // 1080 / 3 gives a width of 360, and 360 / 6.4 = 56.25 rounds to 56, which is inside the
    // limits.
    int height = std::clamp(static_cast<int>(std::lround(width / 6.4f)), 50, 90);
    return {width, height};
}

std::string HouseAds::TestAdUnitId(Format format) const { return std::string("house-test-") + FormatName(format); }

void HouseAds::SetMediationConsent(MediationNetwork network, const std::string& key, bool consent) {
    // Memory keeps one answer per network, the latest whatever its key, while the saved text keeps
    // one for each pair of network and key.
    impl_->mediation[network] = consent;
    // The saved object is read first so that other networks' entries survive. Text that does not
    // parse, or is not an object, is replaced by an empty object.
    nlohmann::json j = ParseJsonText(Store::GetString(kMediationConsentKey, "{}")).value_or(nlohmann::json::object());
    if (!j.is_object()) j = nlohmann::json::object();
    std::string name = MediationNetworkName(network);
    if (!key.empty()) name += ":" + key;
    j[name] = consent;
    Store::SetString(kMediationConsentKey, j.dump());
}

std::optional<bool> HouseAds::MediationConsent(MediationNetwork network) const {
    // Knows only the answers set on this object; the saved text is not read, so after a restart
    // the result is empty until SetMediationConsent is called.
    auto it = impl_->mediation.find(network);
    if (it == impl_->mediation.end()) return std::nullopt;
    return it->second;
}

bool HouseAds::ConsentFormShowing() const { return static_cast<bool>(impl_->consentForm); }

// A borrowed pointer, null when no advert is up; the slot it comes from lets go of the advert on
// Close or Destroy.
FullScreenAd* HouseAds::Showing() const { return impl_->showing.get(); }

void HouseAds::DismissShowing() {
    // The copy keeps the advert alive while Close empties the slot. The countdown is not checked
    // here, so a rewarded advert dismissed early gives no reward.
    if (auto ad = impl_->showing) ad->Close();
}

int HouseAds::shownCount(Format f) const {
    auto it = impl_->shown.find(f);
    return it == impl_->shown.end() ? 0 : it->second;
}

const std::vector<HouseAds::ShowRecord>& HouseAds::shows() const { return impl_->shows; }

int HouseAds::loadCount(Format f) const {
    auto it = impl_->loads.find(f);
    return it == impl_->loads.end() ? 0 : it->second;
}

void HouseAds::Tick() { impl_->Run(); }

// ---------------------------------------------------------------------------

// The house network is the one this build ships.
static const bool kHouseIsTheBuildsNetwork =
    SetBuildPlatform([] { return std::unique_ptr<AdsPlatform>(std::make_unique<HouseAds>()); });

// Null when the platform in use is of another class, so callers have to check.
HouseAds* House() { return dynamic_cast<HouseAds*>(&Platform()); }

}  // namespace ink::ads

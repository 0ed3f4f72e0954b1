// The advert layer on the house adverts: consent, pacing of interstitials and
// banners, rewarded adverts, the app-open advert and its arming flag, retries
// of failed loads and the revenue records.
#include "services/ads_controller.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "scratch_dir.h"
#include "services/ads_test_fixture.h"

namespace game::test {
namespace {

using ink::ads::Format;

// Runs the controller `ctrl` against the house adverts in `house`, whose settings make loads,
// shows and consent fail or succeed on demand, and checks the callbacks, flags, log and stored
// values that result. Two kinds of time are in play: `clock`, set by hand, is what the pacing
// rules compare, while Seconds and Frames let loads, countdowns and retries run without moving it.
// Remote values and settings that affect start-up go in first, then the controller is started,
// then adverts are requested. Tests that walk through several cases rebuild the fixture for each
// one.
class AdsControllerTest : public AdsFixture {};

// --- interstitial pacing -----------------------------------------------------

struct PacingCase {
    const char* name;
    const char* adsConfig;   // remote "AdsConfig" text; null = no value
    float firstAt;           // game clock of the first request
    // When the first request is refused there is no close, and this counts from the first request
    // instead: long_time_holds_first asks again at 10 + 100 = 110.
    float secondAfterClose;  // game clock from the first close to the second request
    bool firstShown;
    bool secondShown;
};

// The gap is measured from the last close, with -60 standing in before there is one. In
// second_after_time the first advert opens at 0 and closes at 1, and the second request at 31.5 is
// 30.5 s later, so it passes. In long_time_holds_first, 10 - (-60) = 70 is short of 90, but 110 -
// (-60) = 170 is enough.
TEST_F(AdsControllerTest, InterstitialsAreSpacedByTheRemoteTime) {
    const PacingCase cases[] = {
        // 0 - (-60) >= 30: the first one at once; the second 20 s after a close is refused.
        {"first_at_zero", R"({"time": 30})", 0.0f, 20.0f, true, false},
        {"second_after_time", R"({"time": 30})", 0.0f, 30.5f, true, true},
        // With time 90 the start value -60 holds the first one back until clock 30.
        {"long_time_holds_first", R"({"time": 90})", 10.0f, 100.0f, false, true},
        {"no_config", nullptr, 0.0f, 100.0f, false, false},
        {"config_not_object", "true", 0.0f, 100.0f, false, false},
        {"config_wrong_member", R"({"time": "soon"})", 0.0f, 100.0f, false, false},
        // Numbers no int holds are the wrong type too: no pacing record, no advert
        // (a bare conversion made each of them -2147483648 s, and every request showed).
        {"config_time_huge", R"({"time": 1e300})", 0.0f, 100.0f, false, false},
        {"config_time_past_int", R"({"time": 3000000000})", 0.0f, 100.0f, false, false},
        {"config_time_hugely_negative", R"({"time": -1e300})", 0.0f, 100.0f, false, false},
        {"config_time_whole_float", R"({"time": 30.0})", 0.0f, 20.0f, true, false},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture puts the last-close time back to -60; otherwise the closes of one row
        // would pace the next. The calls stay paired, because this TearDown undoes the SetUp
        // before it and the framework's own TearDown undoes the last one.
        TearDown();
        SetUp();
        if (c.adsConfig) SetRemote({{"AdsConfig", c.adsConfig}});
        Started();
        // With an advert known to be loaded, a refusal below can come from the pacing alone.
        ASSERT_TRUE(ctrl->IsInterstitialReady());
        int callbacks = 0;
        clock = c.firstAt;
        ctrl->ShowInterstitial([&] { ++callbacks; });
        EXPECT_EQ(house->Showing() != nullptr, c.firstShown);
        if (house->Showing()) {
            // Moves the clock during the show, so that the close has a later time than the
            // opening.
            clock += 1.0f;
            WaitAndClose();
        }
        // A refused request does not run its callback, so a caller cannot count on being called
        // back.
        EXPECT_EQ(callbacks, c.firstShown ? 1 : 0);
        Seconds(0.3f);  // the reload made during the show has finished
        clock += c.secondAfterClose;
        ctrl->ShowInterstitial([&] { ++callbacks; });
        EXPECT_EQ(house->Showing() != nullptr, c.secondShown);
        if (house->Showing()) WaitAndClose();
        // The sum also shows that a refused callback is not kept for later: in
        // long_time_holds_first the second close runs one callback, not two.
        EXPECT_EQ(callbacks, (c.firstShown ? 1 : 0) + (c.secondShown ? 1 : 0));
    }
}

// The remote text must be the bare JSON value true. A quoted "true", the number 1 and a word that
// is not JSON all count as no.
TEST_F(AdsControllerTest, TheOptionalInterstitialNeedsNewInterTrue) {
    const std::pair<const char*, bool> cases[] = {
        {nullptr, false}, {"false", false}, {"true", true}, {"\"true\"", false}, {"1", false}, {"yes", false},
    };
    for (auto [value, shown] : cases) {
        SCOPED_TRACE(value ? value : "(missing)");
        TearDown();
        SetUp();
        // A time of 0 keeps the pacing out of the way, so new_inter alone decides.
        std::map<std::string, std::string> remote{{"AdsConfig", R"({"time": 0})"}};
        if (value) remote["new_inter"] = value;
        SetRemote(remote);
        Started();
        ASSERT_TRUE(ctrl->IsInterstitialReady());
        ctrl->ShowInterstitialNew();
        EXPECT_EQ(house->shownCount(Format::Interstitial), shown ? 1 : 0);
    }
}

// After a failed show the caller's callback still runs, so a game waiting on it goes on, and the
// pacing times move as after a real close.
TEST_F(AdsControllerTest, AFailedInterstitialShowCountsAsACloseButAsksForNoBanner) {
    SetRemote({{"AdsConfig", R"({"time": 30})"}});
    Started();
    house->settings().failShows[Format::Interstitial] = 1;
    clock = 100.0f;
    int callbacks = 0;
    // Capturing starts after Started, whose own banner request would otherwise be found by the
    // check below that none was made.
    ink::LogCapture log;
    ctrl->ShowInterstitial([&] { ++callbacks; });
    Frames(2);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(ctrl->timeShowInter, 100.0f);
    EXPECT_EQ(ctrl->timeShowAppOpen, 100.0f);
    EXPECT_FALSE(ctrl->canShowAppOpen);
    EXPECT_TRUE(log.Contains("After show interstitial"));
    // The start-up banner request was at clock 0, so at 100 the 13 s banner spacing has long
    // passed; the request is missing because of the failed show, not because of pacing.
    EXPECT_FALSE(log.ContainsSubstring("Requesting banner id"));
    // A real close asks for a banner (paced by bannerTime).
    Seconds(0.3f);
    // 100 s after the failed show, which counted as a close, so the 30 s spacing lets this one
    // through.
    clock = 200.0f;
    ctrl->ShowInterstitial(nullptr);
    WaitAndClose();
    EXPECT_TRUE(log.ContainsSubstring("Requesting banner id"));
}

// --- rewarded ----------------------------------------------------------------

TEST_F(AdsControllerTest, RewardedWithNoneReadyReplacesTheHandlersAndRunsNeither) {
    SetRemote({{"AdsConfig", R"({"time": 30})"}});
    // A count of -1 makes the loads go on failing, where a positive number fails that many and
    // then lets them succeed.
    house->settings().failLoads[Format::Rewarded] = -1;
    Started();
    ASSERT_FALSE(ctrl->IsRewardedReady());
    int first = 0, second = 0, skipped = 0;
    ctrl->ShowRewarded([&] { ++first; }, [&] { ++skipped; });
    ctrl->ShowRewarded([&] { ++second; }, nullptr);
    Seconds(1.0f);
    EXPECT_EQ(first + second + skipped, 0);
    // The later call's handlers are the ones held: completion, then the bookkeeping.
    ASSERT_EQ(ctrl->OnRewardedCompleted.size(), 2u);
    // The null passed by the second call replaced the first call's skip handler; it did not leave
    // the old one in place.
    EXPECT_FALSE(ctrl->OnRewardedSkiped);
    // No advert is on screen to close, so the close handler is called directly to see which
    // completion handler is held.
    ctrl->Rewarded_OnAdFullScreenContentClosed();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

struct RewardedCase {
    const char* name;
    bool failShow;
    bool leaveEarly;  // the player leaves before the countdown ends
    int completes, skips;
    // Whether the show set timeShowInter to the clock and cleared canShowAppOpen; a failed show
    // leaves both at their start values, -60 and true.
    bool pacingMoved;
};

// Completion hangs on the close and not on the countdown: leaving early still runs the completion
// handler once and the skip handler not at all. Only a failed show runs the skip handler.
TEST_F(AdsControllerTest, RewardedCompletesOnCloseAndSkipsOnAFailedShow) {
    const RewardedCase cases[] = {
        {"watched", false, false, 1, 0, true},
        {"closed_before_reward", false, true, 1, 0, true},
        {"failed_show", true, false, 0, 1, false},
    };
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetRemote({{"AdsConfig", R"({"time": 30})"}});
        Started();
        ASSERT_TRUE(ctrl->IsRewardedReady());
        if (c.failShow) house->settings().failShows[Format::Rewarded] = 1;
        int completes = 0, skips = 0;
        clock = 42.0f;
        ctrl->ShowRewarded([&] { ++completes; }, [&] { ++skips; });
        if (house->Showing()) {
            // While it counts down, the close button is there but cannot be tapped.
            Seconds(1.0f);
            ink::Button* close = ButtonNamed("AdCloseButton");
            ASSERT_NE(close, nullptr);
            EXPECT_FALSE(close->interactable);
            // Tap returns true even though the button is not interactable, so its result does not
            // show that the button acted; the advert still being up is the real check.
            EXPECT_TRUE(Tap("AdCloseButton"));
            EXPECT_NE(house->Showing(), nullptr);
            if (c.leaveEarly) {
                // Ends the show from outside, past the close button that is still locked.
                house->DismissShowing();
            } else {
                WaitAndClose();
            }
        }
        Frames(2);
        EXPECT_EQ(house->Showing(), nullptr);
        EXPECT_EQ(completes, c.completes);
        EXPECT_EQ(skips, c.skips);
        EXPECT_EQ(ctrl->timeShowInter, c.pacingMoved ? 42.0f : -60.0f);
        EXPECT_EQ(ctrl->canShowAppOpen, !c.pacingMoved);
        // A new rewarded advert is loaded right after each show, shown or not.
        Seconds(0.3f);
        EXPECT_TRUE(ctrl->IsRewardedReady());
    }
}

// --- app-open ----------------------------------------------------------------

TEST_F(AdsControllerTest, ForegroundReturnSoonAfterAnInterstitialReArmsInsteadOfShowing) {
    SetRemote({{"AdsConfig", R"({"time": 0})"}});
    Started();
    ASSERT_TRUE(ctrl->IsAppOpenAdsReady());
    clock = 5.0f;
    ctrl->ShowInterstitial(nullptr);
    WaitAndClose();
    clock = 8.0f;  // within 10 s of the close
    // Lets the controller's frame check run at 3 s after the close, too early for it to re-arm the
    // flag, so the flag is still down at the first return.
    Frames(1);
    // Pausing and resuming the engine stands for leaving the app and coming back. The first return
    // finds the flag down and raises it; the second finds it up, shows the advert and lowers it.
    // The clock stays at 8 for both, so the second show depends on the flag and not on the 10 s.
    ink::Engine::Get().SetPaused(true);
    ink::Engine::Get().SetPaused(false);
    EXPECT_EQ(house->shownCount(Format::AppOpen), 0);
    EXPECT_TRUE(ctrl->canShowAppOpen);
    ink::Engine::Get().SetPaused(true);
    ink::Engine::Get().SetPaused(false);
    EXPECT_EQ(house->shownCount(Format::AppOpen), 1);
    EXPECT_FALSE(ctrl->canShowAppOpen);
}

TEST_F(AdsControllerTest, TheFrameCheckReArmsTheAppOpenAdvertTenSecondsLater) {
    SetRemote({{"AdsConfig", R"({"time": 0})"}});
    Started();
    clock = 1.0f;
    ctrl->ShowInterstitial(nullptr);
    WaitAndClose();
    EXPECT_FALSE(ctrl->canShowAppOpen);
    // The close was at clock 1, so this frame runs at 10.5, 9.5 s after it, and the next one at
    // 11.5, 10.5 s after it: one on either side of the limit.
    clock += 9.5f;
    Frames(1);
    EXPECT_FALSE(ctrl->canShowAppOpen);
    clock += 1.0f;
    Frames(1);
    EXPECT_TRUE(ctrl->canShowAppOpen);
}

TEST_F(AdsControllerTest, TheTimeScaleIsZeroWhileAnAppOpenAdvertShowsAndOneAfter) {
    for (bool failShow : {false, true}) {
        SCOPED_TRACE(failShow ? "failed show" : "shown and closed");
        TearDown();
        SetUp();
        Started();
        ASSERT_TRUE(ctrl->IsAppOpenAdsReady());
        if (failShow) house->settings().failShows[Format::AppOpen] = 1;
        // Starting from 0.5 tells apart a scale set to 1 afterwards from one put back to what it
        // was.
        ink::Time::SetTimeScale(0.5f);
        ctrl->ShowAppOpenAd();
        // Holds for the failing case too: the scale drops as soon as the show is asked for, and
        // the failure raises it again within the next frames.
        EXPECT_EQ(ink::Time::timeScale(), 0.0f);
        if (!failShow) {
            Seconds(1.0f);
            EXPECT_EQ(ink::Time::timeScale(), 0.0f);  // the game stands still under it
            WaitAndClose();
        }
        Frames(2);
        EXPECT_EQ(ink::Time::timeScale(), 1.0f);
    }
}

// --- banner ------------------------------------------------------------------

TEST_F(AdsControllerTest, BannersAreSpacedByBannerTimeOrThirteenSeconds) {
    // The interstitial `time` of 30 has no effect on banners. Without any AdsConfig banners fall
    // back to 13 s, whereas interstitials are then refused.
    const std::pair<const char*, float> cases[] = {
        {R"({"time": 30})", 13.0f}, {R"({"time": 30, "bannerTime": 40})", 40.0f}, {nullptr, 13.0f}};
    for (auto [config, spacing] : cases) {
        SCOPED_TRACE(config ? config : "(no AdsConfig)");
        TearDown();
        SetUp();
        if (config) SetRemote({{"AdsConfig", config}});
        Started();  // the start-up request at clock 0
        ink::LogCapture log;
        // For the default spacing the two requests fall at 12.5 and 13.1 s after the start-up one.
        // The first is dropped without an info line and does not restart the wait, or the second
        // would be refused as well.
        clock = spacing - 0.5f;
        ctrl->RequestBanner();
        EXPECT_EQ(log.CountLevel(ink::LogLevel::Info), 0);
        clock = spacing + 0.1f;
        ctrl->RequestBanner();
        EXPECT_TRUE(log.Contains("Requesting banner id: " + ctrl->BannerId()));
        EXPECT_EQ(house->lastRequest().extras.at("collapsible"), "bottom");
    }
}

TEST_F(AdsControllerTest, TwoBannerRequestsInARowKeepOnlyTheLastReplacedForDestruction) {
    house->settings().loadSeconds = 1.0f;
    Started();
    Seconds(1.2f);
    ASSERT_TRUE(ctrl->banner);
    // The requests at 20 and 40 are each more than 13 s after the one before, so pacing lets both
    // through.
    clock = 20.0f;
    ctrl->RequestBanner();
    auto second = ctrl->banner;
    clock = 40.0f;
    ctrl->RequestBanner();  // before the second view has loaded
    // A request puts the new view in `banner` at once, before it has loaded, and moves the old one
    // to `tempBanner`. The third request therefore pushes the first view out of `tempBanner`, and
    // that view must still be gone from the screen at the end.
    EXPECT_EQ(ctrl->tempBanner, second);
    EXPECT_NE(ctrl->banner, second);
    ink::LogCapture log;
    Seconds(1.2f);
    EXPECT_TRUE(log.ContainsSubstring("Banner loaded successfully house-banner-"));
    // One strip is left on screen: the newest; no replaced view stays behind it.
    int strips = 0;
    // Objects already marked for destruction can still be in the scene's list, so they are left
    // out of the count.
    for (ink::GameObject* go : ink::Engine::Get().scene().objects())
        if (go->name() == "HouseBanner" && !go->pendingDestroy()) ++strips;
    EXPECT_EQ(strips, 1);
    EXPECT_EQ(ctrl->banner->GetResponseId(), "house-banner-3");
}

TEST_F(AdsControllerTest, AFailedBannerLoadLogsItsMessageAndCause) {
    house->settings().failLoads[Format::Banner] = 1;
    // Has to exist before Started, because the banner load that fails is the one made at start-up.
    ink::LogCapture log;
    Started();
    Seconds(0.3f);
    EXPECT_TRUE(log.Contains("Banner load failed: No fill. house adverts"));
}

// --- consent and mediation ---------------------------------------------------

TEST_F(AdsControllerTest, TheMediationAdaptersCarryThePlayersAnswer) {
    for (auto [mode, expected] :
         {std::pair{ink::ads::ConsentMode::Allow, true}, std::pair{ink::ads::ConsentMode::Deny, false}}) {
        SCOPED_TRACE(expected ? "allow" : "deny");
        TearDown();
        SetUp();
        house->settings().consentMode = mode;
        SetRemote({{"AdsConfig", R"({"time": 0})"}});
        Started();
        for (auto n : {ink::ads::MediationNetwork::AppLovin, ink::ads::MediationNetwork::IronSource,
                       ink::ads::MediationNetwork::DTExchange, ink::ads::MediationNetwork::UnityAds})
            EXPECT_EQ(house->MediationConsent(n), expected) << ink::ads::MediationNetworkName(n);
        // The answer is also written to the store as JSON, with an entry per network and setting.
        auto stored = nlohmann::json::parse(ink::Store::GetString(ink::ads::kMediationConsentKey));
        EXPECT_EQ(stored["UnityAds:gdpr.consent"], expected);
        // Adverts show either way; without consent they say they are not personalised.
        ctrl->ShowInterstitial(nullptr);
        ASSERT_NE(house->Showing(), nullptr);
        EXPECT_EQ(ink::FindWidget("AdNonPersonalised") != nullptr, !expected);
    }
}

TEST_F(AdsControllerTest, TheFormAsksTheFirstTimeAndTheAnswerStartsTheAdverts) {
    house->settings().consentMode = ink::ads::ConsentMode::Auto;
    ink::LogCapture log;
    MakeController();
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("-------------------------------------Start update consent"));
    EXPECT_TRUE(log.Contains("-------------------------------------OnConsentInfoUpdated"));
    ASSERT_TRUE(house->ConsentFormShowing());
    // The adverts wait for the player's answer; showing the form is not enough to start them.
    EXPECT_FALSE(ctrl->initialized);
    ink::Button* allow = ButtonNamed("ConsentAllowButton");
    ink::Button* deny = ButtonNamed("ConsentDenyButton");
    ASSERT_TRUE(allow && deny);
    // Equal widths, so that neither answer is made to stand out by its size.
    EXPECT_EQ(allow->GetComponent<ink::RectTransform>()->CanvasRect().w,
              deny->GetComponent<ink::RectTransform>()->CanvasRect().w);
    EXPECT_TRUE(Tap("ConsentDenyButton"));
    Seconds(0.3f);
    EXPECT_FALSE(house->ConsentFormShowing());
    EXPECT_TRUE(ctrl->initialized);
    // A refusal is stored as 2 and an agreement as 1; either one lets the adverts start.
    EXPECT_EQ(ink::Store::GetInt(ink::ads::kConsentKey), 2);
    // The debug settings of the consent request.
    EXPECT_TRUE(house->lastConsentParameters().debug.geographyEea);
    ASSERT_EQ(house->lastConsentParameters().debug.testDeviceHashedIds.size(), 1u);
    EXPECT_EQ(house->lastConsentParameters().debug.testDeviceHashedIds[0].size(), 32u);

    // From settings: the form again; the new answer reaches the adapters.
    bool done = false;
    // The stored answer does not suppress the form here. Going from refusal to agreement makes the
    // change visible in both the store and the adapters, and the callback has run by the time the
    // tap returns.
    ctrl->ShowConsentFormAgain([&] { done = true; });
    Frames(1);
    ASSERT_TRUE(house->ConsentFormShowing());
    EXPECT_TRUE(Tap("ConsentAllowButton"));
    EXPECT_TRUE(done);
    EXPECT_EQ(ink::Store::GetInt(ink::ads::kConsentKey), 1);
    EXPECT_EQ(house->MediationConsent(ink::ads::MediationNetwork::AppLovin), true);
}

// Auto uses a stored answer and starts, while Ask shows the form regardless and holds the adverts
// until it is answered. Postponed shows no form, so it starts only if an answer is stored, and a
// stored refusal (2) will do.
TEST_F(AdsControllerTest, AStoredAnswerIsNotAskedAgainAndAPostponedFormLeavesAdvertsOff) {
    struct Case {
        const char* name;
        ink::ads::ConsentMode mode;
        // Written under kConsentKey before the controller is made; 0 writes nothing, as on a first
        // start.
        int stored;
        bool form;
        bool started;
    };
    const Case cases[] = {
        {"auto_stored", ink::ads::ConsentMode::Auto, 1, false, true},
        {"ask_stored", ink::ads::ConsentMode::Ask, 1, true, false},
        {"postponed_fresh", ink::ads::ConsentMode::Postponed, 0, false, false},
        {"postponed_stored", ink::ads::ConsentMode::Postponed, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stored) ink::Store::SetInt(ink::ads::kConsentKey, c.stored);
        house->settings().consentMode = c.mode;
        MakeController();
        Seconds(0.5f);
        EXPECT_EQ(house->ConsentFormShowing(), c.form);
        EXPECT_EQ(ctrl->initialized, c.started);
    }
}

TEST_F(AdsControllerTest, AFailedConsentUpdateIsLoggedAndNothingStarts) {
    house->settings().consentUpdateError = "Consent service unavailable";
    ink::LogCapture log;
    MakeController();
    Seconds(1.0f);
    EXPECT_TRUE(log.Contains("Consent service unavailable"));
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 1);
    EXPECT_FALSE(ctrl->initialized);
    // No advert is even loaded before the consent step has succeeded.
    EXPECT_EQ(house->loadCount(Format::Interstitial), 0);
}

// --- loads -------------------------------------------------------------------

TEST_F(AdsControllerTest, AFailedLoadIsRetriedWithAGrowingDelay) {
    // Three failures and then a success give the waits 5, 10 and 20 s and, counting the first try,
    // four loads.
    house->settings().failLoads[Format::Interstitial] = 3;
    Started();
    const float expected[] = {5.0f, 10.0f, 20.0f};
    for (float delay : expected) {
        SCOPED_TRACE(delay);
        // RetryDelay tells the time still left, and a little has already passed since the failure.
        // For a 5 s wait, anything from 4.35 to 5.05 is accepted.
        EXPECT_NEAR(ctrl->RetryDelay(Format::Interstitial), delay - 0.3f, 0.35f);
        EXPECT_FALSE(ctrl->IsInterstitialReady());
        // Waits a little past the retry, so that its load has also had time to finish before the
        // next reading.
        Seconds(delay + 0.2f);
    }
    EXPECT_TRUE(ctrl->IsInterstitialReady());
    EXPECT_EQ(ctrl->RetryDelay(Format::Interstitial), 0.0f);
    EXPECT_EQ(house->loadCount(Format::Interstitial), 4);
}

TEST_F(AdsControllerTest, RetriesAreCappedAtAMinute) {
    house->settings().failLoads[Format::Rewarded] = -1;
    Started();
    float last = 0.0f;
    // The waits double from 5 s: 5, 10, 20, 40, then 80 and 160, which are both cut to 60. The
    // sixth reading is thus a capped one, slightly under 60 because some of it has run.
    for (int i = 0; i < 6; ++i) {
        last = ctrl->RetryDelay(Format::Rewarded);
        Seconds(last + 0.2f);
    }
    EXPECT_LE(last, 60.0f);
    EXPECT_GT(last, 55.0f);
}

// --- revenue -----------------------------------------------------------------

TEST_F(AdsControllerTest, EveryPaidImpressionIsReportedAsAdmobRevenue) {
    // Declared first so that the folder outlives the store's use of it: the store is closed on the
    // last line, and the folder is removed after that.
    const testing_game::ScratchDir scratch("ads-revenue");
    const std::string dir = (scratch / "data").string();
    ASSERT_TRUE(ink::Store::Open(dir));
    // In millionths of the currency unit: 12500 / 1000000 = 0.0125, the revenue expected in each
    // record.
    house->settings().paidMicros = 12500;
    SetRemote({{"AdsConfig", R"({"time": 0})"}});
    Started();
    Seconds(0.3f);  // the banner's impression
    ctrl->ShowRewarded(nullptr, nullptr);
    WaitAndClose();
    const auto& records = ink::Attribution::Reported();
    // One record for the start-up banner and one for the rewarded advert; adverts that were loaded
    // but not shown add none.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records) {
        EXPECT_EQ(r.source, "admob_sdk");
        EXPECT_FLOAT_EQ(static_cast<float>(r.revenue), 0.0125f);
        EXPECT_EQ(r.currency, "USD");
    }
    // Reads the records back from disk, one JSON object to a line, while the store is still open,
    // so they must be written out without waiting for Close.
    std::ifstream in(ink::Attribution::FilePath());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["source"], "admob_sdk");
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    ink::Store::Close();
}

}  // namespace
}  // namespace game::test

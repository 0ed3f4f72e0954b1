// The level's say in when a full-screen advert opens: nothing opens at a
// quiet moment (the player drawing, an attempt just begun); an interstitial
// the game's flow asked for waits for the first free moment, not while play
// runs; the optional interstitial and the app-open advert are let go.
#include "services/ads_controller.h"

#include "services/ads_test_fixture.h"

namespace game::test {
namespace {

using ink::ads::Format;

// Stands for the level scene's controller: whatever the test says.
class MomentOwner : public ink::Component {
  public:
    const char* TypeName() const override { return "MomentOwner"; }
};

// The source handed to the controller reads the moment field each time it is called, so a test
// changes the level's answer by a plain assignment. SetUp makes no ads controller; StartedWith
// does that once the remote values are set.
class AdsMomentTest : public AdsFixture {
  protected:
    void SetUp() override {
        // The base must run first: it starts the engine whose scene the Level object is created
        // in.
        AdsFixture::SetUp();
        owner = ink::Engine::Get().scene().CreateObject("Level")->AddComponent<MomentOwner>();
        AdsController::SetMomentSource(owner, [this] { return moment; });
    }
    void TearDown() override {
        // The source captures this fixture, so it is taken away before the fixture and the scene
        // holding its owner go.
        AdsController::SetMomentSource(nullptr, nullptr);
        AdsFixture::TearDown();
    }
    AdsController* StartedWith(const char* adsConfig, const char* newInter = "false") {
        SetRemote({{"AdsConfig", adsConfig}, {"new_inter", newInter}});
        Started();
        // With both adverts known to be loaded, a later count of 0 comes from the moment or the
        // pacing, not from an empty slot.
        EXPECT_TRUE(ctrl->IsInterstitialReady());
        EXPECT_TRUE(ctrl->IsAppOpenAdsReady());
        return ctrl;
    }
    int Shown(Format f) const { return house->shownCount(f); }

    MomentOwner* owner = nullptr;
    AdMoment moment = AdMoment::Free;
};

TEST_F(AdsMomentTest, AnInterstitialAskedForAtAQuietMomentWaitsThroughPlayAndOpensWhenFree) {
    StartedWith(R"({"time": 0})");
    int callbacks = 0;
    moment = AdMoment::Quiet;
    clock = 10.0f;
    ctrl->ShowInterstitial([&] { ++callbacks; });
    Frames(3);
    EXPECT_EQ(Shown(Format::Interstitial), 0);
    EXPECT_TRUE(ctrl->InterstitialWaiting());
    moment = AdMoment::InPlay;
    Seconds(1.0f);
    EXPECT_EQ(Shown(Format::Interstitial), 0) << "a waiting advert never opens over play";
    moment = AdMoment::Free;
    Frames(1);
    EXPECT_EQ(Shown(Format::Interstitial), 1);
    EXPECT_FALSE(ctrl->InterstitialWaiting());
    // The advert opened at clock 10 and is closed at 20, so the 20 expected in timeShowInter shows
    // that the pacing counts from the close, not from the opening or the request.
    clock = 20.0f;
    WaitAndClose();
    EXPECT_EQ(callbacks, 1) << "the caller's callback runs once, after the close";
    EXPECT_EQ(ctrl->timeShowInter, 20.0f);
    EXPECT_FALSE(ctrl->canShowAppOpen);
}

TEST_F(AdsMomentTest, WhatIsAskedForInPlayOpensAtOnce) {
    StartedWith(R"({"time": 0})");
    moment = AdMoment::InPlay;
    // No frame is run before the count is read: the call itself opens the advert. InPlay holds
    // back a request that is already waiting, not a new one.
    ctrl->ShowInterstitial(nullptr);
    EXPECT_EQ(Shown(Format::Interstitial), 1);
}

TEST_F(AdsMomentTest, AWaitingInterstitialIsLetGoWhenThePacingNoLongerAllowsIt) {
    struct Case {
        const char* name;
        bool rewardedMeanwhile;
        bool expected;
    };
    for (const Case& c : {Case{"nothing meanwhile", false, true}, Case{"a rewarded advert meanwhile", true, false}}) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each case tears that down and starts again
        // with a new engine, controller and clock. The moment field is not reset by SetUp; it is
        // Free here both times, first by default and then from the end of the previous case.
        TearDown();
        SetUp();
        StartedWith(R"({"time": 30})");
        int callbacks = 0;
        moment = AdMoment::Quiet;
        clock = 0.0f;  // 0 - (-60) >= 30: allowed
        ctrl->ShowInterstitial([&] { ++callbacks; });
        ASSERT_TRUE(ctrl->InterstitialWaiting());
        if (c.rewardedMeanwhile) {
            // The rewarded advert opens although the moment is still Quiet: the level's say does
            // not hold it back.
            ctrl->ShowRewarded(nullptr, nullptr);
            ASSERT_EQ(Shown(Format::Rewarded), 1);
            clock = 5.0f;
            WaitAndClose();  // pacing restarts at 5
        }
        // The pacing is checked again on opening. With nothing meanwhile, 10 - (-60) = 70 passes
        // 30 and the advert opens; after the rewarded close at 5, 10 - 5 = 5 does not, and the
        // request is dropped without running its callback.
        clock = 10.0f;
        moment = AdMoment::Free;
        Frames(2);
        EXPECT_EQ(Shown(Format::Interstitial), c.expected ? 1 : 0);
        EXPECT_FALSE(ctrl->InterstitialWaiting());
        if (house->Showing()) WaitAndClose();
        EXPECT_EQ(callbacks, c.expected ? 1 : 0);
    }
}

TEST_F(AdsMomentTest, OnlyWhatThePacingAllowsIsKeptWaiting) {
    StartedWith(R"({"time": 90})");  // the first one is allowed from clock 30
    moment = AdMoment::Quiet;
    clock = 10.0f;
    ctrl->ShowInterstitial(nullptr);
    EXPECT_FALSE(ctrl->InterstitialWaiting());
    // By now 40 - (-60) = 100 passes 90, so the pacing would allow an advert; the 0 below
    // therefore means that the request made at clock 10 (70, too early) was not kept.
    clock = 40.0f;
    moment = AdMoment::Free;
    Frames(2);
    EXPECT_EQ(Shown(Format::Interstitial), 0) << "a request that could not show then is not shown later";
}

TEST_F(AdsMomentTest, TheOptionalInterstitialAtAQuietMomentIsLetGo) {
    StartedWith(R"({"time": 0})", "true");
    moment = AdMoment::Quiet;
    ctrl->ShowInterstitialNew();
    EXPECT_FALSE(ctrl->InterstitialWaiting());
    moment = AdMoment::Free;
    Frames(3);
    EXPECT_EQ(Shown(Format::Interstitial), 0);
    ctrl->ShowInterstitialNew();
    EXPECT_EQ(Shown(Format::Interstitial), 1) << "at a free moment it shows as before";
}

TEST_F(AdsMomentTest, TheAppOpenAdvertAtAQuietMomentIsLetGoAndStaysArmed) {
    StartedWith(R"({"time": 0})");
    moment = AdMoment::Quiet;
    // Pausing and resuming stands for the player leaving the app and coming back; the return is
    // what asks for the app-open advert.
    ink::Engine::Get().SetPaused(true);
    ink::Engine::Get().SetPaused(false);
    EXPECT_EQ(Shown(Format::AppOpen), 0);
    EXPECT_TRUE(ctrl->canShowAppOpen);
    EXPECT_EQ(ink::Time::timeScale(), 1.0f);
    // Right after a full-screen advert a return re-arms the flag, quiet or not.
    moment = AdMoment::Free;
    clock = 5.0f;
    ctrl->ShowInterstitial(nullptr);
    WaitAndClose();
    ASSERT_FALSE(ctrl->canShowAppOpen);
    moment = AdMoment::Quiet;
    // The flag is down after the interstitial, so this return only raises it again. The next
    // return finds it up and can show the advert.
    ink::Engine::Get().SetPaused(true);
    ink::Engine::Get().SetPaused(false);
    EXPECT_TRUE(ctrl->canShowAppOpen);
    EXPECT_EQ(Shown(Format::AppOpen), 0);
    // In play the return shows it, and the game stands still under it.
    moment = AdMoment::InPlay;
    ink::Engine::Get().SetPaused(true);
    ink::Engine::Get().SetPaused(false);
    EXPECT_EQ(Shown(Format::AppOpen), 1);
    EXPECT_EQ(ink::Time::timeScale(), 0.0f);
}

TEST_F(AdsMomentTest, WhenTheLevelGoesAWaitingInterstitialOpens) {
    StartedWith(R"({"time": 0})");
    moment = AdMoment::Quiet;
    ctrl->ShowInterstitial(nullptr);
    Frames(2);
    ASSERT_EQ(Shown(Format::Interstitial), 0);
    // The moment field still says Quiet, so the Free expected below can only come from the owner
    // being gone, not from the source's answer. The owner pointer must not be used after this.
    ink::Engine::Get().scene().Destroy(owner->gameObject());
    Frames(2);
    EXPECT_EQ(AdsController::CurrentMoment(), AdMoment::Free);
    EXPECT_EQ(Shown(Format::Interstitial), 1);
}

}  // namespace
}  // namespace game::test

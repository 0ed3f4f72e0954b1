// No full-screen advert opens under the player's finger or in the first
// seconds of an attempt: the shipped level 230 with the house adverts, a
// finger put down on the fail banner before the automatic restart, a retry
// tapped early and a stroke drawn at once after it, and returns to the game
// at the start of an attempt and in the middle of a stroke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/advert_level_scene.h"
#include "platform/input.h"

namespace game::test {
namespace {

using ink::ads::Format;

class AdvertMomentTest : public AdvertLevelScene {
  protected:
    void OpenLevel230() {
        // Every interstitial is allowed by the pacing, so only the moment decides.
        OpenWithAdverts(230, "[]", {{"AdsConfig", R"({"time": 0})"}, {"new_inter", "false"}});
        loads_ = ink::Engine::Get().sceneLoadCount();
        attemptStart_ = Now();
    }
    // One frame, watching the moment each full-screen advert opens: never
    // with a finger down before play, never in the first seconds of an
    // attempt the player has not left.
    void Step() {
        Frame();
        if (ink::Engine::Get().sceneLoadCount() != loads_) {
            loads_ = ink::Engine::Get().sceneLoadCount();
            attemptStart_ = Now();
        }
        const bool up = AdvertOnScreen();
        if (up && !wasUp_) {
            const GameController* gc = Attempt();
            const float age = Now() - attemptStart_;
            opened_.push_back(age);
            EXPECT_FALSE(gc && ink::Input::GetMouseButton(0))
                << "an advert opened under the finger " << age << " s into the attempt";
            EXPECT_FALSE(gc && age < GameController::kAdvertQuietSeconds &&
                         ink::Engine::Get().sceneLoadCount() == loads_ && !leaving_)
                << "an advert opened " << age << " s into the attempt";
        }
        wasUp_ = up;
    }
    // Bounded by frames too: under an app-open advert the game clock stands still.
    void StepUntil(float t) {
        for (int f = 0; Now() < t - 1e-4f && f < kMaxFrames; ++f) Step();
    }
    template <class F>
    bool StepUntil(F done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f) + 1;
        for (int f = 0; f < frames; ++f) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    static constexpr int kMaxFrames = 60 * 60;
    static void ReturnToTheGame() {
        ink::Engine::Get().SetPaused(true);
        ink::Engine::Get().SetPaused(false);
    }

    std::uint64_t loads_ = 0;
    float attemptStart_ = 0.0f;
    bool wasUp_ = false;
    bool leaving_ = false;       // the player has tapped the way out of the attempt
    std::vector<float> opened_;  // seconds into the attempt at which each advert opened
};

TEST_F(AdvertMomentTest, ARetryTappedAtOnceShowsItsAdvertAsTheFingerLiftsAndTheStrokeAfterItIsKept) {
    OpenLevel230();
    StepUntil([] { return AdsController::Get()->IsInterstitialReady(); }, 3.0f);
    ASSERT_LT(Now() - attemptStart_, 1.5f) << "the retry comes in the attempt's first seconds";
    TapAt(Now() + 0.1f, "RetryButton");
    leaving_ = true;
    ASSERT_TRUE(StepUntil(AdvertOnScreen, 0.5f)) << "the retry's advert opens between the attempts";
    EXPECT_EQ(Shown(Format::Interstitial), 1);
    TapAt(Now() + House().settings().closeDelaySeconds + 0.2f, "AdCloseButton");
    ASSERT_TRUE(StepUntil([] { return !AdvertOnScreen(); }, 5.0f));
    leaving_ = false;
    ASSERT_TRUE(StepUntil([] { return Attempt() && Hud(); }, 1.0f));
    ASSERT_LT(Now() - attemptStart_, GameController::kAdvertQuietSeconds * 2.0f);
    // The stroke starts at once in the new attempt and is drawn in full.
    DrawHintAt(Now() + 0.2f);
    int framesDrawing = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            if (ink::Input::GetMouseButton(0)) ++framesDrawing;
            return Attempt()->currentState != GameController::DRAWING;
        },
        5.0f));
    EXPECT_GT(framesDrawing, 20);
    ASSERT_TRUE(StepUntil([] { return Attempt()->currentState == GameController::FINISH; }, 12.0f))
        << "the stroke drawn after the retry won the level";
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(AdvertMomentTest, TheRestartsAdvertWaitsForAFingerPutDownOnTheFailBannerToLift) {
    OpenLevel230();
    ASSERT_TRUE(StepUntil([] { return AdsController::Get()->IsInterstitialReady(); }, 3.0f));
    BareTapAt(attemptStart_ + 2.2f);
    ASSERT_TRUE(StepUntil([] { return Attempt()->currentState == GameController::GAMEOVER; }, 8.0f));
    const float lost = Now();
    // The player gets ready to draw while the fail banner is up, and lifts
    // the finger only after the restart has begun (3 s after the loss).
    ScriptEvent down;
    down.kind = ScriptEvent::Kind::Down;
    down.t = lost + UIManager::kReplayDelay - 0.5f;
    down.pos = kBareTapPoint;
    Add(down);
    ScriptEvent up = down;
    up.kind = ScriptEvent::Kind::Up;
    up.t = lost + UIManager::kReplayDelay + 0.3f;
    Add(up);
    leaving_ = true;  // the restart leaves the attempt: its advert may open between the attempts
    StepUntil(up.t - 0.05f);
    ASSERT_TRUE(ink::Input::GetMouseButton(0));
    EXPECT_TRUE(AdsController::Get()->InterstitialWaiting()) << "the restart asked for its advert under the finger";
    EXPECT_EQ(Shown(Format::Interstitial), 0);
    ASSERT_TRUE(StepUntil(AdvertOnScreen, 0.5f)) << "it opens once the finger has lifted";
    EXPECT_EQ(Shown(Format::Interstitial), 1);
    EXPECT_FALSE(ink::Input::GetMouseButton(0));
}

TEST_F(AdvertMomentTest, ATouchOnAnAdvertNeverStartsPlayUnderIt) {
    OpenLevel230();
    ASSERT_TRUE(StepUntil([] { return AdsController::Get()->IsInterstitialReady(); }, 3.0f));
    StepUntil(attemptStart_ + GameController::kAdvertQuietSeconds + 0.5f);
    AdsController::Get()->ShowInterstitial(nullptr);
    ASSERT_TRUE(AdvertOnScreen());
    BareTapAt(Now() + 0.3f);  // on the advert, waiting for its close button
    StepUntil(Now() + 1.0f);
    EXPECT_EQ(Attempt()->currentState, GameController::DRAWING) << "the tap on the advert started play under it";
    TapAt(Now() + House().settings().closeDelaySeconds, "AdCloseButton");
    ASSERT_TRUE(StepUntil([] { return !AdvertOnScreen(); }, 5.0f));
    StepUntil(Now() + 0.3f);
    EXPECT_EQ(Attempt()->currentState, GameController::DRAWING) << "the close button's release started play";
    // Once it is gone, the level takes the finger again.
    BareTapAt(Now() + 0.3f);
    StepUntil(Now() + 1.0f);
    EXPECT_EQ(Attempt()->currentState, GameController::PLAYING);
}

struct ReturnCase {
    const char* name;
    float returnAt;  // seconds into the attempt
    float drawAt;    // < 0: no stroke
    bool shown;
};

TEST_F(AdvertMomentTest, AReturnToTheGameOpensNoAdvertAtTheStartOfAnAttemptOrInTheMiddleOfAStroke) {
    const ReturnCase cases[] = {
        {"in the first seconds", 1.5f, -1.0f, false},
        {"in the middle of a stroke", 3.5f, 3.0f, false},
        {"later, with no finger down", 3.5f, -1.0f, true},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        wasUp_ = false;
        opened_.clear();
        OpenLevel230();
        ASSERT_TRUE(StepUntil([] { return AdsController::Get()->IsAppOpenAdsReady(); }, 3.0f));
        ASSERT_TRUE(AdsController::Get()->canShowAppOpen);
        if (c.drawAt >= 0.0f) DrawHintAt(attemptStart_ + c.drawAt);
        StepUntil(attemptStart_ + c.returnAt);
        ASSERT_EQ(ink::Input::GetMouseButton(0), c.drawAt >= 0.0f) << "the finger is down as the game comes back";
        ReturnToTheGame();
        Step();
        EXPECT_EQ(Shown(Format::AppOpen), c.shown ? 1 : 0);
        EXPECT_EQ(ink::Time::timeScale(), c.shown ? 0.0f : 1.0f);
        EXPECT_TRUE(AdsController::Get()->canShowAppOpen != c.shown) << "a chance let go stays armed";
        if (c.drawAt >= 0.0f) {
            ASSERT_TRUE(StepUntil([] { return Attempt()->currentState == GameController::FINISH; }, 16.0f))
                << "the stroke went on through the return and won";
        }
    }
}

}  // namespace
}  // namespace game::test

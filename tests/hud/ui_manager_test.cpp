// The level HUD: the ink meter, the clock, the win and the loss, the stars
// and gold of a win, replay, hint and home.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "case_names.h"
#include "hud/ui_game_play_popup.h"
#include "level/level_test_fixture.h"
#include "services/analytics_managers.h"

namespace game::test {
namespace {

// Drives the level HUD frame by frame and compares what it shows with what it stores: labels,
// marks and banners against stars, gold and the open level. Build makes the audio, the core, the
// controller and the HUD in that order, because the HUD is handed the controller, and it has to
// run before the other helpers, which use the pointers it fills. A typical test then starts play,
// sets the meter, puts the timer just above zero and runs one frame of 1/60 s, so that the HUD
// itself ends the attempt. Tests with the developer switch add a key fed through the engine's
// device poll.
class UIManagerTest : public LevelSceneTest {
  protected:
    // Level `index` + 1 in play, its HUD started.
    void Build(int index, float timerMax = 10.0f) {
        audio = MakeAudio();
        MakeCore();
        gc = MakeController(index);
        hud = MakeHud(gc, timerMax);
        Frame();
    }
    // As the level controller does on the first release.
    void StartPlay() {
        // The state changes before the clock starts, because a clock that runs out in another
        // state wins nothing.
        gc->ChangeState(GameController::PLAYING);
        hud.ui->ActiveClock();
    }
    // The meter showing this many stars (1 to 3).
    void ShowStars(int stars) { hud.ui->SetStarProgess(stars == 1 ? 0.1f : stars == 2 ? 0.5f : 1.0f); }
    // Counts by the marks' own active flag, so a hidden parent would not change the result.
    int ShownMarks() const {
        int n = 0;
        for (auto* m : hud.marks) n += m->activeSelf() ? 1 : 0;
        return n;
    }

    // These three are filled by Build and stay empty until then. A scene load replaces the scene
    // they were built in, so a test that goes through one reads the engine and the store
    // afterwards.
    AudioManager* audio = nullptr;
    GameController* gc = nullptr;
    Hud hud;
};

// The two counts differ on purpose: _currentStar runs from 0 to 3, while the marks shown run from
// 1 to 3. A fill of 0.1 gives _currentStar 0 and one mark, and a win there still counts as one
// star.
struct MeterCase {
    float fill;
    int stars;  // _currentStar
    int marks;  // star marks shown
};

// The steps lie at 33, 66 and 99 percent after rounding. 0.325 is 32.5 percent, goes to the even
// 32 and stays below the first step; 0.655 is 65.5, goes to 66 and reaches the second.
TEST_F(UIManagerTest, TheMeterRoundsHalfPercentsToEvenAndShowsOneToThreeStars) {
    Build(0);
    const MeterCase cases[] = {{0.32f, 0, 1}, {0.33f, 1, 2},  {0.65f, 1, 2},  {0.66f, 2, 3},
                               {0.99f, 3, 3}, {0.325f, 0, 1}, {0.655f, 2, 3}, {0.335f, 1, 2},
                               {-0.5f, 0, 1}, {1.2f, 3, 3},   {0.0f, 0, 1},   {1.0f, 3, 3}};
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.fill);
        hud.ui->SetStarProgess(c.fill);
        // The fill is kept as given, even outside 0 to 1: -0.5 and 1.2 come back unchanged, and
        // only the star counts stop at their ends.
        EXPECT_FLOAT_EQ(hud.meter->fillAmount, c.fill);
        EXPECT_EQ(hud.ui->_currentStar, c.stars);
        EXPECT_EQ(ShownMarks(), c.marks);
        EXPECT_TRUE(hud.marks[0]->activeSelf());
    }
}

// Needs no scene, since MeterPercent is static and works from its argument alone. The negative
// rows show that ties go to even below zero too: -0.5 percent becomes 0 and -1.5 becomes -2. The
// last two rows sit just beside a tie and round to the nearest.
TEST(MeterPercentTest, HalvesGoToTheEvenNeighbour) {
    const std::pair<float, int> cases[] = {{0.325f, 32}, {0.335f, 34},  {0.655f, 66},  {0.645f, 64},
                                           {-0.005f, 0}, {-0.015f, -2}, {0.3249f, 32}, {0.3251f, 33}};
    for (auto [fill, p] : cases) {
        SCOPED_TRACE(fill);
        EXPECT_EQ(UIManager::MeterPercent(fill), p);
    }
}

// old best → stars now → reward, whether "level_completed" is logged.
struct RewardCase {
    int old;
    int now;
    int reward;
    bool completed;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RewardCase.
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << "best " << c.old << " now " << c.now << " pays " << c.reward;
}

class SaveStarTest : public UIManagerTest, public ::testing::WithParamInterface<RewardCase> {};

// A better result pays 50 for each star above the old best, so 1 to 3 pays (3 - 1) * 50 = 100. A
// result that beats nothing pays 10 for each star shown, so 3 then 1 pays 10 and leaves the best
// at 3.
TEST_P(SaveStarTest, AWinPaysForNewStarsOrTenPerStarAndKeepsTheBest) {
    const RewardCase& c = GetParam();
    Build(1);  // level 2
    // StarKey counts levels from 1 while Build takes an index from 0, so index 1 goes with key 2.
    ink::Store::SetInt(GameConstant::StarKey(2), c.old);
    GameConstant::SetGOLD(1000);
    StartPlay();
    ShowStars(c.now);
    int finished = 0;
    // OnFinishEvent is static and outlives the test, while the handler holds a reference to a
    // local. It is unsubscribed before the first ASSERT, which could otherwise leave the function
    // with the handler still attached.
    auto token = UIManager::OnFinishEvent.Subscribe([&] { ++finished; });
    ink::LogCapture log;
    // Less than one frame's step, so the next Frame takes the clock past zero and the win goes
    // through the normal time-out.
    hud.ui->timer = 0.001f;
    Frame();
    UIManager::OnFinishEvent.Unsubscribe(token);

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gc->currentState, GameController::FINISH);
    EXPECT_EQ(UIManager::CURRENT_REWARD, c.reward);
    EXPECT_EQ(GameConstant::GOLD(), 1000 + c.reward);  // credited at once
    EXPECT_EQ(ink::Store::GetInt(GameConstant::StarKey(2)), std::max(c.old, c.now));
    EXPECT_EQ(hud.reward->text, std::to_string(c.reward));
    EXPECT_EQ(hud.rewardX1->text, std::to_string(c.reward));
    EXPECT_EQ(hud.rewardX2->text, std::to_string(2 * c.reward));
    // The win panel lights exactly as many marks as stars were won now, not as many as the stored
    // best.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hud.winMarks[static_cast<std::size_t>(i)]->activeSelf(), c.now > i);
    const std::string line = "Tolva EventsManager LogEvent nameEvent:level_completed, isAddInfoCountry:True";
    EXPECT_EQ(log.Count(line), c.completed ? 1 : 0);
    // The parameters are read only when the event was logged; otherwise the last ones kept would
    // not belong to this win. The order of the entries is checked as well as their values.
    if (c.completed) {
        const EventParams& p = AppsFlyerManager::Instance()->lastEventParams;
        ASSERT_TRUE(p.Find("level") && p.Find("stars"));
        EXPECT_EQ(std::get<int>(*p.Find("level")), 2);
        EXPECT_EQ(std::get<int>(*p.Find("stars")), std::max(c.old, c.now));
        EXPECT_EQ(p.entries()[0].first, "level");
        EXPECT_EQ(p.entries()[1].first, "stars");
    }
}

// The INT_MIN row also guards the arithmetic: 2 - INT_MIN does not fit an int, so the old best has
// to be raised to 0 before the subtraction, which gives 2 * 50 = 100.
INSTANTIATE_TEST_SUITE_P(RewardTable, SaveStarTest,
                         ::testing::Values(RewardCase{0, 1, 50, true}, RewardCase{0, 2, 100, true},
                                           RewardCase{0, 3, 150, true}, RewardCase{1, 3, 100, true},
                                           RewardCase{2, 3, 50, true}, RewardCase{3, 3, 30, false},
                                           RewardCase{3, 1, 10, false}, RewardCase{2, 2, 20, false},
                                           // A damaged best below the range counts as no star yet.
                                           RewardCase{INT_MIN, 2, 100, true}, RewardCase{-1, 1, 50, true}),
                         testing_names::CaseName());

// The stored value is an index from 0, and level 2 has index 1. Only a stored 1 moves on, to 2.
// With 5 the win is an old one, and with 0 the level won lies beyond the furthest open one, so
// neither changes.
TEST_F(UIManagerTest, WinningTheFurthestOpenLevelUnlocksTheNextAndOlderWinsChangeNothing) {
    const std::pair<int, int> cases[] = {{1, 2}, {5, 5}, {0, 0}};  // stored UnlockLevel → after winning level 2
    Build(1);
    for (auto [before, after] : cases) {
        SCOPED_TRACE(before);
        ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, before);
        // Puts the attempt back in play, so that one Build serves all three rounds.
        gc->ChangeState(GameController::PLAYING);
        hud.ui->ShowResult();
        EXPECT_EQ(ink::Store::GetInt(GameConstant::UNLOCK_LEVEL), after);
        // Routines started by this win must not run on into the next round.
        hud.ui->StopAllRoutines();
    }
}

// The value shown is the ceiling of what is left after the frame: 2.5 becomes about 2.48 and shows
// 3, 0.2 becomes about 0.18 and shows 1. From there zero is about 11 frames away, and the limit of
// 30 ends the loop if the clock never gets there.
TEST_F(UIManagerTest, TheClockShowsTheWholeSecondsLeftRoundedUpAndZeroAtTheTimeOut) {
    Build(0);
    StartPlay();
    hud.ui->timer = 2.5f;
    Frame();
    EXPECT_EQ(hud.clockText->text, "3");
    hud.ui->timer = 0.2f;
    Frame();
    EXPECT_EQ(hud.clockText->text, "1");
    int frames = 0;
    while (hud.clockText->text != "0" && frames < 30) {
        // Checked before each step, so a win while the label still shows 1 would fail here.
        EXPECT_EQ(gc->currentState, GameController::PLAYING);
        Frame();
        ++frames;
    }
    EXPECT_EQ(hud.clockText->text, "0");
    EXPECT_EQ(gc->currentState, GameController::FINISH);  // the frame that shows 0 is the win
    EXPECT_TRUE(hud.complete->activeSelf());
}

TEST_F(UIManagerTest, TheClockRunningOutOutsidePlayWinsNothing) {
    Build(0);
    hud.ui->ActiveClock();  // still DRAWING
    hud.ui->timer = 0.05f;
    // Ten frames are about 0.17 s, well past the 0.05 s left.
    Frames(10);
    EXPECT_EQ(hud.clockText->text, "0");
    EXPECT_EQ(gc->currentState, GameController::DRAWING);
    EXPECT_FALSE(hud.complete->activeSelf());
    // The default of -1 tells a missing key from a stored 0: no star entry may have been written
    // at all.
    EXPECT_EQ(ink::Store::GetInt(GameConstant::StarKey(1), -1), -1);
}

// The loss is set before the frame in which the timer would pass zero, so both endings compete in
// that one frame. Three stars, 40 gold and an open level at index 1 make a wrongly granted win
// visible in each stored value.
TEST_F(UIManagerTest, ALossInTheFrameOfTheTimeOutIsALoss) {
    Build(1);
    ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 1);
    GameConstant::SetGOLD(40);
    StartPlay();
    ShowStars(3);
    hud.ui->timer = 0.001f;
    int finished = 0;
    auto token = UIManager::OnFinishEvent.Subscribe([&] { ++finished; });
    gc->ChangeState(GameController::GAMEOVER);  // the dog was hurt in this frame's physics
    // Capture starts after the state change, so the one level_failed line counted below comes from
    // the HUD's frame.
    ink::LogCapture log;
    Frame();
    UIManager::OnFinishEvent.Unsubscribe(token);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(gc->currentState, GameController::GAMEOVER);
    EXPECT_TRUE(hud.fail->activeSelf());
    EXPECT_FALSE(hud.complete->activeSelf());
    EXPECT_TRUE(audio->failAudio->isPlaying());
    EXPECT_FALSE(audio->winAudio->isPlaying());
    EXPECT_EQ(log.Count("Tolva EventsManager LogEvent nameEvent:level_failed, isAddInfoCountry:True"), 1);
    EXPECT_EQ(std::get<int>(*AppsFlyerManager::Instance()->lastEventParams.Find("level")), 2);
    EXPECT_FALSE(ink::Store::HasKey(GameConstant::StarKey(2)));
    EXPECT_EQ(ink::Store::GetInt(GameConstant::UNLOCK_LEVEL), 1);
    EXPECT_EQ(GameConstant::GOLD(), 40);
    // Two seconds: longer than the one second a win panel takes to appear, shorter than the three
    // seconds before the replay.
    Frames(120);
    EXPECT_FALSE(hud.winPanel->activeSelf());
}

TEST_F(UIManagerTest, TheDogsAreScaredPointSevenSecondsIntoPlayOnce) {
    Build(0);
    StartPlay();
    Frames(41);  // 0.683 s
    EXPECT_FALSE(hud.ui->_isDogFear);
    EXPECT_FALSE(audio->DogFear->isPlaying());
    Frames(2);  // 0.717 s
    EXPECT_TRUE(hud.ui->_isDogFear);
    EXPECT_TRUE(audio->DogFear->isPlaying());
    // Silenced by hand so that a second start would show in the next 30 frames; without this the
    // first sound could still be playing.
    audio->DogFear->Stop();
    Frames(30);
    EXPECT_FALSE(audio->DogFear->isPlaying());
}

TEST_F(UIManagerTest, TheDogsAreNotScaredWhenTheLossCameFirst) {
    Build(0);
    StartPlay();
    Frames(10);
    gc->ChangeState(GameController::GAMEOVER);
    // Brings the total to 70 frames, about 1.17 s, well past the 0.7 s mark.
    Frames(60);
    EXPECT_FALSE(hud.ui->_isDogFear);
    EXPECT_FALSE(audio->DogFear->isPlaying());
}

TEST_F(UIManagerTest, TheWinShowsTheBannerAtOnceAndThePanelOneSecondLater) {
    Build(0);
    StartPlay();
    ShowStars(2);
    hud.ui->timer = 0.001f;
    Frame();
    EXPECT_TRUE(hud.complete->activeSelf());
    EXPECT_TRUE(audio->winAudio->isPlaying());
    EXPECT_FALSE(hud.winPanel->activeSelf());
    // 57 frames are 0.95 s after the win and 4 more make about 1.02 s, so the panel has to appear
    // between the two checks.
    Frames(57);
    EXPECT_FALSE(hud.winPanel->activeSelf());
    Frames(4);
    EXPECT_TRUE(hud.winPanel->activeSelf());
    EXPECT_FALSE(hud.complete->activeSelf()) << "the win card takes the banner's place";
    EXPECT_TRUE(audio->winPopup->isPlaying());
    // Level 1 has index 0, and winning it opens index 1.
    EXPECT_EQ(ink::Store::GetInt(GameConstant::UNLOCK_LEVEL), 1);
}

// Time left → whether the clock is red, and its size: a beat at each tick of
// the last three seconds that eases back within the second.
TEST_F(UIManagerTest, TheClockTurnsRedAndBeatsInItsLastThreeSeconds) {
    struct Case {
        float left;  // timer after the frame
        bool red;
        float minScale, maxScale;
    };
    // Red starts once 3 s or less are left: 3.05 is still plain and 2.995 is red. The scale jumps
    // to nearly 1.18 just after a whole second has passed, is within 1.05 half a second later and
    // almost back to 1 at 1.02, then jumps again at 0.995.
    const Case cases[] = {
        {5.0f, false, 1.0f, 1.0f},    {3.4f, false, 1.0f, 1.0f}, {3.05f, false, 1.0f, 1.0f},
        {2.995f, true, 1.17f, 1.18f}, {2.5f, true, 1.0f, 1.05f}, {1.02f, true, 1.0f, 1.001f},
        {0.995f, true, 1.17f, 1.18f}, {0.5f, true, 1.0f, 1.05f},
    };
    Build(0);
    ink::Image* ring = hud.clock->GetComponent<ink::Image>();
    // Taken before play starts, so the rows that are not red are compared with the resting
    // colours.
    const ink::Color ink = ring->outlineColor, digits = hud.clockText->color;
    StartPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        // The frame takes 1/60 s off the timer, so adding it first leaves the value of the row
        // after the frame.
        hud.ui->timer = c.left + 1.0f / 60.0f;
        Frame();
        EXPECT_EQ(ring->outlineColor == UIManager::kUrgentColor, c.red);
        EXPECT_EQ(hud.clockText->color == UIManager::kUrgentColor, c.red);
        if (!c.red) {
            EXPECT_TRUE(ring->outlineColor == ink);
            EXPECT_TRUE(hud.clockText->color == digits);
        }
        EXPECT_GE(hud.clock->localScale().x, c.minScale);
        EXPECT_LE(hud.clock->localScale().x, c.maxScale);
    }
}

TEST_F(UIManagerTest, ALostLevelReplaysItselfAfterThreeSecondsThroughTheDarkOverlay) {
    Build(1);
    StartPlay();
    Frame();
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, 77);  // whatever a menu left there
    const auto loads = ink::Engine::Get().sceneLoadCount();
    gc->ChangeState(GameController::GAMEOVER);
    Frame();
    EXPECT_TRUE(hud.fail->activeSelf());
    Frames(170);  // 2.83 s
    EXPECT_FALSE(hud.dark->activeSelf());
    EXPECT_EQ(StoredLevel(), 77);
    // Crosses the three-second mark. The replay writes the index of the level being played over
    // the 77, and the overlay appears before the scene is loaded, so the load count has not moved
    // yet.
    Frames(12);  // 3.03 s
    EXPECT_TRUE(hud.dark->activeSelf());
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    // Waits for the load behind the overlay, for at most 40 frames, about 0.67 s. The checks after
    // it use only the engine and the store.
    for (int f = 0; f < 40 && ink::Engine::Get().sceneLoadCount() == loads; ++f) Frame();
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
    EXPECT_EQ(StoredLevel(), 1);
}

TEST_F(UIManagerTest, TheRetryButtonPlaysTheButtonSoundAndReplaysTheSameLevel) {
    Build(1);
    auto* retry = Child(hud.root, "RetryButton")->AddComponent<UIGamePlayPopup>();
    // A stored level other than the one in play shows that the retry takes its level from the
    // attempt and not from the store.
    ink::Store::SetInt(GameConstant::CURRENT_LEVEL, 5);
    // No frame runs between the click and the checks, so the sound, the stored level and the
    // overlay all have to be set within the handler.
    retry->HandleRetryBtn_Click();
    EXPECT_TRUE(audio->buttonAudio->isPlaying());
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_TRUE(hud.dark->activeSelf());
}

TEST_F(UIManagerTest, TheCaptionShowsTheLevelNumberAndLevelOneHasNoHintButton) {
    Build(0);
    EXPECT_EQ(hud.caption->text, "Level 1");
    EXPECT_FALSE(hud.hint->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, WithoutAdvertsTheHintDoesNothingAndStaysUsable) {
    Build(1);  // level 2 has a hint drawing
    EXPECT_TRUE(hud.hint->gameObject()->activeSelf());
    hud.ui->Hint();
    EXPECT_TRUE(audio->buttonAudio->isPlaying());
    // A second and a half gives a late hint time to appear before its absence is checked.
    Frames(90);
    EXPECT_FALSE(hud.ui->_hint);
    EXPECT_EQ(scene().FindByName("HintOfLevel2"), nullptr);
    EXPECT_TRUE(hud.hint->interactable);
    // Hiding is a separate step: the failed request above left the button shown and usable.
    hud.ui->HideHint();
    EXPECT_FALSE(hud.hint->gameObject()->activeSelf());
}

TEST_F(UIManagerTest, ALevelWithoutAHintDrawingOffersNoAdvertAndSaysWhy) {
    Build(9);  // no Hint/Level10 in this folder
    ink::LogCapture log;
    hud.ui->Hint();
    // Exactly one warning, which has to name the drawing that was looked for.
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("Hint/Level10"));
    EXPECT_TRUE(hud.hint->interactable);
}

TEST_F(UIManagerTest, AWinCreditAtTheTopOfTheRangeStopsThereInsteadOfWrappingRound) {
    Build(0);
    // Ten below the limit, while one new star pays 50: a plain sum would overflow by 40. The
    // reward reported stays 50 although only 10 of it fits.
    GameConstant::SetGOLD(INT_MAX - 10);
    StartPlay();
    ShowStars(1);
    hud.ui->ShowResult();
    EXPECT_EQ(UIManager::CURRENT_REWARD, 50);
    EXPECT_EQ(GameConstant::GOLD(), INT_MAX);
}

TEST_F(UIManagerTest, HomeWithoutAHomeSceneSaysSoAndStays) {
    Build(0);
    const auto loads = ink::Engine::Get().sceneLoadCount();
    ink::LogCapture log;
    hud.ui->Home();
    // Runs a frame so that a load put off until the next frame would be counted too.
    Frame();
    EXPECT_TRUE(log.Contains("Home scene is not available"));
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
}

// The game started with --dev.
class UIManagerDevTest : public UIManagerTest {
  protected:
    void Configure(ink::EngineConfig& cfg) override { cfg.developer = true; }
    // The key is fed from the poll callback inside Frame, where device input enters the engine.
    // Clearing the callback afterwards limits the press to one frame; left in place, it would feed
    // the key again in later ones.
    void PressKeypadPlus() {
        ink::Engine::Get().onPollDevice = [] { ink::Input::FeedKeyDown(ink::Key::KeypadPlus); };
        Frame();
        ink::Engine::Get().onPollDevice = nullptr;
    }
};

TEST_F(UIManagerDevTest, KeypadPlusEndsTheAttemptAtOnce) {
    Build(0);
    StartPlay();
    ShowStars(3);
    PressKeypadPlus();
    EXPECT_EQ(gc->currentState, GameController::FINISH);
    EXPECT_TRUE(hud.complete->activeSelf());
    // The shortcut saves the stars the meter shows, as a win by the clock does.
    EXPECT_EQ(ink::Store::GetInt(GameConstant::StarKey(1)), 3);
}

// One row is one way into the three presses: the state before them, the state expected after them
// and the total gold.
struct ShortcutCase {
    bool playing;        // the line was released (else still drawing)
    bool clockWinFirst;  // the clock ran out before the presses
    GameController::STATE after;
    int gold;  // credited in all
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << (c.playing ? "playing" : "drawing") << (c.clockWinFirst ? " after the clock ran out" : "");
}

class KeypadPlusTest : public UIManagerDevTest, public ::testing::WithParamInterface<ShortcutCase> {};

// However often it is pressed, before or after the clock ran out, the
// shortcut ends an attempt in play once and its gold is credited once; an
// attempt still being drawn is left alone.
TEST_P(KeypadPlusTest, CreditsOneWinPerAttemptInPlay) {
    const ShortcutCase c = GetParam();
    Build(0);
    GameConstant::SetGOLD(0);
    if (c.playing) StartPlay();
    ShowStars(3);
    if (c.clockWinFirst) {
        hud.ui->timer = 0.001f;
        Frame();
        ASSERT_EQ(gc->currentState, GameController::FINISH);
    }
    ink::LogCapture log;
    // A second credit would show in the total: with the best already at 3, another win would pay
    // 30 and leave 180 instead of 150.
    for (int i = 0; i < 3; ++i) PressKeypadPlus();
    EXPECT_EQ(gc->currentState, c.after);
    EXPECT_EQ(GameConstant::GOLD(), c.gold);
    // With no win nothing is stored, and the missing key reads as 0.
    EXPECT_EQ(ink::Store::GetInt(GameConstant::StarKey(1)), c.gold > 0 ? 3 : 0);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Attempts, KeypadPlusTest,
                         ::testing::Values(ShortcutCase{false, false, GameController::DRAWING, 0},
                                           ShortcutCase{true, false, GameController::FINISH, 150},
                                           ShortcutCase{true, true, GameController::FINISH, 150}),
                         testing_names::IndexedCaseName());

TEST_F(UIManagerDevTest, KeypadPlusLeavesALostAttemptLost) {
    Build(0);
    StartPlay();
    gc->ChangeState(GameController::GAMEOVER);
    // Lets the HUD handle the loss before the key arrives. The gold is set to 0 after that, so the
    // final check covers the press alone.
    Frame();
    GameConstant::SetGOLD(0);
    PressKeypadPlus();
    EXPECT_EQ(gc->currentState, GameController::GAMEOVER);
    EXPECT_EQ(GameConstant::GOLD(), 0);
}

// A player's build has no developer shortcut.
TEST_F(UIManagerTest, KeypadPlusDoesNothingWithoutTheDeveloperSwitch) {
    Build(0);
    StartPlay();
    // Three stars would pay 150, so a shortcut that worked here would show in the gold and the
    // stored stars as well as in the state.
    ShowStars(3);
    GameConstant::SetGOLD(0);
    ink::Engine::Get().onPollDevice = [] { ink::Input::FeedKeyDown(ink::Key::KeypadPlus); };
    Frame();
    ink::Engine::Get().onPollDevice = nullptr;
    EXPECT_EQ(gc->currentState, GameController::PLAYING);
    EXPECT_FALSE(hud.complete->activeSelf());
    EXPECT_EQ(ink::Store::GetInt(GameConstant::StarKey(1)), 0);
    EXPECT_EQ(GameConstant::GOLD(), 0);
}

}  // namespace
}  // namespace game::test

// A hint bought with a rewarded advert stays with the level: the restarts
// that follow a loss show it again without asking for another advert, until
// the level is won or left.
#include <gtest/gtest.h>

#include "hud/advert_level_scene.h"
#include "hud/hint_drawing.h"

namespace game::test {
namespace {

using ink::ads::Format;

class KeptHintTest : public AdvertLevelScene {
  protected:
    static HintDrawing* ShownHint() { return scene().FindObjectOfType<HintDrawing>(true); }
    static bool HintButtonUsable() {
        ink::Button* b = ButtonNamed("HintButton");
        return b && b->gameObject()->activeInHierarchy() && b->interactable;
    }
    // Buys level 2's hint as a player does: the button, the countdown, the close.
    void BuyTheHint() {
        Open(2);
        StartServices({"allow", true, std::nullopt});
        RunUntil(Now() + 2.0f);  // the rewarded advert has loaded
        TapAt(Now() + 0.1f, "HintButton");
        ASSERT_TRUE(RunUntil(AdvertOnScreen, 1.0f));
        ASSERT_EQ(Shown(Format::Rewarded), 1);
        TapAt(Now() + House().settings().rewardedSeconds + 0.3f, "AdCloseButton");
        ASSERT_TRUE(RunUntil([] { return !AdvertOnScreen(); }, 7.0f));
        ASSERT_TRUE(RunUntil([] { return ShownHint() != nullptr; }, 1.0f)) << "the hint came with the advert's close";
        EXPECT_FALSE(HintButtonUsable());
    }
    // A tap that starts play without a line, then the automatic restart.
    void LoseAndWaitForTheRestart() {
        BareTapAt(Now() + 0.3f);
        ASSERT_TRUE(RunUntil([] { return Attempt() && Attempt()->currentState == GameController::GAMEOVER; }, 8.0f));
        WaitForTheNextAttempt(6.0f);
    }
};

TEST_F(KeptHintTest, TheRestartsAfterALossShowTheBoughtHintWithoutAnotherAdvert) {
    BuyTheHint();
    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE(restart);
        LoseAndWaitForTheRestart();
        EXPECT_EQ(Attempt()->levelIndex, 1);
        ASSERT_NE(ShownHint(), nullptr) << "the restart lost the hint";
        EXPECT_EQ(ShownHint()->stroke, HintDrawing::StrokeOfLevel(2));
        EXPECT_FALSE(HintButtonUsable());
        // A tap on the hint button asks for nothing more.
        TapAt(Now() + 0.2f, "HintButton");
        RunUntil(Now() + 1.0f);
        EXPECT_FALSE(AdvertOnScreen());
        EXPECT_EQ(Shown(Format::Rewarded), 1);
    }
}

TEST_F(KeptHintTest, TheRetryButtonKeepsTheHintToo) {
    BuyTheHint();
    TapAt(Now() + 0.2f, "RetryButton");
    WaitForTheNextAttempt(3.0f);
    EXPECT_NE(ShownHint(), nullptr);
    EXPECT_EQ(Shown(Format::Rewarded), 1);
}

TEST_F(KeptHintTest, WinningEndsTheKeptHint) {
    BuyTheHint();
    LoseAndWaitForTheRestart();
    ASSERT_NE(ShownHint(), nullptr);
    DrawHintAt(Now() + 0.5f);
    ASSERT_TRUE(RunUntil(PanelShown, 16.0f)) << "level 2 was not won with its hint";
    // The win panel's retry starts the level afresh: the hint is to be bought again.
    TapAt(Now() + 0.3f, "_retryBtn");
    WaitForTheNextAttempt(3.0f);
    EXPECT_EQ(ShownHint(), nullptr);
    EXPECT_TRUE(HintButtonUsable());
}

TEST_F(KeptHintTest, GoingHomeEndsTheKeptHint) {
    ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 1);  // Play resumes level 2
    ink::Store::SetInt(GameConstant::StarKey(1), 3);
    BuyTheHint();
    LoseAndWaitForTheRestart();
    ASSERT_NE(ShownHint(), nullptr);
    TapAt(Now() + 0.3f, "HomeButton");
    ASSERT_TRUE(RunUntil([] { return ink::Engine::Get().activeSceneName() == "Home"; }, 3.0f));
    TapAt(Now() + 1.0f, "PlayButton");
    WaitForTheNextAttempt(4.0f);
    EXPECT_EQ(Attempt()->levelIndex, 1);
    EXPECT_EQ(ShownHint(), nullptr);
    EXPECT_TRUE(HintButtonUsable());
}

TEST_F(KeptHintTest, OnlyTheNextAttemptAtTheSameLevelTakesIt) {
    struct Case {
        int kept, opened;
        bool shown;
    };
    for (const Case c : {Case{2, 2, true}, Case{2, 3, false}, Case{0, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.kept) + " kept, level " + std::to_string(c.opened) + " opened");
        TearDown();
        SetUp();
        UIManager::KEPT_HINT_LEVEL = c.kept;
        Open(c.opened);
        Frame();
        EXPECT_EQ(ShownHint() != nullptr, c.shown);
        EXPECT_EQ(HintButtonUsable(), !c.shown);
        EXPECT_EQ(UIManager::KEPT_HINT_LEVEL, 0) << "taken by the first attempt that starts";
        EXPECT_EQ(Shown(Format::Rewarded), 0);
    }
}

}  // namespace
}  // namespace game::test

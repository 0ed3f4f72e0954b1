// The win panel: collect, double collect and retry, the gold they pay, the
// count-up on the HUD counter, the move on to the next level and the star
// gate that refuses it. Played as a player plays: the real game binary with
// an input timeline, or the shipped level scene in this process where the
// test has to look at labels and toasts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "../app/game_process.h"
#include "case_names.h"
#include "core/toast_message.h"
#include "hud/coin_fx.h"
#include "hud/shipped_level_scene.h"
#include "hud/ui_world_point.h"
#include "level/fx_handler.h"
#include "platform/ui/rect_transform.h"
#include "services/kiro_mobile_utils.h"

namespace game::test {
namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

// --- through the game binary -------------------------------------------------

// A data directory whose input timeline is `timeline` (JSON).
ScratchDir WithTimeline(const std::string& tag, const std::string& timeline, std::string* file) {
    ScratchDir dir(tag);
    *file = (dir / "timeline.json").string();
    std::ofstream(*file) << timeline;
    return dir;
}

// Level 1 is won with its hint at about 11.7 s; its win panel opens 1 s later.
constexpr const char* kLevel1Hint = R"({"t": 0.5, "draw": "hint"})";

struct PanelCase {
    const char* name;
    const char* taps;  // timeline events after the hint
    float seconds;
    int level;          // level played at the end
    const char* state;  // state of that attempt
    int storedLevel;    // "CurrentLevel" at the end
    int rewardsPaid;    // balance in multiples of the reward
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class WinPanelRun : public ::testing::TestWithParam<PanelCase> {};

TEST_P(WinPanelRun, PaysAndMovesOnAsThePlayerChose) {
    const PanelCase& c = GetParam();
    std::string file;
    const ScratchDir scratch = WithTimeline(c.name, std::string("[") + kLevel1Hint + c.taps + "]", &file);
    const std::string dir = scratch.str();
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 1 --input " + file + " --seconds " +
                       std::to_string(c.seconds) + " --dump-store");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_EQ(j["results"].size(), 1u) << run.out;
    ASSERT_EQ(j["results"][0]["result"], "won") << run.out;
    const int stars = j["results"][0]["stars"];
    ASSERT_GE(stars, 1);
    // A first win pays 50 gold per star, credited when the win is declared.
    const int reward = 50 * stars;
    EXPECT_EQ(j["store"]["CURRENT_GOLD"], c.rewardsPaid * reward) << run.out;
    EXPECT_EQ(j["gold"], c.rewardsPaid * reward);
    EXPECT_EQ(j["level"], c.level) << run.out;
    EXPECT_EQ(j["state"], c.state) << run.out;
    EXPECT_EQ(j["store"]["CurrentLevel"], c.storedLevel);
    EXPECT_EQ(j["store"]["StarLevel1"], stars);
}

INSTANTIATE_TEST_SUITE_P(
    Level1, WinPanelRun,
    ::testing::Values(
        // Collect: coins fly, the counter counts up, level 2 opens.
        PanelCase{"collect", R"(, {"t": 13, "tap": "_collectBtn"})", 17.0f, 2, "DRAWING", 1, 1},
        // A second press on collect pays nothing more and does not skip a level.
        PanelCase{"collect_twice", R"(, {"t": 13, "tap": "_collectBtn"}, {"t": 13.3, "tap": "_collectBtn"})", 20.0f, 2,
                  "DRAWING", 1, 1},
        // Double collect with no advert to show: nothing happens, the panel stays.
        PanelCase{"double_no_ad", R"(, {"t": 13, "tap": "_doubleCollectBtn"})", 17.0f, 1, "FINISH", 0, 1},
        // ... and collect still works after it.
        PanelCase{"double_then_collect",
                  R"(, {"t": 13, "tap": "_doubleCollectBtn"}, {"t": 13.5, "tap": "_collectBtn"})", 18.0f, 2, "DRAWING",
                  1, 1},
        // Retry: the same level again, from the start; the reward is kept.
        PanelCase{"retry", R"(, {"t": 13, "tap": "_retryBtn"})", 15.0f, 1, "DRAWING", 0, 1},
        // Retry wins over a later collect tap: the panel is gone with the old scene.
        PanelCase{"retry_then_collect", R"(, {"t": 13, "tap": "_retryBtn"}, {"t": 13.2, "tap": "_collectBtn"})", 17.0f,
                  1, "DRAWING", 0, 1}),
    [](const ::testing::TestParamInfo<PanelCase>& i) { return std::string(i.param.name); });

// Progress written before the game starts, as a returning player has it.
void SeedStore(const std::string& dir, const std::map<std::string, int>& values) {
    ASSERT_TRUE(ink::Store::Open(dir));
    for (const auto& [k, v] : values) ink::Store::SetInt(k, v);
    ink::Store::Close();
}

TEST(WinPanelStarGate, WinningLevel10WithTooFewStarsStaysOnLevel10) {
    // Levels 1-8 with one star each: whatever level 10 earns, the total stays
    // under the 12 that levels 11-20 need.
    std::string file;
    const ScratchDir scratch =
        WithTimeline("gate", std::string("[") + kLevel1Hint + R"(, {"t": 15, "tap": "_collectBtn"}])", &file);
    const std::string dir = scratch.str();
    std::map<std::string, int> seed{{GameConstant::UNLOCK_LEVEL, 9}};
    for (int n = 1; n <= 8; ++n) seed[GameConstant::StarKey(n)] = 1;
    SeedStore(dir, seed);
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 10 --input " + file + " --seconds 20 --dump-store");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_EQ(j["results"].size(), 1u) << run.out;
    ASSERT_EQ(j["results"][0]["result"], "won") << run.out;
    const int stars = j["results"][0]["stars"];
    ASSERT_LT(8 + stars, GameConstant::STAR_REQUIRE[1]);
    EXPECT_EQ(j["store"]["CurrentLevel"], 9);
    EXPECT_EQ(j["level"], 10);
    EXPECT_EQ(j["state"], "FINISH");  // no scene was loaded
    EXPECT_EQ(j["store"]["CURRENT_GOLD"], 50 * stars);
}

// --- in the shipped level scene ----------------------------------------------

class WinPanelScene : public ShippedLevelScene {};

TEST_F(WinPanelScene, TheCounterShowsTheGroupedBalanceAndCountsUpFromItByTheReward) {
    GameConstant::SetGOLD(1234);
    WinWithTheHint(1);
    ink::Text* counter = Label("GoldText");
    ASSERT_NE(counter, nullptr);
    // The counter was filled when the level opened, before the win paid.
    EXPECT_EQ(counter->text, "1,234");
    const int reward = UIManager::CURRENT_REWARD;
    ASSERT_GT(reward, 0);
    EXPECT_EQ(GameConstant::GOLD(), 1234 + reward);
    EXPECT_EQ(Named("Reward")->Find("Amount")->GetComponent<ink::Text>()->text, std::to_string(reward));
    EXPECT_EQ(Label("SingleAmount")->text, std::to_string(reward));
    EXPECT_EQ(Label("DoubleAmount")->text, std::to_string(2 * reward));

    TapAt(ink::Time::time() + 0.3f, "_collectBtn");
    std::vector<std::string> shown;
    float firstFrame = 0.0f;
    const auto loads = ink::Engine::Get().sceneLoadCount();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ink::Engine::Get().sceneLoadCount() != loads) return true;
            if (shown.empty() || shown.back() != counter->text) {
                if (shown.size() == 1) firstFrame = ink::Time::deltaTime();
                shown.push_back(counter->text);
            }
            return false;
        },
        5.0f));
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "1,234");
    // The first step of the count-up: 40 % of the way at no elapsed time, plus
    // half of the frame that has passed; from 1234, the label's grouped digits.
    const double t = 1.0 - (1.2 - static_cast<double>(firstFrame)) * 0.5;
    EXPECT_EQ(shown[1], std::to_string(static_cast<int>(std::trunc(1234.0 + reward * t))));
    // It ends on the balance in plain digits, then level 2 opens.
    EXPECT_EQ(shown.back(), std::to_string(1234 + reward));
    for (std::size_t i = 2; i < shown.size(); ++i)
        EXPECT_GE(KiroMobileUtils::ParseCoin(shown[i]), KiroMobileUtils::ParseCoin(shown[i - 1]));
    Frame();
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(GameController::instance->levelIndex, 1);
    EXPECT_EQ(Label("GoldText")->text, KiroMobileUtils::FormatNumber(1234 + reward));
}

// Objects alive now that are flying coins (a follower showing a spinning
// coin, no lifetime; a level's guide caption is a follower too).
std::vector<ink::GameObject*> FlyingCoins() {
    std::vector<ink::GameObject*> out;
    for (UIWorldFollower* f : ink::Engine::Get().scene().FindObjectsOfType<UIWorldFollower>(true))
        if (!f->GetComponent<FxHandler>() && f->GetComponentInChildren<UICoinSpin>(true) &&
            !f->gameObject()->pendingDestroy())
            out.push_back(f->gameObject());
    return out;
}

ink::Vec2 ScreenCenterOf(ink::GameObject* go) { return go->GetComponent<ink::RectTransform>()->ScreenCenter(); }

TEST_F(WinPanelScene, SevenCoinsFlyOnScreenFromTheRewardToTheCounterIcon) {
    WinWithTheHint(1);
    Frames(20);  // the card has popped in
    const ink::Vec2 from = ScreenCenterOf(Named("RewardCoin"));
    const ink::Vec2 to = ScreenCenterOf(Named("GoldIcon"));
    Popup()->HandleCollectBtn_Click();
    struct Seen {
        ink::Vec2 first, last;
        int frames = 0;
    };
    std::map<std::uint64_t, Seen> coins;
    for (int f = 0; f < 120; ++f) {
        Frame();
        for (ink::GameObject* coin : FlyingCoins()) {
            auto* follower = coin->GetComponent<UIWorldFollower>();
            if (!follower->placed()) continue;
            Seen& s = coins[coin->id()];
            ink::Vec2 at = ScreenCenterOf(follower->_art.get());
            if (s.frames++ == 0) s.first = at;
            s.last = at;
        }
    }
    ASSERT_EQ(coins.size(), 7u);
    EXPECT_TRUE(FlyingCoins().empty());
    for (auto& [id, s] : coins) {
        // Shown where the reward's coin is, last seen on the counter's icon.
        EXPECT_LT(ink::Distance(s.first, from), 30.0f) << s.first.x << "," << s.first.y;
        EXPECT_LT(ink::Distance(s.last, to), 12.0f) << s.last.x << "," << s.last.y;
        EXPECT_GE(s.frames, 55);
    }
}

TEST_F(WinPanelScene, CollectPressedAgainAndAgainRunsOneEffectAndMovesOnOnce) {
    WinWithTheHint(1);
    const int paid = GameConstant::GOLD();
    UIWinPopup* popup = Popup();
    const auto loads = ink::Engine::Get().sceneLoadCount();
    popup->HandleCollectBtn_Click();
    EXPECT_TRUE(popup->_isCollectDone);
    for (const char* name : {"_collectBtn", "_doubleCollectBtn", "_retryBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ButtonNamed(name)->interactable);
    }
    popup->HandleCollectBtn_Click();
    std::set<std::uint64_t> coins;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ink::Engine::Get().sceneLoadCount() != loads) return true;
            if (ink::Time::frameCount() % 10 == 0) Popup()->HandleCollectBtn_Click();
            for (ink::GameObject* c : FlyingCoins()) coins.insert(c->id());
            return false;
        },
        5.0f));
    EXPECT_EQ(coins.size(), 7u);
    EXPECT_EQ(GameConstant::GOLD(), paid);
    // One move on: the next frames load nothing more.
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_LEVEL), 1);
    EXPECT_EQ(GameController::instance->levelIndex, 1);
}

TEST_F(WinPanelScene, AWatchedAdvertPaysTheRewardOnceMoreAndOnlyOnce) {
    WinWithTheHint(1);
    const int reward = UIManager::CURRENT_REWARD;
    const int afterWin = GameConstant::GOLD();
    UIWinPopup* popup = Popup();
    // The tap asks for the advert; with none to show nothing happens.
    popup->HandleDoubleCollectBtn_Click();
    Frame();
    EXPECT_FALSE(popup->_isCollectDone);
    EXPECT_TRUE(ButtonNamed("_collectBtn")->interactable);
    EXPECT_EQ(GameConstant::GOLD(), afterWin);
    // The advert's completion (what the advert layer runs once it was watched).
    const auto loads = ink::Engine::Get().sceneLoadCount();
    popup->OnDoubleCollectRewarded();
    EXPECT_EQ(GameConstant::GOLD(), afterWin + reward);
    EXPECT_TRUE(popup->_isCollectDone);
    EXPECT_FALSE(ButtonNamed("_doubleCollectBtn")->interactable);
    popup->OnDoubleCollectRewarded();
    popup->HandleCollectBtn_Click();
    EXPECT_EQ(GameConstant::GOLD(), afterWin + reward);
    ink::Text* counter = Label("GoldText");
    std::string last;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ink::Engine::Get().sceneLoadCount() != loads) return true;
            last = counter->text;
            return false;
        },
        5.0f));
    EXPECT_EQ(last, std::to_string(2 * reward));
    EXPECT_EQ(GameController::instance->levelIndex, 1);
    EXPECT_EQ(GameConstant::GOLD(), 2 * reward);
}

TEST_F(WinPanelScene, RetryDisablesThePanelAndReplaysTheSameLevel) {
    WinWithTheHint(2);
    UIWinPopup* popup = Popup();
    popup->HandleRetryBtn_Click();
    for (const char* name : {"_collectBtn", "_doubleCollectBtn", "_retryBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ButtonNamed(name)->interactable);
    }
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_LEVEL), 1);
    const auto loads = ink::Engine::Get().sceneLoadCount();
    ASSERT_TRUE(RunUntil([&] { return ink::Engine::Get().sceneLoadCount() != loads; }, 2.0f));
    Frame();
    EXPECT_EQ(GameController::instance->levelIndex, 1);
    EXPECT_EQ(GameController::instance->currentState, GameController::DRAWING);
}

TEST_F(WinPanelScene, ShowingThePanelAgainLetsItCollectAgain) {
    Open(1);
    Frame();
    UIWinPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    popup->_isCollectDone = true;
    popup->gameObject()->SetActive(true);
    EXPECT_FALSE(popup->_isCollectDone);
    popup->_isCollectDone = true;
    popup->gameObject()->SetActive(false);
    popup->gameObject()->SetActive(true);
    EXPECT_FALSE(popup->_isCollectDone);
}

ToastMessage* OnlyToast() {
    auto toasts = ink::Engine::Get().scene().FindObjectsOfType<ToastMessage>();
    return toasts.size() == 1 ? toasts[0] : nullptr;
}

TEST_F(WinPanelScene, AClosedGroupIsExplainedOnScreenAndThePanelWorksAgain) {
    ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 9);
    for (int n = 1; n <= 8; ++n) ink::Store::SetInt(GameConstant::StarKey(n), 1);
    WinWithTheHint(10);
    const int total = GameConstant::TotalStars();
    ASSERT_LT(total, GameConstant::STAR_REQUIRE[1]);
    const int gold = GameConstant::GOLD();
    const auto loads = ink::Engine::Get().sceneLoadCount();
    TapAt(ink::Time::time() + 0.3f, "_collectBtn");
    ASSERT_TRUE(RunUntil([] { return OnlyToast() != nullptr; }, 5.0f)) << "no toast after the count-up";
    ToastMessage* toast = OnlyToast();
    ASSERT_TRUE(toast->_content);
    const std::string& said = toast->_content->text;
    const int missing = GameConstant::STAR_REQUIRE[1] - total;
    EXPECT_NE(said.find(std::to_string(missing) + (missing == 1 ? " more star " : " more stars ")), std::string::npos)
        << said;
    EXPECT_NE(said.find("11-20"), std::string::npos) << said;
    EXPECT_TRUE(toast->gameObject()->activeInHierarchy());
    EXPECT_TRUE(toast->_content->isActiveAndEnabled());
    // On the screen, clear of the win card.
    ink::Rect shown = toast->GetComponent<ink::RectTransform>()->CanvasRect();
    ink::Rect card = Named("WinPanel")->Find("Card")->GetComponent<ink::RectTransform>()->CanvasRect();
    EXPECT_GE(shown.y, card.y + card.h);
    EXPECT_GE(shown.x, 0.0f);
    EXPECT_LE(shown.x + shown.w, 1080.0f);
    EXPECT_LE(shown.y + shown.h, 1920.0f);
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_LEVEL), 9);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    EXPECT_EQ(GameConstant::GOLD(), gold);
    // The panel is usable again: collect may be tried again, and retry replays level 10.
    UIWinPopup* popup = Popup();
    EXPECT_FALSE(popup->_isCollectDone);
    for (const char* name : {"_collectBtn", "_doubleCollectBtn", "_retryBtn"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ButtonNamed(name)->interactable);
    }
    TapAt(ink::Time::time() + 0.1f, "_retryBtn");
    ASSERT_TRUE(RunUntil([&] { return ink::Engine::Get().sceneLoadCount() != loads; }, 3.0f));
    Frame();
    EXPECT_EQ(GameController::instance->levelIndex, 9);
    EXPECT_EQ(ink::Store::GetInt(GameConstant::CURRENT_LEVEL), 9);
}

TEST_F(WinPanelScene, AfterAPaidDoubleCollectARefusalDoesNotOfferItAgain) {
    ink::Store::SetInt(GameConstant::UNLOCK_LEVEL, 9);
    WinWithTheHint(10);
    const int reward = UIManager::CURRENT_REWARD;
    const int afterWin = GameConstant::GOLD();
    UIWinPopup* popup = Popup();
    popup->OnDoubleCollectRewarded();
    ASSERT_TRUE(RunUntil([] { return OnlyToast() != nullptr; }, 5.0f));
    EXPECT_EQ(GameConstant::GOLD(), afterWin + reward);
    EXPECT_FALSE(ButtonNamed("_doubleCollectBtn")->interactable);
    EXPECT_TRUE(ButtonNamed("_collectBtn")->interactable);
    EXPECT_TRUE(ButtonNamed("_retryBtn")->interactable);
    popup->HandleDoubleCollectBtn_Click();
    popup->OnDoubleCollectRewarded();
    EXPECT_EQ(GameConstant::GOLD(), afterWin + reward);
}

}  // namespace
}  // namespace game::test

// The home screen: its play button, its panels and the gold label, through the
// shipped home scene.
#include <gtest/gtest.h>

#include "case_names.h"
#include "common/audio_manager.h"
#include "common/scene_fader.h"
#include "meta/dont_destroy_manager.h"
#include "meta/home_dog.h"
#include "services/ads_controller.h"
#include "shell_scene.h"

namespace game::test {
namespace {

// Unlocked and stored levels count from zero, the played number from one: unlocked 10 means that
// level 11 has been reached.
struct PlayCase {
    int unlocked;
    int stars;
    int storedLevel;   // "CurrentLevel" after Play
    int playedNumber;  // the level the level scene then plays, one-based
};

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "unlocked " << c.unlocked << " with " << c.stars << " stars";
}

class HomePlay : public ShellScene, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(HomePlay, PlayResumesTheFurthestLevelWhoseGroupIsOpenAndTheButtonNamesIt) {
    const PlayCase& c = GetParam();
    // Progress is written before the scene opens, so the home screen builds its button from it.
    SetUnlocked(c.unlocked);
    SetTotalStars(c.stars);
    OpenScene("Home", R"([{"t": 0.5, "tap": "PlayButton"}])");
    // Runs well before the scripted tap at 0.5 s, so the label is read while the home screen is
    // still there.
    Frame();
    ASSERT_NE(Label("PlayLevel"), nullptr);
    EXPECT_EQ(Label("PlayLevel")->text, "LEVEL " + std::to_string(c.playedNumber));
    ASSERT_TRUE(RunUntilScene("Level", 2.0f));
    // The stored number and the played one are checked apart because they do not always differ by
    // one, as when everything is won.
    EXPECT_EQ(Stored(GameConstant::CURRENT_LEVEL), c.storedLevel);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(GameController::instance->levelIndex + 1, c.playedNumber);
}

INSTANTIATE_TEST_SUITE_P(Cases, HomePlay,
                         ::testing::Values(PlayCase{0, 0, 0, 1},          // a fresh install plays level 1
                                           PlayCase{10, 11, 9, 10},       // group 1 needs 12 stars
                                           PlayCase{10, 12, 10, 11},      //
                                           PlayCase{230, 500, 230, 230},  // everything won: the last level
                                           PlayCase{230, 499, 229, 230}),
                         testing_names::CaseName());

struct PanelCase {
    const char* open;   // button that opens the panel (a world map cell for the level list)
    const char* close;  // its close button
    const char* panel;
    bool refreshesGold;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.panel; }

class HomePanels : public ShellScene, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(HomePanels, EachPanelOpensAndClosesAndOnlyTheShopAndTheMapRefreshTheGold) {
    const PanelCase& c = GetParam();
    // The label must start at a known amount, so that it can be told later whether it was read
    // again.
    ink::Store::SetInt(GameConstant::CURRENT_GOLD, 1200);
    OpenScene("Home");
    Frames(2);
    ink::Text* gold = Label("GoldText");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->text, "1,200");
    EXPECT_FALSE(Shown(c.panel));
    // Taps are set for absolute times, so they are counted from the current time, with some room
    // for the scene to settle.
    float t = ink::Time::time() + 0.3f;
    // The level list lies behind the world map, so the map is opened first and its cell is tapped
    // half a second later.
    if (std::string(c.panel) == "LevelPanel") {
        TapAt(t, "WorldMapButton");
        t += 0.5f;
    }
    TapAt(t, c.open);
    RunUntil(t + 0.3f);
    EXPECT_TRUE(Shown(c.panel));
    // Gold earned elsewhere while the panel is open (a reward in the shop).
    ink::Store::SetInt(GameConstant::CURRENT_GOLD, 1500);
    TapAt(t + 0.5f, c.close);
    RunUntil(t + 0.8f);
    EXPECT_FALSE(Shown(c.panel));
    // The gold changed in the store alone, so the label shows 1,500 only if closing the panel made
    // it read again. After the other panels it must still say 1,200.
    EXPECT_EQ(gold->text, c.refreshesGold ? "1,500" : "1,200");
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Home");
}

INSTANTIATE_TEST_SUITE_P(Cases, HomePanels,
                         ::testing::Values(PanelCase{"SkinShopButton", "CloseSkinShopButton", "SkinShopPanel", true},
                                           PanelCase{"WorldMapButton", "CloseWorldMapButton", "WorldMapPanel", true},
                                           PanelCase{"SettingButton", "CloseSettingButton", "SettingPanel", false},
                                           PanelCase{"WorldMapItem0", "CloseLevelButton", "LevelPanel", false}),
                         testing_names::CaseName());

TEST_F(ShellScene, TheHomeButtonOfALevelLeadsHomeBehindAFade) {
    Open(3, R"([{"t": 0.5, "tap": "HomeButton"}])");
    RunUntil(0.55f);
    SceneFader* fader = SceneFader::Instance();
    ASSERT_NE(fader, nullptr);
    EXPECT_TRUE(fader->fading());
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
    // The screen is black when the scenes switch, and the home screen comes out of black.
    float atSwitch = -1.0f;
    ink::Engine::Get().onBeforeSceneSwitch = [&](const std::string&) { atSwitch = fader->veilAlpha(); };
    ASSERT_TRUE(RunUntilScene("Home", 1.0f));
    ink::Engine::Get().onBeforeSceneSwitch = nullptr;
    EXPECT_FLOAT_EQ(atSwitch, 1.0f);
    Frame();
    EXPECT_GT(fader->veilAlpha(), 0.8f);
    EXPECT_EQ(SceneFader::Instance(), fader);  // the home scene's own copy removed itself
    ASSERT_TRUE(RunUntil([&] { return !fader->fading(); }, 1.0f));
    EXPECT_FLOAT_EQ(fader->veilAlpha(), 0.0f);
    EXPECT_FALSE(Shown("Veil"));
}

TEST_F(ShellScene, TheLongLivedObjectsOfTheSplashAreTheOnesHomeAndTheLevelUse) {
    OpenScene("Splash", R"([{"t": 10.5, "tap": "PlayButton"}])");
    Frame();
    AdsController::Instance()->initialized = true;
    // Refs turn null if their object is destroyed, so comparing them with Instance after each
    // scene also proves that the originals lived on.
    ink::Ref<DontDestroyManager> manager(DontDestroyManager::Instance());
    ink::Ref<SceneFader> fader(SceneFader::Instance());
    ink::Ref<AdsController> ads(AdsController::Instance());
    AudioManager* audio = AudioManager::instance;
    ASSERT_TRUE(manager && fader && ads && audio);
    // The splash goes on to the home screen by itself. The one scripted tap, at 10.5 s, is for the
    // play button there and leads to the level.
    for (const char* next : {"Home", "Level"}) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(RunUntilScene(next, 12.0f));
        Frame();
        EXPECT_EQ(DontDestroyManager::Instance(), manager.get());
        EXPECT_EQ(SceneFader::Instance(), fader.get());
        EXPECT_EQ(AdsController::Instance(), ads.get());
        EXPECT_EQ(AudioManager::instance, audio);
        // Inactive copies are counted too, so a copy that was merely switched off would be
        // noticed.
        EXPECT_EQ(scene().FindObjectsOfType<DontDestroyManager>(true).size(), 1u);
        EXPECT_EQ(scene().FindObjectsOfType<SceneFader>(true).size(), 1u);
        EXPECT_EQ(scene().FindObjectsOfType<AudioManager>(true).size(), 1u);
    }
}

TEST_F(ShellScene, TheHomeDogWearsTheChosenSkinAndChangesWithIt) {
    ink::Store::SetInt(GameConstant::CURRENT_SKIN_KEY, 2);
    OpenScene("Home");
    auto* dog = scene().FindObjectOfType<HomeDog>();
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(dog->look(), nullptr);
    EXPECT_EQ(dog->look()->name(), "Dog2");
    Frame();
    // Kept only to be compared with the new look; the object behind it may be gone after the next
    // frame.
    ink::GameObject* before = dog->look();
    // A skin chosen in the shop over the home screen.
    ink::Store::SetInt(GameConstant::CURRENT_SKIN_KEY, 1);
    // The dog has to notice the new skin within one frame, with no call from the shop.
    Frame();
    ASSERT_NE(dog->look(), nullptr);
    EXPECT_EQ(dog->look()->name(), "Dog1");
    EXPECT_NE(dog->look(), before);
    // Gives the old look time to go. Children already marked for destruction are skipped below, so
    // exactly one live look must be left.
    Frame();
    int looks = 0;
    for (ink::GameObject* child : dog->gameObject()->children())
        if (child->IsAlive() && !child->pendingDestroy()) ++looks;
    EXPECT_EQ(looks, 1);
}

}  // namespace
}  // namespace game::test

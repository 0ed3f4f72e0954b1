// The small pieces of a level scene: Forbid, the cheat panel, the dark
// overlay and the Level root read from an asset.
#include <gtest/gtest.h>

#include "level/bomb_controller.h"
#include "level/cheat_group.h"
#include "level/forbid.h"
#include "level/level_test_fixture.h"
#include "level/wind_zone.h"
#include "platform/assets.h"
#include "platform/ui/input_field.h"

namespace game::test {
namespace {

// Builds small scenes out of fixture helpers and steps them frame by frame, checking when each
// piece acts and what it leaves behind. The OnPlaying handlers and the engine's scene load count
// outlive a single object, so the tests note the count first and compare against it rather than
// expecting a fixed number. The tests of the Level root write an asset, then create a controller
// that loads it. The controller's index is zero-based: MakeController(2) reads Levels/Level3.
class LevelPiecesTest : public LevelSceneTest {};

TEST_F(LevelPiecesTest, WhatStandsUnderAForbidIsGoneFromTheFirstFrameOfPlay) {
    MakeCamera();
    GameController* gc = MakeController(0);
    MakeHud(gc);
    ink::GameObject* fence = scene().CreateObject("Fence");
    fence->AddComponent<Forbid>();
    ink::Ref<ink::GameObject> post = scene().CreateObject("Post", fence);
    // The raw pointer would dangle once the fence is destroyed; the Ref turns false instead, so it
    // can still be asked.
    ink::Ref<ink::GameObject> fenceRef = fence;
    // Counted after AddComponent and before the first frame, so the rise by one below shows that
    // Forbid subscribes during that frame and not when it is added.
    const std::size_t before = GameController::OnPlaying.Count();
    Frame();
    EXPECT_EQ(GameController::OnPlaying.Count(), before + 1);
    // The release starts play, and with it the OnPlaying handlers. The fence goes, the post goes
    // as its child, and the handler is taken off the list again.
    ReleaseAt({0.0f, 0.0f});
    EXPECT_FALSE(fenceRef);
    EXPECT_FALSE(post);
    EXPECT_EQ(GameController::OnPlaying.Count(), before);
}

TEST_F(LevelPiecesTest, AForbidLeftBeforePlayLeavesNoHandlerBehind) {
    // OnPlaying is static, so a handler left by a destroyed fence would stay in it and be called
    // by a later start of play.
    const std::size_t before = GameController::OnPlaying.Count();
    ink::GameObject* fence = scene().CreateObject("Fence");
    fence->AddComponent<Forbid>();
    Frame();
    EXPECT_EQ(GameController::OnPlaying.Count(), before + 1);
    scene().Destroy(fence);
    Frame();
    EXPECT_EQ(GameController::OnPlaying.Count(), before);
    GameController::OnPlaying.Invoke();  // play starting later finds nothing dangling
}

TEST_F(LevelPiecesTest, TheCheatPanelRemovesItselfAtItsFirstFrame) {
    ink::Ref<ink::GameObject> panel = scene().CreateObject("CheatGroup");
    panel->AddComponent<CheatGroup>();
    EXPECT_TRUE(panel);
    Frame();
    EXPECT_FALSE(panel);
}

TEST_F(LevelPiecesTest, TheCheatPanelStoresTheTypedLevelAndLoadsIt) {
    ink::GameObject* go = scene().CreateObject("CheatGroup");
    // An active panel destroys itself at its first frame; an inactive one lives on and OnGoToLevel
    // can still be called directly.
    go->SetActive(false);  // a panel kept for development
    auto* cheat = go->AddComponent<CheatGroup>();
    auto* field = scene().CreateObject("Input")->AddComponent<ink::InputField>();
    cheat->_cheatInput = field;
    field->text = "17";
    const auto loads = ink::Engine::Get().sceneLoadCount();
    cheat->OnGoToLevel();
    // The level is stored at once, while the scene load is checked only after the next frame.
    EXPECT_EQ(StoredLevel(), 17);
    Frame();
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
}

// Spaces around the number and a sign are accepted, but any other leftover character turns the
// whole text into 0, so "9x" is not 9. A number too large for an int, such as 99999999999, also
// gives 0 instead of wrapping. A caller cannot tell a failed parse from a typed zero.
TEST(CheatGroupParseTest, DecimalIntegersOnlyAndZeroOtherwise) {
    const std::pair<const char*, int> cases[] = {{"12", 12}, {" 7 ", 7}, {"-3", -3}, {"+4", 4},         {"", 0},
                                                 {"abc", 0}, {"1.5", 0}, {"9x", 0},  {"99999999999", 0}};
    for (auto [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CheatGroup::ParseLevel(text), value);
    }
}

TEST_F(LevelPiecesTest, TheDarkOverlayFadesInOverHalfASecondThenReloadsTheLevel) {
    Hud hud = MakeHud(nullptr);
    auto* image = hud.dark->GetComponent<ink::Image>();
    const auto loads = ink::Engine::Get().sceneLoadCount();
    hud.dark->SetActive(true);
    // Half a second is 30 frames at 60 a second, so 15 frames bring the alpha to about 0.5.
    Frames(15);
    EXPECT_GT(image->color.a, 0.4f);
    EXPECT_LT(image->color.a, 0.6f);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    // This makes 29 frames, one short of the full fade; the two that follow make 31, so the reload
    // must fall within a frame of the 30th.
    Frames(14);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads);
    Frames(2);
    EXPECT_EQ(ink::Engine::Get().sceneLoadCount(), loads + 1);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
}

TEST_F(LevelPiecesTest, ALevelAssetFillsItsListsFromReferences) {
    // A dog (its controller stays off: the fixture has no skins for it to wear).
    Json dog = {
        {"name", "Dog"}, {"id", "dog"}, {"components", Json::array({{{"type", "DogController"}, {"enabled", false}}})}};
    Json bomb = {{"name", "Bomb"}, {"id", "bomb"}, {"components", Json::array({{{"type", "BombController"}}})}};
    Json fan = {{"name", "Fan"}, {"id", "fan"}, {"components", Json::array({{{"type", "WindZone"}}})}};
    Json crate = {{"name", "Crate"}, {"id", "crate"}};
    Json ball = {{"name", "Ball"}, {"id", "ball"}, {"components", Json::array({{{"type", "BallController"}}})}};
    // Each "@" entry names the id of a child below, not its name: "@fan" finds the child whose id
    // is "fan".
    Json level = {{"type", "Level"},    {"numberPointStar", 40}, {"dogList", {"@dog"}},  {"Bombs", {"@bomb"}},
                  {"Balls", {"@ball"}}, {"Boxs", {"@crate"}},    {"WindZones", {"@fan"}}};
    assets_.Write("Levels/Level3", {{"name", "Level3"},
                                    {"components", Json::array({level})},
                                    {"children", Json::array({dog, bomb, fan, crate, ball})}});
    MakeCore();
    // Capturing starts after MakeCore, so the error count covers the loading of the level and not
    // the setup.
    ink::LogCapture log;
    GameController* gc = MakeController(2);
    ASSERT_TRUE(gc->currentLevel);
    Level* l = gc->currentLevel.get();
    EXPECT_EQ(l->numberPointStar, 40);
    ASSERT_EQ(l->dogList.size(), 1u);
    EXPECT_EQ(l->dogList[0]->name(), "Dog");
    ASSERT_EQ(l->Bombs.size(), 1u);
    EXPECT_TRUE(l->Bombs[0]);
    ASSERT_EQ(l->WindZones.size(), 1u);
    EXPECT_TRUE(l->WindZones[0]);
    ASSERT_EQ(l->Balls.size(), 1u);
    ASSERT_EQ(l->Boxs.size(), 1u);
    // The crate has no components, so its entry must resolve to the object itself.
    EXPECT_EQ(l->Boxs[0]->name(), "Crate");
    std::string lines;
    for (const ink::LogLine& line : log.Lines()) lines += line.text + "\n";
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Error), 0) << lines;
}

// A level that cannot be won fairly is refused at load, named with its file
// and pointer, and nothing of it stays in the scene.
TEST_F(LevelPiecesTest, ALevelWithoutADogOrWithoutInkIsRefused) {
    struct Case {
        Json level;  // the Level component
        const char* says;
    };
    // Braces around a single string make a JSON array with one reference, not a plain string. With
    // a valid dog list, the ink budget is the only reason left to refuse the level.
    const Json dogs = {"@standInDog"};
    // The pointer in the message goes as deep as the asset allows: an empty dogList is named
    // itself, a missing one is reported at its component. A reference that resolves, but to a
    // crate, counts as no dog. The smallest budget accepted is 1.
    const Case cases[] = {
        {{{"type", "Level"}, {"numberPointStar", 40}, {"dogList", Json::array()}},
         "'Levels/Level3.json' at /components/0/dogList: no dog to shield"},
        {{{"type", "Level"}, {"numberPointStar", 40}}, "'Levels/Level3.json' at /components/0: no dog to shield"},
        {{{"type", "Level"}, {"numberPointStar", 40}, {"dogList", {"@crate"}}}, "no dog to shield"},
        {{{"type", "Level"}, {"numberPointStar", -5}, {"dogList", dogs}},
         "'Levels/Level3.json' at /components/0/numberPointStar: an ink budget (numberPointStar) of -5 points"},
        {{{"type", "Level"}, {"numberPointStar", 0}, {"dogList", dogs}}, "of 0 points; it needs at least 1"},
    };
    MakeCore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.dump());
        Json crate = {{"name", "Crate"}, {"id", "crate"}};
        assets_.Write("Levels/Level3", {{"name", "Level3"},
                                        {"components", Json::array({c.level})},
                                        {"children", Json::array({StandInDog(), crate})}});
        // Each case rewrites the same path, so a cached copy would test the previous case's level
        // again.
        ink::Assets::ClearCache();
        // A fresh capture per case keeps an earlier refusal from satisfying this case's checks.
        ink::LogCapture log;
        GameController* gc = MakeController(2);
        EXPECT_FALSE(gc->currentLevel);
        EXPECT_TRUE(log.ContainsSubstring(c.says)) << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_TRUE(log.ContainsSubstring("; the level is refused"));
        // Destroyed objects are given a frame to leave the scene before it is searched.
        Frame();
        EXPECT_EQ(scene().FindByName("Level3"), nullptr) << "the refused level is still in the scene";
        // The controller is removed too, so the next case starts without the one from this round.
        scene().Destroy(gc->gameObject());
        Frame();
    }
}

}  // namespace
}  // namespace game::test

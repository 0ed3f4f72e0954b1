// Quick taps on the shipped home screen and levels: the second and third tap
// of a burst that opened a panel never land on that panel, a press dragged
// off its button does nothing, and a finger that draws in a level still
// draws its line.
#include <gtest/gtest.h>

#include <string>

#include "level/drawing_manager.h"
#include "meta/skin_shop.h"
#include "platform/ui/widget_lookup.h"
#include "shell_scene.h"

namespace game::test {
namespace {

class DoubleTap : public ShellScene {
  protected:
    // `count` taps on the widget, `gap` seconds apart, from `start`.
    void Taps(const std::string& widget, int count, float start, float gap) {
        for (int i = 0; i < count; ++i) TapAt(start + static_cast<float>(i) * gap, widget);
    }
    // `count` taps on a point of the view, whatever lies there when each lands.
    void TapsAt(ink::Vec2 screen, int count, float start, float gap) {
        for (int i = 0; i < count; ++i) {
            ScriptEvent e;
            e.kind = ScriptEvent::Kind::TapAt;
            e.t = start + static_cast<float>(i) * gap;
            e.pos = screen;
            e.screen = true;
            Add(e);
        }
    }
};

TEST_F(DoubleTap, ASecondTapOnTheShopButtonBuysNothing) {
    GameConstant::SetGOLD(1000);
    OpenScene("Home");
    Taps("SkinShopButton", 2, 0.5f, 0.1f);
    RunUntil(1.5f);
    EXPECT_TRUE(Shown("SkinShopPanel"));
    EXPECT_EQ(GameConstant::GOLD(), 1000);
    SkinShop* shop = scene().FindObjectOfType<SkinShop>();
    ASSERT_NE(shop, nullptr);
    for (std::size_t skin = 1; skin < shop->_shopItems.size(); ++skin)
        EXPECT_EQ(Stored(GameConstant::SkinBoughtKey(static_cast<int>(skin)).c_str()), -1) << skin;
}

TEST_F(DoubleTap, ThreeTapsOnTheMapButtonOpenTheMapOnly) {
    SetUnlocked(25);
    SetTotalStars(GameConstant::STAR_REQUIRE[2]);
    OpenScene("Home");
    Taps("WorldMapButton", 3, 0.5f, 0.15f);
    RunUntil(2.5f);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Home");
    EXPECT_TRUE(Shown("WorldMapPanel"));
    EXPECT_FALSE(Shown("LevelPanel"));
    // The map takes a tap as soon as the finger has rested.
    TapAt(2.6f, "WorldMapItem0");
    RunUntil(3.0f);
    EXPECT_TRUE(Shown("LevelPanel"));
}

TEST_F(DoubleTap, ADoubleTapOnTheLevelListsCloseButtonClosesTheListOnly) {
    OpenScene("Home", R"([{"t": 0.5, "tap": "WorldMapButton"}, {"t": 1.0, "tap": "WorldMapItem0"}])");
    RunUntil(1.4f);
    ASSERT_TRUE(Shown("LevelPanel"));
    // The finger taps the same spot twice; the second tap comes when the list is gone.
    auto close = ink::FindWidgetScreenCenter("CloseLevelButton");
    ASSERT_TRUE(close);
    TapsAt(*close, 2, 1.5f, 0.12f);
    RunUntil(2.2f);
    EXPECT_FALSE(Shown("LevelPanel"));
    EXPECT_TRUE(Shown("WorldMapPanel"));
}

TEST_F(DoubleTap, APressDraggedOffItsButtonBeforeTheReleaseDoesNothing) {
    OpenScene("Home");
    Frames(2);
    auto button = ink::FindWidgetScreenCenter("SkinShopButton");
    auto sky = ink::FindWidgetScreenCenter("Title");
    ASSERT_TRUE(button && sky);
    auto at = [](float t, ScriptEvent::Kind k, ink::Vec2 p) {
        ScriptEvent e;
        e.kind = k;
        e.t = t;
        e.pos = p;
        e.screen = true;
        return e;
    };
    Add(at(0.5f, ScriptEvent::Kind::Down, *button));
    Add(at(0.6f, ScriptEvent::Kind::Move, (*button + *sky) * 0.5f));
    Add(at(0.7f, ScriptEvent::Kind::Move, *sky));
    Add(at(0.8f, ScriptEvent::Kind::Up, *sky));
    RunUntil(1.2f);
    EXPECT_FALSE(Shown("SkinShopPanel"));
    // The same press lifted over the button opens the shop.
    Add(at(1.5f, ScriptEvent::Kind::Down, *button));
    Add(at(1.6f, ScriptEvent::Kind::Move, *sky));
    Add(at(1.7f, ScriptEvent::Kind::Move, *button));
    Add(at(1.8f, ScriptEvent::Kind::Up, *button));
    RunUntil(2.2f);
    EXPECT_TRUE(Shown("SkinShopPanel"));
}

TEST_F(DoubleTap, ATripleTapOnALevelNeverStartsItWithoutALineAndTheDrawnLineWins) {
    OpenScene("Home", R"([{"t": 0.5, "tap": "WorldMapButton"}, {"t": 1.0, "tap": "WorldMapItem0"}])");
    RunUntil(1.4f);
    ASSERT_TRUE(Shown("LevelPanel"));
    // Where the finger lands: the tile, and the same spot once the level is in.
    auto tile = ink::FindWidgetScreenCenter("LevelItem0");
    ASSERT_TRUE(tile);
    TapsAt(*tile, 3, 1.5f, 0.15f);
    ASSERT_TRUE(RunUntilScene("Level", 1.5f));
    RunUntil(ink::Time::time() + 1.0f);
    ASSERT_NE(GameController::instance, nullptr);
    EXPECT_EQ(GameController::instance->currentState, GameController::DRAWING) << "a tap started play";
    ScriptEvent draw;
    draw.kind = ScriptEvent::Kind::Draw;
    draw.name = "hint";
    draw.t = ink::Time::time() + 0.3f;
    Add(draw);
    ASSERT_TRUE(RunUntil(PanelShown, 16.0f)) << "the hint's line did not win level 1";
    DrawingManager* drawing = scene().FindObjectOfType<DrawingManager>(true);
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(drawing->pathLineRenderer);
    EXPECT_GT(drawing->pathLineRenderer->positionCount(), 2);
}

}  // namespace
}  // namespace game::test

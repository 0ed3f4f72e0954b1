// The pointer's presses when the interface changes under the finger: a
// press held through the change, and the second tap of a double tap that
// caused it, reach nothing; other presses reach the game at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/screen.h"
#include "ui_fixture.h"

namespace ink::testing_ui {
namespace {

// Records what the game sees of the pointer each frame.
class PointerWatch : public Component {
  public:
    const char* TypeName() const override { return "PointerWatch"; }
    void Update() override {
        downs += Input::GetMouseButtonDown() ? 1 : 0;
        ups += Input::GetMouseButtonUp() ? 1 : 0;
        heldFrames += Input::GetMouseButton() ? 1 : 0;
    }
    int downs = 0, ups = 0, heldFrames = 0;
};

class InputTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        watch = scene().CreateObject("Watch")->AddComponent<PointerWatch>();
    }
    // A tap at `p`: a press this frame, the release next frame.
    void TapNow(Vec2 p) {
        Down(p);
        Frames(1);
        Up(p);
        Frames(1);
    }
    // Frames for about `seconds` of the fixed 1/60 s clock.
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    PointerWatch* watch = nullptr;
};

TEST_F(InputTest, AfterTheInterfaceChangesTheQuickSecondTapOnTheSameSpotReachesNothing) {
    const Vec2 spot{540, 1500};
    const float far = 0.5f * static_cast<float>(Screen::width());  // beyond a double tap's reach
    struct Case {
        const char* what;
        bool settle;  // the first tap changed the interface
        float gap;    // seconds from the first release to the second press
        Vec2 second;
        int downs;  // presses the game sees in all
    };
    const Case cases[] = {
        {"nothing changed: a double tap is two taps", false, 0.1f, spot, 2},
        {"a panel opened: the second tap of the double tap is dropped", true, 0.1f, spot, 1},
        {"a panel opened: a tap after a pause reaches it", true, 0.4f, spot, 2},
        {"a panel opened: a quick tap elsewhere reaches it", true, 0.1f, {spot.x - far, spot.y}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watch->downs = watch->ups = 0;
        Wait(1.0f);
        TapNow(spot);
        if (c.settle) Input::Settle();  // the release's click opened a panel
        Wait(c.gap - 1.0f / 60.0f);
        TapNow(c.second);
        EXPECT_EQ(watch->downs, c.downs);
        EXPECT_EQ(watch->ups, c.downs);
    }
}

TEST_F(InputTest, ABurstOfTapsStaysOneGestureUntilTheFingerRests) {
    const Vec2 spot{300, 900};
    TapNow(spot);
    Input::Settle();
    for (int i = 0; i < 4; ++i) {
        Wait(0.15f);
        TapNow(spot);  // each lands 0.15 s after the last release
    }
    EXPECT_EQ(watch->downs, 1);
    Wait(0.35f);
    TapNow(spot);
    EXPECT_EQ(watch->downs, 2);
    // That press reached the new interface: the next quick tap is an ordinary one.
    Wait(0.1f);
    TapNow(spot);
    EXPECT_EQ(watch->downs, 3);
}

TEST_F(InputTest, APressHeldWhileTheInterfaceChangesReachesNothingUntilItLifts) {
    Down({200, 200});
    Frames(3);
    const int heldBefore = watch->heldFrames;
    EXPECT_EQ(heldBefore, 3);
    Queue([] { Input::Settle(); });
    Frames(5);
    Move({400, 400});
    Frames(1);
    EXPECT_EQ(watch->heldFrames, heldBefore);  // held, but not for the game
    EXPECT_FALSE(Input::PressLive());
    Up({400, 400});
    Frames(1);
    EXPECT_EQ(watch->ups, 0);
    // Far from where it lifted, the next press is the game's again.
    Wait(0.1f);
    TapNow({900, 1700});
    EXPECT_EQ(watch->downs, 2);
    EXPECT_EQ(watch->ups, 1);
}

TEST_F(InputTest, EachBackRequestIsTakenOnce) {
    EXPECT_FALSE(Input::BackRequested());
    Queue([] {
        Input::FeedBack();
        Input::FeedBack();
    });
    Frames(2);  // nothing took them: they went with their frame
    EXPECT_FALSE(Input::BackRequested());
    EXPECT_FALSE(Input::TakeBack());
    int taken = 0;
    Queue([&] {
        Input::FeedBack();
        Input::FeedBack();
        while (Input::TakeBack()) ++taken;
    });
    Frames(1);
    EXPECT_EQ(taken, 2);
    EXPECT_FALSE(Input::BackRequested());
}

}  // namespace
}  // namespace ink::testing_ui

// Tweens: timing to the frame, easing, completion, real time and targets
// that go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/sprite_renderer.h"
#include "platform/ui/tween.h"
#include "ui_fixture.h"

namespace ink {
namespace {

using testing_ui::EngineFixture;

// Runs tweens through whole engine frames and checks the values, callbacks and frame numbers that
// result. The tests call the fixture's Frames, and at 60 frames a second a count of n stands for
// n/60 s, so the expected numbers follow from duration times 60. A tween counts from the frame
// after the one that makes it, or from the next frame when made between frames. The fixture kills
// leftover tweens around each test, which the checks of ActiveCount rely on, and puts the time
// scale back to 1.
class TweenTest : public EngineFixture {};

// At 60 frames a second, a 0.5 s fade made before frame 1 reaches its alpha
// in frame 30, not a frame earlier, and completes exactly once.
TEST_F(TweenTest, FadeReachesItsAlphaOnTheRightFrameAndCompletesOnce) {
    GameObject* canvas = MakeCanvas();
    Image* img = MakeImage("Img", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
    img->color.a = 1.0f;
    int completions = 0;
    int completedAtFrame = -1;
    Tween::Fade(img, 0.0f, 0.5f).OnComplete([&] {
        ++completions;
        completedAtFrame = static_cast<int>(Time::frameCount());
    });
    Frames(15);
    // 15 frames are 0.25 s, half of the fade, so the default ease has to give one half at half
    // time.
    EXPECT_NEAR(img->color.a, 0.5f, 1e-4f);
    Frames(14);
    EXPECT_GT(img->color.a, 0.0f);
    EXPECT_EQ(completions, 0);
    Frames(1);
    // An exact comparison: the last step must land on the target itself, not on a rounded sum of
    // steps.
    EXPECT_EQ(img->color.a, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedAtFrame, 30);
    // A further second shows that the callback does not repeat and that a finished tween leaves
    // the active list.
    Frames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Starts a one-second quarter turn from its Update on frame 3.
class Spinner : public Component {
  public:
    void Update() override {
        // Equality makes one tween only; a test such as >= would add another quarter turn in each
        // later frame.
        if (Time::frameCount() == 3) Tween::RotateBy(gameObject(), 90.0f, 1.0f);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsCountingOnTheNextOne) {
    GameObject* go = scene().CreateObject("Spinner");
    go->AddComponent<Spinner>();
    Frames(3);  // made in frame 3's Update: no change yet in frame 3
    EXPECT_EQ(go->localRotation(), 0.0f);
    Frames(1);
    // 90 degrees over 60 frames is 1.5 a frame, so the default ease here is linear.
    EXPECT_NEAR(go->localRotation(), 1.5f, 1e-3f);
    Frames(58);
    EXPECT_LT(go->localRotation(), 90.0f);
    Frames(1);  // frame 63 = frame 3 + 60
    EXPECT_NEAR(go->localRotation(), 90.0f, 1e-4f);
}

TEST_F(TweenTest, RotateByCountsFullTurnsAndFollowsItsEase) {
    GameObject* go = scene().CreateObject("Wheel");
    // Starting at 10 rather than 0 shows that the turn is added to the current angle.
    go->SetLocalRotation(10.0f);
    bool done = false;
    Tween::RotateBy(go, -1440.0f, 2.0f, Ease::InSine).OnComplete([&] { done = true; });
    Frames(60);  // half way in time
    // In-sine gives about 0.293 at half time, so the angle is near 10 - 422 = -412. Wrapping it
    // into one turn would fail here.
    float expectedHalf = 10.0f - 1440.0f * ApplyEase(Ease::InSine, 0.5f);
    EXPECT_NEAR(go->localRotation(), expectedHalf, 0.05f);
    EXPECT_LT(-(go->localRotation() - 10.0f), 720.0f);  // in-sine is slower at first
    Frames(60);
    EXPECT_TRUE(done);
    EXPECT_NEAR(go->localRotation(), 10.0f - 1440.0f, 1e-3f);
}

TEST_F(TweenTest, GameTimeTweensStopAtTimeScaleZeroButRealTimeCallsRun) {
    GameObject* go = scene().CreateObject("Obj");
    auto* sr = go->AddComponent<SpriteRenderer>();
    Time::SetTimeScale(0.0f);
    bool called = false;
    int calledAt = -1;
    Tween::DelayedCall(0.25f, [&] {
        called = true;
        calledAt = static_cast<int>(Time::frameCount());
    });
    Tween::Fade(sr, 0.0f, 0.25f);
    // 14 frames are 0.233 s, just short of the delay; the 15th reaches 0.25 s.
    Frames(14);
    EXPECT_FALSE(called);
    Frames(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(calledAt, 15);
    EXPECT_EQ(sr->tint.a, 1.0f);  // game time stood still
    Time::SetTimeScale(1.0f);
    // The fade used up none of its time while the scale was zero, so its 0.25 s is counted from
    // here.
    Frames(15);
    EXPECT_EQ(sr->tint.a, 0.0f);
}

TEST_F(TweenTest, MoveAndScaleReachTheirTargets) {
    GameObject* go = scene().CreateObject("Coin");
    go->SetPosition(Vec3{1, 2, 0});
    Tween::MoveTo(go, Vec3{5, -2, 0}, 0.5f, Ease::Linear);
    Tween::ScaleTo(go, Vec3{2, 2, 1}, 0.5f, Ease::OutBack);
    Frames(15);
    EXPECT_NEAR(go->position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(go->position().y, 0.0f, 1e-3f);
    EXPECT_GT(go->localScale().x, 1.5f);  // out-back is past half way at half time
    // The overshoot is gone again by the last frame, so the scale is sampled after each one.
    bool overshot = false;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        overshot = overshot || go->localScale().x > 2.0f;
    }
    EXPECT_TRUE(overshot);
    EXPECT_NEAR(go->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(go->localScale().x, 2.0f, 1e-4f);
}

TEST_F(TweenTest, KilledOrOrphanedTweensStopWithoutCompleting) {
    GameObject* a = scene().CreateObject("A");
    GameObject* b = scene().CreateObject("B");
    int completions = 0;
    TweenHandle ha = Tween::RotateBy(a, 100.0f, 0.5f);
    ha.OnComplete([&] { ++completions; });
    Tween::RotateBy(b, 100.0f, 0.5f).OnComplete([&] { ++completions; });
    Frames(10);
    EXPECT_TRUE(ha.IsActive());
    ha.Kill();
    EXPECT_FALSE(ha.IsActive());
    float frozen = a->localRotation();
    // Only the target goes; nobody kills this tween, which has to notice the loss and end without
    // its callback.
    scene().Destroy(b);
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(a->localRotation(), frozen);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ADelayedCallTiedToAnOwnerDiesWithIt) {
    GameObject* a = scene().CreateObject("A");
    GameObject* b = scene().CreateObject("B");
    std::vector<std::string> calls;
    Tween::DelayedCall(a, 0.2f, [&] { calls.push_back("a"); });
    Tween::DelayedCall(b, 0.2f, [&] { calls.push_back("b"); });
    scene().Destroy(a);
    Frames(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(TweenTest, CompletionsMayStartNewTweens) {
    GameObject* go = scene().CreateObject("Pulse");
    int steps = 0;
    // The function hands itself on as the next completion. Steps 1 and 2 start scalings to 2 and
    // 3, and step 3 starts nothing.
    std::function<void()> next = [&] {
        if (++steps < 3) Tween::ScaleTo(go, Vec3{1.0f + steps, 1, 1}, 0.1f, Ease::Linear).OnComplete(next);
    };
    Tween::DelayedCall(0.1f, next, false);
    Frames(30);
    EXPECT_EQ(steps, 3);
    EXPECT_NEAR(go->localScale().x, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace ink

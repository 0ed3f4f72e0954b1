// Scene changes fade out and in, and the first frame of a new scene is never
// drawn half made.
#include <gtest/gtest.h>

#include "case_names.h"
#include "common/scene_fader.h"
#include "level/dog_controller.h"
#include "meta/shell_scene.h"
#include "platform/graphics/skeleton_animation.h"

namespace game::test {
namespace {

// What the first frame drawn after a scene switch showed.
struct FirstFrame {
    std::string scene;
    std::string caption;
    // Starts as true, the opposite of what level 1 expects, so a frame that was never recorded
    // cannot pass as a hidden button.
    bool hintShown = true;
    int dogsWithSkin = 0;
    float veil = 0.0f;
};

// Fixture that records what the first frame after a scene switch showed. A test calls
// WatchNextSwitch before the switch, runs until seen_ is set, and then reads first_.
class SceneFade : public ShellScene {
  protected:
    // Watches the frames drawn (the window's draw hook) and keeps the first
    // one after the next switch.
    void WatchNextSwitch() {
        // The load count at this moment is the baseline, so scenes opened earlier do not count as
        // the switch being watched.
        loads_ = ink::Engine::Get().sceneLoadCount();
        ink::Engine::Get().onRender = [this] {
            // Frames of the old scene are passed over, and after the first frame of the new one
            // nothing is overwritten.
            if (seen_ || ink::Engine::Get().sceneLoadCount() == loads_) return;
            seen_ = true;
            first_.scene = ink::Engine::Get().activeSceneName();
            if (ink::Text* t = Label("LevelCaption")) first_.caption = t->text;
            first_.hintShown = Shown("HintButton");
            // A dog whose skeleton is not there yet is left out, so a half-made level shows as a
            // count of 0.
            for (DogController* d : scene().FindObjectsOfType<DogController>())
                if (d->GetComponentInChildren<ink::SkeletonAnimation>()) ++first_.dogsWithSkin;
            if (SceneFader* f = SceneFader::Instance()) first_.veil = f->veilAlpha();
        };
    }
    void TearDown() override {
        // The hook captures this fixture, so it is removed before the base class tears down and
        // could draw again.
        ink::Engine::Get().onRender = nullptr;
        ShellScene::TearDown();
    }
    std::uint64_t loads_ = 0;
    bool seen_ = false;
    FirstFrame first_;
};

TEST_F(SceneFade, ARetriedLevelComesBackWholeUnderTheVeil) {
    Open(1, R"([{"t": 0.5, "tap": "RetryButton"}])");
    // Stops 0.1 s short of the retry tap, so the level's own opening is over and the next switch
    // is the retry.
    RunUntil(0.4f);
    WatchNextSwitch();
    ASSERT_TRUE(RunUntil([&] { return seen_; }, 2.0f));
    EXPECT_EQ(first_.scene, "Level");
    EXPECT_EQ(first_.caption, "LEVEL 1");
    EXPECT_FALSE(first_.hintShown);  // level 1 has no hint button
    EXPECT_EQ(first_.dogsWithSkin, 1);
    EXPECT_GT(first_.veil, 0.9f);
}

TEST_F(SceneFade, TheNextLevelAfterACollectComesBackWholeUnderTheVeil) {
    WinWithTheHint(1);
    WatchNextSwitch();
    // The tap is timed from now, because the win before it has already used up game time.
    TapAt(ink::Time::time() + 0.2f, "_collectBtn");
    ASSERT_TRUE(RunUntil([&] { return seen_; }, 6.0f));
    EXPECT_EQ(first_.scene, "Level");
    EXPECT_EQ(first_.caption, "LEVEL 2");
    EXPECT_TRUE(first_.hintShown);
    EXPECT_EQ(first_.dogsWithSkin, 1);
    EXPECT_GT(first_.veil, 0.9f);
}

struct FadeCase {
    bool withFader;
    bool alreadyDark;
    int framesBeforeSwitch;  // frames after the request in which the old scene still runs
};

// The missing fader is tested first, since alreadyDark changes nothing without one. The text also
// becomes the case's name, "fading out" giving "fading_out", so the texts must differ between
// cases.
void PrintTo(const FadeCase& c, std::ostream* os) {
    *os << (!c.withFader ? "no fader" : c.alreadyDark ? "already dark" : "fading out");
}

class FadeTiming : public ShellScene, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTiming, TheSwitchWaitsForTheScreenToGoBlackUnlessItAlreadyIs) {
    const FadeCase& c = GetParam();
    OpenScene("Home");
    Frame();
    SceneFader* fader = SceneFader::Instance();
    ASSERT_NE(fader, nullptr);
    // From here the pointer is dead in this case, which is why the later uses of fader sit behind
    // withFader.
    if (!c.withFader) scene().DestroyImmediate(fader->gameObject());
    const auto loads = ink::Engine::Get().sceneLoadCount();
    ASSERT_TRUE(SceneFader::Load("Level", c.alreadyDark));
    int frames = 0;
    while (ink::Engine::Get().sceneLoadCount() == loads && frames < 100) {
        Frame();
        ++frames;
    }
    // The loop also counts the frame in which the switch happens. A fade-out of 0.2 s at 60 fps
    // takes 12 frames, so the old scene runs for 12 - 1 = 11.
    EXPECT_EQ(frames - 1, c.framesBeforeSwitch);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Level");
    if (c.withFader) {
        ASSERT_TRUE(fader->IsAlive());
        // The switch comes at full black, so the fader must still be busy fading in.
        EXPECT_TRUE(fader->fading());
        ASSERT_TRUE(RunUntil([&] { return !fader->fading(); }, 1.0f));
        EXPECT_FLOAT_EQ(fader->veilAlpha(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FadeTiming,
                         ::testing::Values(FadeCase{false, false, 0},  // no fader: at the end of the frame
                                           FadeCase{true, true, 0},    // a screen already black
                                           FadeCase{true, false, 11}),
                         testing_names::CaseName());  // 0.2 s of fade-out at 60 fps

TEST_F(SceneFade, AnUnknownSceneIsRefusedAndNothingFades) {
    OpenScene("Home");
    Frame();
    EXPECT_FALSE(SceneFader::Load("Nowhere"));
    EXPECT_FALSE(SceneFader::Instance()->fading());
    // Longer than the 12 frames of a fade-out, so a switch that was merely delayed would have
    // happened by now.
    Frames(20);
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Home");
}

TEST_F(SceneFade, NoButtonTakesATapWhileTheScreenFades) {
    // The second tap comes 0.1 s after the first, halfway through the 0.2 s fade-out, while the
    // home screen is still there.
    OpenScene("Home", R"([{"t": 0.5, "tap": "PlayButton"}, {"t": 0.6, "tap": "WorldMapButton"}])");
    ink::Button* map = ButtonNamed("WorldMapButton");
    ASSERT_NE(map, nullptr);
    bool mapOpened = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ink::Engine::Get().activeSceneName() == "Level") return true;
            // Has to be looked at along the way, since the panel could only show before the level
            // replaces the home screen.
            if (Shown("WorldMapPanel")) mapOpened = true;
            return false;
        },
        1.0f));
    EXPECT_FALSE(mapOpened);
    EXPECT_EQ(GameController::instance->levelIndex, 0);
}

}  // namespace
}  // namespace game::test

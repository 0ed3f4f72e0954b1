// The splash: its quiet moment, the wait for the advert layer, the timed bar
// and the hand-over to the home screen, through the shipped splash scene.
#include <gtest/gtest.h>

#include "case_names.h"
#include "meta/splash_manager.h"
#include "services/ads_controller.h"
#include "shell_scene.h"

namespace game::test {
namespace {

struct SplashCase {
    bool advertsStarted;  // the advert layer has started before the bar
    float timeLoading;    // the bar's duration
    float homeAt;         // game seconds at which the home screen takes over
};

void PrintTo(const SplashCase& c, std::ostream* os) {
    *os << (c.advertsStarted ? "adverts started" : "adverts not started") << ", a bar of " << c.timeLoading << " s";
}

class Splash : public ShellScene, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(Splash, TheHomeScreenTakesOverAfterTheQuietMomentTheAdvertWaitAndTheBar) {
    const SplashCase& c = GetParam();
    OpenScene("Splash");
    auto* splash = scene().FindObjectOfType<SplashManager>();
    ASSERT_NE(splash, nullptr);
    splash->_timeLoading = c.timeLoading;
    AdsController::Instance()->initialized = c.advertsStarted;
    ink::Text* label = splash->_loadingText.get();
    ASSERT_NE(label, nullptr);
    const std::string authored = label->text;
    float lastShare = 0.0f;
    std::string lastLabel;
    bool hiddenEarly = true;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ink::Engine::Get().activeSceneName() != "Splash") return true;
            // Hidden from the first drawn frame on.
            if (ink::Time::time() > 0.0f && ink::Time::time() < 4.9f && Shown("LoadingText")) hiddenEarly = false;
            lastShare = splash->_progressLoadingBar->fillAmount;
            lastLabel = label->text;
            return false;
        },
        c.homeAt + 1.0f));
    EXPECT_TRUE(hiddenEarly);
    EXPECT_NEAR(ink::Time::time(), c.homeAt, 4.0f / 60.0f);  // the frames between the steps
    EXPECT_EQ(ink::Engine::Get().activeSceneName(), "Home");
    if (c.timeLoading > 0.0f) {
        EXPECT_GE(lastShare, 0.99f);
        EXPECT_EQ(lastLabel, "100%");
    } else {
        EXPECT_EQ(lastLabel, authored);  // no bar: the label keeps the scene's text
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Splash,
                         ::testing::Values(SplashCase{false, 5.0f, 15.0f},  // the advert layer never starts
                                           SplashCase{true, 5.0f, 10.0f},   // no frame spent waiting
                                           SplashCase{true, 0.0f, 5.0f}, SplashCase{false, 0.0f, 10.0f},
                                           SplashCase{true, 2.0f, 7.0f}),
                         testing_names::CaseName());

TEST_F(ShellScene, TheBarShowsTheElapsedShareAsAWholePercentage) {
    OpenScene("Splash");
    auto* splash = scene().FindObjectOfType<SplashManager>();
    AdsController::Instance()->initialized = true;
    RunUntil(5.0f + 2.5f);
    EXPECT_TRUE(Shown("LoadingText"));
    EXPECT_TRUE(Shown("LoadingBar"));
    ASSERT_TRUE(splash->pendingLoad());
    EXPECT_FALSE(splash->pendingLoad()->allowSceneActivation);
    const float share = splash->_countTime / splash->_timeLoading;
    EXPECT_NEAR(share, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(splash->_progressLoadingBar->fillAmount, share);
    EXPECT_EQ(splash->_loadingText->text, std::to_string(static_cast<int>(share * 100.0f)) + "%");
}

}  // namespace
}  // namespace game::test

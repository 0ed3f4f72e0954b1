// The game put away and brought back, as a scripted timeline does it: while
// the window is hidden (or has lost the focus) the level stands still, its
// clock, bees, sounds and timers where they were, and it is not lost; back
// again, it carries on from there to the same end it would have had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/shipped_level_scene.h"
#include "level/bee_controller.h"
#include "platform/audio/audio_device.h"

namespace game::test {
namespace {

class PutAwayTest : public ShippedLevelScene {
  protected:
    // Every bee where it is now.
    static std::vector<ink::Vec3> Bees() {
        std::vector<ink::Vec3> out;
        for (BeeController* b : scene().FindObjectsOfType<BeeController>()) out.push_back(b->gameObject()->position());
        return out;
    }
    static bool Lost() {
        return GameController::instance && GameController::instance->currentState == GameController::GAMEOVER;
    }
    // Frames until the timeline reaches t.
    static void RunTimelineUntil(float t) {
        while (InputScript::Now() < t - 1e-4f) Frame();
    }
};

// A bare tap on level 1 leaves the dog open: the bees reach it 2.77 s in.
constexpr const char* kBareTap = R"({"t": 0.5, "tapAt": [0, -3]})";

TEST_F(PutAwayTest, AHiddenOrUnfocusedWindowHoldsTheLevelStillAndItCarriesOnWhereItWas) {
    // Where the level ends when nobody puts the window away.
    Open(1, std::string("[") + kBareTap + "]");
    ASSERT_TRUE(RunUntil(Lost, 6.0f));
    const float lostAt = ink::Time::time();
    ASSERT_GT(lostAt, 2.0f);
    TearDown();
    SetUp();

    struct Case {
        const char* away;
        const char* back;
        std::vector<bool> told;  // the OnApplicationPause calls (true = paused)
    };
    for (const Case& c : {Case{"hide", "show", {true, false}}, Case{"blur", "focus", {}}}) {
        SCOPED_TRACE(c.away);
        Open(1, std::string("[") + kBareTap + R"(, {"t": 1.2, "window": ")" + c.away + R"("}, {"t": 6.2, "window": ")" +
                    c.back + R"("}])");
        struct Probe : ink::Component {
            std::vector<bool> told;
            void OnApplicationPause(bool paused) override { told.push_back(paused); }
        };
        auto* probe = scene().CreateObject("Probe")->AddComponent<Probe>();
        RunTimelineUntil(1.3f);
        ASSERT_NE(GameController::instance, nullptr);
        ASSERT_EQ(GameController::instance->currentState, GameController::PLAYING);
        const float heldAt = ink::Time::time();
        EXPECT_NEAR(heldAt, 1.2f, 0.02f);
        const std::vector<ink::Vec3> bees = Bees();
        ASSERT_FALSE(bees.empty());
        UIManager* hud = scene().FindObjectOfType<UIManager>();
        ASSERT_NE(hud, nullptr);
        const float clock = hud->timer;
        EXPECT_TRUE(ink::Audio::IsPaused());

        // Five seconds away: the dog would have been stung 1.5 s after the hide.
        RunTimelineUntil(6.1f);
        EXPECT_EQ(ink::Time::time(), heldAt) << "the game clock moved while the window was away";
        EXPECT_EQ(GameController::instance->currentState, GameController::PLAYING) << "lost while away";
        EXPECT_EQ(Bees(), bees);
        EXPECT_EQ(hud->timer, clock);
        EXPECT_TRUE(ink::Audio::IsPaused());

        // Back: the level goes on and ends as it would have, at the same game time.
        ASSERT_TRUE(RunUntil(Lost, 6.0f));
        EXPECT_FALSE(ink::Audio::IsPaused());
        EXPECT_NEAR(ink::Time::time(), lostAt, 1e-4f);
        EXPECT_NEAR(InputScript::Now(), lostAt + 5.0f, 0.02f);
        EXPECT_EQ(probe->told, c.told);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace game::test

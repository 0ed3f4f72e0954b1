// The ink measures the line the finger drew, not how fast it was drawn or how
// often the phone reported the finger: a level's hint stroke drawn in a
// quarter of a second or in four, reported once a frame or every 0.1 units
// of travel, lays the same points and plays to the same result.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/attempt.h"
#include "hud/hint_drawing.h"
#include "platform/log.h"

namespace {

struct Pace {
    float seconds;      // how long the finger takes over the whole stroke
    float reportEvery;  // 0: once a frame; else every so many world units
};

constexpr Pace kPaces[] = {
    {0.25f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {4.0f, 0.0f},
    {0.25f, 0.1f}, {0.5f, 0.1f}, {1.0f, 0.1f}, {2.0f, 0.1f}, {4.0f, 0.1f},
};

float Length(const std::vector<ink::Vec2>& pts) {
    float len = 0.0f;
    for (std::size_t i = 1; i < pts.size(); ++i) len += ink::Distance(pts[i - 1], pts[i]);
    return len;
}

std::string Describe(const Pace& p) {
    return "drawn in " + std::to_string(p.seconds) + " s, " +
           (p.reportEvery > 0.0f ? "reported every " + std::to_string(p.reportEvery) + " units"
                                 : std::string("reported once a frame"));
}

class LinePace : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { ink::Log::SetEcho(false); }
    void TearDown() override { ink::Log::SetEcho(true); }
};

TEST_P(LinePace, OneStrokeAtEverySpeedAndCadenceLaysTheSamePointsAndPlaysTheSame) {
    const int level = GetParam();
    game::AttemptSetup probe;
    probe.level = level;
    probe.seconds = 0.1f;
    game::PlayAttempt(probe);  // loads the level's assets once
    const std::vector<ink::Vec2> hint = game::HintDrawing::StrokeOfLevel(level);
    ASSERT_GE(hint.size(), 2u);
    const float length = Length(hint);

    std::vector<game::AttemptOutcome> outcomes;
    for (const Pace& p : kPaces) {
        game::AttemptSetup setup;
        setup.level = level;
        setup.seed = 1;
        setup.stroke = hint;
        setup.pace.speed = length / p.seconds;
        setup.pace.reportEvery = p.reportEvery;
        outcomes.push_back(game::PlayAttempt(setup));
    }

    const game::AttemptOutcome& first = outcomes.front();
    // A point every 0.1 units along the stroke, from its first point on.
    ASSERT_EQ(first.line.size(), static_cast<std::size_t>(first.points));
    ASSERT_GE(first.line.size(), 2u);
    EXPECT_LT(ink::Distance(first.line.front(), hint.front()), 1e-4f);
    for (std::size_t i = 1; i < first.line.size(); ++i)
        EXPECT_NEAR(ink::Distance(first.line[i - 1], first.line[i]), 0.1f, 1e-4f) << i;
    EXPECT_GE(static_cast<float>(first.points), 0.9f * length / 0.1f);
    EXPECT_LE(static_cast<float>(first.points), length / 0.1f + 1.0f);
    EXPECT_TRUE(first.ended);
    EXPECT_TRUE(first.won) << "level " << level << ": the hint lost";
    for (std::size_t k = 1; k < outcomes.size(); ++k) {
        const game::AttemptOutcome& o = outcomes[k];
        const std::string how = "level " + std::to_string(level) + ", " + Describe(kPaces[k]);
        EXPECT_EQ(o.points, first.points) << how;
        ASSERT_EQ(o.line.size(), first.line.size()) << how;
        float worst = 0.0f;
        for (std::size_t i = 0; i < o.line.size(); ++i)
            worst = std::max(worst, ink::Distance(o.line[i], first.line[i]));
        EXPECT_LT(worst, 1e-3f) << how;
        EXPECT_EQ(o.ended, first.ended) << how;
        EXPECT_EQ(o.won, first.won) << how;
        EXPECT_EQ(o.stars, first.stars) << how;
    }
}

// Level 1, and fan levels, where a line of more points used to blow away.
INSTANTIATE_TEST_SUITE_P(Hints, LinePace, ::testing::Values(1, 94, 96, 98, 203),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace

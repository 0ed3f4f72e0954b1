// Every shipped level under five fixed seeds, in process: its hint wins and a
// bare tap loses. Bees draw random numbers, so a level that only works for
// one seed is caught here.
#include <gtest/gtest.h>

#include "app/attempt.h"
#include "hud/hint_drawing.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "shipped_levels.h"

namespace {

// Each level number becomes one test case, which plays a brief probe attempt and then two attempts
// per seed, one with the hint stroke and one with a tap. The seed loop tallies outcomes instead of
// asserting, so a single failure message lists each seed that went wrong.
constexpr std::uint64_t kSeeds[] = {11, 23, 37, 51, 73};

class LevelUnderSeeds : public ::testing::TestWithParam<int> {
  protected:
    // The echo switch is static, so it outlasts the fixture and TearDown has to turn it back on.
    void SetUp() override { ink::Log::SetEcho(false); }
    void TearDown() override { ink::Log::SetEcho(true); }
};

TEST_P(LevelUnderSeeds, LoadsCleanlyHintWinsAndTapLoses) {
    const int level = GetParam();
    // The error list is static too; without clearing it, errors recorded earlier in the process
    // could be blamed on this level.
    ink::Assets::ClearErrors();
    game::AttemptSetup probe;
    probe.level = level;
    probe.seconds = 0.1f;
    game::PlayAttempt(probe);  // loads the level scene once
    ASSERT_TRUE(ink::Assets::Errors().empty()) << ink::Assets::Errors().front().Message();

    std::vector<ink::Vec2> hint = game::HintDrawing::StrokeOfLevel(level);
    ASSERT_GE(hint.size(), 2u) << "level " << level << " has no hint stroke";
    int hintWins = 0, tapLosses = 0;
    std::string failures;
    for (std::uint64_t seed : kSeeds) {
        game::AttemptSetup setup;
        setup.level = level;
        setup.seed = seed;
        setup.stroke = hint;
        game::AttemptOutcome won = game::PlayAttempt(setup);
        // An attempt that did not end counts as a failure, here and for the tap below.
        if (won.ended && won.won)
            ++hintWins;
        else
            failures += " hint lost with seed " + std::to_string(seed) + ";";

        game::AttemptSetup tap;
        tap.level = level;
        tap.seed = seed;
        tap.tap = true;
        game::AttemptOutcome lost = game::PlayAttempt(tap);
        if (lost.ended && !lost.won)
            ++tapLosses;
        else
            failures += " tap survived with seed " + std::to_string(seed) + ";";
    }
    // The 5 is the length of kSeeds: with a sixth seed, six wins would fail here, so change both
    // expectations with the array.
    EXPECT_EQ(hintWins, 5) << "level " << level << ":" << failures;
    EXPECT_EQ(tapLosses, 5) << "level " << level << ":" << failures;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelUnderSeeds, ::testing::ValuesIn(testing_game::ShippedLevelNumbers()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace

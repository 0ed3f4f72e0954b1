// Every shipped level, played headless through the real game binary: the hint
// stroke wins, a bare tap loses. Run by hand (the test command leaves it out:
// Shipped/LevelUnderSeeds plays the same under five seeds in process):
//   build/inkshield_tests --gtest_filter='AllLevels/ShippedLevel.*'
#include <gtest/gtest.h>

#include "game_process.h"
#include "shipped_levels.h"

namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

// Each test starts one run of the game with a data directory from TempDir and judges it by the
// JSON it reports. The exit code, the JSON and a non-empty result list are asserted first, since
// an ASSERT leaves the test before a missing value is read.
class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, HintWinsWhenTheClockRunsOut) {
    int level = GetParam();
    const ScratchDir dir("hint");
    auto run =
        RunGame("--data-dir " + dir.str() + " --seed 1 --level " + std::to_string(level) + " --draw hint --seconds 20");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.json) << run.out;
    const auto& results = (*run.json)["results"];
    ASSERT_GE(results.size(), 1u) << run.out;
    EXPECT_EQ(results[0]["level"], level);
    EXPECT_EQ(results[0]["result"], "won") << run.out;
}

TEST_P(ShippedLevel, BareTapLoses) {
    int level = GetParam();
    const ScratchDir dir("tap");
    auto run =
        RunGame("--data-dir " + dir.str() + " --seed 1 --level " + std::to_string(level) + " --tap --seconds 20");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.json) << run.out;
    const auto& results = (*run.json)["results"];
    ASSERT_GE(results.size(), 1u) << run.out;
    EXPECT_EQ(results[0]["result"], "lost") << run.out;
}

// Cases are named by level number, so level 7 ends in Level7 whatever its position in the list.
INSTANTIATE_TEST_SUITE_P(AllLevels, ShippedLevel, ::testing::ValuesIn(testing_game::ShippedLevelNumbers()),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace

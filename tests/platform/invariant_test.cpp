// A broken invariant of the engine's bookkeeping stops the program at once
// with the place and what broke; a kept one costs nothing visible.
#define INK_CHECK_INVARIANTS 1
#include "platform/invariant.h"

#include <gtest/gtest.h>

#include "platform/log.h"

namespace ink {
namespace {

TEST(InvariantDeathTest, ABrokenOneNamesFileLineAndWhatThenAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Log::SetEcho(true);
            INK_INVARIANT(1 + 1 == 3, "a sum went wrong");
        },
        "Invariant broken at .*invariant_test\\.cpp:[0-9]+: a sum went wrong");
}

TEST(InvariantTest, AKeptOneEvaluatesItsConditionOnceAndGoesOn) {
    int evaluated = 0;
    LogCapture log;
    INK_INVARIANT(++evaluated == 1, "counted once");
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ink

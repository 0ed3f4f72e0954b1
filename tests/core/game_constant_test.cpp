// The store-backed totals of saved progress.
#include "core/game_constant.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/log.h"
#include "platform/store.h"

namespace game {
namespace {

TEST(GameConstantTest, TotalStarsCountsEachLevelAsZeroToThreeStarsWhateverIsStored) {
    struct Case {
        int stored;         // written to every level's best
        int perLevelCount;  // what one level adds to the total
    };
    const Case cases[] = {{3, 3}, {1, 1}, {INT_MAX, 3}, {4, 3}, {-7, 0}, {INT_MIN, 0}};
    ink::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ink::Store::OpenInMemory();
        for (int n = 1; n <= GameConstant::MAX_LEVEL; ++n) ink::Store::SetInt(GameConstant::StarKey(n), c.stored);
        EXPECT_EQ(GameConstant::TotalStars(), c.perLevelCount * GameConstant::MAX_LEVEL);
    }
    ink::Store::OpenInMemory();
    ink::Store::SetInt(GameConstant::StarKey(5), 2);
    ink::Store::SetInt(GameConstant::StarKey(6), INT_MAX);
    EXPECT_EQ(GameConstant::TotalStars(), 5);
    ink::Store::Close();
}

}  // namespace
}  // namespace game

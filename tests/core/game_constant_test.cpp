// The star gates of the 23 level groups, and the store-backed totals of
// saved progress.
#include "core/game_constant.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/log.h"
#include "platform/store.h"

namespace game {
namespace {

struct GateCase {
    int firstLevel;  // one-based, the group's first and last level
    int lastLevel;
    int stars;  // total stars that open the group
};

// Levels 1-10 are open from the start; every later group needs its own total.
constexpr GateCase kGates[] = {
    {1, 10, 0},      {11, 20, 12},    {21, 30, 30},    {31, 40, 45},    {41, 50, 60},    {51, 60, 80},
    {61, 70, 100},   {71, 80, 125},   {81, 90, 150},   {91, 100, 175},  {101, 110, 200}, {111, 120, 225},
    {121, 130, 250}, {131, 140, 275}, {141, 150, 300}, {151, 160, 325}, {161, 170, 350}, {171, 180, 375},
    {181, 190, 400}, {191, 200, 425}, {201, 210, 450}, {211, 220, 475}, {221, 230, 500},
};

TEST(StarRequire, HoldsTheTotalOfEveryGroupAndOpensItsLevelsAtExactlyThatTotal) {
    ASSERT_EQ(GameConstant::STAR_REQUIRE.size(), std::size(kGates));
    for (std::size_t g = 0; g < std::size(kGates); ++g) {
        const GateCase& c = kGates[g];
        SCOPED_TRACE(::testing::Message() << "group " << g << ", levels " << c.firstLevel << "-" << c.lastLevel);
        EXPECT_EQ(GameConstant::STAR_REQUIRE[g], c.stars);
        for (int level : {c.firstLevel, c.lastLevel}) {
            EXPECT_TRUE(GameConstant::GroupOpen(level - 1, c.stars));
            if (c.stars > 0) EXPECT_FALSE(GameConstant::GroupOpen(level - 1, c.stars - 1));
        }
    }
    // Beyond the last level the gate of the last group holds.
    EXPECT_FALSE(GameConstant::GroupOpen(GameConstant::MAX_LEVEL + 5, 499));
    EXPECT_TRUE(GameConstant::GroupOpen(GameConstant::MAX_LEVEL + 5, 500));
}

// The world map's gate: the stars of the group, and the furthest unlocked
// level at the group's first level; the first group is always open.
TEST(StarRequire, AGroupIsReachedOnceTheFurthestLevelAndTheStarsReachIt) {
    for (std::size_t g = 0; g < std::size(kGates); ++g) {
        const GateCase& c = kGates[g];
        const int group = static_cast<int>(g);
        SCOPED_TRACE(::testing::Message() << "group " << g);
        EXPECT_EQ(GameConstant::FirstLevelOf(group), c.firstLevel);
        EXPECT_EQ(GameConstant::GroupOf(c.firstLevel - 1), group);
        EXPECT_EQ(GameConstant::GroupOf(c.lastLevel - 1), group);
        const int reachedAt = c.firstLevel - 1;  // "UnlockLevel" is the zero-based index of the furthest level
        EXPECT_TRUE(GameConstant::GroupReached(group, reachedAt, c.stars));
        EXPECT_TRUE(GameConstant::GroupReached(group, GameConstant::MAX_LEVEL, GameConstant::MAX_STARS));
        if (group == 0) {
            EXPECT_TRUE(GameConstant::GroupReached(group, 0, 0));
            continue;
        }
        EXPECT_FALSE(GameConstant::GroupReached(group, reachedAt - 1, GameConstant::MAX_STARS));
        EXPECT_FALSE(GameConstant::GroupReached(group, GameConstant::MAX_LEVEL, c.stars - 1));
    }
    EXPECT_FALSE(GameConstant::GroupReached(GameConstant::GROUP_COUNT, GameConstant::MAX_LEVEL, 690));
    EXPECT_EQ(GameConstant::GroupOf(-3), 0);
    EXPECT_EQ(GameConstant::GroupOf(GameConstant::MAX_LEVEL), GameConstant::GROUP_COUNT - 1);
    EXPECT_EQ(GameConstant::MAX_STARS, 690);
    EXPECT_EQ(GameConstant::LevelAssetPath(12), "Levels/Level12");
}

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

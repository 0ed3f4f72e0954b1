/*
 * Checks the static generator behind Random: first that its raw output and state are reproducible,
 * then that the ranges, unit values and disc points built on it stay in bounds and spread evenly.
 * The generator is one shared state, so each test seeds it before drawing and does not depend on
 * the order in which tests run. Fixed seeds also make the statistical checks repeatable: a
 * tolerance is either met or missed on each run alike. Range takes inclusive ends, for ints and
 * floats.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace ink {
namespace {

TEST(RandomTest, RawOutputIsThePcg32ReferenceSequence) {
    // Published output of the PCG32 reference generator for seed 42, stream 54.
    // Matching it shows the sequence does not depend on the compiler or library.
    Random::Seed(42);
    const std::uint32_t reference[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t expected : reference) EXPECT_EQ(Random::NextU32(), expected);
}

struct Draws {
    std::vector<int> ints;
    std::vector<float> floats;
    std::uint64_t state = 0;
    bool operator==(const Draws&) const = default;
};

Draws DrawMixed(std::uint64_t seed) {
    Random::Seed(seed);
    Draws d;
    for (int i = 0; i < 200; ++i) {
        d.ints.push_back(Random::Range(-80, 79));
        d.ints.push_back(Random::Range(1, 3));
        d.floats.push_back(Random::Range(0.5f, 1.5f));
        d.floats.push_back(Random::Value());
        Vec2 p = Random::InsideUnitCircle();
        d.floats.push_back(p.x);
        d.floats.push_back(p.y);
    }
    // Read after the last draw, so two runs also differ if one consumed another number of raw
    // outputs while returning equal values.
    d.state = Random::State();
    return d;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndState) {
    Draws a = DrawMixed(12345);
    Random::Range(0, 10);  // disturb the generator in between
    Draws b = DrawMixed(12345);
    EXPECT_EQ(a, b);  // bit-for-bit: floats compared exactly
    // A neighbouring seed has to lead somewhere else, both in the values and in the final state.
    Draws c = DrawMixed(12346);
    EXPECT_NE(a.ints, c.ints);
    EXPECT_NE(a.state, c.state);
}

TEST(RandomTest, SeedRestartsTheSequence) {
    Random::Seed(7);
    std::uint64_t start = Random::State();
    std::uint32_t first = Random::NextU32();
    EXPECT_NE(Random::State(), start);
    Random::Seed(7);
    EXPECT_EQ(Random::State(), start);
    EXPECT_EQ(Random::NextU32(), first);
}

struct IntCase {
    // May be given in reverse; lo and hi below are the same ends in ascending order, both
    // inclusive.
    int a, b;  // passed as Range(a, b)
    int lo, hi;
};

TEST(RandomTest, IntRangeReachesBothEndsAndNeverLeavesThem) {
    const IntCase cases[] = {
        {0, 1, 0, 1},
        {1, 3, 1, 3},
        {-80, 79, -80, 79},
        {0, 359, 0, 359},
        {5, 5, 5, 5},
        {3, 1, 1, 3},  // reversed ends are swapped
        {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 1},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX},
    };
    Random::Seed(99);
    for (const IntCase& c : cases) {
        std::set<int> seen;
        // Enough draws for the widest case: with 360 values, the chance that a given one is missed
        // is (359/360)^20000, about e^-56.
        for (int i = 0; i < 20000; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // The count is computed in int, so a case must span fewer than 2^31 values. For -80..79 it
        // is 79 + 80 + 1 = 160.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << c.a << ".." << c.b;
        EXPECT_TRUE(seen.count(c.lo) && seen.count(c.hi)) << c.a << ".." << c.b;
    }
}

TEST(RandomTest, FullIntRangeCoversBothSigns) {
    Random::Seed(3);
    int negative = 0, positive = 0;
    // The span is 2^32 values, one more than a 32-bit unsigned can hold. Zero counts as positive.
    // About 500 of each sign are expected with a standard deviation near 16, so 400 leaves ample
    // room.
    for (int i = 0; i < 1000; ++i) (Random::Range(INT_MIN, INT_MAX) < 0 ? negative : positive)++;
    EXPECT_GT(negative, 400);
    EXPECT_GT(positive, 400);
}

TEST(RandomTest, IntRangeIsUniform) {
    Random::Seed(2024);
    int counts[3] = {};
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) counts[Random::Range(1, 3) - 1]++;
    for (int c : counts) EXPECT_NEAR(c, kDraws / 3, 500);  // ~6 standard deviations
}

TEST(RandomTest, IntRangeHasNoModuloBias) {
    // 3 * 2^30 outcomes: a plain "r % span" would give the lowest 2^30 of them
    // half of all draws instead of a third.
    Random::Seed(11);
    const int lo = INT_MIN;
    // 3 * 2^30 does not fit in an int, hence the 64-bit arithmetic; the result, 1073741823, does
    // fit.
    const int hi = static_cast<int>(INT_MIN + 3LL * (1 << 30) - 1);
    const int firstThirdEnd = INT_MIN + (1 << 30);
    int low = 0;
    constexpr int kDraws = 30000;
    for (int i = 0; i < kDraws; ++i) {
        int v = Random::Range(lo, hi);
        ASSERT_LE(v, hi);
        if (v < firstThirdEnd) ++low;
    }
    EXPECT_NEAR(static_cast<double>(low) / kDraws, 1.0 / 3.0, 0.02);
}

struct FloatCase {
    float a, b;
    float lo, hi;
};

TEST(RandomTest, FloatRangeStaysInTheClosedIntervalAndSpansIt) {
    const FloatCase cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f},
        {0.5f, 1.5f, 0.5f, 1.5f},
        {-2.5f, 7.0f, -2.5f, 7.0f},
        {3.0f, -1.0f, -1.0f, 3.0f},
        {-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX},
    };
    Random::Seed(5);
    for (const FloatCase& c : cases) {
        // Start at the opposite ends so that the first draw replaces both.
        float minSeen = c.hi, maxSeen = c.lo;
        double sum = 0;
        constexpr int kDraws = 20000;
        for (int i = 0; i < kDraws; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            minSeen = std::min(minSeen, v);
            maxSeen = std::max(maxSeen, v);
            sum += v;
        }
        // Widened to double because FLT_MAX - (-FLT_MAX) overflows a float to infinity.
        const double width = static_cast<double>(c.hi) - c.lo;
        EXPECT_LT(minSeen - static_cast<double>(c.lo), width * 0.001) << c.a << ".." << c.b;
        EXPECT_LT(static_cast<double>(c.hi) - maxSeen, width * 0.001) << c.a << ".." << c.b;
        // The mean of 20000 uniform draws has a standard deviation of about 0.002 widths, so 0.02
        // is roughly ten of them.
        EXPECT_NEAR(sum / kDraws, (static_cast<double>(c.lo) + c.hi) / 2, width * 0.02) << c.a << ".." << c.b;
    }
}

TEST(RandomTest, FloatRangeWithEqualEndsReturnsThatValue) {
    Random::Seed(1);
    // 2.25 has an exact binary form, so exact equality is the right comparison.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(2.25f, 2.25f), 2.25f);
}

TEST(RandomTest, ValueCoversZeroToOneFinely) {
    Random::Seed(8);
    constexpr int kDraws = 20000;
    std::set<float> distinct;
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        distinct.insert(v);
        sum += v;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    // With 2^24 steps about a dozen draws repeat; a 16-bit mapping would repeat thousands.
    EXPECT_GT(distinct.size(), static_cast<size_t>(kDraws - 100));
}

TEST(RandomTest, InsideUnitCircleIsUniformOverTheDisc) {
    Random::Seed(77);
    constexpr int kDraws = 100000;
    double sx = 0, sy = 0;
    int innerHalfRadius = 0;
    int quadrant[4] = {};
    for (int i = 0; i < kDraws; ++i) {
        Vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.LengthSquared(), 1.0f) << p.x << "," << p.y;
        sx += p.x;
        sy += p.y;
        if (p.LengthSquared() < 0.25f) ++innerHalfRadius;
        // Bit 0 is set for negative x and bit 1 for negative y: (-0.3, 0.2) counts in quadrant 1,
        // (-0.3, -0.2) in quadrant 3.
        quadrant[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)]++;
    }
    EXPECT_NEAR(sx / kDraws, 0.0, 0.01);
    EXPECT_NEAR(sy / kDraws, 0.0, 0.01);
    // Uniform over area: a quarter of the points lie within radius 0.5
    // (a uniform radius would put half of them there).
    EXPECT_NEAR(static_cast<double>(innerHalfRadius) / kDraws, 0.25, 0.01);
    for (int q : quadrant) EXPECT_NEAR(static_cast<double>(q) / kDraws, 0.25, 0.01);
}

}  // namespace
}  // namespace ink

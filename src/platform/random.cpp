#include "platform/random.h"

#include <algorithm>

namespace ink {
namespace Random {
namespace {

// PCG32 increment for stream 54 ((54 << 1) | 1); any odd number works.
constexpr std::uint64_t kIncrement = 109u;
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;

constexpr std::uint64_t Step(std::uint64_t state) { return state * kMultiplier + kIncrement; }

constexpr std::uint64_t SeededState(std::uint64_t seed) { return Step(Step(0) + seed); }

std::uint64_t g_state = SeededState(0);

}  // namespace

void Seed(std::uint64_t seed) { g_state = SeededState(seed); }

std::uint32_t NextU32() {
    std::uint64_t old = g_state;
    g_state = Step(old);
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Range(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // Number of outcomes; 2^32 (the full int range) wraps to 0.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxInclusive) - minInclusive + 1);
    if (span == 0) return static_cast<int>(static_cast<std::int64_t>(NextU32()) + INT32_MIN);
    // Reject the lowest (2^32 mod span) outputs so every outcome is equally likely.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t r = NextU32();
    while (r < threshold) r = NextU32();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
}

float Value() {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 reaches 1.0 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Range(float min, float max) {
    const float t = Value();
    // Double precision keeps wide intervals (e.g. -FLT_MAX..FLT_MAX) finite.
    const double v = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    const float lo = std::min(min, max), hi = std::max(min, max);
    return std::clamp(static_cast<float>(v), lo, hi);
}

Vec2 InsideUnitCircle() {
    for (;;) {
        Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.LengthSquared() <= 1.0f) return p;
    }
}

std::uint64_t State() { return g_state; }

}  // namespace Random
}  // namespace ink

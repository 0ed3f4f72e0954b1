// The game's single random source. Every draw in the game goes through here so
// that a seed replays a session exactly: the generator is PCG32 (XSH RR, 64-bit
// state, stream 54) and the mappings to ranges are our own integer and float
// arithmetic, so a seed gives the same sequence, bit for bit, on every platform
// and standard library.
//
// Main thread only (the game draws only from the main thread).
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace ink {
namespace Random {

// Restarts the sequence. The process starts as if Seed(0) had been called.
void Seed(std::uint64_t seed);

// The next raw 32-bit output of the generator.
std::uint32_t NextU32();

// Uniform whole number with both ends inclusive, e.g. Range(0, 359); the ends
// are swapped when max < min. Exact: no modulo bias.
int Range(int minInclusive, int maxInclusive);

// Uniform over the closed interval [min, max] (either order); both ends can be
// drawn. Equal ends return that value.
float Range(float min, float max);

// Uniform over [0, 1], both ends included, in steps of 1 / (2^24 - 1).
float Value();

// Uniform point inside the unit disc (length <= 1), by rejection sampling.
Vec2 InsideUnitCircle();

// The generator's internal state, for determinism checks.
std::uint64_t State();

}  // namespace Random
}  // namespace ink

// How far the game's world reaches: the bound every outside value (assets,
// hint drawings, timelines) is held to before physics or drawing sees it.
#pragma once

#include "platform/math.h"

namespace ink {

// The largest coordinate, size or radius, in world units, that the world may
// hold: a level is a few tens of units across, and Box2D's tolerances (a
// linear slop of 0.005) stop holding far beyond this.
constexpr float kMaxWorldExtent = 1.0e4f;

// A finite number no farther than kMaxWorldExtent from 0 (NaN is outside).
inline bool WithinWorld(float v) { return v >= -kMaxWorldExtent && v <= kMaxWorldExtent; }
inline bool WithinWorld(Vec2 p) { return WithinWorld(p.x) && WithinWorld(p.y); }

}  // namespace ink

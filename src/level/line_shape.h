// The collision shape of a committed line when its exact strip would cost too
// much: a line that folds over itself (a scribble on one spot) lays dozens of
// strip pieces over each other, and every piece whose box overlaps another
// makes a pair that the physics broad phase checks at every step, so the cost
// grows with the square of the pieces. Such a line, or one longer than
// kMaxExactPoints, collides as the area it covers instead: the centre line's
// coverage (each segment widened by the line's half width) on a square grid,
// merged into at most kMaxPieces rectangles that only touch each other. The
// drawn line and its outline stay exact; only what the body collides with is
// simplified. Clean lines of up to kMaxExactPoints keep their exact strip.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/math.h"
#include "platform/physics/decompose.h"
#include "platform/world_limits.h"

namespace game::line_shape {

// A clean line this long (centre points) still collides as its exact strip.
constexpr std::size_t kMaxExactPoints = 2000;
// The most pieces a simplified shape has: about what a clean line of
// kMaxExactPoints costs the broad phase.
constexpr std::size_t kMaxPieces = 2000;
// Strip pieces whose boxes overlap, beyond a piece's own neighbours along the
// line, before a line counts as folded over itself: a line crossing itself a
// few dozen times is still clean.
constexpr std::size_t kMaxFoldPairs = 8000;

// Whether the strip of centre points `q` (sides as built by line_outline)
// is too costly to collide with as it is.
bool NeedsSimplifiedShape(const std::vector<ink::Vec2>& q, float halfWidth);

// The covered area of the centre line `q` widened by `halfWidth`, as at most
// kMaxPieces axis-aligned rectangles (counter-clockwise pieces) in the same
// space as `q`. Empty when there is nothing to cover.
std::vector<ink::ConvexPiece> CoverageShape(const std::vector<ink::Vec2>& q, float halfWidth);

}  // namespace game::line_shape

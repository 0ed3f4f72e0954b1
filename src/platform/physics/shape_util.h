// Shape helpers shared by the colliders: convex polygons checked the way
// Box2D's b2PolygonShape::Set needs them (it aborts on a degenerate one).
#pragma once

#include <box2d/box2d.h>

#include "platform/math.h"
#include "platform/physics/collider2d.h"

namespace ink {

constexpr float kMinShapeRadius = 1.0e-5f;
constexpr float kMinEdgeLength = b2_linearSlop;               // shorter edge segments are merged
constexpr float kPolygonWeld = 0.5f * b2_linearSlop * 1.05f;  // a little over Box2D's weld distance
constexpr float kMinPolygonArea = 1.0e-6f;

// Maps the points (collider local space) through the frame and makes a convex
// polygon of them: their hull when they are not already strictly convex.
// False when nothing usable is left (fewer than 3 separate points, no area),
// or for more than 8 points.
bool MakePolygon(const Vec2* points, int count, const ShapeFrame& frame, b2PolygonShape* out);

// Writes the strictly convex counter-clockwise hull of the points (welded at
// kPolygonWeld) into `out` (room for `count`); returns its size, 0 when it has
// no area.
int ConvexHull(const b2Vec2* points, int count, b2Vec2* out);

}  // namespace ink

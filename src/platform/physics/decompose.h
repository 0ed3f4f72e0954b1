// Cuts a closed outline into convex pieces that Box2D's polygon shape accepts.
//
// The outline of a drawn stroke is the hard case: at every tight turn its inner side folds over itself, so
// the path is not a simple polygon. Three strategies, chosen per path:
//
//  * Strip: an even path of 2n points whose point k faces point 2n-1-k (a stroke outline) is cut into the
//    quads between consecutive facing pairs; each quad becomes the convex hull of its corners. Every edge of
//    the path belongs to one quad, so the union always covers the outline; at a fold the quad is a bow-tie
//    and its hull overlaps its neighbours a little. O(n), and piece i depends only on pairs i and i+1.
//  * Ear clipping: a simple polygon is triangulated (grid-accelerated ear clipping) and the triangles are
//    merged into convex pieces of at most 8 vertices (Hertel-Mehlhorn). The pieces tile the polygon exactly.
//  * Loops: any other self-intersecting path is cut at its crossings and touches into loops (each crossing
//    point is inserted into both edges, and the path is split where a point repeats); every loop is filled
//    by ear clipping, so the pieces together cover everything the path encloses, and overlap where loops
//    nest. With more than 8n crossings (garbage), or a loop still not simple after rounding, tolerant ear
//    clipping: when no valid ear exists the most convex corner is clipped anyway, so the triangles still
//    cover every edge of the path.
//
// Choice for a path. A path "looks like a stroke" when it is paired and its rungs (facing pairs) have similar
// lengths (longest <= kStrokeWidthRatio * shortest + kMinPieceThickness).
//  1. Looks like a stroke and every quad is convex with one orientation: the strip. The quads then tile the
//     polygon exactly (they add up to its winding number), so this agrees with ear clipping on a simple one.
//  2. The cleaned path is simple: ear clipping.
//  3. Looks like a stroke (it folds or crosses itself): the strip.
//  4. All points on one line: one box over its extent. Otherwise loops.
//
// Every returned piece is counter-clockwise, strictly convex, has 3 to 8 vertices at least kWeldDistance
// apart and positive area, so b2PolygonShape::Set keeps exactly these vertices. A piece narrower than
// kWeldDistance (which Box2D would weld into a line) that still has length is replaced by a box of
// kMinPieceThickness around it; a piece with no length (all corners within kWeldDistance) is dropped and
// counted. Nothing here throws.
//
// Known limit: a strip merges a pair into its neighbour when both sides moved less than kWeldDistance, and
// piece i only sees pairs i and i+1, so a stroke sampled finer than kWeldDistance loses its pieces (only when
// all are lost does it get one box over everything). Sample strokes more coarsely than that.
#pragma once

#include <array>
#include <vector>

#include "platform/math.h"

namespace ink {

constexpr int kMaxPieceVertices = 8;         // b2_maxPolygonVertices
constexpr float kWeldDistance = 0.0025f;     // world units, = 0.5 * b2_linearSlop: Box2D welds closer points
constexpr float kMinPieceThickness = 0.01f;  // slivers are widened to this (= 2 * b2_linearSlop)
constexpr float kMaxCoordinate = 1.0e8f;     // points farther out (or not finite) are ignored
constexpr float kStrokeWidthRatio = 1.5f;    // longest / shortest rung of a path taken as a stroke

struct ConvexPiece {
    std::array<Vec2, kMaxPieceVertices> v{};  // counter-clockwise, strictly convex
    int count = 0;                            // 3..8
};

struct DecomposeStats {
    int pieces = 0;             // pieces returned
    int skippedDegenerate = 0;  // pieces with no length (or beyond float precision), dropped
    bool usedStrip = false;     // the path was cut as a stroke strip
};

// Any closed path, first point not repeated at the end. See the top of this file for the strategy.
// Cleaning (for ear clipping): points not finite or beyond kMaxCoordinate are dropped, then points closer
// than kWeldDistance to the previous kept point, then points on a straight run (a fold back along the
// same line is kept: it is an edge with length). The strip works on the raw pairs instead, since dropping
// single points would break the pairing; there a pair within kWeldDistance of the previous pair on both
// sides is merged into it.
// A path that cleans to two points (a segment) gives one box of kMinPieceThickness around it.
std::vector<ConvexPiece> DecomposePath(const std::vector<Vec2>& path, DecomposeStats* stats = nullptr);

// The strip of a stroke given by its two sides: plusSide[i] and minusSide[i] face each other at centre point
// i. Piece i (when there is one) is StripPiece(plus[i], minus[i], plus[i+1], minus[i+1]), in order; when
// no quad gives a piece (a single pair, or a stroke that never moved more than a weld), one box of
// kMinPieceThickness along the longest extent of all the corners. Identical to
// DecomposePath on [minus[n-1] .. minus[0], plus[0] .. plus[n-1]] whenever that path looks like a stroke
// (all points usable), except for a simple outline with a concave quad, which DecomposePath ear-clips
// (exact area) instead.
// Sides of different lengths: the extra points are ignored.
std::vector<ConvexPiece> DecomposeStrip(const std::vector<Vec2>& plusSide, const std::vector<Vec2>& minusSide,
                                        DecomposeStats* stats = nullptr);

// One quad of a strip: the convex hull of the four corners (a sliver becomes a kMinPieceThickness box).
// *ok is false (and the piece empty) when the pairs are merged (each side moved less than kWeldDistance, a
// repeated centre point), when all corners lie within kWeldDistance, or when a corner is not usable.
ConvexPiece StripPiece(Vec2 plusA, Vec2 minusA, Vec2 plusB, Vec2 minusB, bool* ok);

// True when the closed path has at least 3 points, all usable, and no two edges meet except consecutive
// edges at their shared point. Touching counts as meeting, so a repeated point, a vertex on another edge or an
// edge folding back along its predecessor all make the path not simple. Each edge is first tested against
// its next few neighbours (where a stroke folds: found without more work), then edges are bucketed in a
// uniform grid (cells about twice the mean edge, at most 8n of them) and only edges sharing a cell are
// tested: O(n) for paths whose edges are short against their extent, O(n^2) only when most edges are long
// and crowd into the same cells.
bool IsSimplePolygon(const std::vector<Vec2>& path);

// Signed area (shoelace), counter-clockwise positive. Fewer than 3 points: 0.
float PolygonArea(const std::vector<Vec2>& path);

}  // namespace ink

/*
 * Checks that stroke outlines and polygons are cut into convex pieces that Box2D accepts and that
 * cover the right region. Small builders make centre lines; StrokeSides turns a centre line into
 * two facing sides, and StrokePath joins these into one closed path for DecomposePath, while the
 * same sides go to DecomposeStrip for comparison. The resulting pieces pass through shared
 * checkers for acceptance, area, coverage and reach. Point-in-region and simplicity answers come
 * from separate geometry written here, so the code under test does not confirm itself. Random
 * inputs use fixed seeds, and no test depends on state left by another.
 */
#include "platform/physics/decompose.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ink {
namespace {

// ---------------------------------------------------------------------------------------------------------
// Building strokes

struct Sides {
    // Parallel arrays: plus[i] and minus[i] are the two ends of the rung across centre point i, so
    // both must keep the same length and order.
    std::vector<Vec2> plus, minus;
};

// Chooses what the rung at a corner is perpendicular to. Where a path going along +x turns to +y,
// kAveraged takes the 45 degree direction between the two and kOutgoing takes +y.
enum class Normals {
    kAveraged,  // perpendicular to the mean of the incoming and outgoing directions (no folds until ~180 deg)
    kOutgoing,  // perpendicular to the outgoing segment: the inner side folds at every tight turn
};

// Unit direction of travel at point i, found by looking both ways for a neighbour that is far
// enough away. The fallbacks run in order: the mean (averaged mode only), the outgoing direction,
// the incoming one, then +x, so the caller gets a usable direction even for a stroke whose points
// all coincide.
Vec2 DirectionAt(const std::vector<Vec2>& c, size_t i, Normals mode) {
    auto dirTo = [&](size_t from, int step) -> Vec2 {
        // The index is signed on purpose: stepping back from point 0 must reach -1 and end the
        // loop, where a size_t would wrap round to a huge value. The subtraction swaps with the
        // step so that both directions point along the travel, not away from the point.
        for (long j = long(from) + step; j >= 0 && j < long(c.size()); j += step) {
            Vec2 d = (step > 0 ? c[j] - c[from] : c[from] - c[j]);
            if (d.Length() > 0.01f) return d.Normalized();  // skip near repeats
        }
        // A zero vector means that no point on this side is more than 0.01 away, as at either end
        // of the stroke. The code below tests the length before it uses the result.
        return {};
    };
    Vec2 out = dirTo(i, 1), in = dirTo(i, -1);
    if (mode == Normals::kAveraged) {
        Vec2 mean = in + out;
        // The sum of two unit vectors has length 2 cos(turn / 2): 1.41 for a 90 degree turn, but 0
        // for an exact reversal, where normalizing would give noise. In that case the outgoing
        // direction is used instead. At a stroke end one of the two is zero, so the mean is simply
        // the other.
        if (mean.Length() > 1e-3f) return mean.Normalized();
    }
    if (out.LengthSquared() > 0.0f) return out;
    return in.LengthSquared() > 0.0f ? in : Vec2{1.0f, 0.0f};
}

// Puts a rung of length w across each centre point, with plus on the left of the travel and minus
// on the right. For a centre line from (0, 0) to (2, 0) and w = 0.2, the first rung runs from
// minus (0, -0.1) to plus (0, 0.1). Corners are not mitred: with averaged normals the width
// measured square to a segment shrinks at a turn.
Sides StrokeSides(const std::vector<Vec2>& centre, float w, Normals mode = Normals::kAveraged) {
    Sides s;
    for (size_t i = 0; i < centre.size(); ++i) {
        Vec2 t = DirectionAt(centre, i, mode);
        Vec2 d = Vec2{-t.y, t.x} * (0.5f * w);
        s.plus.push_back(centre[i] + d);
        s.minus.push_back(centre[i] - d);
    }
    return s;
}

// [minus[n-1] .. minus[0], plus[0] .. plus[n-1]]: point k faces point 2n-1-k.
std::vector<Vec2> StrokePath(const Sides& s) {
    // For three centre points the path is m2 m1 m0 p0 p1 p2, so point 0 (m2) faces point 5 (p2).
    // It runs back along the right side and forward along the left, which makes a straight
    // stroke's outline clockwise and its signed area negative; the tests therefore take the
    // absolute value of PolygonArea.
    std::vector<Vec2> path(s.minus.rbegin(), s.minus.rend());
    path.insert(path.end(), s.plus.begin(), s.plus.end());
    return path;
}

// The segments point alternately at +turnDeg/2 and -turnDeg/2, so each inner corner turns by the
// full turnDeg while the line as a whole advances along +x. With turnDeg = 0 it is a straight line
// of count points.
std::vector<Vec2> ZigZag(int count, float spacing, float turnDeg) {
    std::vector<Vec2> c{{0.0f, 0.0f}};
    float half = 0.5f * turnDeg * kDegToRad;
    for (int i = 1; i < count; ++i) {
        float a = (i % 2) ? half : -half;
        c.push_back(c.back() + Vec2{std::cos(a), std::sin(a)} * spacing);
    }
    return c;
}

// ---------------------------------------------------------------------------------------------------------
// Checking pieces

double PieceArea(const ConvexPiece& p) {
    // Shoelace sum, positive for counter-clockwise corners. The products are taken in double so
    // that small pieces far from the origin do not lose their area to float rounding.
    double a = 0.0;
    for (int i = 0; i < p.count; ++i) {
        Vec2 u = p.v[i], v = p.v[(i + 1) % p.count];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return 0.5 * a;
}

// Overlapping pieces are counted once each. A total equal to the outline's area therefore rules
// out overlap as well as gaps, provided the pieces stay inside the outline.
double TotalArea(const std::vector<ConvexPiece>& pieces) {
    double a = 0.0;
    for (const ConvexPiece& p : pieces) a += PieceArea(p);
    return a;
}

// First checks, independently of the code under test, what b2PolygonShape::Set needs (Box2D asserts on a
// degenerate polygon, and without asserts silently makes a 1x1 box), then hands the piece to the real Set:
// it must keep exactly our vertices and give a positive area.
bool AcceptedByBox2D(const ConvexPiece& p, std::string* why) {
    // This test has to come first: the later ones index p.v by count and copy into an array of
    // b2_maxPolygonVertices. Each failing return uses the comma operator, which stores the reason
    // in *why and then returns false.
    if (p.count < 3 || p.count > b2_maxPolygonVertices) return *why = "count " + std::to_string(p.count), false;
    for (int i = 0; i < p.count; ++i)
        if (!std::isfinite(p.v[i].x) || !std::isfinite(p.v[i].y)) return *why = "not finite", false;
    // b2PolygonShape::Set merges vertices closer than half of b2_linearSlop. It compares a vertex
    // with every one it has kept, not just with its neighbours, so all pairs are tested here.
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < p.count; ++i)
        for (int j = i + 1; j < p.count; ++j) {
            b2Vec2 a(p.v[i].x, p.v[i].y), b(p.v[j].x, p.v[j].y);
            if (b2DistanceSquared(a, b) < weld * weld) return *why = "corners closer than the weld", false;
        }
    for (int i = 0; i < p.count; ++i) {
        Vec2 a = p.v[(i + p.count - 1) % p.count], b = p.v[i], c = p.v[(i + 1) % p.count];
        // The comparison is strict because Box2D's hull drops a corner lying on a straight edge,
        // which would change the vertex count. It also rejects clockwise pieces, where the cross
        // products are negative.
        if (Cross(b - a, c - b) <= 0.0f) return *why = "corner " + std::to_string(i) + " not strictly convex", false;
    }
    // Written as a negated "greater than" so that a NaN area is rejected too; a plain "less or
    // equal" would let it pass.
    if (!(PieceArea(p) > 4.0 * b2_epsilon)) return *why = "area too small", false;

    b2Vec2 pts[b2_maxPolygonVertices];
    for (int i = 0; i < p.count; ++i) pts[i].Set(p.v[i].x, p.v[i].y);
    b2PolygonShape shape;
    shape.Set(pts, p.count);
    if (shape.m_count != p.count) return *why = "Box2D kept " + std::to_string(shape.m_count) + " vertices", false;
    // Set starts the hull at a vertex of its own choosing, so vertices are looked up in any
    // position, not by index. The coordinates must match exactly because Set copies them
    // unchanged. The count alone is not enough: the fallback box has four vertices, just like an
    // ordinary quad.
    for (int i = 0; i < p.count; ++i) {
        bool found = false;
        for (int j = 0; j < shape.m_count; ++j)
            found |= shape.m_vertices[j].x == p.v[i].x && shape.m_vertices[j].y == p.v[i].y;
        if (!found) return *why = "Box2D changed a vertex (a fallback box?)", false;
    }
    b2MassData md;
    // With density 1 the mass equals the area as Box2D computes it from its own vertices.
    shape.ComputeMass(&md, 1.0f);
    if (!(md.mass > 0.0f) || !std::isfinite(md.mass)) return *why = "Box2D area not positive", false;
    return true;
}

// Failures are non-fatal and stop after five bad pieces, so one broken cut does not flood the log.
// The calling test keeps running; one that wants to stop has to ask HasFailure itself.
void ExpectAllAccepted(const std::vector<ConvexPiece>& pieces, const std::string& where) {
    int bad = 0;
    for (size_t i = 0; i < pieces.size() && bad < 5; ++i) {
        std::string why;
        if (!AcceptedByBox2D(pieces[i], &why)) {
            ++bad;
            ADD_FAILURE() << where << ": piece " << i << ": " << why;
        }
    }
}

double DistToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float l2 = ab.LengthSquared();
    // The clamp keeps the nearest point on the segment: for p = (3, 1) and the segment from (0, 0)
    // to (2, 0), t is 6/4, cut to 1, and the distance is measured from (2, 0). A segment of zero
    // length is treated as the point a, which avoids dividing by zero.
    float t = l2 > 0.0f ? std::clamp(Dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    return Distance(p, a + ab * t);
}

// 0 inside (or on) the piece, else the distance to it.
double DistToPiece(const ConvexPiece& piece, Vec2 p) {
    // The point is inside when it is not to the right of any edge. This holds only for a convex,
    // counter-clockwise piece that has corners, which is what AcceptedByBox2D demands. Points on
    // an edge give a cross product of 0 and count as inside.
    bool inside = true;
    for (int i = 0; i < piece.count; ++i)
        if (Cross(piece.v[(i + 1) % piece.count] - piece.v[i], p - piece.v[i]) < 0.0f) inside = false;
    if (inside) return 0.0;
    double d = std::numeric_limits<double>::infinity();
    for (int i = 0; i < piece.count; ++i) d = std::min(d, DistToSegment(p, piece.v[i], piece.v[(i + 1) % piece.count]));
    return d;
}

// Distance queries against a set of pieces, made faster by one bounding box per piece. It keeps a
// reference to the vector, not a copy, so the pieces must outlive the index and stay unchanged,
// and boxes[i] must go on matching pieces[i].
struct PieceIndex {
    explicit PieceIndex(const std::vector<ConvexPiece>& ps) : pieces(ps) {
        for (const ConvexPiece& p : ps) {
            Rect r{p.v[0].x, p.v[0].y, 0.0f, 0.0f};
            float x1 = r.x, y1 = r.y;
            for (int i = 1; i < p.count; ++i) {
                r.x = std::min(r.x, p.v[i].x), r.y = std::min(r.y, p.v[i].y);
                x1 = std::max(x1, p.v[i].x), y1 = std::max(y1, p.v[i].y);
            }
            r.w = x1 - r.x, r.h = y1 - r.y;
            boxes.push_back(r);
        }
    }
    // Distance from p to the nearest piece, or infinity when there are none. The search ends at
    // the first piece within give, so a result at or below give only says "close enough" and need
    // not be the minimum; a result above give is the true minimum.
    double Dist(Vec2 p, double give = 0.0) const {
        double best = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Rect& r = boxes[i];
            double dx = std::max({double(r.x) - p.x, double(p.x) - (r.x + r.w), 0.0});
            double dy = std::max({double(r.y) - p.y, double(p.y) - (r.y + r.h), 0.0});
            // The larger axis gap to the box is never more than the real distance to the piece, so
            // skipping is exact. With gaps of 0.3 and 0.4 the piece is at least 0.4 away and
            // cannot improve on a best of 0.35.
            if (std::max(dx, dy) > std::max(best, give)) continue;
            best = std::min(best, DistToPiece(pieces[i], p));
            if (best <= give) return best;
        }
        return best;
    }
    // A point on an edge shared by two pieces is counted in both, so callers must leave out
    // samples close to piece edges before they expect a count of exactly one.
    int CountContaining(Vec2 p) const {
        int n = 0;
        for (const ConvexPiece& piece : pieces) n += DistToPiece(piece, p) == 0.0;
        return n;
    }
    const std::vector<ConvexPiece>& pieces;
    std::vector<Rect> boxes;
};

// Every edge of the closed path (its ends and three inner points) lies within tol of a piece.
void ExpectEdgesCovered(const std::vector<Vec2>& path, const std::vector<ConvexPiece>& pieces, double tol,
                        const std::string& where) {
    // The end at t = 1 is not sampled because it is the next edge's t = 0, and the modulo brings
    // in the closing edge from the last point to the first. An edge is reported once at most, and
    // the check stops after five bad edges.
    PieceIndex index(pieces);
    int bad = 0;
    for (size_t i = 0; i < path.size() && bad < 5; ++i) {
        Vec2 a = path[i], b = path[(i + 1) % path.size()];
        for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
            Vec2 p = Lerp(a, b, t);
            double d = index.Dist(p, tol);
            if (d > tol) {
                ++bad;
                ADD_FAILURE() << where << ": edge " << i << " at t=" << t << " (" << p.x << ", " << p.y << ") is " << d
                              << " away from every piece";
                break;
            }
        }
    }
}

// Compares piece by piece and corner by corner with no tolerance added here. The same cut listed
// in another order, or a piece starting at another corner, counts as different, so the tests using
// this also pin down the output order.
bool SamePieces(const std::vector<ConvexPiece>& a, const std::vector<ConvexPiece>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].count != b[i].count) return false;
        for (int k = 0; k < a[i].count; ++k)
            if (!(a[i].v[k] == b[i].v[k])) return false;
    }
    return true;
}

// The line is open: no segment joins the last point to the first. A single point is handled apart
// because it has no segment, and an empty line gives infinity.
double DistToPolyline(Vec2 p, const std::vector<Vec2>& line) {
    double d = std::numeric_limits<double>::infinity();
    if (line.size() == 1) return Distance(p, line[0]);
    for (size_t i = 0; i + 1 < line.size(); ++i) d = std::min(d, DistToSegment(p, line[i], line[i + 1]));
    return d;
}

// The checks every stroke must pass: Box2D takes every piece, the centre line and every outline edge are
// covered, no piece reaches farther than half the width from the centre line (a strip piece is the hull of
// four corners at half the width from a centre segment, so its every point is), and the general entry gives
// exactly what the strip entry gives.
void CheckStroke(const std::vector<Vec2>& centre, float w, Normals mode, const std::string& where) {
    Sides s = StrokeSides(centre, w, mode);
    std::vector<Vec2> path = StrokePath(s);
    DecomposeStats stats;
    std::vector<ConvexPiece> pieces = DecomposePath(path, &stats);
    // A fatal assertion leaves only this function, so the calling test still goes on to its next
    // case. Without it an empty result would set off the coverage checks below as well.
    ASSERT_FALSE(pieces.empty()) << where;
    EXPECT_EQ(stats.pieces, int(pieces.size())) << where;
    EXPECT_TRUE(stats.usedStrip) << where;
    EXPECT_EQ(stats.skippedDegenerate, 0) << where;
    ExpectAllAccepted(pieces, where);

    PieceIndex index(pieces);
    for (size_t i = 0; i < centre.size(); ++i) {
        double d = index.Dist(centre[i], 1e-4);
        if (d > 1e-4) {
            ADD_FAILURE() << where << ": centre point " << i << " is " << d << " away from every piece";
            break;
        }
    }
    ExpectEdgesCovered(path, pieces, 1e-4, where);

    // For w = 0.2 this is 0.1 plus half the minimum thickness, which makes room for pieces that
    // had to be widened, plus a small rounding margin.
    const double reach = 0.5 * w + 0.5 * kMinPieceThickness + 1e-4;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ConvexPiece& p = pieces[i];
        // The average of the corners lies inside a convex piece, and so do the points halfway from
        // it to each corner. These inner samples are what is measured against the centre line,
        // which catches a piece that spans across a bend.
        Vec2 mid{};
        for (int k = 0; k < p.count; ++k) mid += p.v[k] * (1.0f / p.count);
        double d = DistToPolyline(mid, centre);
        for (int k = 0; k < p.count; ++k) d = std::max(d, DistToPolyline(Lerp(mid, p.v[k], 0.5f), centre));
        if (d > reach) {
            ADD_FAILURE() << where << ": piece " << i << " reaches " << d << " from the centre line";
            break;
        }
    }
    // DecomposePath sees only the joined path and has to recover the facing pairs. Exact equality
    // with the strip cut shows that it found the same pairs in the same order.
    EXPECT_TRUE(SamePieces(pieces, DecomposeStrip(s.plus, s.minus))) << where;
}

// ---------------------------------------------------------------------------------------------------------
// Strokes

struct RectCase {
    const char* name;
    std::vector<Vec2> centre;
    float w;
    size_t pieces;
};

// The piece counts also say that collinear centre points are kept: three points give two quads,
// even on a straight line.
TEST(DecomposeTest, StraightStrokeCoversExactlyItsRectangle) {
    const Vec2 dir = Rotate({1.0f, 0.0f}, 30.0f);
    const std::vector<RectCase> cases = {
        {"three points", {{0, 0}, {1, 0}, {2, 0}}, 0.2f, 2},
        {"three points, uneven", {{0, 0}, {0.3f, 0}, {2, 0}}, 0.5f, 2},
        {"two points: one quad", {{-1, 2}, {1, 2}}, 0.2f, 1},
        {"rotated", {Vec2{3, 1}, Vec2{3, 1} + dir * 0.7f, Vec2{3, 1} + dir * 2.0f}, 0.3f, 2},
        {"far from the origin", {{1000, -500}, {1001, -500}, {1002, -500}}, 0.2f, 2},
    };
    for (const RectCase& c : cases) {
        Sides s = StrokeSides(c.centre, c.w);
        std::vector<Vec2> path = StrokePath(s);
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(path, &stats);
        ExpectAllAccepted(pieces, c.name);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        const double length = Distance(c.centre.front(), c.centre.back());
        // Near 1000 neighbouring floats are about 6e-5 apart, so the sides of the far stroke
        // cannot be placed more exactly than that. The absolute 1e-4 allows for this, the relative
        // part for the larger shapes.
        EXPECT_NEAR(TotalArea(pieces), length * c.w, 2e-4 * length * c.w + 1e-4) << c.name;
        EXPECT_NEAR(std::fabs(PolygonArea(path)), length * c.w, 2e-4 * length * c.w + 1e-4) << c.name;
        // No corner outside the rectangle.
        Vec2 u = (c.centre.back() - c.centre.front()).Normalized();
        for (const ConvexPiece& p : pieces)
            for (int k = 0; k < p.count; ++k) {
                // The corner is measured in the stroke's own axes: the dot product with u is the
                // distance along it, from 0 to length, and the cross product is the distance
                // sideways, at most half the width.
                Vec2 d = p.v[k] - c.centre.front();
                EXPECT_GE(Dot(d, u), -1e-3) << c.name;
                EXPECT_LE(Dot(d, u), length + 1e-3) << c.name;
                EXPECT_LE(std::fabs(Cross(u, d)), 0.5 * c.w + 1e-3) << c.name;
            }
        EXPECT_TRUE(SamePieces(pieces, DecomposeStrip(s.plus, s.minus))) << c.name;
    }
}

struct ZigZagCase {
    float turnDeg;
    Normals mode;
};

TEST(DecomposeTest, ZigZagStrokeOfAThousandPointsStaysWhole) {
    const std::vector<ZigZagCase> cases = {
        {90.0f, Normals::kAveraged},  {160.0f, Normals::kAveraged}, {90.0f, Normals::kOutgoing},
        {120.0f, Normals::kOutgoing}, {150.0f, Normals::kOutgoing}, {170.0f, Normals::kOutgoing},
        {179.0f, Normals::kOutgoing},
    };
    for (const ZigZagCase& c : cases) {
        std::string name = "zig-zag " + std::to_string(int(c.turnDeg)) +
                           (c.mode == Normals::kOutgoing ? " outgoing normals" : " averaged normals");
        // The width is twice the segment length, so at sharp turns neighbouring rungs cross on the
        // inner side when outgoing normals are used. A thousand centre points give a path of 2000
        // corners.
        CheckStroke(ZigZag(1000, 0.1f, c.turnDeg), 0.2f, c.mode, name);
    }
}

TEST(DecomposeTest, FoldedStrokeIsNotSimpleButStillCutAsAStrip) {
    // The fixture behind the zig-zag cases: with outgoing normals the inner side crosses itself.
    Sides s = StrokeSides(ZigZag(40, 0.1f, 150.0f), 0.2f, Normals::kOutgoing);
    std::vector<Vec2> path = StrokePath(s);
    EXPECT_FALSE(IsSimplePolygon(path));
    DecomposeStats stats;
    std::vector<ConvexPiece> pieces = DecomposePath(path, &stats);
    EXPECT_TRUE(stats.usedStrip);
    // 40 centre points make 39 quads. A lower count would mean that folded quads had been merged
    // or dropped, leaving holes in the stroke.
    EXPECT_EQ(pieces.size(), s.plus.size() - 1);  // one piece per quad, none dropped
}

// Runs out along y = 0 to x = 2, round a half circle centred at (2, radius), and back along y = 2
// * radius. The arc takes about one point per spacing, but at least two steps: radius 0.3 with
// spacing 0.05 gives 18, radius 0.02 gives 2.
std::vector<Vec2> Hairpin(float radius, float spacing) {
    std::vector<Vec2> c;
    for (float x = 0.0f; x < 2.0f; x += spacing) c.push_back({x, 0.0f});
    const int arc = radius > 0.0f ? std::max(2, int(kPi * radius / spacing)) : 0;
    for (int i = 0; i <= arc; ++i) {
        // The divisor is kept at 1 or more because a zero radius gives arc = 0, and 0 / 0 would
        // put a NaN into the path.
        float a = -0.5f * kPi + kPi * i / std::max(arc, 1);
        c.push_back(Vec2{2.0f, radius} + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    // For a zero radius the loop above has already made one point at (2, 0). This adds an equal
    // one, so the tip is a repeated point exactly where the stroke reverses by 180 degrees.
    if (arc == 0) c.push_back({2.0f, 0.0f});
    // The limit lies slightly below zero because repeated subtraction may leave the last x a
    // little under 0, and that end point should still be included.
    for (float x = 2.0f - spacing; x > -1e-4f; x -= spacing) c.push_back({x, 2.0f * radius});
    return c;
}

TEST(DecomposeTest, HairpinTurnsStayCovered) {
    struct Case {
        float radius;
        Normals mode;
    };
    // The half width is 0.1, so the radii cover three situations: at 0.3 the inner side is a clean
    // arc, at 0.1 it shrinks to about a point, and below that it runs past the arc's centre and
    // folds. A radius of 0 lays the way back on top of the way out.
    for (Case c : {Case{0.3f, Normals::kAveraged}, Case{0.1f, Normals::kAveraged}, Case{0.05f, Normals::kAveraged},
                   Case{0.05f, Normals::kOutgoing}, Case{0.02f, Normals::kOutgoing}, Case{0.0f, Normals::kOutgoing}}) {
        std::string name = "hairpin r=" + std::to_string(c.radius);
        CheckStroke(Hairpin(c.radius, 0.05f), 0.2f, c.mode, name);
    }
}

// The radius grows by gap per full turn, and inner must be above zero because the angle step
// divides by the radius.
std::vector<Vec2> Spiral(float inner, float gap, float turns, float spacing) {
    std::vector<Vec2> c;
    float theta = 0.0f;
    while (theta < turns * 2.0f * kPi) {
        float r = inner + gap * theta / (2.0f * kPi);
        c.push_back({r * std::cos(theta), r * std::sin(theta)});
        // Dividing by the radius keeps the points about spacing apart along the curve. At r = 0.3
        // and spacing 0.05 the step is 0.167 rad, and it gets smaller as the spiral widens.
        theta += spacing / r;
    }
    return c;
}

TEST(DecomposeTest, SpiralStrokes) {
    // Turns farther apart than the width: a simple outline, tiled exactly by its convex quads.
    std::vector<Vec2> open = Spiral(0.3f, 0.25f, 4.0f, 0.05f);
    CheckStroke(open, 0.15f, Normals::kAveraged, "open spiral");
    Sides s = StrokeSides(open, 0.15f);
    std::vector<Vec2> path = StrokePath(s);
    EXPECT_TRUE(IsSimplePolygon(path));
    std::vector<ConvexPiece> pieces = DecomposePath(path);
    // Equal areas show that the quads of this outline neither overlap nor leave gaps. That cannot
    // be asked of the spirals below, whose strokes cover some places twice.
    EXPECT_NEAR(TotalArea(pieces), std::fabs(PolygonArea(path)), 1e-4 * std::fabs(PolygonArea(path)));

    // Turns closer than the width: consecutive turns overlap; and a tight centre with folds.
    CheckStroke(Spiral(0.3f, 0.1f, 4.0f, 0.05f), 0.15f, Normals::kAveraged, "overlapping spiral");
    // The inner radius of 0.04 is less than half the width, 0.075, so the inner side folds near
    // the centre.
    CheckStroke(Spiral(0.04f, 0.05f, 3.0f, 0.03f), 0.15f, Normals::kOutgoing, "tight spiral");
}

TEST(DecomposeTest, ClosedLoopStrokeTouchingItself) {
    std::vector<Vec2> lasso;
    // Runs 0.3 rad past a full turn, so the end of the stroke lies over its own beginning.
    for (float a = 0.0f; a < 2.0f * kPi + 0.3f; a += 0.05f) lasso.push_back({std::cos(a), std::sin(a)});
    CheckStroke(lasso, 0.2f, Normals::kAveraged, "lasso");
    std::vector<Vec2> exactClose;
    for (int i = 0; i <= 120; ++i) exactClose.push_back(Rotate({1.0f, 0.0f}, 3.0f * i));  // ends meet exactly
    // The end points coincide but their rungs do not: the first point takes its outgoing
    // direction, while the last has none and falls back to the incoming one, which differs by the
    // 3 degree step. The strip must not be taken for a closed loop.
    CheckStroke(exactClose, 0.2f, Normals::kOutgoing, "closed ring");
}

TEST(DecomposeTest, RepeatedCentrePointsAreMergedNotDropped) {
    struct Case {
        const char* name;
        std::vector<Vec2> centre;
        size_t pieces;
    };
    const float j = 0.3f * kWeldDistance;  // jitter below the weld distance
    // The expected count is the number of distinct centre points minus one: "repeats" has 0, 0.5,
    // 1, 1.5 and 2, hence 4 pieces, and "near repeats" has 0, 0.5, 1 and 2, hence 3. Collinear
    // points that are truly apart are kept, so six points give 5. A stroke that never moves still
    // gives 1.
    const std::vector<Case> cases = {
        {"repeats", {{0, 0}, {0, 0}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {2, 0}}, 4},
        {"near repeats", {{0, 0}, {j, 0}, {0.5f, 0}, {0.5f + j, -j}, {0.5f - j, j}, {1, 0}, {2, 0}, {2, j}}, 3},
        {"collinear run", {{0, 0}, {0.1f, 0}, {0.2f, 0}, {0.3f, 0}, {0.4f, 0}, {2, 0}}, 5},
        {"single repeated point", {{1, 1}, {1, 1}, {1, 1}}, 1},
    };
    for (const Case& c : cases) {
        Sides s = StrokeSides(c.centre, 0.2f);
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(StrokePath(s), &stats);
        ExpectAllAccepted(pieces, c.name);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        // Merging a repeated rung into its neighbour must not be reported as a skipped piece; the
        // counter has to stay at zero.
        EXPECT_EQ(stats.skippedDegenerate, 0) << c.name;
        EXPECT_TRUE(SamePieces(pieces, DecomposeStrip(s.plus, s.minus))) << c.name;
        const double length = Distance(c.centre.front(), c.centre.back());
        // Start and end coincide only in the case of the single repeated point. There DirectionAt
        // falls back to +x, so its rung is vertical and 0.2 long.
        if (length > 0.0) {
            EXPECT_NEAR(TotalArea(pieces), length * 0.2, 1e-3) << c.name;
        } else {
            // A stroke that never moved: the rung still gets a minimum-width box.
            EXPECT_NEAR(TotalArea(pieces), 0.2 * kMinPieceThickness, 1e-5) << c.name;
        }
    }
}

TEST(DecomposeTest, ThinStrokesAreWidenedNotDropped) {
    for (float w : {0.0f, 0.001f, 0.004f}) {
        for (int zig = 0; zig < 2; ++zig) {
            // With a turn of 0 the zig-zag is a straight line of ten segments, each 0.1 long. At w
            // = 0 both sides coincide, so each quad starts out as a bare segment.
            std::vector<Vec2> centre = zig ? ZigZag(50, 0.1f, 120.0f) : ZigZag(11, 0.1f, 0.0f);
            std::string name = std::string(zig ? "zig-zag" : "straight") + " w=" + std::to_string(w);
            Sides s = StrokeSides(centre, w);
            DecomposeStats stats;
            std::vector<ConvexPiece> pieces = DecomposePath(StrokePath(s), &stats);
            ExpectAllAccepted(pieces, name);
            EXPECT_EQ(stats.skippedDegenerate, 0) << name;
            EXPECT_EQ(pieces.size(), centre.size() - 1) << name;
            PieceIndex index(pieces);
            for (size_t i = 0; i < centre.size(); ++i) EXPECT_LE(index.Dist(centre[i], 1e-4), 1e-4) << name;
            // Narrower than a weld: widened to the minimum thickness; otherwise kept as drawn.
            const double width = w < kWeldDistance ? kMinPieceThickness : w;
            // Only the straight stroke has a simple expected area, 0.1 long by width, with 1% left
            // for rounding. In the zig-zag each 120 degree turn tilts the rungs by 60 degrees, so
            // they measure only half of w across a segment.
            if (!zig) {
                for (const ConvexPiece& p : pieces) EXPECT_GE(PieceArea(p), 0.1 * width * 0.99) << name;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Simple polygons

bool InsidePolygon(const std::vector<Vec2>& poly, Vec2 p) {
    // Even-odd rule: the flag flips at each edge crossed by a ray going from p to the right. An
    // edge counts only if exactly one of its ends is above p, so a ray through a corner is not
    // counted twice, and horizontal edges are ruled out before the division by b.y - a.y.
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        Vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Corners alternate between the outer and inner radius, counter-clockwise, 2 * spikes in all. The
// inner corner is reflex when inner is below outer * cos(pi / spikes), as it is for the stars used
// here, which gives one reflex corner per spike.
std::vector<Vec2> Star(int spikes, float outer, float inner, float phase = 0.0f) {
    std::vector<Vec2> p;
    for (int i = 0; i < 2 * spikes; ++i) {
        float a = phase + kPi * i / spikes;
        float r = (i % 2) ? inner : outer;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A bar from y = 0 to y = 1 with teeth hanging down to y = -2. Each tooth adds four corners, and
// the two where it meets the bar are reflex. Traced counter-clockwise.
std::vector<Vec2> Comb(int teeth) {
    std::vector<Vec2> p{{0, 0}};
    for (int i = 0; i < teeth; ++i) {
        float x = 0.5f * i;
        p.push_back({x + 0.1f, 0});
        p.push_back({x + 0.1f, -2});
        p.push_back({x + 0.4f, -2});
        p.push_back({x + 0.4f, 0});
    }
    p.push_back({0.5f * teeth, 0});
    p.push_back({0.5f * teeth, 1});
    p.push_back({0, 1});
    return p;
}

// The angle rises by an equal step from corner to corner and only the radius is random, so for n
// of 3 or more the outline cannot cross itself. The seed makes a run repeatable, but
// uniform_real_distribution may give other radii with another standard library, so the tests must
// hold for any radii in the range.
std::vector<Vec2> RandomStarShaped(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> radius(0.3f, 2.0f);
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * i / n;
        float r = radius(rng);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(DecomposeTest, SimpleConcavePolygonsAreTiledExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        size_t maxPieces;  // Hertel-Mehlhorn: at most 2r+1 pieces for r reflex corners
    };
    const std::vector<Vec2> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The limits follow from the reflex corners: the L has 1, so 3 pieces; a star of 5 has 5, so
    // 11; the comb of 12 teeth has 24, so 49. For the random shapes the reflex count is not fixed,
    // so the corner count serves as the limit; a plain triangulation has n - 2 pieces.
    const std::vector<Case> cases = {
        {"L", ell, 3},
        {"L clockwise", Reversed(ell), 3},
        {"star 5", Star(5, 1.0f, 0.4f), 11},
        {"star 7", Star(7, 2.0f, 1.2f, 0.3f), 15},
        {"star 12, thin spikes", Star(12, 3.0f, 0.5f), 25},
        {"comb", Comb(12), 49},
        {"random star-shaped 200", RandomStarShaped(200, 7), 200},
        {"random star-shaped 15", RandomStarShaped(15, 11), 15},
    };
    std::mt19937 rng(99);
    for (const Case& c : cases) {
        ASSERT_TRUE(IsSimplePolygon(c.poly)) << c.name;
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(c.poly, &stats);
        ExpectAllAccepted(pieces, c.name);
        EXPECT_EQ(stats.skippedDegenerate, 0) << c.name;
        EXPECT_LE(pieces.size(), c.maxPieces) << c.name;
        const double area = std::fabs(PolygonArea(c.poly));
        EXPECT_NEAR(TotalArea(pieces), area, 1e-5 * area) << c.name;

        // Sample points: inside the polygon means inside exactly one piece, outside means in none.
        float x0 = c.poly[0].x, x1 = x0, y0 = c.poly[0].y, y1 = y0;
        for (Vec2 v : c.poly)
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        // The margin of 0.1 round the bounding box makes sure that some samples fall outside the
        // polygon.
        std::uniform_real_distribution<float> ux(x0 - 0.1f, x1 + 0.1f), uy(y0 - 0.1f, y1 + 0.1f);
        PieceIndex index(pieces);
        int wrong = 0;
        for (int k = 0; k < 3000 && wrong < 3; ++k) {
            Vec2 p{ux(rng), uy(rng)};
            // Samples within 1e-3 of the outline or of an inner cut are left out: rounding could
            // put them on either side, and on a shared edge two pieces both count as containing
            // the point.
            bool nearEdge = false;
            for (size_t i = 0; i < c.poly.size() && !nearEdge; ++i)
                nearEdge = DistToSegment(p, c.poly[i], c.poly[(i + 1) % c.poly.size()]) < 1e-3;
            for (const ConvexPiece& piece : pieces)
                for (int e = 0; e < piece.count && !nearEdge; ++e)
                    nearEdge = DistToSegment(p, piece.v[e], piece.v[(e + 1) % piece.count]) < 1e-3;
            if (nearEdge) continue;
            int expected = InsidePolygon(c.poly, p) ? 1 : 0;
            int got = index.CountContaining(p);
            if (got != expected) {
                ++wrong;
                ADD_FAILURE() << c.name << ": (" << p.x << ", " << p.y << ") in " << got << " pieces, expected "
                              << expected;
            }
        }
    }
}

TEST(DecomposeTest, RepeatedAndCollinearPointsOfAPolygonAreCleaned) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        double area;
        size_t pieces;
    };
    // Each side leaves out its far corner because the next side begins there, so the 200 points
    // have no repeats.
    std::vector<Vec2> dense;  // a 2 x 1 rectangle with 50 points on each side
    for (int i = 0; i < 50; ++i) dense.push_back({2.0f * i / 50, 0});
    for (int i = 0; i < 50; ++i) dense.push_back({2, 1.0f * i / 50});
    for (int i = 0; i < 50; ++i) dense.push_back({2 - 2.0f * i / 50, 1});
    for (int i = 0; i < 50; ++i) dense.push_back({0, 1 - 1.0f * i / 50});
    // The repeated square comes with 9 and with 8 points because an even path could be read as two
    // facing sides of a stroke while an odd one cannot. Both must end up as the same single piece.
    // The L must give 2 pieces in spite of its extra collinear points.
    const std::vector<Case> cases = {
        {"square, repeats, odd",
         {{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0.5f}, {0, 0}},
         1.0,
         1},
        {"square, repeats, even", {{0, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0.5f}}, 1.0, 1},
        {"square, near repeats", {{0, 0}, {0.001f, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.001f}}, 1.0, 1},
        {"dense rectangle", dense, 2.0, 1},
        {"L with collinear points",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1.5f, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}},
         3.0,
         2},
    };
    for (const Case& c : cases) {
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(c.poly, &stats);
        ExpectAllAccepted(pieces, c.name);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        EXPECT_NEAR(TotalArea(pieces), c.area, 1e-3 * c.area) << c.name;
        // Points dropped in the cleaning may lie slightly off the pieces, so the original path is
        // allowed to stray by two weld distances.
        ExpectEdgesCovered(c.poly, pieces, 2.0 * kWeldDistance, c.name);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Other self-intersecting paths

// Non-zero winding: the region a self-intersecting path encloses.
int Winding(const std::vector<Vec2>& poly, Vec2 p) {
    // Adds 1 for an upward edge with p on its left and takes 1 away for a downward edge with p on
    // its right. A point inside a counter-clockwise square meets only the right edge and gets 1;
    // with the square clockwise it gets -1. Including only one end of each edge keeps a corner
    // level with p from counting twice.
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        float side = Cross(b - a, p - a);
        if (a.y <= p.y && b.y > p.y && side > 0) ++w;
        if (a.y > p.y && b.y <= p.y && side < 0) --w;
    }
    return w;
}

TEST(DecomposeTest, SelfIntersectingPolygonsAreFilled) {
    struct Case {
        const char* name;
        std::vector<Vec2> poly;
        bool filled;  // the pieces together are exactly the enclosed region (else: a stroke, cut as a strip)
        double area;  // of the enclosed region, or of the strip's hulls
    };
    // The areas are those of the enclosed region, not signed sums. The figure eight has a
    // clockwise loop of area 1 and a counter-clockwise one of 1.5: the signed area would be 0.5,
    // but the region to fill is 2.5. The middle of the pentagram is wound twice and still counts
    // once.
    const std::vector<Case> cases = {
        // Two unit squares meeting at a corner, traced as one loop.
        {"touching squares", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0.5f}}, true, 2.0},
        // A corner touching the middle of the bottom edge: two triangles of area 1.
        {"corner on an edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, true, 2.0},
        {"figure eight", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-0.5f, 1}}, true, 2.5},
        {"pentagram",
         {{0, 1}, {0.588f, -0.809f}, {-0.951f, 0.309f}, {0.951f, 0.309f}, {-0.588f, -0.809f}},
         true,
         1.1226},
        // A square whose right edge runs on up as an antenna and back: the antenna gets a thin box.
        {"antenna", {{0, 0}, {1, 0}, {1, 1}, {1, 3}, {1, 1.5f}, {0, 1}}, true, 1.25},
        // Four points that pair up as a stroke of two centre points: the bow-tie becomes its hull.
        {"bow-tie quad", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false, 4.0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsSimplePolygon(c.poly)) << c.name;
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(c.poly, &stats);
        // Ties each fixture to the route it is meant to test, so a filled case cannot pass by
        // being cut as a strip.
        EXPECT_EQ(stats.usedStrip, !c.filled) << c.name;
        ExpectAllAccepted(pieces, c.name);
        ExpectEdgesCovered(c.poly, pieces, 2.0 * kWeldDistance, c.name);
        if (!c.filled) {
            EXPECT_NEAR(TotalArea(pieces), c.area, 1e-4) << c.name;
            continue;
        }
        // Grid samples: enclosed means covered; covered means enclosed (or on the outline).
        PieceIndex index(pieces);
        int enclosed = 0, wrong = 0;
        for (float x = -1.2f; x <= 2.2f && wrong < 3; x += 0.0123f)
            for (float y = -1.2f; y <= 3.2f && wrong < 3; y += 0.0123f) {
                Vec2 p{x, y};
                bool nearEdge = false;
                // The margin is the minimum piece thickness because a flat part of the path, such
                // as the antenna, is widened into a box that sticks out past the enclosed region.
                for (size_t i = 0; i < c.poly.size() && !nearEdge; ++i)
                    nearEdge = DistToSegment(p, c.poly[i], c.poly[(i + 1) % c.poly.size()]) < kMinPieceThickness;
                bool inside = Winding(c.poly, p) != 0;
                // Counted before the near-edge samples are skipped, since the area estimate after
                // the loops needs every enclosed sample. If three wrong samples end the loops
                // early, that estimate is incomplete and fails as well.
                enclosed += inside;
                if (nearEdge) continue;
                if (inside != (index.Dist(p) == 0.0)) {
                    ++wrong;
                    ADD_FAILURE() << c.name << ": (" << x << ", " << y << ") enclosed " << inside;
                }
            }
        // Each sample stands for a cell of 0.0123 by 0.0123, about 1.51e-4, so an area of 2.5 is
        // some 16500 samples. The 2% allows for cells cut by the outline.
        EXPECT_NEAR(enclosed * 0.0123 * 0.0123, c.area, 0.02 * c.area) << c.name;  // the fixture is right
    }
}

TEST(DecomposeTest, StrokeOutlineWithoutPairsIsFilledAsLoops) {
    // A folded stroke outline with one corner missing: odd length, so no facing pairs. It is cut at its
    // crossings into loops; every loop lies inside the outline, so no piece reaches farther from the centre
    // line than the outline does.
    const std::vector<Vec2> centre = ZigZag(120, 0.1f, 150.0f);
    std::vector<Vec2> path = StrokePath(StrokeSides(centre, 0.2f, Normals::kOutgoing));
    // The path had 240 points and now has 239. The removed one is on the minus side, so the facing
    // rule of StrokePath no longer holds for the remaining points.
    path.erase(path.begin() + 7);
    DecomposeStats stats;
    std::vector<ConvexPiece> pieces = DecomposePath(path, &stats);
    EXPECT_FALSE(stats.usedStrip);
    ExpectAllAccepted(pieces, "odd outline");
    ExpectEdgesCovered(path, pieces, 2.0 * kWeldDistance, "odd outline");
    PieceIndex index(pieces);
    // Where the outline folds, the centre line can lie just outside what the outline encloses (winding 0);
    // it is still within half the width of a piece.
    for (size_t i = 0; i < centre.size(); ++i) EXPECT_LE(index.Dist(centre[i], 0.1), 0.1) << "centre " << i;
    for (const ConvexPiece& p : pieces)
        for (int k = 0; k < p.count; ++k)
            ASSERT_LE(DistToPolyline(p.v[k], centre), 0.1 + kMinPieceThickness) << "a piece reaches out";
}

TEST(DecomposeTest, TinyAndDegeneratePaths) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        size_t pieces;
        int skipped;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The skipped counts set two kinds of nothing apart: a finite path too small for a piece
    // counts as 1 skipped, while an empty path or one with only infinite points counts as 0. A
    // single infinite point is left out and the rest is cut as usual, so that triangle keeps its
    // one piece.
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"one point", {{1, 2}}, 0, 1},
        {"two equal points", {{1, 2}, {1, 2}}, 0, 1},
        {"segment", {{0, 0}, {1, 0}}, 1, 0},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, 1, 0},
        {"collinear back and forth", {{0, 0}, {2, 0}, {1, 0}, {3, 0}, {0.5f, 0}}, 1, 0},
        {"all within a weld", {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}, {0.0005f, 0.0005f}}, 0, 1},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, 0},
        {"triangle with an infinite point", {{0, 0}, {1, 0}, {inf, 5}, {0, 1}}, 1, 0},
        {"all infinite", {{inf, 0}, {0, -inf}, {inf, inf}}, 0, 0},
    };
    for (const Case& c : cases) {
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(c.path, &stats);
        ExpectAllAccepted(pieces, c.name);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        EXPECT_EQ(stats.pieces, int(pieces.size())) << c.name;
        EXPECT_EQ(stats.skippedDegenerate, c.skipped) << c.name;
    }
    // A segment becomes a box of the minimum thickness around it, not a 1x1 box.
    std::vector<ConvexPiece> seg = DecomposePath({{0, 0}, {3, 4}});
    ASSERT_EQ(seg.size(), 1u);
    // The segment from (0, 0) to (3, 4) is 5 long, which gives the length of the box.
    EXPECT_NEAR(PieceArea(seg[0]), 5.0 * kMinPieceThickness, 1e-4);
    for (int k = 0; k < seg[0].count; ++k) EXPECT_LE(DistToSegment(seg[0].v[k], {0, 0}, {3, 4}), kMinPieceThickness);
}

// ---------------------------------------------------------------------------------------------------------
// StripPiece

TEST(DecomposeTest, StripPieceCases) {
    struct Case {
        const char* name;
        Vec2 plusA, minusA, plusB, minusB;
        bool ok;
        double area;  // when ok
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float t = kMinPieceThickness;
    // Areas by hand: the trapezoid has ends 0.2 and 0.6 at distance 1, so 0.4. The pivot triangle
    // shares its minus corner, leaving base 0.2 and height 0.1, so 0.01. In the bow-tie the sides
    // cross, and the hull of its four corners is the unit square.
    const std::vector<Case> cases = {
        {"rectangle", {0, 0.1f}, {0, -0.1f}, {1, 0.1f}, {1, -0.1f}, true, 0.2},
        {"trapezoid", {0, 0.1f}, {0, -0.1f}, {1, 0.3f}, {1, -0.3f}, true, 0.4},
        {"triangle at a pivot", {0, 0.1f}, {0, -0.1f}, {0.1f, 0.2f}, {0, -0.1f}, true, 0.5 * 0.2 * 0.1},
        {"bow-tie becomes its hull", {0, 1}, {0, 0}, {1, 0}, {1, 1}, true, 1.0},
        {"identical pairs merge", {0, 1}, {0, 0}, {0, 1}, {0, 0}, false, 0},
        {"pairs within a weld merge", {0, 1}, {0, 0}, {0.002f, 1}, {0, 0.002f}, false, 0},
        {"zero width widened", {0, 0}, {0, 0}, {1, 0}, {1, 0}, true, 1.0 * t},
        {"sliver widened", {0, 0.001f}, {0, 0}, {1, 0.001f}, {1, 0}, true, 1.0 * t},
        {"all corners within a weld", {0, 0}, {0.001f, 0}, {0, 0.001f}, {0.001f, 0.001f}, false, 0},
        {"NaN corner", {0, 0.1f}, {nan, -0.1f}, {1, 0.1f}, {1, -0.1f}, false, 0},
        {"beyond the coordinate range", {0, 0.1f}, {0, -0.1f}, {2e8f, 0.1f}, {1, -0.1f}, false, 0},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if StripPiece returns
        // without writing ok.
        bool ok = !c.ok;
        ConvexPiece p = StripPiece(c.plusA, c.minusA, c.plusB, c.minusB, &ok);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (!ok) {
            EXPECT_EQ(p.count, 0) << c.name;
            continue;
        }
        ExpectAllAccepted({p}, c.name);
        EXPECT_NEAR(PieceArea(p), c.area, 1e-3 * c.area) << c.name;
        for (Vec2 corner : {c.plusA, c.minusA, c.plusB, c.minusB})
            EXPECT_LE(DistToPiece(p, corner), 1e-5) << c.name;  // the piece covers every corner
    }
}

TEST(DecomposeTest, StripPiecesDependOnlyOnTheirTwoPairs) {
    Sides s = StrokeSides(ZigZag(60, 0.1f, 140.0f), 0.2f, Normals::kOutgoing);
    std::vector<ConvexPiece> all = DecomposeStrip(s.plus, s.minus);
    std::vector<ConvexPiece> one;
    // Builds the strip by hand from neighbouring pairs, keeping only the quads reported as ok.
    // Equality with DecomposeStrip shows that no piece depends on anything outside its own two
    // rungs.
    for (size_t i = 0; i + 1 < s.plus.size(); ++i) {
        bool ok = false;
        ConvexPiece p = StripPiece(s.plus[i], s.minus[i], s.plus[i + 1], s.minus[i + 1], &ok);
        if (ok) one.push_back(p);
    }
    EXPECT_EQ(all.size(), s.plus.size() - 1);
    EXPECT_TRUE(SamePieces(all, one));

    // Moving centre point 30 changes pieces 29 and 30 only.
    Sides moved = s;
    // Quad i uses rungs i and i + 1, so rung 30 belongs to quads 29 and 30 only. Both ends move by
    // the same offset, which shifts the rung without turning or stretching it.
    moved.plus[30] += Vec2{0.05f, 0.02f};
    moved.minus[30] += Vec2{0.05f, 0.02f};
    std::vector<ConvexPiece> after = DecomposeStrip(moved.plus, moved.minus);
    ASSERT_EQ(after.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i)
        if (i != 29 && i != 30) {
            EXPECT_TRUE(SamePieces({all[i]}, {after[i]})) << "piece " << i;
        }
    // Compares the two pieces together, so it holds if at least one of them changed; it guards
    // against a move that had no effect.
    EXPECT_FALSE(SamePieces({all[29], all[30]}, {after[29], after[30]}));
}

// ---------------------------------------------------------------------------------------------------------
// IsSimplePolygon and PolygonArea

// Brute force, for comparison: every pair of edges.
bool SimpleByBruteForce(const std::vector<Vec2>& p) {
    // Fewer than three points cannot enclose anything and count as not simple. The work grows with
    // the square of the number of edges, which is why the random test below uses few corners in
    // most iterations.
    const size_t n = p.size();
    if (n < 3) return false;
    auto orient = [](Vec2 a, Vec2 b, Vec2 c) {
        double v = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        // Gives 1 for a left turn, -1 for a right turn and 0 for collinear points. A NaN also
        // gives 0, since both comparisons are false.
        return (v > 0) - (v < 0);
    };
    auto onSeg = [](Vec2 a, Vec2 b, Vec2 c) {
        // Tests only the bounding box of a and b, so it is valid only once orient has shown that c
        // lies on their line.
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n];
        if (a == b) return false;
        for (size_t j = i + 1; j < n; ++j) {
            Vec2 c = p[j], d = p[(j + 1) % n];
            bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            if (adjacent) {
                Vec2 s = j == i + 1 ? b : a;  // shared corner
                Vec2 u = j == i + 1 ? a : b, w = j == i + 1 ? d : c;
                // Neighbouring edges always share a corner, so only a fold back over each other
                // counts. For (0, 0), (2, 0), (1, 0) the two vectors from the shared corner are
                // (-2, 0) and (-1, 0), with dot product 2, so the edges overlap. A straight run
                // gives a negative product and is allowed.
                if (orient(u, s, w) == 0 && Dot(u - s, w - s) > 0) return false;
                continue;
            }
            int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
            // A proper crossing: each edge has its ends strictly on both sides of the other. The
            // test after it catches mere contact, such as a corner lying on another edge, which
            // also makes a polygon not simple.
            if (o1 * o2 < 0 && o3 * o4 < 0) return false;
            if ((o1 == 0 && onSeg(a, b, c)) || (o2 == 0 && onSeg(a, b, d)) || (o3 == 0 && onSeg(c, d, a)) ||
                (o4 == 0 && onSeg(c, d, b)))
                return false;
        }
    }
    return true;
}

TEST(DecomposeTest, IsSimplePolygonCases) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        bool simple;
    };
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"bow-tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {"corner touching an edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, false},
        {"corners touching", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, false},
        {"repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
        {"fold back", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, false},
        {"flat triangle", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, true},
        {"star", Star(9, 2.0f, 0.5f), true},
        {"comb", Comb(30), true},
        {"NaN", {{0, 0}, {1, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSimplePolygon(c.path), c.simple) << c.name;
        // The brute force has no rule for NaN, so that case is checked against the expected value
        // only. The size test comes first because path[2] is read here.
        if (c.path.size() >= 3 && !std::isnan(c.path[2].x)) {
            EXPECT_EQ(SimpleByBruteForce(c.path), c.simple) << c.name;
        }
    }
}

TEST(DecomposeTest, IsSimplePolygonOnLongPathsAgreesWithBruteForce) {
    // A long simple stroke outline, then the same with one corner pulled across: the long edges this makes
    // span many grid cells, and the crossing is far away along the path.
    Sides s = StrokeSides(Spiral(0.3f, 0.25f, 5.0f, 0.02f), 0.15f);
    std::vector<Vec2> path = StrokePath(s);
    ASSERT_GT(path.size(), 2000u);
    EXPECT_TRUE(IsSimplePolygon(path));
    std::vector<Vec2> crossed = path;
    // Moves the corner at one third of the path next to the one at five sixths. The offset of 0.01
    // on the next line keeps the two from coinciding exactly, so that the fixture does not rest on
    // two equal corners alone.
    crossed[path.size() / 3] = path[path.size() / 3 + path.size() / 2];
    crossed[path.size() / 3].x += 0.01f;
    EXPECT_FALSE(IsSimplePolygon(crossed));
    EXPECT_FALSE(SimpleByBruteForce(crossed));

    std::mt19937 rng(1234);
    int simpleSeen = 0, notSimpleSeen = 0;
    for (int iter = 0; iter < 400; ++iter) {
        // The first 300 polygons have 3 to 42 corners, the last 100 up to 602, so both short and
        // long paths are compared while the brute force stays affordable.
        const int n = 3 + int(rng() % (iter < 300 ? 40 : 600));
        std::vector<Vec2> poly = RandomStarShaped(n, rng());
        if (iter % 3 == 1) {  // swap two corners: usually not simple any more
            std::swap(poly[rng() % n], poly[rng() % n]);
        } else if (iter % 3 == 2) {  // move one corner anywhere
            std::uniform_real_distribution<float> u(-2.0f, 2.0f);
            poly[rng() % n] = {u(rng), u(rng)};
        }
        bool expected = SimpleByBruteForce(poly);
        (expected ? simpleSeen : notSimpleSeen)++;
        ASSERT_EQ(IsSimplePolygon(poly), expected) << "iteration " << iter << ", " << n << " points";
    }
    // Guards the test itself: every third polygon is left unchanged and therefore simple, 134 of
    // 400, and enough of the altered ones must turn out not simple. Otherwise the agreement above
    // would prove little.
    EXPECT_GT(simpleSeen, 100);
    EXPECT_GT(notSimpleSeen, 50);
}

TEST(DecomposeTest, PolygonAreaIsSigned) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        float area;
    };
    // For the triangle near (1000, 1000) the products are around 1e6, where neighbouring floats
    // are 0.0625 apart. A plain float shoelace sum could not be relied on for the 1e-5 asked for
    // below.
    const std::vector<Case> cases = {
        {"ccw square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0f},
        {"cw square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, -4.0f},
        {"triangle far out", {{1000, 1000}, {1004, 1000}, {1000, 1003}}, 6.0f},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0f},
        {"two points", {{0, 0}, {1, 1}}, 0.0f},
        {"flat", {{0, 0}, {1, 0}, {3, 0}}, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(PolygonArea(c.path), c.area, 1e-5f) << c.name;
}

// ---------------------------------------------------------------------------------------------------------
// Garbage in: nothing crashes, every piece is still one Box2D takes.

std::vector<Vec2> RandomPath(std::mt19937& rng, int mode) {
    // Between 0 and 24 points, so empty, single-point and two-point paths come up regularly. Modes
    // 8 and 9 set their own larger counts, and mode 7 has no case of its own and falls to the
    // default.
    const int n = int(rng() % 25);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float extremes[] = {0.0f,
                              1e-30f,
                              -1e-30f,
                              1e30f,
                              -1e30f,
                              FLT_MAX,
                              -FLT_MAX,
                              FLT_MIN,
                              1e-40f,
                              1e8f,
                              -1e8f,
                              1e7f,
                              0.5f,
                              1.0f,
                              -1.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    std::vector<Vec2> p;
    switch (mode) {
        case 0:  // small integers: repeats and collinear runs everywhere
            for (int i = 0; i < n; ++i) p.push_back({float(int(rng() % 7) - 3), float(int(rng() % 7) - 3)});
            break;
        case 1:
            for (int i = 0; i < n; ++i) p.push_back({unit(rng), unit(rng)});
            break;
        case 2:  // around the weld distance
            for (int i = 0; i < n; ++i) p.push_back({unit(rng) * 0.004f, unit(rng) * 0.004f});
            break;
        case 3:
            for (int i = 0; i < n; ++i) p.push_back({unit(rng) * 1e6f, unit(rng) * 1e6f});
            break;
        case 4:
            // 17 is the number of entries in extremes; the two have to change together.
            for (int i = 0; i < n; ++i) p.push_back({extremes[rng() % 17], extremes[rng() % 17]});
            break;
        case 5: {  // a wobbly stroke, sometimes with a random point dropped (odd length)
            std::vector<Vec2> c{{0, 0}};
            // The walk always has its starting point, even for n = 0, so the outline has at least
            // two corners before one may be removed.
            for (int i = 1; i < n; ++i) c.push_back(c.back() + Vec2{unit(rng), unit(rng)} * 0.2f);
            p = StrokePath(
                StrokeSides(c, std::fabs(unit(rng)) * 0.3f, rng() % 2 ? Normals::kOutgoing : Normals::kAveraged));
            if (!p.empty() && rng() % 3 == 0) p.erase(p.begin() + rng() % p.size());
            break;
        }
        case 6: {  // on one line
            Vec2 d{unit(rng), unit(rng)};
            // Points come in random order along the line, so the path keeps folding back over
            // itself, and rounding leaves them only nearly collinear.
            for (int i = 0; i < n; ++i) p.push_back(d * unit(rng) * 3.0f);
            break;
        }
        case 8: {  // a longer random walk: many crossings, cut into loops
            const int m = 50 + int(rng() % 250);
            p.push_back({0, 0});
            for (int i = 1; i < m; ++i) p.push_back(p.back() + Vec2{unit(rng), unit(rng)} * 0.3f);
            break;
        }
        case 9: {  // many long crossing edges: more crossings than are worth cutting
            const int m = 100 + int(rng() % 200);
            for (int i = 0; i < m; ++i) p.push_back({unit(rng) * 5.0f, unit(rng) * 5.0f});
            break;
        }
        default:  // random points, some repeated
            for (int i = 0; i < n; ++i) {
                if (!p.empty() && rng() % 3 == 0) {
                    p.push_back(p[rng() % p.size()]);
                } else {
                    p.push_back({unit(rng), unit(rng)});
                }
            }
            break;
    }
    return p;
}

TEST(DecomposeTest, RandomGarbageNeverGivesABadPiece) {
    std::mt19937 rng(20240611);
    for (int iter = 0; iter < 4000; ++iter) {
        // Every fiftieth iteration takes one of the two long modes in turn: 49 gives mode 8, 99
        // gives mode 9, 149 gives 8 again. That makes 80 long paths in 4000 iterations, and the
        // others go through modes 0 to 7.
        const int mode = iter % 50 == 49 ? 8 + (iter / 50) % 2 : iter % 8;
        std::vector<Vec2> path = RandomPath(rng, mode);
        std::string where = "iteration " + std::to_string(iter) + " mode " + std::to_string(mode);
        DecomposeStats stats;
        std::vector<ConvexPiece> pieces = DecomposePath(path, &stats);
        ASSERT_EQ(stats.pieces, int(pieces.size())) << where;
        ExpectAllAccepted(pieces, where);
        // The acceptance check is non-fatal, so the test stops here after the first bad iteration.
        // The message then names the one iteration and mode to look at.
        if (HasFailure()) return;
        // Where the path has length (more than a weld across), its edges are covered.
        double extent = 0.0;
        // Measured from the first point, which is read only inside the loop, so an empty path
        // leaves the extent at 0 and skips the coverage check.
        for (Vec2 v : path) extent = std::max(extent, double(Distance(v, path[0])));
        // Modes 3 and 4 are left out: near 1e6 neighbouring floats are about 0.06 apart, and mode
        // 4 mixes in infinities, for which a distance means nothing.
        if (mode != 3 && mode != 4 && extent > kWeldDistance)
            ExpectEdgesCovered(path, pieces, 2.0 * kWeldDistance + 1e-4, where);
        if (HasFailure()) return;

        // The same points as two strip sides, and as single quads.
        Sides s;
        // Consecutive points become the two ends of a rung, so five points give plus = {0, 2} and
        // minus = {1, 3}, and the odd last point is dropped. Both sides stay the same length
        // whatever the path.
        for (size_t i = 0; i + 1 < path.size(); i += 2) s.plus.push_back(path[i]), s.minus.push_back(path[i + 1]);
        ExpectAllAccepted(DecomposeStrip(s.plus, s.minus), where + " strip");
        if (path.size() >= 4) {
            bool ok = false;
            ConvexPiece p = StripPiece(path[0], path[1], path[2], path[3], &ok);
            // Refusing a quad is a valid answer for such input; only a piece reported as ok has to
            // be one that Box2D takes.
            if (ok) ExpectAllAccepted({p}, where + " quad");
        }
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace ink

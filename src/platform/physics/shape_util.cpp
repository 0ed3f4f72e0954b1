/*
 * Turns collider points into polygons that Box2D accepts. MakePolygon maps the points through the
 * frame, restores their winding if mirrored, and keeps them when they pass the convexity check;
 * otherwise ConvexHull welds and wraps them, and its result faces the same check.
 */
#include "platform/physics/shape_util.h"

#include <algorithm>
#include <cmath>

#include "platform/world_limits.h"

namespace ink {
namespace {

// Positive when o, a, b turn left, zero when they lie on one line.
float Cross3(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float Area(const b2Vec2* v, int n) {
    float s = 0.0f;
    // Measuring from v[0] keeps the products small far from the origin, where float precision is
    // coarse. A counter-clockwise unit square sums to 2, giving area 1.
    for (int i = 0; i < n; ++i) s += b2Cross(v[i] - v[0], v[(i + 1) % n] - v[0]);
    return 0.5f * s;
}

bool StrictlyConvexCcw(const b2Vec2* v, int n) {
    const float weld2 = kPolygonWeld * kPolygonWeld;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(v[i], v[j]) < weld2) return false;
    for (int i = 0; i < n; ++i)
        if (!(Cross3(v[i], v[(i + 1) % n], v[(i + 2) % n]) > 0.0f)) return false;
    return Area(v, n) > kMinPolygonArea;
}

}  // namespace

int ConvexHull(const b2Vec2* points, int count, b2Vec2* out) {
    const float weld2 = kPolygonWeld * kPolygonWeld;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count && n < b2_maxPolygonVertices; ++i) {
        bool unique = true;
        for (int j = 0; j < n && unique; ++j) unique = b2DistanceSquared(points[i], ps[j]) >= weld2;
        if (unique) ps[n++] = points[i];
    }
    if (n < 3) return 0;
    // The chain needs points ordered by x, then y, for its left-to-right and right-to-left passes.
    std::sort(ps, ps + n, [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Andrew's monotone chain, collinear points dropped.
    b2Vec2 hull[2 * b2_maxPolygonVertices];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && Cross3(hull[k - 2], hull[k - 1], ps[i]) <= 0.0f) --k;
        hull[k++] = ps[i];
    }
    // The limit k + 1 stops the upper pass from popping points of the finished lower chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross3(hull[k - 2], hull[k - 1], ps[i]) <= 0.0f) --k;
        hull[k++] = ps[i];
    }
    int m = k - 1;  // the last point repeats the first
    if (m < 3 || !StrictlyConvexCcw(hull, m)) return 0;
    std::copy(hull, hull + m, out);
    return m;
}

bool MakePolygon(const Vec2* points, int count, const ShapeFrame& frame, b2PolygonShape* out) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) {
        Vec2 q = frame.Apply(points[i]);
        // Beyond the world Box2D's tolerances no longer hold (and its checks abort).
        if (!WithinWorld(q)) return false;
        v[i].Set(q.x, q.y);
    }
    // Mirroring turns counter-clockwise points clockwise, which the check below would reject.
    if (frame.Mirrors()) std::reverse(v, v + count);
    int n = count;
    if (!StrictlyConvexCcw(v, n)) {
        b2Vec2 hull[b2_maxPolygonVertices];
        n = ConvexHull(v, count, hull);
        if (n < 3) return false;
        std::copy(hull, hull + n, v);
    }
    out->Set(v, n);
    return true;
}

}  // namespace ink

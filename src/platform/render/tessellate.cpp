#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>

namespace ink {
namespace {

// Points closer than this (pixels) count as the same point.
constexpr float kSamePoint = 1e-3f;
// Edges longer than this (pixels) are split. The software renderer scans each
// triangle's bounding box, so a long diagonal sliver costs as much as a filled
// square; short pieces keep every triangle's box tight.
constexpr float kMaxPiece = 48.0f;
// A fringe corner never reaches further than this many half-fringes from its
// point, so needle-sharp corners do not grow long spikes.
constexpr float kMaxMiter = 4.0f;

Vec2 Perp(Vec2 v) { return {-v.y, v.x}; }  // v turned +90 degrees

float SignedArea(std::span<const Vec2> p) {
    double twice = 0.0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& q = p[i];
        const Vec2& r = p[(i + 1) % n];
        twice += static_cast<double>(q.x) * r.y - static_cast<double>(r.x) * q.y;
    }
    return static_cast<float>(twice * 0.5);
}

// Copies `in` to `out` without repeated points (the closing point included).
void CleanLoop(std::span<const Vec2> in, std::vector<Vec2>& out) {
    out.clear();
    for (const Vec2& p : in) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (!out.empty() && (p - out.back()).LengthSquared() <= kSamePoint * kSamePoint) continue;
        out.push_back(p);
    }
    while (out.size() > 1 && (out.back() - out.front()).LengthSquared() <= kSamePoint * kSamePoint) out.pop_back();
}

// Inserts evenly spaced points into edges longer than kMaxPiece.
void SplitLongEdges(std::vector<Vec2>& loop, std::vector<Vec2>& scratch) {
    bool anyLong = false;
    for (size_t i = 0, n = loop.size(); i < n && !anyLong; ++i)
        anyLong = (loop[(i + 1) % n] - loop[i]).LengthSquared() > kMaxPiece * kMaxPiece;
    if (!anyLong) return;
    scratch.clear();
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        Vec2 p = loop[i], q = loop[(i + 1) % n];
        scratch.push_back(p);
        int pieces = static_cast<int>(std::ceil(Distance(p, q) / kMaxPiece));
        for (int k = 1; k < pieces; ++k) scratch.push_back(Lerp(p, q, static_cast<float>(k) / pieces));
    }
    loop.swap(scratch);
}

// Whether the inner vertices of a convex loop's fringe (every second vertex
// from `base`) no longer make a convex outline running the same way round.
bool InnerLoopFolds(const Mesh2D& mesh, int base, std::span<const Vec2> p, float outwardSign) {
    const int n = static_cast<int>(p.size());
    auto inner = [&](int i) {
        const Vertex2D& v = mesh.vertices[base + 2 * ((i + n) % n)];
        return Vec2{v.x, v.y};
    };
    for (int i = 0; i < n; ++i) {
        Vec2 a = inner(i - 1), b = inner(i), c = inner(i + 1);
        if (Dot(c - b, p[(i + 1) % n] - p[i]) < 0.0f) return true;
        // Positive-area loops turn left (Cross > 0) at every corner.
        if (Cross(b - a, c - b) * outwardSign < -1e-3f) return true;
    }
    return false;
}

// Adds a closed loop's fringe: for point i, vertex base+2i sits half a fringe
// inside (full colour) and base+2i+1 half a fringe outside (alpha 0), and the
// fringe quads between them. `outwardSign` turns the edge normal (dy, -dx)
// to face away from the filled side. For a convex outline (`convex` set),
// inner vertices go at most halfway across the shape, so a feather wider
// than the shape (a soft shadow) fades it instead of folding it inside out.
// Returns base.
int AddLoopFringe(Mesh2D& mesh, std::span<const Vec2> p, float outwardSign, Color color, float aa,
                  bool convex = false) {
    const int n = static_cast<int>(p.size());
    const int base = static_cast<int>(mesh.vertices.size());
    const float half = aa * 0.5f;
    const Color clear = color.WithAlpha(0.0f);

    Vec2 prevNormal;
    {
        Vec2 e = p[0] - p[n - 1];
        prevNormal = Vec2{e.y, -e.x}.Normalized() * outwardSign;
    }
    for (int i = 0; i < n; ++i) {
        Vec2 e = p[(i + 1) % n] - p[i];
        Vec2 normal = Vec2{e.y, -e.x}.Normalized() * outwardSign;
        Vec2 m = (prevNormal + normal) * 0.5f;
        float len2 = m.LengthSquared();
        if (len2 > 1e-6f) {
            // Scale so the offset edges stay parallel to the originals.
            float scale = 1.0f / len2;
            float len = std::sqrt(len2) * scale;
            if (len > kMaxMiter) scale *= kMaxMiter / len;
            m *= scale;
        } else {
            m = Vec2{};  // the outline folds straight back: no sensible side
        }
        prevNormal = normal;
        mesh.vertices.push_back({p[i].x - m.x * half, p[i].y - m.y * half, color});
        mesh.vertices.push_back({p[i].x + m.x * half, p[i].y + m.y * half, clear});
    }
    if (convex && half > 0.5f && InnerLoopFolds(mesh, base, p, outwardSign)) {
        // A feather wider than the shape's tightest curve (the ends of a thin
        // ellipse under a soft shadow) would turn the inner outline inside
        // out. Shrink the outline towards its centre instead: the edge fades
        // over more than the feather where the shape is thin, and never folds.
        Vec2 centre;
        for (const Vec2& q : p) centre += q;
        centre = centre / static_cast<float>(n);
        float inradius = INFINITY;
        for (int i = 0; i < n; ++i) {
            Vec2 e = p[(i + 1) % n] - p[i];
            float len = e.Length();
            if (len > 0.0f) inradius = std::min(inradius, std::fabs(Cross(e, centre - p[i])) / len);
        }
        float keep = std::isfinite(inradius) && inradius > 0.0f ? std::max(0.0f, 1.0f - half / inradius) : 0.0f;
        for (int i = 0; i < n; ++i) {
            Vec2 q = centre + (p[i] - centre) * keep;
            mesh.vertices[base + 2 * i].x = q.x;
            mesh.vertices[base + 2 * i].y = q.y;
        }
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        int in0 = base + 2 * i, out0 = in0 + 1, in1 = base + 2 * j, out1 = in1 + 1;
        mesh.indices.insert(mesh.indices.end(), {in0, out0, out1, out1, in1, in0});
    }
    return base;
}

// Zig-zag strip over a convex loop's inner vertices: each triangle spans the
// loop from one side to the other, so none is a long thin fan sliver.
void AddConvexInterior(Mesh2D& mesh, int base, int n) {
    int i = 0, j = n - 1;
    bool left = true;
    while (j - i >= 2) {
        if (left) {
            mesh.indices.insert(mesh.indices.end(), {base + 2 * i, base + 2 * (i + 1), base + 2 * j});
            ++i;
        } else {
            mesh.indices.insert(mesh.indices.end(), {base + 2 * i, base + 2 * (j - 1), base + 2 * j});
            --j;
        }
        left = !left;
    }
}

thread_local std::vector<Vec2> tLoop, tSplit, tArcOuter, tArcInner;

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Inclusive of the edges, for counter-clockwise a, b, c.
    return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}

}  // namespace

int CircleSegments(float radiusPixels) {
    constexpr float kTolerance = 0.25f;
    float r = std::fabs(radiusPixels);
    if (!(r > kTolerance)) return 8;
    float stepAngle = std::acos(1.0f - kTolerance / r);  // half of one segment's angle
    int n = static_cast<int>(std::ceil(kPi / stepAngle));
    return std::clamp(n, 8, 512);
}

void AppendArcPoints(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float rotationDeg, float startDeg, float sweepDeg,
                     int segments) {
    segments = std::max(segments, 3);
    int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 360.0f * segments - 1e-3f)));
    float step = sweepDeg * kDegToRad / steps;
    // Vertices on the curve cut corners; pushing them out by this factor
    // gives the polygon the curve's own area.
    float a = std::fabs(step);
    float k = a > 1e-4f ? std::sqrt(a / std::sin(a)) : 1.0f;
    float rot = rotationDeg * kDegToRad, cr = std::cos(rot), sr = std::sin(rot);
    float start = startDeg * kDegToRad;
    for (int i = 0; i <= steps; ++i) {
        float t = start + step * i;
        float x = std::cos(t) * radii.x * k, y = std::sin(t) * radii.y * k;
        out.push_back({center.x + x * cr - y * sr, center.y + x * sr + y * cr});
    }
}

void AppendEllipseOutline(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float rotationDeg, int segments) {
    AppendArcPoints(out, center, radii, rotationDeg, 0.0f, 360.0f, segments);
    out.pop_back();  // the closing point repeats the first
}

void AppendBoxOutline(std::vector<Vec2>& out, Vec2 center, Vec2 size, float rotationDeg) {
    Vec2 h = size * 0.5f;
    for (Vec2 corner : {Vec2{h.x, h.y}, Vec2{-h.x, h.y}, Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}})
        out.push_back(center + Rotate(corner, rotationDeg));
}

void AppendRoundedBoxOutline(std::vector<Vec2>& out, Vec2 center, Vec2 size, float cornerRadius, float rotationDeg,
                             int segments) {
    Vec2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
    if (r <= 0.0f) {
        AppendBoxOutline(out, center, size, rotationDeg);
        return;
    }
    size_t first = out.size();
    Vec2 inner{h.x - r, h.y - r};
    const Vec2 corners[4] = {{inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    for (int q = 0; q < 4; ++q) AppendArcPoints(out, corners[q], {r, r}, 0.0f, 90.0f * q, 90.0f, segments);
    for (size_t i = first; i < out.size(); ++i) out[i] = center + Rotate(out[i], rotationDeg);
}

void AppendCapsuleOutline(std::vector<Vec2>& out, Vec2 a, Vec2 b, float radius, int segments) {
    Vec2 d = b - a;
    if (d.LengthSquared() <= kSamePoint * kSamePoint) {
        AppendEllipseOutline(out, a, {radius, radius}, 0.0f, segments);
        return;
    }
    float angle = std::atan2(d.y, d.x) * kRadToDeg;
    AppendArcPoints(out, b, {radius, radius}, 0.0f, angle - 90.0f, 180.0f, segments);
    AppendArcPoints(out, a, {radius, radius}, 0.0f, angle + 90.0f, 180.0f, segments);
}

void TessellateConvex(Mesh2D& mesh, std::span<const Vec2> points, Color color, float aa) {
    std::vector<Vec2>& loop = tLoop;
    CleanLoop(points, loop);
    if (loop.size() < 3) return;
    float area = SignedArea(loop);
    if (std::fabs(area) < 1e-6f) return;
    SplitLongEdges(loop, tSplit);
    int n = static_cast<int>(loop.size());
    mesh.vertices.reserve(mesh.vertices.size() + 2 * n);
    mesh.indices.reserve(mesh.indices.size() + 9 * n);
    int base = AddLoopFringe(mesh, loop, area > 0.0f ? 1.0f : -1.0f, color, aa, true);
    AddConvexInterior(mesh, base, n);
}

std::vector<int> TriangulatePolygon(std::span<const Vec2> points) {
    std::vector<int> tris;
    const int n = static_cast<int>(points.size());
    if (n < 3) return tris;
    tris.reserve(3 * (n - 2));
    // Work on a counter-clockwise copy of the index ring.
    bool ccw = SignedArea(points) >= 0.0f;
    std::vector<int> next(n), prev(n);
    for (int i = 0; i < n; ++i) {
        next[i] = ccw ? (i + 1) % n : (i + n - 1) % n;
        prev[i] = ccw ? (i + n - 1) % n : (i + 1) % n;
    }
    auto turn = [&](int i) { return Cross(points[i] - points[prev[i]], points[next[i]] - points[i]); };
    auto convex = [&](int i) { return turn(i) > 0.0f; };
    auto isEar = [&](int i) {
        float t = turn(i);
        if (t < 0.0f) return false;
        if (t == 0.0f) return true;  // a straight run or a hair-thin spike: its triangle is empty
        Vec2 a = points[prev[i]], b = points[i], c = points[next[i]];
        for (int j = next[next[i]]; j != prev[i]; j = next[j]) {
            const Vec2& p = points[j];
            // Points shared with the ear's corners (repeated vertices) do not block it.
            if (p == a || p == b || p == c) continue;
            if (!convex(j) && PointInTriangle(p, a, b, c)) return false;
        }
        return true;
    };
    int remaining = n;
    int i = 0;
    int sinceLastEar = 0;
    while (remaining > 3) {
        bool stuck = sinceLastEar > remaining;
        if (isEar(i) || (stuck && convex(i)) || sinceLastEar > 2 * remaining) {
            // A lap without an ear means the outline crosses itself: clip a
            // convex corner anyway, or after another lap any corner, so the
            // loop always ends.
            tris.insert(tris.end(), {prev[i], i, next[i]});
            int p = prev[i], q = next[i];
            next[p] = q;
            prev[q] = p;
            --remaining;
            sinceLastEar = 0;
            i = p;
        } else {
            i = next[i];
            ++sinceLastEar;
        }
    }
    tris.insert(tris.end(), {prev[i], i, next[i]});
    return tris;
}

void TessellatePolygon(Mesh2D& mesh, std::span<const Vec2> points, Color color, float aa) {
    std::vector<Vec2>& loop = tLoop;
    CleanLoop(points, loop);
    if (loop.size() < 3) return;
    float area = SignedArea(loop);
    if (std::fabs(area) < 1e-6f) return;
    std::vector<int> tris = TriangulatePolygon(loop);
    int base = AddLoopFringe(mesh, loop, area > 0.0f ? 1.0f : -1.0f, color, aa);
    mesh.indices.reserve(mesh.indices.size() + tris.size());
    for (int t : tris) mesh.indices.push_back(base + 2 * t);
}

void TessellateCircle(Mesh2D& mesh, Vec2 center, float radius, Color color, float aa) {
    TessellateEllipse(mesh, center, {radius, radius}, 0.0f, color, aa);
}

void TessellateEllipse(Mesh2D& mesh, Vec2 center, Vec2 radii, float rotationDeg, Color color, float aa) {
    if (!(radii.x > 0.0f && radii.y > 0.0f)) return;
    tArcOuter.clear();
    AppendEllipseOutline(tArcOuter, center, radii, rotationDeg, CircleSegments(std::max(radii.x, radii.y)));
    TessellateConvex(mesh, tArcOuter, color, aa);
}

void TessellateBox(Mesh2D& mesh, Vec2 center, Vec2 size, float rotationDeg, Color color, float aa) {
    tArcOuter.clear();
    AppendBoxOutline(tArcOuter, center, size, rotationDeg);
    TessellateConvex(mesh, tArcOuter, color, aa);
}

void TessellateRoundedBox(Mesh2D& mesh, Vec2 center, Vec2 size, float cornerRadius, float rotationDeg, Color color,
                          float aa) {
    tArcOuter.clear();
    AppendRoundedBoxOutline(tArcOuter, center, size, cornerRadius, rotationDeg, CircleSegments(cornerRadius));
    TessellateConvex(mesh, tArcOuter, color, aa);
}

void TessellateCapsule(Mesh2D& mesh, Vec2 a, Vec2 b, float radius, Color color, float aa) {
    if (!(radius > 0.0f)) return;
    tArcOuter.clear();
    AppendCapsuleOutline(tArcOuter, a, b, radius, CircleSegments(radius));
    TessellateConvex(mesh, tArcOuter, color, aa);
}

void TessellateArc(Mesh2D& mesh, Vec2 center, float rInner, float rOuter, float startDeg, float sweepDeg, Color color,
                   float aa) {
    rInner = std::max(rInner, 0.0f);
    if (!(rOuter > rInner) || sweepDeg == 0.0f || !std::isfinite(sweepDeg)) return;
    bool full = std::fabs(sweepDeg) >= 360.0f;
    if (full) sweepDeg = sweepDeg > 0.0f ? 360.0f : -360.0f;
    int segments = CircleSegments(rOuter);
    tArcOuter.clear();
    tArcInner.clear();
    AppendArcPoints(tArcOuter, center, {rOuter, rOuter}, 0.0f, startDeg, sweepDeg, segments);
    if (rInner > 0.0f) {
        AppendArcPoints(tArcInner, center, {rInner, rInner}, 0.0f, startDeg, sweepDeg, segments);
    } else {
        if (full) {
            tArcOuter.pop_back();
            TessellateConvex(mesh, tArcOuter, color, aa);
            return;
        }
        tArcInner.push_back(center);
    }
    if (full) {
        tArcOuter.pop_back();
        tArcInner.pop_back();
    }
    TessellateBand(mesh, tArcOuter, tArcInner, full, color, aa);
}

void TessellateBand(Mesh2D& mesh, std::span<const Vec2> outer, std::span<const Vec2> inner, bool closed, Color color,
                    float aa) {
    const int m = static_cast<int>(outer.size());
    if (m < 2 || inner.empty()) return;
    const bool fan = inner.size() == 1;
    if (!fan && static_cast<int>(inner.size()) != m) return;

    if (closed && !fan) {
        if (m < 3) return;
        float area = SignedArea(outer);
        if (std::fabs(area) < 1e-6f) return;
        float sign = area > 0.0f ? 1.0f : -1.0f;
        int ob = AddLoopFringe(mesh, outer, sign, color, aa);
        int ib = AddLoopFringe(mesh, inner, -sign, color, aa);
        for (int i = 0; i < m; ++i) {
            int j = (i + 1) % m;
            int o0 = ob + 2 * i, o1 = ob + 2 * j, i0 = ib + 2 * i, i1 = ib + 2 * j;
            mesh.indices.insert(mesh.indices.end(), {o0, o1, i1, i1, i0, o0});
        }
        return;
    }

    // One loop: outer forwards, then inner backwards (or the fan's centre).
    std::vector<Vec2>& loop = tLoop;
    loop.assign(outer.begin(), outer.end());
    for (int i = static_cast<int>(inner.size()) - 1; i >= 0; --i) loop.push_back(inner[i]);
    float area = SignedArea(loop);
    if (std::fabs(area) < 1e-6f) return;
    int base = AddLoopFringe(mesh, loop, area > 0.0f ? 1.0f : -1.0f, color, aa);
    if (fan) {
        int c = base + 2 * m;
        for (int i = 0; i + 1 < m; ++i) mesh.indices.insert(mesh.indices.end(), {base + 2 * i, base + 2 * (i + 1), c});
    } else {
        const int last = 2 * m - 1;
        for (int i = 0; i + 1 < m; ++i) {
            int o0 = base + 2 * i, o1 = base + 2 * (i + 1), i0 = base + 2 * (last - i), i1 = base + 2 * (last - i - 1);
            mesh.indices.insert(mesh.indices.end(), {o0, o1, i1, i1, i0, o0});
        }
    }
}

namespace {

thread_local std::vector<Vec2> tStrokePoints;
thread_local std::vector<float> tStrokeHalf;
thread_local std::vector<Color> tStrokeColor;
thread_local std::vector<Vec2> tStrokeDir;
thread_local std::vector<int> tJoinSteps;
thread_local std::vector<float> tJoinTurn;
thread_local std::vector<float> tStyleWidths;
thread_local std::vector<Color> tStyleColors;

// Writes straight into a mesh sized beforehand (a 2,000-point stroke is tens
// of thousands of vertices; push_back per vertex would dominate).
struct MeshWriter {
    Vertex2D* v;
    int* idx;
    int next;  // index of the next vertex written

    void Vert(float x, float y, Color c) {
        v->x = x;
        v->y = y;
        v->color = c;
        v->u = 0.0f;
        v->v = 0.0f;
        ++v;
        ++next;
    }
    void Tri(int a, int b, int c) {
        idx[0] = a;
        idx[1] = b;
        idx[2] = c;
        idx += 3;
    }
    void Quad(int a0, int a1, int b1, int b0) {
        Tri(a0, a1, b1);
        Tri(b1, b0, a0);
    }
};

constexpr float kArcTolerance = 0.25f;  // as CircleSegments

// Arc steps for a turn whose cosine is cosTurn at radius r; sets `turn`
// (radians) when more than one step is needed.
int TurnSteps(float cosTurn, float r, float& turn) {
    // One step is enough while its chord stays within the tolerance:
    // r (1 - cos(turn / 2)) <= tol, i.e. cos(turn) >= 2 (1 - tol / r)^2 - 1,
    // and no step is wider than a circle's widest (45 degrees).
    float k = r > kArcTolerance ? 1.0f - kArcTolerance / r : 0.0f;
    if (cosTurn >= std::max(2.0f * k * k - 1.0f, 0.70710678f)) return 1;
    turn = std::acos(cosTurn);
    float step = 2.0f * kPi / CircleSegments(r);
    return std::max(1, static_cast<int>(std::ceil(turn / step)));
}

// New vertices and indices of a fan whose end vertices already exist.
int FanVertices(int steps) { return 2 * (steps - 1); }
int FanIndices(int steps, bool core) { return steps * (core ? 9 : 6); }

// Vertices of a stroke piece's end: indices of its core and fringe vertices
// on one side, and of its centre.
struct EndVertices {
    int core, fringe;
};

// A fan round `center` (vertex index `centerIndex`) from unit vector `from`
// to unit vector `to`, turning `angle` radians (sign = direction) in
// `steps`: a core out to `core`, a fringe out to `outer` (alpha 0). Its
// first and last spokes are the existing vertices `first` and `last`, so it
// shares its edges with the pieces beside it and stays watertight however a
// rasterizer rounds positions.
void WriteFan(MeshWriter& w, int centerIndex, EndVertices first, EndVertices last, Vec2 center, float core, float outer,
              Color color, Vec2 from, float angle, int steps) {
    const Color clear = color.WithAlpha(0.0f);
    const int mid = w.next;
    if (steps > 1) {
        float step = angle / steps;
        float co = std::cos(step), si = std::sin(step);
        Vec2 u = from;
        for (int k = 1; k < steps; ++k) {
            u = Vec2{u.x * co - u.y * si, u.x * si + u.y * co};
            w.Vert(center.x + u.x * core, center.y + u.y * core, color);
            w.Vert(center.x + u.x * outer, center.y + u.y * outer, clear);
        }
    }
    EndVertices prev = first;
    for (int k = 1; k <= steps; ++k) {
        EndVertices cur = k == steps ? last : EndVertices{mid + 2 * (k - 1), mid + 2 * (k - 1) + 1};
        if (core > 0.0f) w.Tri(centerIndex, prev.core, cur.core);
        w.Quad(prev.core, prev.fringe, cur.fringe, cur.core);
        prev = cur;
    }
}

constexpr int kButtVertices = 10;
constexpr int kButtIndices = 24;

// Flat end at point p (the stroke leaves in direction `away`): a fringe
// across the end so it is as smooth as the sides. Its edges meet the piece's
// own vertices (the centre point included) exactly.
void WriteButtEnd(MeshWriter& w, Vec2 p, Vec2 n, Vec2 away, float core, float outer, float aa, Color color) {
    const Color clear = color.WithAlpha(0.0f);
    const int b = w.next;
    Vec2 back = away * aa;
    Vec2 m = -n;
    auto add = [&](Vec2 q, Color c) { w.Vert(q.x, q.y, c); };
    add({p.x + n.x * core, p.y + n.y * core}, color);    // b+0 core, left
    add(p, color);                                       // b+1 centre
    add({p.x + m.x * core, p.y + m.y * core}, color);    // b+2 core, right
    add(p + n * core + back, clear);                     // b+3
    add(p + back, clear);                                // b+4
    add(p + m * core + back, clear);                     // b+5
    add(p + n * outer + back, clear);                    // b+6 corner, left
    add(p + m * outer + back, clear);                    // b+7 corner, right
    add({p.x + n.x * outer, p.y + n.y * outer}, clear);  // b+8 side fringe, left
    add({p.x + m.x * outer, p.y + m.y * outer}, clear);  // b+9 side fringe, right
    w.Quad(b, b + 1, b + 4, b + 3);
    w.Quad(b + 1, b + 2, b + 5, b + 4);
    w.Quad(b, b + 3, b + 6, b + 8);
    w.Quad(b + 2, b + 5, b + 7, b + 9);
}

}  // namespace

void TessellatePolyline(Mesh2D& mesh, std::span<const Vec2> points, std::span<const float> widths,
                        std::span<const Color> colors, bool closed, bool roundCaps, float aa, float minWidth) {
    const size_t count = std::min({points.size(), widths.size(), colors.size()});
    const float half = aa * 0.5f;
    const float thinnest = std::max(aa, minWidth);
    std::vector<Vec2>& P = tStrokePoints;
    std::vector<float>& H = tStrokeHalf;
    std::vector<Color>& C = tStrokeColor;
    P.clear();
    H.clear();
    C.clear();

    // Keep distinct points, splitting long segments into short pieces.
    auto push = [&](Vec2 p, float w, Color c) {
        w = std::max(w, 0.0f);
        if (w < thinnest) {
            // Too thin to draw as it is: draw it wider, fainter.
            c.a *= w / thinnest;
            w = thinnest;
        }
        P.push_back(p);
        H.push_back(w * 0.5f);
        C.push_back(c);
    };
    size_t lastKept = 0;
    for (size_t i = 0; i < count; ++i) {
        Vec2 p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(widths[i])) continue;
        if (!P.empty()) {
            Vec2 q = P.back();
            float dist2 = (p - q).LengthSquared();
            if (dist2 <= kSamePoint * kSamePoint) continue;
            if (dist2 > kMaxPiece * kMaxPiece) {
                int pieces = static_cast<int>(std::ceil(std::sqrt(dist2) / kMaxPiece));
                float w0 = widths[lastKept];
                Color c0 = colors[lastKept];
                for (int k = 1; k < pieces; ++k) {
                    float t = static_cast<float>(k) / pieces;
                    push(Lerp(q, p, t), Lerp(w0, widths[i], t), Lerp(c0, colors[i], t));
                }
            }
        }
        push(p, widths[i], colors[i]);
        lastKept = i;
    }
    if (closed) {
        while (P.size() > 1 && (P.back() - P.front()).LengthSquared() <= kSamePoint * kSamePoint) {
            P.pop_back();
            H.pop_back();
            C.pop_back();
        }
        if (P.size() < 3) closed = false;
    }
    const int n = static_cast<int>(P.size());
    if (n == 0) return;
    if (n == 1) {
        if (roundCaps) TessellateCircle(mesh, P[0], H[0], C[0], aa);
        return;
    }

    // First pass: directions and join sizes, so the mesh grows once.
    const int segs = closed ? n : n - 1;
    std::vector<Vec2>& D = tStrokeDir;
    D.resize(segs);
    for (int s = 0; s < segs; ++s) D[s] = (P[(s + 1) % n] - P[s]).Normalized();
    std::vector<int>& steps = tJoinSteps;
    std::vector<float>& turns = tJoinTurn;
    steps.assign(n, 0);
    turns.assign(n, 0.0f);
    const int firstJoin = closed ? 0 : 1;
    const int lastJoin = closed ? n - 1 : n - 2;
    size_t vertexCount = static_cast<size_t>(segs) * 10, indexCount = static_cast<size_t>(segs) * 24;
    for (int i = firstJoin; i <= lastJoin; ++i) {
        Vec2 dIn = D[(i + segs - 1) % segs], dOut = D[i];
        float cosTurn = std::clamp(Dot(dIn, dOut), -1.0f, 1.0f);
        steps[i] = TurnSteps(cosTurn, H[i] + half, turns[i]);
        if (cosTurn < -0.9999f) turns[i] = kPi;  // straight back
        // The fan outside the turn, and the wedge inside it.
        vertexCount += FanVertices(steps[i]);
        indexCount += FanIndices(steps[i], H[i] > half) + FanIndices(1, H[i] > half);
    }
    int capSteps[2] = {0, 0};
    if (!closed) {
        if (roundCaps) {
            for (int e = 0; e < 2; ++e) {
                int i = e == 0 ? 0 : n - 1;
                float turn = kPi;
                capSteps[e] = TurnSteps(-1.0f, H[i] + half, turn);
                vertexCount += FanVertices(capSteps[e]);
                indexCount += FanIndices(capSteps[e], H[i] > half);
            }
        } else {
            vertexCount += 2 * kButtVertices;
            indexCount += 2 * kButtIndices;
        }
    }
    const size_t v0 = mesh.vertices.size(), i0 = mesh.indices.size();
    mesh.vertices.resize(v0 + vertexCount);
    mesh.indices.resize(i0 + indexCount);
    MeshWriter w{mesh.vertices.data() + v0, mesh.indices.data() + i0, static_cast<int>(v0)};

    // Straight pieces: two core bands meeting on the centre line and a
    // fringe band on each side. Each piece's ten vertices: at its start
    // [fringe +n, core +n, centre, core -n, fringe -n], then the same at its end.
    const int firstSegment = w.next;
    for (int s = 0; s < segs; ++s) {
        Vec2 nrm = Perp(D[s]);
        const int b = w.next;
        for (int e = 0; e < 2; ++e) {
            int i = e == 0 ? s : (s + 1) % n;
            float core = H[i] - half, outer = H[i] + half;
            Color c = C[i], clear = C[i].WithAlpha(0.0f);
            Vec2 p = P[i];
            w.Vert(p.x + nrm.x * outer, p.y + nrm.y * outer, clear);
            w.Vert(p.x + nrm.x * core, p.y + nrm.y * core, c);
            w.Vert(p.x, p.y, c);
            w.Vert(p.x + -nrm.x * core, p.y + -nrm.y * core, c);
            w.Vert(p.x + -nrm.x * outer, p.y + -nrm.y * outer, clear);
        }
        for (int band = 0; band < 4; ++band) w.Quad(b + band, b + band + 1, b + 6 + band, b + 5 + band);
    }
    auto startOf = [&](int s) { return firstSegment + 10 * s; };
    auto endOf = [&](int s) { return firstSegment + 10 * s + 5; };
    // One side of a piece's end: +n (side 1) or -n (side -1).
    auto sideOf = [](int end, float side) {
        return side > 0.0f ? EndVertices{end + 1, end} : EndVertices{end + 3, end + 4};
    };

    // Joins: a round fan closes the gap outside each turn; a wedge joins the
    // pieces inside it (they overlap there, but only shared vertices keep a
    // rasterizer that rounds positions from opening hairline cracks).
    for (int i = firstJoin; i <= lastJoin; ++i) {
        int sIn = (i + segs - 1) % segs, sOut = i;
        Vec2 dIn = D[sIn], dOut = D[sOut];
        float side = Cross(dIn, dOut) > 0.0f ? -1.0f : 1.0f;  // the outside of the turn
        if (turns[i] >= kPi) side = 1.0f;                     // straight back: go round either way
        int centre = endOf(sIn) + 2;
        float core = H[i] - half, outer = H[i] + half;
        // Turning left (outside on the right) sweeps clockwise, and vice versa.
        WriteFan(w, centre, sideOf(endOf(sIn), side), sideOf(startOf(sOut), side), P[i], core, outer, C[i],
                 Perp(dIn) * side, -side * turns[i], steps[i]);
        WriteFan(w, centre, sideOf(endOf(sIn), -side), sideOf(startOf(sOut), -side), P[i], core, outer, C[i], {}, 0.0f,
                 1);
    }

    if (!closed) {
        Vec2 dStart = D[0], dEnd = D[segs - 1];
        int start = startOf(0), end = endOf(segs - 1);
        if (roundCaps) {
            WriteFan(w, start + 2, sideOf(start, 1.0f), sideOf(start, -1.0f), P[0], H[0] - half, H[0] + half, C[0],
                     Perp(dStart), kPi, capSteps[0]);
            WriteFan(w, end + 2, sideOf(end, -1.0f), sideOf(end, 1.0f), P[n - 1], H[n - 1] - half, H[n - 1] + half,
                     C[n - 1], -Perp(dEnd), kPi, capSteps[1]);
        } else {
            WriteButtEnd(w, P[0], Perp(dStart), -dStart, H[0] - half, H[0] + half, aa, C[0]);
            WriteButtEnd(w, P[n - 1], Perp(dEnd), dEnd, H[n - 1] - half, H[n - 1] + half, aa, C[n - 1]);
        }
    }
}

void TessellatePolyline(Mesh2D& mesh, std::span<const Vec2> points, const StrokeStyle& style, float aa,
                        float minWidth) {
    const size_t n = points.size();
    std::vector<float>& widths = tStyleWidths;
    std::vector<Color>& colors = tStyleColors;
    widths.resize(n);
    colors.resize(n);
    // Width and colour follow the distance travelled along the line.
    float total = 0.0f;
    for (size_t i = 1; i < n; ++i) total += Distance(points[i - 1], points[i]);
    if (style.closed && n > 1) total += Distance(points[n - 1], points[0]);
    float run = 0.0f;
    const bool sameColor = style.startColor == style.endColor;
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) run += Distance(points[i - 1], points[i]);
        float t = total > 0.0f ? Clamp01(run / total) : 0.0f;
        widths[i] = Lerp(style.startWidth, style.endWidth, t);
        colors[i] = sameColor ? style.startColor : Lerp(style.startColor, style.endColor, t);
    }
    TessellatePolyline(mesh, points, widths, colors, style.closed, style.roundCaps, aa, minWidth);
}

float CoverageArea(const Mesh2D& mesh) {
    double sum = 0.0;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vertex2D& a = mesh.vertices[mesh.indices[t]];
        const Vertex2D& b = mesh.vertices[mesh.indices[t + 1]];
        const Vertex2D& c = mesh.vertices[mesh.indices[t + 2]];
        double area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        sum += area * (a.color.a + b.color.a + c.color.a) / 3.0;
    }
    return static_cast<float>(sum);
}

}  // namespace ink

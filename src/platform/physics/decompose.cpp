#include "platform/physics/decompose.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace ink {
namespace {

// All geometry runs in double; only the finished piece is rounded to float (and checked again there).
struct P {  // no default initialisers: the small fixed arrays below are filled before use
    double x;
    double y;
};
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator*(P a, double s) { return {a.x * s, a.y * s}; }
inline double DCross(P a, P b) { return a.x * b.y - a.y * b.x; }
inline double DDot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline double DLen(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline double DDist2(P a, P b) { return DDot(a - b, a - b); }
inline P ToP(Vec2 v) { return {v.x, v.y}; }
// Cyclic neighbours without an integer division (these loops are tiny and hot).
inline int Nx(int i, int n) { return i + 1 == n ? 0 : i + 1; }
inline int Pv(int i, int n) { return i == 0 ? n - 1 : i - 1; }

constexpr double kWeld = kWeldDistance;
constexpr double kWeld2 = kWeld * kWeld;
// Piece corners keep a small margin over Box2D's own weld distance, which it tests in float.
constexpr double kPieceWeld = 1.02 * kWeldDistance;
// Corners turning by less than this (sine of the angle) are straight.
constexpr double kFlatTurn = 1e-5;
// Rounding noise of a float coordinate, per unit of magnitude (a few ulps).
constexpr double kFloatNoise = 4.0 * FLT_EPSILON;
// Box2D asserts a polygon area above FLT_EPSILON; pieces keep well clear of it.
constexpr float kMinPieceArea = 1e-6f;

inline bool Usable(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= kMaxCoordinate &&
           std::fabs(v.y) <= kMaxCoordinate;
}

// Cross product below which the corner between edges of lengths l1 and l2 counts as straight, at coordinate
// magnitude m. `scale` lets an earlier stage keep a margin over a later one.
inline double FlatTol(double l1, double l2, double m, double scale) {
    return scale * (kFlatTurn * l1 * l2 + kFloatNoise * m * (l1 + l2));
}

// ---------------------------------------------------------------------------------------------------------
// Pieces

enum class Built { kHull, kWidened, kDegenerate };

// The checks b2PolygonShape::Set makes, done on the float vertices with a margin: corners apart by more than
// the weld distance, every corner strictly convex (so Box2D's gift wrap keeps every vertex), area clear of
// Box2D's minimum, computed the way Box2D computes it.
// `len`, when given, holds the edge lengths (before rounding: the tolerance margin covers the difference).
bool FloatPieceOk(const ConvexPiece& piece, const double* len) {
    const int n = piece.count;
    if (n < 3 || n > kMaxPieceVertices) return false;
    double m = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(piece.v[i].x) || !std::isfinite(piece.v[i].y)) return false;
        m = std::max({m, std::fabs(double(piece.v[i].x)), std::fabs(double(piece.v[i].y))});
    }
    const double weld2 = (1.01 * kWeld) * (1.01 * kWeld);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (DDist2(ToP(piece.v[i]), ToP(piece.v[j])) < weld2) return false;
    double l[kMaxPieceVertices];
    for (int i = 0; i < n; ++i) l[i] = len ? len[i] : DLen(ToP(piece.v[Nx(i, n)]) - ToP(piece.v[i]));
    for (int i = 0; i < n; ++i) {
        const int prev = Pv(i, n);
        P a = ToP(piece.v[prev]), b = ToP(piece.v[i]), c = ToP(piece.v[Nx(i, n)]);
        if (DCross(b - a, c - b) <= FlatTol(l[prev], l[i], m, 1.0)) return false;
    }
    float area = 0.0f;
    const Vec2 s = piece.v[0];
    for (int i = 0; i < n; ++i) {
        Vec2 p2 = piece.v[i] - s;
        Vec2 p3 = piece.v[Nx(i, n)] - s;
        area += 0.5f * Cross(p2, p3);
    }
    return std::isfinite(area) && area > kMinPieceArea;
}

bool StorePiece(const P* h, int n, ConvexPiece* out, const double* len = nullptr) {
    out->count = n;
    for (int i = 0; i < n; ++i) out->v[i] = Vec2{float(h[i].x), float(h[i].y)};
    for (int i = n; i < kMaxPieceVertices; ++i) out->v[i] = Vec2{};
    return FloatPieceOk(*out, len);
}

// A box of at least kMinPieceThickness around the points, along their longest extent. Used for pieces that
// are too thin to be a Box2D polygon but have length.
Built WidenToBox(const P* s, int k, ConvexPiece* out) {
    *out = ConvexPiece{};
    int ia = 0, ib = 0;
    double best = -1.0;
    if (k <= 2 * kMaxPieceVertices) {  // the exact diameter
        for (int i = 0; i < k; ++i)
            for (int j = i + 1; j < k; ++j) {
                double d = DDist2(s[i], s[j]);
                if (d > best) best = d, ia = i, ib = j;
            }
    } else {  // farthest from the first, then farthest from that: close enough for a cluster of points
        for (int pass = 0; pass < 2; ++pass) {
            const P from = s[ia];
            best = -1.0;
            for (int i = 0; i < k; ++i)
                if (DDist2(s[i], from) > best) best = DDist2(s[i], from), ib = i;
            if (pass == 0) std::swap(ia, ib);
        }
    }
    if (best < kWeld2) return Built::kDegenerate;  // every point within a weld: nothing to collide with
    const double len = std::sqrt(best);
    const P u = (s[ib] - s[ia]) * (1.0 / len);
    const P nrm{-u.y, u.x};
    double smin = 0.0, smax = 0.0, tmin = 0.0, tmax = 0.0;
    for (int i = 0; i < k; ++i) {
        P d = s[i] - s[ia];
        double ps = DDot(d, u), pt = DDot(d, nrm);
        smin = std::min(smin, ps), smax = std::max(smax, ps);
        tmin = std::min(tmin, pt), tmax = std::max(tmax, pt);
    }
    const double minT = kMinPieceThickness;
    if (smax - smin < minT) {
        double c = 0.5 * (smin + smax);
        smin = c - 0.5 * minT, smax = c + 0.5 * minT;
    }
    if (tmax - tmin < minT) {
        double c = 0.5 * (tmin + tmax);
        tmin = c - 0.5 * minT, tmax = c + 0.5 * minT;
    }
    const P o = s[ia];
    P box[4] = {o + u * smin + nrm * tmin, o + u * smax + nrm * tmin, o + u * smax + nrm * tmax,
                o + u * smin + nrm * tmax};
    if (!StorePiece(box, 4, out)) {
        *out = ConvexPiece{};
        return Built::kDegenerate;  // beyond float precision at these coordinates
    }
    return Built::kWidened;
}

// Convex hull of up to kMaxPieceVertices usable points, cleaned for Box2D; widened when too thin.
Built BuildPiece(const P* in, int k, ConvexPiece* out) {
    P s[kMaxPieceVertices];
    k = std::clamp(k, 0, kMaxPieceVertices);
    double m = 0.0;
    for (int i = 0; i < k; ++i) {
        s[i] = in[i];
        m = std::max({m, std::fabs(s[i].x), std::fabs(s[i].y)});
    }
    if (k == 0) {
        *out = ConvexPiece{};
        return Built::kDegenerate;
    }
    P sorted[kMaxPieceVertices];
    std::copy(s, s + k, sorted);
    for (int i = 1; i < k; ++i) {  // insertion sort by x, then y: k is tiny
        P v = sorted[i];
        int j = i - 1;
        while (j >= 0 && (sorted[j].x > v.x || (sorted[j].x == v.x && sorted[j].y > v.y))) {
            sorted[j + 1] = sorted[j];
            --j;
        }
        sorted[j + 1] = v;
    }
    // Monotone chain, counter-clockwise, collinear points dropped.
    P h[2 * kMaxPieceVertices + 1];
    int hn = 0;
    for (int i = 0; i < k; ++i) {
        while (hn >= 2 && DCross(h[hn - 1] - h[hn - 2], sorted[i] - h[hn - 2]) <= 0.0) --hn;
        h[hn++] = sorted[i];
    }
    for (int i = k - 2, lower = hn + 1; i >= 0; --i) {
        while (hn >= lower && DCross(h[hn - 1] - h[hn - 2], sorted[i] - h[hn - 2]) <= 0.0) --hn;
        h[hn++] = sorted[i];
    }
    if (hn > 1) --hn;  // the chain ends where it started

    auto erase = [&](int i) {
        for (int j = i; j + 1 < hn; ++j) h[j] = h[j + 1];
        --hn;
    };
    double len[2 * kMaxPieceVertices + 1];  // len[i]: edge i -> i+1
    for (;;) {
        bool changed = false;
        for (int i = 0; i < hn && hn >= 2;) {
            if (DDist2(h[i], h[Nx(i, hn)]) < kPieceWeld * kPieceWeld) {
                erase(Nx(i, hn));
                changed = true;
            } else {
                ++i;
            }
        }
        if (hn < 3) break;
        for (int i = 0; i < hn; ++i) len[i] = DLen(h[Nx(i, hn)] - h[i]);
        int flat = -1;
        for (int i = 0; i < hn && flat < 0; ++i) {
            const int prev = Pv(i, hn);
            if (DCross(h[i] - h[prev], h[Nx(i, hn)] - h[i]) <= FlatTol(len[prev], len[i], m, 2.0)) flat = i;
        }
        if (flat >= 0) {
            erase(flat);
        } else if (!changed) {
            break;
        }
    }
    if (hn < 3) return WidenToBox(s, k, out);

    double width = std::numeric_limits<double>::infinity();
    for (int i = 0; i < hn; ++i) {
        P e = h[Nx(i, hn)] - h[i];
        double far = 0.0;
        for (int j = 0; j < hn; ++j) far = std::max(far, DCross(e, h[j] - h[i]));
        width = std::min(width, far / len[i]);
    }
    if (width < kWeld) return WidenToBox(s, k, out);
    if (!StorePiece(h, hn, out, len)) return WidenToBox(s, k, out);
    return Built::kHull;
}

// ---------------------------------------------------------------------------------------------------------
// Strip

enum class Quad { kMerged, kExact, kWidened, kInexact, kDegenerate };

// The common case, without the general hull: a quad whose corners are well apart, that turns clearly one way
// at every corner and is wider than a weld. Anything else goes the general way.
bool FastConvexQuad(const P* q, ConvexPiece* out, int* orient) {
    P e[4];
    double l2[4];
    for (int i = 0; i < 4; ++i) {
        e[i] = q[Nx(i, 4)] - q[i];
        l2[i] = DDot(e[i], e[i]);
        if (l2[i] < kPieceWeld * kPieceWeld) return false;
    }
    if (DDist2(q[0], q[2]) < kPieceWeld * kPieceWeld || DDist2(q[1], q[3]) < kPieceWeld * kPieceWeld) return false;
    double len[4], m = 0.0;
    for (int i = 0; i < 4; ++i) {
        len[i] = std::sqrt(l2[i]);
        m = std::max(m, std::max(std::fabs(q[i].x), std::fabs(q[i].y)));
    }
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const int prev = Pv(i, 4);
        const double c = DCross(e[prev], e[i]), tol = FlatTol(len[prev], len[i], m, 2.0);
        const int s = c > tol ? 1 : (c < -tol ? -1 : 0);
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    for (int i = 0; i < 4; ++i) {  // width across each edge
        const double far = std::max(DCross(e[i], q[(i + 2) & 3] - q[i]), DCross(e[i], q[(i + 3) & 3] - q[i])) * sign;
        if (far < kWeld * len[i]) return false;
    }
    P h[4];
    double hl[4];
    for (int i = 0; i < 4; ++i) {
        if (sign > 0) {
            h[i] = q[i], hl[i] = len[i];
        } else {  // reversed: corner 3 - i, and its outgoing edge is the old edge before it
            h[i] = q[3 - i], hl[i] = len[Pv(3 - i, 4)];
        }
    }
    if (!StorePiece(h, 4, out, hl)) {
        *out = ConvexPiece{};
        return false;
    }
    *orient = sign;
    return true;
}

// The quad between two facing pairs. kExact: the quad itself is convex, so the piece is exactly the quad
// (its orientation in path order goes to *orient). kWidened: a sliver replaced by a thin box around it.
// kInexact: a bow-tie or dart replaced by its hull.
Quad MakeStripQuad(Vec2 plusA, Vec2 minusA, Vec2 plusB, Vec2 minusB, ConvexPiece* out, int* orient) {
    *out = ConvexPiece{};
    if (!Usable(plusA) || !Usable(minusA) || !Usable(plusB) || !Usable(minusB)) return Quad::kDegenerate;
    const P pa = ToP(plusA), ma = ToP(minusA), pb = ToP(plusB), mb = ToP(minusB);
    if (DDist2(pa, pb) < kWeld2 && DDist2(ma, mb) < kWeld2) return Quad::kMerged;
    const P loop[4] = {mb, ma, pa, pb};  // path order: down the minus side, across, up the plus side
    if (FastConvexQuad(loop, out, orient)) return Quad::kExact;
    // A bow-tie (a fold): its hull is usually the same four corners in another order.
    const P crossed[2][4] = {{mb, ma, pb, pa}, {mb, pa, ma, pb}};
    int ignored = 0;
    for (const P* other : crossed)
        if (FastConvexQuad(other, out, &ignored)) return Quad::kInexact;
    Built b = BuildPiece(loop, 4, out);
    if (b == Built::kDegenerate) return Quad::kDegenerate;
    if (b == Built::kWidened) return Quad::kWidened;

    P r[4];
    int k = 0;
    for (int i = 0; i < 4; ++i)
        if (k == 0 || DDist2(loop[i], r[k - 1]) >= kWeld2) r[k++] = loop[i];
    while (k > 1 && DDist2(r[k - 1], r[0]) < kWeld2) --k;
    if (k < 3) return Quad::kInexact;
    double m = 0.0;
    for (int i = 0; i < k; ++i) m = std::max({m, std::fabs(r[i].x), std::fabs(r[i].y)});
    double len[4];
    for (int i = 0; i < k; ++i) len[i] = DLen(r[Nx(i, k)] - r[i]);
    int sign = 0;
    for (int i = 0; i < k; ++i) {
        const int prev = Pv(i, k);
        double c = DCross(r[i] - r[prev], r[Nx(i, k)] - r[i]);
        if (std::fabs(c) <= FlatTol(len[prev], len[i], m, 2.0)) continue;
        int s = c > 0.0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return Quad::kInexact;
    }
    if (sign == 0) return Quad::kInexact;
    *orient = sign;
    return Quad::kExact;
}

struct StripResult {
    std::vector<ConvexPiece> pieces;
    int skipped = 0;
    bool exact = true;  // every quad convex with one orientation (or a sliver): the pieces tile the outline
};

StripResult BuildStrip(const Vec2* plus, const Vec2* minus, int n) {
    StripResult r;
    if (n <= 0) return r;
    r.pieces.reserve(n);
    int orientation = 0;
    for (int i = 0; i + 1 < n; ++i) {
        ConvexPiece piece;
        int o = 0;
        switch (MakeStripQuad(plus[i], minus[i], plus[i + 1], minus[i + 1], &piece, &o)) {
            case Quad::kMerged:
                break;
            case Quad::kExact:
                if (orientation == 0) orientation = o;
                if (o != orientation) r.exact = false;
                r.pieces.push_back(piece);
                break;
            case Quad::kWidened:
                r.pieces.push_back(piece);
                break;
            case Quad::kInexact:
                r.exact = false;
                r.pieces.push_back(piece);
                break;
            case Quad::kDegenerate:
                r.exact = false;
                ++r.skipped;
                break;
        }
    }
    if (r.pieces.empty()) {
        // A single pair, or every pair merged into its neighbour (a stroke that barely moved): one box of
        // the minimum thickness over all the corners, if they span more than a weld.
        std::vector<P> corners;
        corners.reserve(2 * n);
        for (int i = 0; i < n; ++i) {
            if (Usable(plus[i])) corners.push_back(ToP(plus[i]));
            if (Usable(minus[i])) corners.push_back(ToP(minus[i]));
        }
        ConvexPiece piece;
        if (!corners.empty()) {
            if (WidenToBox(corners.data(), int(corners.size()), &piece) != Built::kDegenerate) {
                r.pieces.push_back(piece);
            } else {
                ++r.skipped;
            }
        }
    }
    return r;
}

// Facing pairs whose rungs have similar lengths: a stroke of (nearly) constant width.
bool StrokeLike(const std::vector<Vec2>& plus, const std::vector<Vec2>& minus) {
    double lo = std::numeric_limits<double>::infinity(), hi = 0.0;
    for (size_t i = 0; i < plus.size(); ++i) {
        if (!Usable(plus[i]) || !Usable(minus[i])) return false;
        double len = std::sqrt(DDist2(ToP(plus[i]), ToP(minus[i])));
        lo = std::min(lo, len), hi = std::max(hi, len);
    }
    return !plus.empty() && hi <= kStrokeWidthRatio * lo + kMinPieceThickness;
}

// ---------------------------------------------------------------------------------------------------------
// Cleaning

// b turns by less than kFlatTurn between a and c and goes on forward (a fold back is kept).
bool Straight(P a, P b, P c, double m) {
    P e1 = b - a, e2 = c - b;
    return DDot(e1, e2) > 0.0 && std::fabs(DCross(e1, e2)) <= FlatTol(DLen(e1), DLen(e2), m, 1.0);
}

// Drops corners closer than a weld to the previous kept one, then corners on a straight run.
std::vector<P> CleanRing(const std::vector<P>& in) {
    std::vector<P> w;
    w.reserve(in.size());
    double m = 0.0;
    for (const P& p : in) {
        if (!w.empty() && DDist2(p, w.back()) < kWeld2) continue;
        w.push_back(p);
        m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
    }
    while (w.size() >= 2 && DDist2(w.back(), w.front()) < kWeld2) w.pop_back();
    if (w.size() < 3) return w;

    std::vector<P> r;
    r.reserve(w.size());
    for (const P& p : w) {
        r.push_back(p);
        while (r.size() >= 3 && Straight(r[r.size() - 3], r[r.size() - 2], r[r.size() - 1], m)) r.erase(r.end() - 2);
    }
    // The joins across the closing edge.
    for (bool changed = true; changed && r.size() >= 3;) {
        changed = false;
        const size_t n = r.size();
        if (Straight(r[n - 2], r[n - 1], r[0], m)) {
            r.pop_back();
            changed = true;
        } else if (Straight(r[n - 1], r[0], r[1], m)) {
            r.erase(r.begin());
            changed = true;
        }
    }
    return r;
}

std::vector<P> CleanPath(const std::vector<Vec2>& path) {
    std::vector<P> usable;
    usable.reserve(path.size());
    for (Vec2 v : path)
        if (Usable(v)) usable.push_back(ToP(v));
    return CleanRing(usable);
}

// All points within a weld of the line through the two farthest apart (found by two sweeps, exact for
// points on a line); *a and *b are those two.
bool OnOneLine(const std::vector<P>& q, P* a, P* b) {
    auto farthest = [&](P from) {
        P best = from;
        double d = -1.0;
        for (const P& p : q)
            if (DDist2(p, from) > d) d = DDist2(p, from), best = p;
        return best;
    };
    *a = farthest(q[0]);
    *b = farthest(*a);
    const P u = *b - *a;
    const double len = DLen(u);
    if (len <= 0.0) return true;
    for (const P& p : q)
        if (std::fabs(DCross(u, p - *a)) > 0.5 * kWeld * len) return false;
    return true;
}

double SignedArea(const std::vector<P>& q) {
    const size_t n = q.size();
    if (n < 3) return 0.0;
    double a = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) a += DCross(q[i] - q[0], q[i + 1] - q[0]);
    return 0.5 * a;
}

// ---------------------------------------------------------------------------------------------------------
// Simplicity test

// Sign of the turn a -> b -> p, zero when p is within a relative 1e-12 of the line (touching counts).
inline int Orient(P a, P b, P p) {
    P u = b - a, v = p - a;
    double c = DCross(u, v);
    if (c * c <= 1e-24 * DDot(u, u) * DDot(v, v)) return 0;
    return c > 0.0 ? 1 : -1;
}

inline bool WithinBox(P a, P b, P p) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(P a, P b, P c, P d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    int o1 = Orient(c, d, a), o2 = Orient(c, d, b), o3 = Orient(a, b, c), o4 = Orient(a, b, d);
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;
    if (o1 == 0 && WithinBox(c, d, a)) return true;
    if (o2 == 0 && WithinBox(c, d, b)) return true;
    if (o3 == 0 && WithinBox(a, b, c)) return true;
    if (o4 == 0 && WithinBox(a, b, d)) return true;
    return false;
}

// Edges a->s and s->b: bad when either has no length or b folds back along a->s.
inline bool Folds(P a, P s, P b) {
    if (DDist2(a, s) == 0.0 || DDist2(s, b) == 0.0) return true;
    return Orient(a, s, b) == 0 && DDot(a - s, b - s) > 0.0;
}

bool EdgePairMeets(const P* q, int n, int i, int j) {
    const int i1 = Nx(i, n), j1 = Nx(j, n);
    if (i1 == j) return Folds(q[i], q[j], q[j1]);
    if (j1 == i) return Folds(q[j], q[i], q[i1]);
    return SegmentsMeet(q[i], q[i1], q[j], q[j1]);
}

constexpr int kLocalWindow = 4;  // folds of a stroke cross edges this close along the path

// Calls f(cell) for every grid cell the segment a-b passes through (rows scanned, columns from the segment's
// x range inside each row band, both padded so that a crossing on a cell border lands in both cells).
struct EdgeGrid {
    double x0 = 0.0, y0 = 0.0, icw = 1.0, ich = 1.0;  // origin, cells per unit
    int cols = 1, rows = 1;
    static constexpr double kPad = 1e-7;  // in cells

    // Clamped first, then truncated (the same as floor there, and no library call).
    int Col(double u) const { return u <= 0.0 ? 0 : (u >= cols - 1 ? cols - 1 : int(u)); }
    int Row(double v) const { return v <= 0.0 ? 0 : (v >= rows - 1 ? rows - 1 : int(v)); }

    template <typename F>
    void Cells(P a, P b, F&& f) const {
        const double ax = (a.x - x0) * icw, ay = (a.y - y0) * ich, bx = (b.x - x0) * icw, by = (b.y - y0) * ich;
        const double vlo = std::min(ay, by), vhi = std::max(ay, by);
        const int r0 = Row(vlo - kPad), r1 = Row(vhi + kPad);
        if (r0 == r1 || by == ay) {
            const int c0 = Col(std::min(ax, bx) - kPad), c1 = Col(std::max(ax, bx) + kPad);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) f(r * cols + c);
            return;
        }
        const double dy = by - ay;
        for (int r = r0; r <= r1; ++r) {
            const double lo = std::max(vlo, r - kPad), hi = std::min(vhi, r + 1 + kPad);
            const double ta = std::clamp((lo - ay) / dy, 0.0, 1.0), tb = std::clamp((hi - ay) / dy, 0.0, 1.0);
            const double xa = ax + (bx - ax) * ta, xb = ax + (bx - ax) * tb;
            const int c0 = Col(std::min(xa, xb) - kPad), c1 = Col(std::max(xa, xb) + kPad);
            for (int c = c0; c <= c1; ++c) f(r * cols + c);
        }
    }
};

// Calls stop(i, j) for pairs of edges that meet (see EdgePairMeets) until it returns true; returns whether it
// did. Pairs close along the path are tried first (where a stroke folds), then pairs sharing a grid cell; a
// pair sharing several cells may be reported more than once.
template <typename F>
bool VisitMeetingEdges(const std::vector<P>& q, F&& stop) {
    const int n = int(q.size());
    if (n < 3) return false;
    if (n <= 2 * kLocalWindow + 1) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (EdgePairMeets(q.data(), n, i, j) && stop(i, j)) return true;
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const P a = q[i], b = q[Nx(i, n)];
        const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        for (int k = 1; k <= kLocalWindow; ++k) {
            const int j = i + k < n ? i + k : i + k - n;
            const P c = q[j], d = q[Nx(j, n)];
            if (k > 1 && (std::max(c.x, d.x) < x0 || std::min(c.x, d.x) > x1 || std::max(c.y, d.y) < y0 ||
                          std::min(c.y, d.y) > y1))
                continue;  // boxes apart: the usual case, decided here without a call
            if (EdgePairMeets(q.data(), n, i, j) && stop(i, j)) return true;
        }
    }

    double minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (const P& p : q) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double w = maxX - minX, h = maxY - minY;
    // Cells about twice the mean edge long, so that a long thin outline (a stroke) does not crowd into few
    // cells; at most 8n cells.
    double perimeter = 0.0;  // roughly: the longer side of each edge's box
    for (int i = 0; i < n; ++i) {
        const P e = q[Nx(i, n)] - q[i];
        perimeter += std::max(std::fabs(e.x), std::fabs(e.y));
    }
    double cell = std::max({2.0 * perimeter / n, std::sqrt(w * h / (8.0 * n)), w / (8.0 * n), h / (8.0 * n)});
    if (!(cell > 0.0)) cell = 1.0;
    EdgeGrid g;
    g.x0 = minX, g.y0 = minY;
    g.cols = int(std::clamp(std::ceil(w / cell), 1.0, 8.0 * n));
    g.rows = int(std::clamp(std::ceil(h / cell), 1.0, 8.0 * n));
    g.icw = w > 0.0 ? g.cols / w : 1.0;
    g.ich = h > 0.0 ? g.rows / h : 1.0;

    // Edges by cell (counting sort). The buffers are kept per thread: allocating them afresh for every path
    // costs more than the test itself.
    struct Scratch {
        std::vector<std::pair<int, int>> hits;  // (cell, edge)
        std::vector<int> end, items;
    };
    thread_local Scratch scratch;
    const int cells = g.cols * g.rows;
    std::vector<std::pair<int, int>>& hits = scratch.hits;
    hits.clear();
    for (int i = 0; i < n; ++i) g.Cells(q[i], q[Nx(i, n)], [&](int c) { hits.push_back({c, i}); });
    std::vector<int>& end = scratch.end;
    end.assign(cells, 0);
    for (const auto& h : hits) ++end[h.first];
    for (int c = 1; c < cells; ++c) end[c] += end[c - 1];
    std::vector<int>& items = scratch.items;
    items.resize(hits.size());
    for (size_t k = hits.size(); k-- > 0;) items[--end[hits[k].first]] = hits[k].second;  // end[c]: start of c
    end.push_back(int(hits.size()));

    for (int c = 0; c < cells; ++c) {
        for (int a = end[c]; a < end[c + 1]; ++a) {
            for (int b = a + 1; b < end[c + 1]; ++b) {
                const int i = std::min(items[a], items[b]), j = std::max(items[a], items[b]);
                const int d = std::min(j - i, n - (j - i));
                if (d <= kLocalWindow) continue;  // tried above
                if (EdgePairMeets(q.data(), n, i, j) && stop(i, j)) return true;
            }
        }
    }
    return false;
}

bool IsSimpleImpl(const std::vector<P>& q) {
    return q.size() >= 3 && !VisitMeetingEdges(q, [](int, int) { return true; });
}

// ---------------------------------------------------------------------------------------------------------
// Splitting a self-intersecting path into loops

// Where edges of the closed path meet, the meeting point is inserted into each edge it lies inside, so that
// every crossing or touch becomes a repeated corner: (*group)[k] is the same number for every copy of one
// meeting point in *out, or -1 for a corner met only once. A meeting within a weld of a corner is moved onto
// that corner. Returns false (and leaves the outputs alone) when there are too many meetings to be worth it.
bool InsertMeetings(const std::vector<P>& q, std::vector<P>* out, std::vector<int>* group) {
    const int n = int(q.size());
    struct Hit {
        int edge;
        double t;
        P at;
    };
    std::vector<Hit> hits;
    std::vector<char> pinned(n, 0);  // a meeting lies on this corner
    const size_t cap = 8 * q.size() + 64;
    auto meet = [&](int i, int j, P x) {
        const int ends[4] = {i, Nx(i, n), j, Nx(j, n)};
        for (int v : ends)
            if (DDist2(q[v], x) < kWeld2) {
                x = q[v];
                break;
            }
        for (int e : {i, j}) {
            const P a = q[e], b = q[Nx(e, n)];
            if (DDist2(x, a) < kWeld2) {
                pinned[e] = 1;
            } else if (DDist2(x, b) < kWeld2) {
                pinned[Nx(e, n)] = 1;
            } else {
                const double l2 = DDist2(a, b);
                hits.push_back({e, l2 > 0.0 ? DDot(x - a, b - a) / l2 : 0.0, x});
            }
        }
    };
    bool overflow = VisitMeetingEdges(q, [&](int i, int j) {
        const P a = q[i], b = q[Nx(i, n)], c = q[j], d = q[Nx(j, n)];
        const int o1 = Orient(c, d, a), o2 = Orient(c, d, b), o3 = Orient(a, b, c), o4 = Orient(a, b, d);
        if (o1 * o2 < 0 && o3 * o4 < 0) {
            const double t = DCross(c - a, d - c) / DCross(b - a, d - c);
            meet(i, j, a + (b - a) * t);
        } else {  // touching or overlapping along a line: ends lying on the other edge
            if (o1 == 0 && WithinBox(c, d, a)) meet(i, j, a);
            if (o2 == 0 && WithinBox(c, d, b)) meet(i, j, b);
            if (o3 == 0 && WithinBox(a, b, c)) meet(i, j, c);
            if (o4 == 0 && WithinBox(a, b, d)) meet(i, j, d);
        }
        return hits.size() > cap;
    });
    if (overflow) return false;
    // By edge (counting), then along each edge (few hits per edge: insertion sort).
    std::vector<int> first(n + 1, 0);
    for (const Hit& hit : hits) ++first[hit.edge + 1];
    for (int e = 0; e < n; ++e) first[e + 1] += first[e];
    std::vector<Hit> sorted(hits.size());
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (const Hit& hit : hits) sorted[fill[hit.edge]++] = hit;
    }
    out->clear();
    out->reserve(q.size() + hits.size());
    std::vector<int> candidates;  // corners of *out that may repeat
    for (int e = 0; e < n; ++e) {
        for (int a = first[e] + 1; a < first[e + 1]; ++a)
            for (int b = a; b > first[e] && sorted[b].t < sorted[b - 1].t; --b) std::swap(sorted[b], sorted[b - 1]);
        if (pinned[e]) candidates.push_back(int(out->size()));
        out->push_back(q[e]);
        for (int k = first[e]; k < first[e + 1]; ++k) {
            if (DDist2(sorted[k].at, out->back()) == 0.0) continue;  // reported twice
            candidates.push_back(int(out->size()));
            out->push_back(sorted[k].at);
        }
    }
    // Copies of one point are bitwise equal (the same computed value, or a corner's own): group by sorting.
    std::sort(candidates.begin(), candidates.end(), [&](int l, int r) {
        const P a = (*out)[l], b = (*out)[r];
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    group->assign(out->size(), -1);
    int groups = 0;
    for (size_t k = 0; k < candidates.size();) {
        size_t e = k + 1;
        const P v = (*out)[candidates[k]];
        while (e < candidates.size() && (*out)[candidates[e]].x == v.x && (*out)[candidates[e]].y == v.y) ++e;
        if (e - k > 1) {
            for (size_t m = k; m < e; ++m) (*group)[candidates[m]] = groups;
            ++groups;
        }
        k = e;
    }
    return true;
}

// Cuts the closed path at every repeated corner (same group) into loops: walking the path, a corner whose
// group is open on the stack closes the loop since then. Each loop is free of repeated corners.
std::vector<std::vector<P>> SplitIntoLoops(const std::vector<P>& q, const std::vector<int>& group) {
    std::vector<std::vector<P>> loops;
    int groups = 0;
    for (int g : group) groups = std::max(groups, g + 1);
    std::vector<int> open(groups, -1);  // stack position of the group's open corner
    std::vector<P> stack;
    std::vector<int> stackGroup;
    stack.reserve(q.size()), stackGroup.reserve(q.size());
    for (size_t k = 0; k < q.size(); ++k) {
        const int g = group[k], top = int(stack.size());
        if (g >= 0 && open[g] >= 0) {
            const int m = open[g];
            if (m + 1 == top) continue;  // the same corner twice in a row
            // Close the loop stack[m .. top); stack[m] stays as the corner both loops share.
            loops.emplace_back(stack.begin() + m, stack.end());
            for (int pos = m + 1; pos < top; ++pos)
                if (stackGroup[pos] >= 0 && open[stackGroup[pos]] == pos) open[stackGroup[pos]] = -1;
            stack.resize(m + 1), stackGroup.resize(m + 1);
            continue;
        }
        if (g >= 0) open[g] = top;
        stack.push_back(q[k]);
        stackGroup.push_back(g);
    }
    if (!stack.empty()) loops.push_back(std::move(stack));
    return loops;
}

// ---------------------------------------------------------------------------------------------------------
// Ear clipping and merging

// Uniform grid over a fixed set of points (reflex corners), compressed rows.
struct PointGrid {
    double x0 = 0.0, y0 = 0.0, inv = 1.0;
    int cols = 1, rows = 1;
    std::vector<int> start, count, items;  // cell c holds items[start[c] .. start[c] + count[c])

    void Build(const std::vector<P>& q, const std::vector<int>& ids) {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool first = true;
        for (int i : ids) {
            if (first) minX = maxX = q[i].x, minY = maxY = q[i].y, first = false;
            minX = std::min(minX, q[i].x), maxX = std::max(maxX, q[i].x);
            minY = std::min(minY, q[i].y), maxY = std::max(maxY, q[i].y);
        }
        const double w = maxX - minX, h = maxY - minY;
        const double cell = std::max({std::sqrt(w * h / (2.0 * std::max<size_t>(ids.size(), 1))), w / 512.0, h / 512.0,
                                      1e-9 * (std::fabs(minX) + std::fabs(minY) + 1.0)});
        x0 = minX, y0 = minY, inv = 1.0 / cell;
        cols = std::clamp(int(w * inv) + 1, 1, 512);
        rows = std::clamp(int(h * inv) + 1, 1, 512);
        start.assign(cols * rows + 1, 0);
        for (int i : ids) ++start[Cell(q[i]) + 1];
        for (int c = 0; c < cols * rows; ++c) start[c + 1] += start[c];
        items.resize(ids.size());
        count.assign(cols * rows, 0);
        for (int i : ids) {
            const int c = Cell(q[i]);
            items[start[c] + count[c]++] = i;
        }
    }
    // Takes point id (at p) out of its cell, so that later queries no longer walk past it.
    void Remove(P p, int id) {
        const int c = Cell(p);
        for (int k = start[c], last = start[c] + count[c] - 1; k <= last; ++k)
            if (items[k] == id) {
                items[k] = items[last];
                --count[c];
                return;
            }
    }
    int Col(double x) const {
        const double u = (x - x0) * inv;
        return u <= 0.0 ? 0 : (u >= cols - 1 ? cols - 1 : int(u));
    }
    int Row(double y) const {
        const double v = (y - y0) * inv;
        return v <= 0.0 ? 0 : (v >= rows - 1 ? rows - 1 : int(v));
    }
    int Cell(P p) const { return Row(p.y) * cols + Col(p.x); }

    template <typename F>
    bool Any(double minX, double minY, double maxX, double maxY, F&& f) const {
        if (items.empty()) return false;
        const int c0 = Col(minX), c1 = Col(maxX), r0 = Row(minY), r1 = Row(maxY);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const int cell = r * cols + c;
                for (int k = start[cell], e = start[cell] + count[cell]; k < e; ++k)
                    if (f(items[k])) return true;
            }
        return false;
    }
};

constexpr int kSliverLookahead = 8;

struct Poly {
    std::array<int, kMaxPieceVertices> v{};
    int n = 0;
};

struct Link {
    int a, b;  // triangles sharing the diagonal u-v
    int u, v;
};

class EarClipper {
  public:
    // q must be counter-clockwise (for a path that is not simple: the orientation of its larger part). Only
    // corners reflex at the start are looked up as blockers, which is exact for a simple polygon.
    explicit EarClipper(const std::vector<P>& q) : q_(q) {}

    void Run(std::vector<ConvexPiece>* pieces, int* skipped) {
        Triangulate();
        Merge();
        for (size_t t = 0; t < polys_.size(); ++t) {
            if (Find(int(t)) != int(t)) continue;
            const Poly& poly = polys_[t];
            P pts[kMaxPieceVertices];
            for (int i = 0; i < poly.n; ++i) pts[i] = q_[poly.v[i]];
            ConvexPiece piece;
            if (BuildPiece(pts, poly.n, &piece) == Built::kDegenerate) {
                ++*skipped;
            } else {
                pieces->push_back(piece);
            }
        }
    }

  private:
    double Turn(int i) const { return DCross(q_[i] - q_[prev_[i]], q_[next_[i]] - q_[i]); }
    double Tol(int i) const { return FlatTol(DLen(q_[i] - q_[prev_[i]]), DLen(q_[next_[i]] - q_[i]), m_, 1.0); }
    // Caches the corner's turn and tolerance (they change only when a neighbour goes).
    void UpdateConcave(int i) {
        turn_[i] = Turn(i), tol_[i] = Tol(i);
        concave_[i] = turn_[i] <= tol_[i];
        if (!concave_[i]) Drop(i);
    }
    void Drop(int i) {
        if (!inGrid_[i]) return;
        grid_.Remove(q_[i], i);
        inGrid_[i] = 0;
    }

    bool Blocked(int p, int v, int x) const {
        const P a = q_[p], b = q_[v], c = q_[x];
        return grid_.Any(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                         std::max({a.y, b.y, c.y}), [&](int r) {
                             if (!alive_[r] || !concave_[r] || r == p || r == v || r == x) return false;
                             const P s = q_[r];
                             if (DDist2(s, a) == 0.0 || DDist2(s, b) == 0.0 || DDist2(s, c) == 0.0) return false;
                             return DCross(b - a, s - a) >= 0.0 && DCross(c - b, s - b) >= 0.0 &&
                                    DCross(a - c, s - c) >= 0.0;
                         });
    }

    // Height over the longest side below 1/20: a sliver, clipped only when no better ear is close by.
    bool Sliver(int p, int v, int x) const {
        const P a = q_[p], b = q_[v], c = q_[x];
        const double longest = std::max({DDist2(a, b), DDist2(b, c), DDist2(c, a)});
        return DCross(b - a, c - a) < 0.05 * longest;
    }

    void Unlink(int v) {
        next_[prev_[v]] = next_[v];
        prev_[next_[v]] = prev_[v];
        alive_[v] = 0;
        Drop(v);
        --remaining_;
    }

    void Emit(int p, int v, int x) {
        const int t = int(polys_.size());
        Poly poly;
        poly.v[0] = p, poly.v[1] = v, poly.v[2] = x, poly.n = 3;
        polys_.push_back(poly);
        positive_.push_back(DCross(q_[v] - q_[p], q_[x] - q_[v]) > 0.0);
        if (edgeTri_[p] >= 0) links_.push_back({edgeTri_[p], t, p, v});
        if (edgeTri_[v] >= 0) links_.push_back({edgeTri_[v], t, v, x});
    }

    void Clip(int v) {
        const int p = prev_[v], x = next_[v];
        Emit(p, v, x);
        Unlink(v);
        edgeTri_[p] = int(polys_.size()) - 1;  // the new edge p -> x is the diagonal of this triangle
        UpdateConcave(p);
        UpdateConcave(x);
    }

    void Triangulate() {
        const int n = int(q_.size());
        prev_.resize(n), next_.resize(n);
        alive_.assign(n, 1), concave_.assign(n, 0), edgeTri_.assign(n, -1);
        for (int i = 0; i < n; ++i) {
            prev_[i] = Pv(i, n), next_[i] = Nx(i, n);
            m_ = std::max({m_, std::fabs(q_[i].x), std::fabs(q_[i].y)});
        }
        std::vector<int> reflex;
        inGrid_.assign(n, 0);
        turn_.resize(n), tol_.resize(n);
        for (int i = 0; i < n; ++i) {
            UpdateConcave(i);
            if (concave_[i]) reflex.push_back(i), inGrid_[i] = 1;
        }
        grid_.Build(q_, reflex);
        remaining_ = n;
        int ear = 0, stop = 0;
        int sliver = -1, lookahead = 0;  // a valid but thin ear, and how far we looked past it
        while (remaining_ > 3) {
            const int p = prev_[ear], x = next_[ear];
            const double turn = turn_[ear], tol = tol_[ear];
            if (std::fabs(turn) <= tol && DDot(q_[ear] - q_[p], q_[x] - q_[ear]) > 0.0) {
                // A corner that goes straight on: drop it, the edge p -> x runs along the same line.
                Unlink(ear);
                edgeTri_[p] = -1;
                UpdateConcave(p);
                UpdateConcave(x);
                ear = stop = x;
                sliver = -1, lookahead = 0;
                continue;
            }
            const bool sliverEar = turn > tol && Sliver(p, ear, x);
            if (turn > tol && !(sliverEar && sliver >= 0) && !Blocked(p, ear, x)) {
                if (!sliverEar) {
                    Clip(ear);
                    ear = stop = next_[x];  // skipping one vertex gives fewer slivers
                    sliver = -1, lookahead = 0;
                    continue;
                }
                if (sliver < 0) sliver = ear;  // keep looking a little for a better shaped ear
            }
            if (sliver >= 0 && ++lookahead >= kSliverLookahead) {
                const int after = next_[next_[sliver]];
                Clip(sliver);
                ear = stop = after;
                sliver = -1, lookahead = 0;
                continue;
            }
            ear = x;
            if (ear == stop && sliver >= 0) {
                const int after = next_[next_[sliver]];
                Clip(sliver);
                ear = stop = after;
                sliver = -1, lookahead = 0;
                continue;
            }
            if (ear == stop) {
                // A whole lap without an ear (a path that is not simple, or rounding): clip the most
                // convex corner anyway; its triangle still covers its two edges.
                int best = ear;
                double bestTurn = -std::numeric_limits<double>::infinity();
                int i = ear;
                do {
                    double l = DLen(q_[i] - q_[prev_[i]]) * DLen(q_[next_[i]] - q_[i]);
                    double t = l > 0.0 ? Turn(i) / l : -2.0;
                    if (t > bestTurn) bestTurn = t, best = i;
                    i = next_[i];
                } while (i != ear);
                const int after = next_[best];
                Clip(best);
                ear = stop = after;
            }
        }
        if (remaining_ == 3) {
            const int a = ear, b = next_[a], c = next_[b];
            const int t = int(polys_.size());
            Emit(a, b, c);
            if (edgeTri_[c] >= 0) links_.push_back({edgeTri_[c], t, c, a});
        }
    }

    int Find(int t) {
        while (parent_[t] != t) t = parent_[t] = parent_[parent_[t]];
        return t;
    }

    // Hertel-Mehlhorn: drop a diagonal when the two pieces on its sides make one convex piece that Box2D can
    // take (at most 8 corners). Corners that end up straight are removed.
    bool TryMerge(const Poly& A, const Poly& B, int u, int v, Poly* out) const {
        int i = -1;
        for (int k = 0; k < A.n; ++k) {
            int a0 = A.v[k], a1 = A.v[Nx(k, A.n)];
            if ((a0 == u && a1 == v) || (a0 == v && a1 == u)) i = k;
        }
        if (i < 0) return false;
        const int x = A.v[i], y = A.v[Nx(i, A.n)];
        int j = -1;
        for (int k = 0; k < B.n; ++k)
            if (B.v[k] == y && B.v[Nx(k, B.n)] == x) j = k;
        if (j < 0) return false;
        int tmp[2 * kMaxPieceVertices];
        int cnt = 0;
        for (int k = 0; k < A.n; ++k) tmp[cnt++] = A.v[(i + 1 + k) % A.n];  // y .. x
        for (int k = 2; k < B.n; ++k) tmp[cnt++] = B.v[(j + k) % B.n];      // after x .. before y
        bool drop[2 * kMaxPieceVertices] = {};
        const int junctions[2] = {A.n - 1, 0};
        for (int jn : junctions) {
            P a = q_[tmp[Pv(jn, cnt)]], b = q_[tmp[jn]], c = q_[tmp[Nx(jn, cnt)]];
            P e1 = b - a, e2 = c - b;
            double tol = FlatTol(DLen(e1), DLen(e2), m_, 1.0);
            double cr = DCross(e1, e2);
            if (cr < -tol) return false;
            if (cr <= tol) drop[jn] = true;
        }
        out->n = 0;
        for (int k = 0; k < cnt; ++k) {
            if (drop[k]) continue;
            if (out->n == kMaxPieceVertices) return false;
            out->v[out->n++] = tmp[k];
        }
        return out->n >= 3;
    }

    void Merge() {
        parent_.resize(polys_.size());
        for (size_t t = 0; t < parent_.size(); ++t) parent_[t] = int(t);
        for (const Link& l : links_) {
            int ra = Find(l.a), rb = Find(l.b);
            if (ra == rb || !positive_[ra] || !positive_[rb]) continue;
            Poly merged;
            if (!TryMerge(polys_[ra], polys_[rb], l.u, l.v, &merged)) continue;
            polys_[ra] = merged;
            parent_[rb] = ra;
        }
    }

    const std::vector<P>& q_;
    double m_ = 0.0;
    int remaining_ = 0;
    std::vector<int> prev_, next_, edgeTri_, parent_;
    std::vector<char> alive_, concave_, inGrid_, positive_;
    std::vector<double> turn_, tol_;
    PointGrid grid_;
    std::vector<Poly> polys_;
    std::vector<Link> links_;
};

void AddPiece(const P* pts, int n, std::vector<ConvexPiece>* pieces, int* skipped) {
    ConvexPiece piece;
    if (BuildPiece(pts, n, &piece) == Built::kDegenerate) {
        ++*skipped;
    } else {
        pieces->push_back(piece);
    }
}

// Turns one way at every corner and goes round exactly once.
bool IsConvexLoop(const std::vector<P>& c) {
    const int n = int(c.size());
    int sign = 0;
    double turning = 0.0;
    for (int i = 0; i < n; ++i) {
        const P e1 = c[i] - c[Pv(i, n)], e2 = c[Nx(i, n)] - c[i];
        const double cr = DCross(e1, e2);
        const int s = cr > 0.0 ? 1 : (cr < 0.0 ? -1 : 0);
        if (s != 0 && sign != 0 && s != sign) return false;
        if (s != 0) sign = s;
        turning += std::atan2(cr, DDot(e1, e2));
    }
    return sign != 0 && std::fabs(std::fabs(turning) - 2.0 * kPi) < 1e-3;
}

void ClipRing(std::vector<P> ring, std::vector<ConvexPiece>* pieces, int* skipped) {
    if (SignedArea(ring) < 0.0) std::reverse(ring.begin(), ring.end());
    EarClipper(ring).Run(pieces, skipped);
}

// A cleaned closed path of any shape.
void DecomposeRing(const std::vector<P>& ring, bool simple, std::vector<ConvexPiece>* pieces, int* skipped) {
    if (ring.empty()) return;
    P a{}, b{};
    if (ring.size() < 3 || OnOneLine(ring, &a, &b)) {
        // A point, a segment, or folds back and forth along one line: one box over its extent.
        P ends[2] = {a, b};
        if (ring.size() < 3) ends[0] = ring.front(), ends[1] = ring.back();
        AddPiece(ends, 2, pieces, skipped);
        return;
    }
    if (simple) {
        ClipRing(ring, pieces, skipped);
        return;
    }
    // Cut at every crossing and touch into loops that are each simple, and fill each loop. Where there are
    // too many crossings (garbage), or a loop is still not simple after rounding, tolerant ear clipping
    // covers its edges all the same.
    std::vector<P> split;
    std::vector<int> group;
    if (!InsertMeetings(ring, &split, &group)) {
        ClipRing(ring, pieces, skipped);
        return;
    }
    for (std::vector<P>& loop : SplitIntoLoops(split, group)) {
        std::vector<P> c = CleanRing(loop);
        if (c.empty()) continue;
        if (c.size() < 3 || OnOneLine(c, &a, &b)) {
            DecomposeRing(c, false, pieces, skipped);
        } else if (c.size() <= size_t(kMaxPieceVertices) && IsConvexLoop(c)) {
            AddPiece(c.data(), int(c.size()), pieces, skipped);  // most loops at a fold: no clipping needed
        } else {
            ClipRing(std::move(c), pieces, skipped);
        }
    }
}

void Finish(DecomposeStats* stats, const std::vector<ConvexPiece>& pieces, int skipped, bool strip) {
    if (!stats) return;
    stats->pieces = int(pieces.size());
    stats->skippedDegenerate = skipped;
    stats->usedStrip = strip;
}

}  // namespace

ConvexPiece StripPiece(Vec2 plusA, Vec2 minusA, Vec2 plusB, Vec2 minusB, bool* ok) {
    ConvexPiece piece;
    int orient = 0;
    Quad kind = MakeStripQuad(plusA, minusA, plusB, minusB, &piece, &orient);
    bool good = kind == Quad::kExact || kind == Quad::kWidened || kind == Quad::kInexact;
    if (!good) piece = ConvexPiece{};
    if (ok) *ok = good;
    return piece;
}

std::vector<ConvexPiece> DecomposeStrip(const std::vector<Vec2>& plusSide, const std::vector<Vec2>& minusSide,
                                        DecomposeStats* stats) {
    const int n = int(std::min(plusSide.size(), minusSide.size()));
    StripResult r = BuildStrip(plusSide.data(), minusSide.data(), n);
    Finish(stats, r.pieces, r.skipped, true);
    return std::move(r.pieces);
}

std::vector<ConvexPiece> DecomposePath(const std::vector<Vec2>& path, DecomposeStats* stats) {
    const size_t size = path.size();
    std::vector<Vec2> plus, minus;
    StripResult strip;
    bool strokeLike = false;
    if (size >= 2 && size % 2 == 0) {
        const size_t n = size / 2;
        plus.resize(n), minus.resize(n);
        for (size_t i = 0; i < n; ++i) plus[i] = path[n + i], minus[i] = path[n - 1 - i];
        strokeLike = StrokeLike(plus, minus);
        if (strokeLike) {
            strip = BuildStrip(plus.data(), minus.data(), int(n));
            if (strip.exact) {
                Finish(stats, strip.pieces, strip.skipped, true);
                return std::move(strip.pieces);
            }
        }
    }

    std::vector<P> clean = CleanPath(path);
    const bool simple = IsSimpleImpl(clean);
    if (!simple && strokeLike) {
        Finish(stats, strip.pieces, strip.skipped, true);
        return std::move(strip.pieces);
    }
    std::vector<ConvexPiece> pieces;
    int skipped = 0;
    pieces.reserve(clean.size() / 2 + 1);
    DecomposeRing(clean, simple, &pieces, &skipped);
    Finish(stats, pieces, skipped, false);
    return pieces;
}

bool IsSimplePolygon(const std::vector<Vec2>& path) {
    std::vector<P> q;
    q.reserve(path.size());
    for (Vec2 v : path) {
        if (!Usable(v)) return false;
        q.push_back(ToP(v));
    }
    return IsSimpleImpl(q);
}

float PolygonArea(const std::vector<Vec2>& path) {
    std::vector<P> q;
    q.reserve(path.size());
    for (Vec2 v : path) q.push_back(ToP(v));
    return float(SignedArea(q));
}

}  // namespace ink

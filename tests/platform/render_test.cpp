// The 2D drawing backend: tessellation maths, the headless canvas's pixels,
// text, render textures and PNG files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/render/affine2d.h"
#include "platform/render/canvas2d.h"
#include "platform/render/font.h"
#include "platform/render/image_io.h"
#include "platform/render/tessellate.h"
#include "scratch_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Wrapping the macro in std::string first is what lets + join the two pieces; two bare character
// pointers can't be added.
std::string FontDir() { return std::string(INK_SOURCE_ASSETS) + "/fonts"; }

// The static loads the font on the first call and hands out the same shared object from then on,
// so tests that measure and tests that draw use one set of metrics. A failed load would be kept as
// null too. LoadsTheGameFontAndReportsMissingFiles asserts that it isn't null, while the other
// tests dereference it directly.
std::shared_ptr<Font> GameFont() {
    static std::shared_ptr<Font> font = Font::LoadGameFont(FontDir());
    return font;
}

// --- small geometry helpers ---

float PolygonArea(const std::vector<Vec2>& p) {
    // Shoelace sum: the cross products of neighbouring corners add up to twice the signed area. A
    // 100 x 50 rectangle from the origin gives 0 + 5000 + 5000 + 0 = 10000, so 5000. The sum is
    // kept in double so that large products which cancel don't lose the small remainder.
    double twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        // The modulo joins the last corner back to the first, so callers pass outlines without
        // repeating the start. A repeated point adds only a zero term and does no harm.
        const Vec2& b = p[(i + 1) % p.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sign of the sum tells the winding; dropping it makes the result the same for clockwise
    // and counter-clockwise outlines.
    return static_cast<float>(std::fabs(twice) * 0.5);
}

// Tests which side of each edge the point is on. Inside, the three cross products share a sign,
// whichever way the triangle winds, so only a mix of signs means outside. Values within 1e-4 of
// zero count as neither sign, so points on an edge or corner are inside.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool neg = d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f;
    bool pos = d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f;
    return !(neg && pos);
}

// Whether a point lies inside some triangle of the mesh whose corners all
// carry full colour (the solid part, not the fringe).
bool SolidlyCovered(const Mesh2D& m, Vec2 p) {
    // The bound t + 2 keeps the loop from reading past the end if the index count isn't a multiple
    // of three.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex2D& a = m.vertices[m.indices[t]];
        const Vertex2D& b = m.vertices[m.indices[t + 1]];
        const Vertex2D& c = m.vertices[m.indices[t + 2]];
        // One faint corner is enough to make a triangle part of the fringe, so it is skipped. A
        // point counts as covered only where the mesh is opaque, which also means this helper
        // suits only meshes drawn with alpha 1.
        if (a.color.a < 0.99f || b.color.a < 0.99f || c.color.a < 0.99f) continue;
        if (InTriangle(p, {a.x, a.y}, {b.x, b.y}, {c.x, c.y})) return true;
    }
    return false;
}

// Projects the point onto the line and clamps the position to the segment's ends. For p (13, 4)
// and a segment from (0, 0) to (10, 0), t is 1.3, clamped to 1, and the distance is 5. A segment
// of zero length takes t = 0, which avoids dividing by zero and measures to the point itself.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.LengthSquared();
    float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Distance(p, a + ab * t);
}

// Needs at least one point, because the search starts from pts[0]. With exactly one point the loop
// doesn't run and the result is the distance to it.
float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& pts) {
    float best = Distance(p, pts[0]);
    for (size_t i = 1; i < pts.size(); ++i) best = std::min(best, DistanceToSegment(p, pts[i - 1], pts[i]));
    return best;
}

// Checks what a renderer would stumble over: positions and alpha that are not finite, and indices
// outside the vertex array. Red, green and blue are not looked at.
bool AllFinite(const Mesh2D& m) {
    for (const Vertex2D& v : m.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.color.a)) return false;
    for (int i : m.indices)
        if (i < 0 || i >= static_cast<int>(m.vertices.size())) return false;
    return true;
}

// --- pixel helpers ---

struct Picture {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    // Pixels lie row by row from the top, so (x, y) is at y * w + x. There is no bounds check:
    // callers keep x and y inside the picture. The cast widens y before the multiplication.
    Rgba8 At(int x, int y) const { return UnpackRgba(px[static_cast<size_t>(y) * w + x]); }
};

// EXPECT_TRUE is used because gtest's ASSERT macros return without a value and so don't compile in
// a function that returns one. After a failed read the test goes on with whatever the picture
// holds.
Picture Read(Canvas2D& canvas) {
    Picture p;
    EXPECT_TRUE(canvas.ReadPixels(p.px, p.w, p.h));
    return p;
}

// Bounding box of the pixels that differ from the background.
struct Ink {
    // The box starts inside out, so the first inked pixel replaces all four limits. If nothing is
    // inked, count stays 0 and the limits are meaningless, so check count before relying on them.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
// The limits are inclusive pixel positions, so a single inked pixel gives x0 == x1. The three
// channel differences are summed against 24: on white, grey 248 differs by 21 and is still
// background, while 247 differs by 24 and counts as ink. Alpha plays no part.
Ink InkBounds(const Picture& p, Rgba8 background) {
    Ink ink;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgba8 c = p.At(x, y);
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) < 24)
                continue;
            ink.count++;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

constexpr Rgba8 kWhite{255, 255, 255, 255};

// ===================== Affine2D =====================

TEST(Affine2DTest, AppliesComposesAndInverts) {
    // The rightmost factor acts first, so the offset (10, 20) is neither scaled nor turned. In the
    // opposite order (1, 0) would become (11, 20), then (-20, 11), and end at (-40, 22).
    Affine2D t = Affine2D::Translate({10, 20}) * Affine2D::Rotate(90) * Affine2D::Scale(2);
    Vec2 p = t.Apply({1, 0});  // scaled to (2,0), turned to (0,2), moved
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 22, 1e-4);
    Vec2 back = t.Inverse().Apply(p);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    EXPECT_NEAR(t.UniformScale(), 2, 1e-5);
    EXPECT_NEAR(t.RotationDeg(), 90, 1e-3);
    // Scaling by a positive number, turning and moving keep the handedness; only a flip along one
    // axis reverses it, as in the camera transform of the next test.
    EXPECT_FALSE(t.Mirrors());
}

TEST(Affine2DTest, WorldToPixelsPutsTheCameraCentreMidScreenWithYUp) {
    // The camera centre goes to half the target's size, (540, 960), and 100 is the number of
    // pixels per world unit. That puts (4, 4), one unit to the right, at x = 540 + 100 = 640.
    Affine2D cam = Affine2D::WorldToPixels({3, 4}, 100, 1080, 1920);
    Vec2 centre = cam.Apply({3, 4});
    EXPECT_NEAR(centre.x, 540, 1e-3);
    EXPECT_NEAR(centre.y, 960, 1e-3);
    Vec2 above = cam.Apply({3, 5});  // one unit up in the world is 100 px up the screen
    EXPECT_NEAR(above.y, 860, 1e-3);
    EXPECT_NEAR(cam.Apply({4, 4}).x, 640, 1e-3);
    // Turning y-up into y-down is a reflection, so Mirrors has to report it.
    // TextStaysUprightInYUpWorldSpaceAndTurnsWithRotation draws through the same kind of transform
    // and expects letters that aren't mirrored.
    EXPECT_TRUE(cam.Mirrors());
}

// ===================== tessellation =====================

TEST(TessellateTest, CircleSegmentsGrowWithRadiusAndKeepChordsClose) {
    int previous = 0;
    for (float r : {2.0f, 10.0f, 50.0f, 200.0f, 1000.0f}) {
        int n = CircleSegments(r);
        EXPECT_GE(n, previous) << r;
        previous = n;
        if (n < 512) {
            // The expression is the gap between the middle of a chord and the arc it replaces. For
            // r = 50 a gap of 0.25 px needs at least 32 segments. From 512 segments up the limit
            // isn't checked, so a very large circle may be coarser.
            EXPECT_LE(r * (1 - std::cos(kPi / n)), 0.25f + 1e-4f) << r;
        }
    }
    // The loop would accept a constant count for the growth part, since it only asks that the
    // count never drops. This line demands real growth between a small and a large circle.
    EXPECT_LT(CircleSegments(5), CircleSegments(500));
}

// One row of the area table: build appends the shape to an empty mesh, and expected is its area in
// square pixels worked out by formula, independent of the tessellator.
struct AreaCase {
    const char* name;
    std::function<void(Mesh2D&)> build;
    float expected;
};

TEST(TessellateTest, CoveredAreaMatchesTheShapesOwnArea) {
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart alternate between radius 80 and 30 around (200, 200), which
        // gives five points with a concave corner between neighbours. The area is 10 triangles of
        // 0.5 * 80 * 30 * sin 36°, about 7053.
        float a = (i * 36.0f) * kDegToRad, r = i % 2 ? 30.0f : 80.0f;
        star.push_back({200 + r * std::cos(a), 200 + r * std::sin(a)});
    }
    std::vector<Vec2> ell{{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 90}, {0, 90}};
    std::vector<Vec2> line{{0, 0}, {200, 0}};
    const float pi = kPi;
    std::vector<AreaCase> cases = {
        {"circle r50",
         [](Mesh2D& m) {
             TessellateCircle(m, {100, 100}, 50, {1, 0, 0, 1});
         },
         pi * 2500},
        {"circle r6",
         [](Mesh2D& m) {
             // A small circle is the strictest row: two percent of 113 square pixels is barely
             // more than 2, so a rim half a pixel too far in or out would show at once.
             TessellateCircle(m, {10, 10}, 6, {1, 0, 0, 1});
         },
         pi * 36},
        {"circle r400",
         [](Mesh2D& m) {
             TessellateCircle(m, {0, 0}, 400, {1, 0, 0, 1});
         },
         pi * 160000},
        {"ellipse",
         [](Mesh2D& m) {
             // The second argument holds the half-axes, so the area is pi * 80 * 30. Boxes take
             // their full width and height instead. The 25 degree turn must not change the area.
             TessellateEllipse(m, {0, 0}, {80, 30}, 25, {1, 0, 0, 1});
         },
         pi * 80 * 30},
        {"box",
         [](Mesh2D& m) {
             TessellateBox(m, {50, 50}, {100, 60}, 30, {1, 0, 0, 1});
         },
         6000},
        {"big box",
         [](Mesh2D& m) {
             TessellateBox(m, {0, 0}, {900, 400}, 10, {1, 0, 0, 1});
         },
         360000},
        {"rounded box",
         [](Mesh2D& m) {
             // Each rounded corner loses a 20 x 20 square less a quarter circle. The four together
             // lose (4 - pi) * 400, about 343, leaving about 9257 of the 9600.
             TessellateRoundedBox(m, {0, 0}, {120, 80}, 20, 0, {1, 0, 0, 1});
         },
         120 * 80 - (4 - pi) * 400},
        {"pill",
         [](Mesh2D& m) {
             // The radius of 100 is more than half of the 40 px height, so the expected area
             // assumes it is cut to 20: a 160 x 40 middle part plus two half circles of radius 20.
             TessellateRoundedBox(m, {0, 0}, {200, 40}, 100, 0, {1, 0, 0, 1});
         },
         160 * 40 + pi * 400},
        {"capsule",
         [](Mesh2D& m) {
             // The points (0, 0) and (60, 80) are 100 apart, so the capsule is a 100 x 30 bar plus
             // two half circles of radius 15.
             TessellateCapsule(m, {0, 0}, {60, 80}, 15, {1, 0, 0, 1});
         },
         100 * 30 + pi * 225},
        {"ring",
         [](Mesh2D& m) {
             TessellateArc(m, {0, 0}, 40, 60, 0, 360, {1, 0, 0, 1});
         },
         pi * (3600 - 1600)},
        {"ring sector",
         [](Mesh2D& m) {
             // The last two angles are a start and a sweep, not a start and an end: the expected
             // area takes 200 / 360 of the whole ring.
             TessellateArc(m, {0, 0}, 20, 60, 30, 200, {1, 0, 0, 1});
         },
         pi * (3600 - 400) * 200 / 360},
        {"pie over half",
         [](Mesh2D& m) {
             // An inner radius of 0 turns the ring into a pie, and a negative sweep runs the other
             // way round. The area uses the sweep's size, 270 / 360 = 0.75 of the disc.
             TessellateArc(m, {0, 0}, 0, 50, -90, -270, {1, 0, 0, 1});
         },
         pi * 2500 * 0.75f},
        {"star (concave)",
         [&](Mesh2D& m) {
             TessellatePolygon(m, star, {1, 0, 0, 1});
         },
         PolygonArea(star)},
        {"L shape (concave)",
         [&](Mesh2D& m) {
             TessellatePolygon(m, ell, {1, 0, 0, 1});
         },
         PolygonArea(ell)},
        {"round-capped line",
         [&](Mesh2D& m) {
             StrokeStyle s;
             s.startWidth = s.endWidth = 20;
             // The round caps are added beyond the two end points: two half circles of radius 10
             // on top of the 200 x 20 bar. The flat-ended row below has the same points and must
             // lack exactly that pi * 100.
             TessellatePolyline(m, line, s);
         },
         200 * 20 + pi * 100},
        {"flat-ended line",
         [&](Mesh2D& m) {
             StrokeStyle s;
             s.startWidth = s.endWidth = 20;
             s.roundCaps = false;
             TessellatePolyline(m, line, s);
         },
         200 * 20},
    };
    for (const AreaCase& c : cases) {
        Mesh2D mesh;
        c.build(mesh);
        ASSERT_FALSE(mesh.Empty()) << c.name;
        EXPECT_TRUE(AllFinite(mesh)) << c.name;
        // CoverageArea has to weigh triangles by their alpha for this to hold, because the fringe
        // reaches beyond the true edge and fades to nothing there. The tolerance is two percent of
        // the shape's own area.
        EXPECT_NEAR(CoverageArea(mesh), c.expected, c.expected * 0.02f) << c.name;
    }
}

TEST(TessellateTest, FringeIsFeatherWideAroundTheTrueEdge) {
    // Two feather widths show that the fringe follows the parameter. With aa = 3 around r = 40 a
    // pair sits near 38.5 and 41.5, so the difference is 3 and the mean stays 40.
    for (float aa : {1.0f, 3.0f}) {
        Mesh2D mesh;
        const Vec2 c{0, 0};
        const float r = 40;
        const Color col{0.2f, 0.4f, 0.6f, 0.8f};
        TessellateCircle(mesh, c, r, col, aa);
        // Vertices come in pairs: one inside in full colour, one outside at alpha 0.
        ASSERT_EQ(mesh.vertices.size(), 2u * CircleSegments(r));
        for (size_t i = 0; i < mesh.vertices.size(); i += 2) {
            const Vertex2D& in = mesh.vertices[i];
            const Vertex2D& out = mesh.vertices[i + 1];
            EXPECT_EQ(in.color, col);
            // The outer vertex keeps the colour and loses only its alpha. Fading towards another
            // colour, such as black, would tint the rim.
            EXPECT_EQ(out.color, col.WithAlpha(0));
            float dIn = Distance({in.x, in.y}, c), dOut = Distance({out.x, out.y}, c);
            EXPECT_NEAR(dOut - dIn, aa, aa * 0.01f) << "aa " << aa;
            // The pair straddles the edge (the outline sits a hair outside r
            // so its straight sides enclose the circle's area).
            EXPECT_NEAR((dIn + dOut) / 2, r, 0.25f) << "aa " << aa;
        }
    }
}

TEST(TessellateTest, EitherWindingFillsTheSameArea) {
    std::vector<Vec2> ccw{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    // Reading the same corners backwards flips the winding. An inset that took the winding for
    // granted would push the fringe the wrong way and change the area of one of the two.
    std::vector<Vec2> cw(ccw.rbegin(), ccw.rend());
    Mesh2D a, b, c, d;
    TessellateConvex(a, ccw, {1, 1, 1, 1});
    TessellateConvex(b, cw, {1, 1, 1, 1});
    TessellatePolygon(c, ccw, {1, 1, 1, 1});
    TessellatePolygon(d, cw, {1, 1, 1, 1});
    for (const Mesh2D* m : {&a, &b, &c, &d}) EXPECT_NEAR(CoverageArea(*m), 5000, 5000 * 0.01f);
}

TEST(TessellateTest, EarClippingCoversConcaveOutlinesExactly) {
    std::vector<std::vector<Vec2>> shapes = {
        {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 90}, {0, 90}},                 // L
        {{0, 0}, {40, 60}, {80, 0}, {80, 100}, {0, 100}},                           // notch
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}},           // straight runs and a dent
        {{0, 0}, {50, 0}, {50, 50}, {25, 50}, {25, 50}, {0, 50}, {0, 25}, {0, 0}},  // repeated points
    };
    for (size_t s = 0; s < shapes.size(); ++s) {
        for (bool reverse : {false, true}) {
            // The indices returned below refer to positions in this copy, so the outline must be
            // reversed before it is triangulated and not changed afterwards.
            std::vector<Vec2> p = shapes[s];
            if (reverse) std::reverse(p.begin(), p.end());
            std::vector<int> tris = TriangulatePolygon(p);
            ASSERT_EQ(tris.size() % 3, 0u);
            // The triangles' areas are added without sign, so overlaps or triangles outside the
            // outline make the sum too large and gaps make it too small. Only an exact cover
            // matches the outline's own area.
            double sum = 0;
            for (size_t t = 0; t < tris.size(); t += 3)
                sum += PolygonArea({p[tris[t]], p[tris[t + 1]], p[tris[t + 2]]});
            EXPECT_NEAR(sum, PolygonArea(p), 1e-2) << "shape " << s << (reverse ? " reversed" : "");
        }
    }
}

TEST(TessellateTest, SelfCrossingOutlineStillEnds) {
    // The edges cross at (50, 50) and the two lobes wind opposite ways, so the signed area is 0
    // and gives no direction to go by. No proper triangulation exists using only these corners.
    std::vector<Vec2> bowtie{{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    std::vector<int> tris = TriangulatePolygon(bowtie);
    // Two triangles, the n - 2 that four points would normally give: the triangulation has to run
    // to its full count rather than stop early or loop for ever.
    EXPECT_EQ(tris.size(), 6u);
    Mesh2D mesh;
    TessellatePolygon(mesh, bowtie, {1, 1, 1, 1});
    EXPECT_TRUE(AllFinite(mesh));
}

// Even points lie at y = 0 and odd ones at y = height: ZigZag(3, 3, 40) gives (0, 0), (3, 40), (6,
// 0). The result is centred on neither axis.
std::vector<Vec2> ZigZag(int n, float step, float height) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n; ++i) pts.push_back({i * step, (i % 2) ? height : 0.0f});
    return pts;
}

TEST(TessellateTest, ThousandPointZigZagIsFiniteCoversEveryPointAndHasNoSpikes) {
    // Very sharp turns: each leg goes 40 px up or down while moving 3 px on.
    std::vector<Vec2> pts = ZigZag(1000, 3.0f, 40.0f);
    StrokeStyle style;
    style.startWidth = style.endWidth = 6;
    Mesh2D mesh;
    // At corners this sharp a mitred join would stick out by about 3 / sin 4.3°, roughly 40 px.
    // The distance check below allows 3.5 px, so the joins have to be rounded or cut.
    TessellatePolyline(mesh, pts, style);
    ASSERT_FALSE(mesh.Empty());
    ASSERT_TRUE(AllFinite(mesh));
    // Each input point lies on the centre line and so must be under the opaque core, at the sharp
    // corners as well. ASSERT stops at the first miss instead of printing up to a thousand.
    for (size_t i = 0; i < pts.size(); ++i) ASSERT_TRUE(SolidlyCovered(mesh, pts[i])) << "point " << i;
    // No vertex reaches further from the line than half the width plus half the fringe.
    for (const Vertex2D& v : mesh.vertices)
        ASSERT_LE(DistanceToPolyline({v.x, v.y}, pts), 3.0f + 0.5f + 1e-3f) << v.x << "," << v.y;
}

TEST(TessellateTest, RepeatedAndDegeneratePointsNeverBreakAStroke) {
    StrokeStyle style;
    style.startWidth = style.endWidth = 10;
    const float nan = std::nanf("");
    // A stroke of zero length is expected to become a dot: a disc of radius 5, about 78.5 square
    // pixels. The same disc is the area of the two round ends together, which is why bar adds it
    // to 100 * 10.
    const float dot = kPi * 25, bar = 1000 + dot;  // a 100 px bar, 10 px wide, with round ends
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        float area;
        bool overlaps;  // folds back on itself: overlaps count twice
    };
    // Repeated points must not add area, and a point with a NaN coordinate must be dropped with
    // its neighbours joined: (0, 0), (NaN, 3), (100, 0) is expected to equal the plain 100 px bar.
    // Points that are all equal count as one point, and no points give no area.
    std::vector<Case> cases = {
        {"empty", {}, 0, false},
        {"one point", {{5, 5}}, dot, false},
        {"all the same", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, dot, false},
        {"repeats inside", {{0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 0}, {100, 0}, {100, 0}}, bar, false},
        {"not a number", {{0, 0}, {nan, 3}, {100, 0}}, bar, false},
        {"straight back", {{0, 0}, {100, 0}, {0, 0}}, bar, true},
    };
    for (const Case& c : cases) {
        Mesh2D mesh;
        TessellatePolyline(mesh, c.pts, style);
        EXPECT_TRUE(AllFinite(mesh)) << c.name;
        float area = CoverageArea(mesh);
        if (c.overlaps) {
            // Where the stroke doubles back, the same pixels may be covered twice and counted
            // twice, so only the lower limit is known.
            EXPECT_GE(area, c.area * 0.98f) << c.name;
        } else {
            // The extra 1e-3 is for the empty case, where two percent of an expected 0 would leave
            // no room at all.
            EXPECT_NEAR(area, c.area, c.area * 0.02f + 1e-3f) << c.name;
        }
    }
}

TEST(TessellateTest, WidthAndColourRunFromStartToEndAlongTheLength) {
    // Uneven spacing: the halfway point by length is x = 100 though it is point 4 of 5.
    std::vector<Vec2> pts{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {100, 0}, {200, 0}};
    StrokeStyle style;
    style.startWidth = 4;
    style.endWidth = 24;
    style.startColor = {1, 0, 0, 1};
    style.endColor = {0, 0, 1, 1};
    // Round ends would add vertices around x = 0 and x = 200; with flat ends the vertices found
    // there belong to the stroke's own edges.
    style.roundCaps = false;
    Mesh2D mesh;
    TessellatePolyline(mesh, pts, style);
    // The half-width where the solid core meets the fringe, near a given x.
    auto coreHalfWidthAt = [&](float x) {
        float best = -1;
        for (const Vertex2D& v : mesh.vertices)
            if (std::fabs(v.x - x) < 0.01f && v.color.a > 0.99f) best = std::max(best, std::fabs(v.y));
        return best;
    };
    EXPECT_NEAR(coreHalfWidthAt(0), 2 - 0.5f, 0.01f);
    // Halfway along the length the width is 4 + 20 * 0.5 = 14, so the half-width is 7 and the core
    // ends half a fringe earlier, at 6.5. Interpolating by point number would use 4 / 5 and give a
    // width of 20.
    EXPECT_NEAR(coreHalfWidthAt(100), 7 - 0.5f, 0.01f);
    EXPECT_NEAR(coreHalfWidthAt(200), 12 - 0.5f, 0.01f);
    for (const Vertex2D& v : mesh.vertices) {
        if (std::fabs(v.x - 100) < 0.01f) {
            EXPECT_NEAR(v.color.r, 0.5f, 0.01f);
            EXPECT_NEAR(v.color.b, 0.5f, 0.01f);
        }
        if (std::fabs(v.x - 200) < 0.01f) {
            EXPECT_NEAR(v.color.b, 1.0f, 0.01f);
        }
    }
}

TEST(TessellateTest, HairlinesAreDrawnWiderAndFainterKeepingTheirWeight) {
    std::vector<Vec2> pts{{0, 0}, {300, 0}};
    for (float minWidth : {0.0f, 2.0f}) {
        StrokeStyle style;
        style.startWidth = style.endWidth = 0.5f;
        style.roundCaps = false;
        Mesh2D mesh;
        TessellatePolyline(mesh, pts, style, 1.0f, minWidth);
        // The stroke is 0.5 px wide but is drawn at least 1 px wide, or minWidth if that is more.
        // Alpha drops to match: 0.5 / 1 = 0.5 in the first round and 0.5 / 2 = 0.25 in the second,
        // so the weight stays at 300 * 0.5 = 150 both times.
        float drawnWidth = std::max(1.0f, minWidth);
        float alpha = 0;
        // The fringe only fades from the core's alpha down to 0, so the largest alpha in the mesh
        // is the core's.
        for (const Vertex2D& v : mesh.vertices) alpha = std::max(alpha, v.color.a);
        EXPECT_NEAR(alpha, 0.5f / drawnWidth, 1e-4f);
        EXPECT_NEAR(CoverageArea(mesh), 300 * 0.5f, 300 * 0.5f * 0.02f);
    }
}

// Inside its feathered rim a mesh is closed: every edge of a triangle is
// shared with a neighbour, matched by position, so no rasterizer rounding can
// open a crack. Only the outer rim (alpha-0 corners) has unshared edges.
TEST(TessellateTest, MeshesAreClosedInsideTheirRim) {
    std::vector<Vec2> wiggle;
    // Two sines of different speed mix wide bends with tight ones. Together with a width growing
    // from 6 to 30 this gives bends sharper than the stroke's half-width, where joins are hardest
    // to close.
    for (int i = 0; i < 300; ++i) wiggle.push_back({i * 1.5f, 40 * std::sin(i * 0.21f) + 10 * std::sin(i * 1.7f)});
    std::vector<Vec2> zig = ZigZag(60, 4.0f, 30.0f);
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) star.push_back(Rotate({0, i % 2 ? 20.0f : 50.0f}, i * 36.0f));
    std::vector<std::pair<const char*, std::function<void(Mesh2D&)>>> cases = {
        {"curvy stroke",
         [&](Mesh2D& m) {
             StrokeStyle st;
             st.startWidth = 6;
             st.endWidth = 30;
             TessellatePolyline(m, wiggle, st);
         }},
        {"zig-zag stroke",
         [&](Mesh2D& m) {
             StrokeStyle st;
             st.startWidth = st.endWidth = 8;
             TessellatePolyline(m, zig, st);
         }},
        {"flat-ended stroke",
         [&](Mesh2D& m) {
             StrokeStyle st;
             st.roundCaps = false;
             TessellatePolyline(m, zig, st);
         }},
        {"closed stroke",
         [&](Mesh2D& m) {
             StrokeStyle st;
             st.closed = true;
             TessellatePolyline(m, star, st);
         }},
        {"circle",
         [](Mesh2D& m) {
             TessellateCircle(m, {0, 0}, 70, {1, 0, 0, 1});
         }},
        {"rounded box",
         [](Mesh2D& m) {
             TessellateRoundedBox(m, {0, 0}, {300, 90}, 20, 12, {1, 0, 0, 1});
         }},
        {"star",
         [&](Mesh2D& m) {
             TessellatePolygon(m, star, {1, 0, 0, 1});
         }},
        {"ring",
         [](Mesh2D& m) {
             TessellateArc(m, {0, 0}, 30, 50, 0, 360, {1, 0, 0, 1});
         }},
        {"ring sector",
         [](Mesh2D& m) {
             TessellateArc(m, {0, 0}, 30, 50, 10, 250, {1, 0, 0, 1});
         }},
    };
    // Vertices are matched by place, not by index, because pieces of a mesh may hold their own
    // copies of a shared corner. Rounding to a thousandth of a pixel absorbs float noise, and
    // whole numbers make a usable map key.
    auto key = [](const Vertex2D& v) { return std::make_pair(std::lround(v.x * 1000.0f), std::lround(v.y * 1000.0f)); };
    for (const auto& [name, build] : cases) {
        Mesh2D mesh;
        build(mesh);
        std::map<std::pair<std::pair<long, long>, std::pair<long, long>>, int> uses;
        std::map<std::pair<long, long>, bool> clearCorner;
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const Vertex2D& a = mesh.vertices[mesh.indices[t + e]];
                const Vertex2D& b = mesh.vertices[mesh.indices[t + (e + 1) % 3]];
                auto ka = key(a), kb = key(b);
                clearCorner[ka] = a.color.a == 0;
                clearCorner[kb] = b.color.a == 0;
                // A triangle with two corners in the same place has an edge of no length. It can't
                // open a gap, and counting it would report an unshared edge.
                if (ka == kb) continue;
                // Neighbouring triangles walk a shared edge in opposite directions. Putting the
                // smaller key first makes both directions one entry, so a properly shared edge
                // ends with a count of 2 or more.
                uses[std::minmax(ka, kb)]++;
            }
        }
        // An edge used once is allowed only if both its corners are clear, which makes it part of
        // the outer rim. An unshared edge with an opaque corner is a crack.
        int open = 0;
        for (const auto& [edge, count] : uses)
            if (count == 1 && !(clearCorner[edge.first] && clearCorner[edge.second])) open++;
        EXPECT_EQ(open, 0) << name;
    }
}

TEST(TessellateTest, WideFeatherFadesThinShapesWithoutFoldingThem) {
    struct Case {
        const char* name;
        std::function<void(Mesh2D&, float)> build;
        // Position of the lowest corner, then width and height. The ellipse with half-axes 84 and
        // 9 has the box (-84, -9, 168, 18).
        Rect bounds;  // the shape's own box
    };
    std::vector<Case> cases = {
        {"thin ellipse",
         [](Mesh2D& m, float aa) {
             TessellateEllipse(m, {0, 0}, {84, 9}, 0, {0, 0, 0, 0.3f}, aa);
         },
         {-84, -9, 168, 18}},
        {"small circle",
         [](Mesh2D& m, float aa) {
             TessellateCircle(m, {0, 0}, 3, {0, 0, 0, 0.3f}, aa);
         },
         {-3, -3, 6, 6}},
        {"long thin box",
         [](Mesh2D& m, float aa) {
             TessellateBox(m, {0, 0}, {300, 6}, 0, {0, 0, 0, 0.3f}, aa);
         },
         {-150, -3, 300, 6}},
    };
    for (const Case& c : cases) {
        // With a feather of 12, half of it (6 px) is more than the 3 px from the small circle's or
        // thin box's edge to its middle. Simply moving the outline inwards by that much would pass
        // the centre and turn it inside out.
        for (float aa : {1.0f, 12.0f}) {
            Mesh2D mesh;
            c.build(mesh, aa);
            ASSERT_TRUE(AllFinite(mesh)) << c.name;
            // Every solid triangle keeps the outline's orientation: none is folded over.
            int positive = 0, negative = 0;
            for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
                const Vertex2D& a = mesh.vertices[mesh.indices[t]];
                const Vertex2D& b = mesh.vertices[mesh.indices[t + 1]];
                const Vertex2D& d = mesh.vertices[mesh.indices[t + 2]];
                // Triangles touching a clear vertex belong to the fade and are left out; only the
                // solid core has to keep one orientation.
                if (a.color.a == 0 || b.color.a == 0 || d.color.a == 0) continue;
                float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
                // The margin of 1e-3 ignores slivers that a thin shape's core may collapse into,
                // where rounding alone decides the sign.
                if (cross > 1e-3f) positive++;
                if (cross < -1e-3f) negative++;
            }
            EXPECT_TRUE(positive == 0 || negative == 0) << c.name << " aa " << aa;
            // The solid part stays inside the shape; the fade reaches half the feather beyond it.
            for (const Vertex2D& v : mesh.vertices) {
                // Visible vertices may leave the box by no more than rounding. Clear ones get a
                // wider limit of four times half the feather: 2.01 px for aa = 1 and 24.01 px for
                // aa = 12.
                float reach = v.color.a > 0 ? 0.01f : aa / 2 * 4.0f + 0.01f;
                EXPECT_GE(v.x, c.bounds.x - reach) << c.name;
                EXPECT_LE(v.x, c.bounds.x + c.bounds.w + reach) << c.name;
                EXPECT_GE(v.y, c.bounds.y - reach) << c.name;
                EXPECT_LE(v.y, c.bounds.y + c.bounds.h + reach) << c.name;
            }
        }
    }
}

TEST(TessellateTest, ClosedStrokeHasNoCapsAndJoinsItsEnds) {
    std::vector<Vec2> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    StrokeStyle style;
    style.startWidth = style.endWidth = 10;
    // The four corners are given once; the closed flag adds the side from (0, 100) back to (0, 0).
    style.closed = true;
    Mesh2D mesh;
    TessellatePolyline(mesh, square, style);
    // The corner where the loop closes is as round as the others.
    EXPECT_TRUE(SolidlyCovered(mesh, {-3, -3}));
    EXPECT_TRUE(SolidlyCovered(mesh, {103, 103}));
    EXPECT_FALSE(SolidlyCovered(mesh, {-4, -4}));
    EXPECT_FALSE(SolidlyCovered(mesh, {50, 50}));
    // Outer edge 110 wide with round corners, hole 90 wide; the pieces
    // overlap inside each corner (a 5 x 5 square and the wedge joining them).
    float expected = 110 * 110 - (4 - kPi) * 25 - 90 * 90;
    float area = CoverageArea(mesh);
    EXPECT_GE(area, expected * 0.98f);
    EXPECT_LE(area, expected + 4 * (25 + 12.5f) + 20);
}

// ===================== rich text and UTF-8 =====================

TEST(RichTextTest, ParsesNestedBoldAndColourRuns) {
    const Color red = Color::Hex(0xFF0000), green = Color::Hex(0x00FF00);
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // Only complete, known tags count as markup. An unknown tag, a closing tag with nothing open
    // and a malformed colour stay in the text as typed, and a tag left open runs to the end.
    // Closing a tag returns to the style outside it, and neighbouring text of one style is joined,
    // so "x" and "y" come out as the single run "xy". A run with no colour of its own holds
    // nullopt.
    std::vector<Case> cases = {
        {"plain", {{"plain", false, std::nullopt}}},
        {"a <b>bold</b> b", {{"a ", false, std::nullopt}, {"bold", true, std::nullopt}, {" b", false, std::nullopt}}},
        {"<color=#FF0000>red <b>both</b></color> after",
         {{"red ", false, red}, {"both", true, red}, {" after", false, std::nullopt}}},
        {"<color=#FF0000>r<color=#00FF00>g</color>r</color>",
         {{"r", false, red}, {"g", false, green}, {"r", false, red}}},
        {"<color=#FF000080>half</color>", {{"half", false, Color{1, 0, 0, 128 / 255.0f}}}},
        {"<i>kept</i>", {{"<i>kept</i>", false, std::nullopt}}},
        {"</b>stray", {{"</b>stray", false, std::nullopt}}},
        {"<color=#XYZ>bad</color>", {{"<color=#XYZ>bad</color>", false, std::nullopt}}},
        {"1 < 2 and <b>open", {{"1 < 2 and ", false, std::nullopt}, {"open", true, std::nullopt}}},
        {"<b><b>x</b>y</b>z", {{"xy", true, std::nullopt}, {"z", false, std::nullopt}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.markup), c.runs) << c.markup;
    // A bold base style makes every run bold.
    EXPECT_EQ(ParseRichText("a<color=#FF0000>b</color>", true),
              (std::vector<TextRun>{{"a", true, std::nullopt}, {"b", true, red}}));
}

TEST(RichTextTest, DecodesUtf8AndReplacesBadBytes) {
    struct Case {
        std::string bytes;
        std::u32string text;
    };
    // Valid sequences become one code point each: C3 A9 gives (3 << 6) + 0x29 = 0xE9. A broken
    // sequence becomes a single U+FFFD however many bytes it has, and decoding carries on with the
    // next good character, so the "z" and "x" after the bad bytes survive.
    std::vector<Case> cases = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC 5", U"\u20AC 5"},
        {"\xF0\x9F\x90\x9D", U"\U0001F41D"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xE2\x82", U"\uFFFD"},        // cut short
        {"\xC0\xAF", U"\uFFFD"},        // overlong
        {"\xED\xA0\x80x", U"\uFFFDx"},  // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.text);
}

// ===================== fonts and layout =====================

TEST(FontTest, LoadsTheGameFontAndReportsMissingFiles) {
    ASSERT_NE(GameFont(), nullptr);
    EXPECT_TRUE(GameFont()->HasBoldFace());
    LogCapture capture;
    // The error below is expected, so echoing is switched off while it happens. The earlier
    // setting is kept and put back rather than assumed to be on, because the flag is shared with
    // the tests that follow.
    bool echo = Log::IsEchoing();
    Log::SetEcho(false);
    EXPECT_EQ(Font::Load("/no/such/font.ttf", ""), nullptr);
    Log::SetEcho(echo);
    EXPECT_TRUE(capture.ContainsSubstring("/no/such/font.ttf"));
}

TEST(FontTest, MeasureGrowsWithLengthLinesAndSize) {
    const Font& font = *GameFont();
    Vec2 one = font.Measure("Bee", 32);
    Vec2 two = font.Measure("Bee Bee", 32);
    Vec2 lines = font.Measure("Bee\nBee\nBee", 32);
    Vec2 big = font.Measure("Bee", 64);
    EXPECT_GT(one.x, 0);
    EXPECT_GT(two.x, one.x * 1.8f);
    // A block is as wide as its widest line, so three equal lines are no wider than one but three
    // line heights tall.
    EXPECT_NEAR(lines.x, one.x, 0.01f);
    EXPECT_NEAR(lines.y, one.y * 3, 0.01f);
    EXPECT_NEAR(big.x, one.x * 2, 0.01f);  // layout scales exactly with size
    EXPECT_NEAR(one.y, font.LineHeight(32), 0.01f);
    // With rich text on, the tags take up no room and the word is measured in the bold face, which
    // is wider. With it off, the tags are ordinary characters and the result matches the plain
    // overload.
    EXPECT_GT(font.Measure("<b>Bee</b>", {.size = 32, .richText = true}).x, one.x);
    EXPECT_NEAR(font.Measure("<b>Bee</b>", {.size = 32, .richText = false}).x, font.Measure("<b>Bee</b>", 32).x, 0.01f);
}

TEST(FontTest, WrapsAtSpacesAndBreaksWordsLongerThanTheWidth) {
    const Font& font = *GameFont();
    TextStyle style;
    style.size = 30;
    style.wrapWidth = 200;
    TextLayout layout = font.Layout("keep the dog safe from every bee in the garden", style);
    ASSERT_GT(layout.lineWidths.size(), 2u);
    for (float w : layout.lineWidths) EXPECT_LE(w, 200.0f);
    // Lines are filled greedily: the next line's first word would not have fitted.
    TextLayout word = font.Layout("Beeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeees", style);
    ASSERT_GT(word.lineWidths.size(), 1u);
    for (float w : word.lineWidths) EXPECT_LE(w, 200.0f);
    // The first line is not needlessly short.
    EXPECT_GT(layout.lineWidths[0], 200.0f - font.Measure("garden ", 30).x);
}

TEST(FontTest, TabularDigitsMakeEveryDigitEquallyWide) {
    const Font& font = *GameFont();
    TextStyle tab;
    tab.size = 40;
    tab.tabularDigits = true;
    // The copy is taken after size and tabularDigits are set, so the two styles differ in the one
    // flag being tested.
    TextStyle plain = tab;
    plain.tabularDigits = false;
    EXPECT_NEAR(font.Measure("1111", tab).x, font.Measure("0000", tab).x, 0.01f);
    EXPECT_NEAR(font.Measure("0:59", tab).x, font.Measure("1:11", tab).x, 0.01f);
    // This proves the checks above mean something: in the font's normal spacing "1111" and "0000"
    // differ by more than 5 px, so the equal widths come from the flag.
    EXPECT_GT(std::fabs(font.Measure("1111", plain).x - font.Measure("0000", plain).x), 5.0f);
}

TEST(FontTest, AlignmentPlacesLinesInsideTheBlock) {
    const Font& font = *GameFont();
    TextStyle style;
    style.size = 30;
    style.hAlign = HAlign::Right;
    TextLayout layout = font.Layout("a\nmuch longer line", style);
    ASSERT_EQ(layout.lineWidths.size(), 2u);
    const PlacedGlyph& a = layout.glyphs.front();
    EXPECT_EQ(a.codepoint, U'a');
    // Glyph positions count from the left of the block, whose width is that of the longer line.
    // Right alignment therefore moves "a" by the whole difference in width, and centring moves it
    // by half.
    EXPECT_NEAR(a.x, layout.width - layout.lineWidths[0], 0.5f);
    style.hAlign = HAlign::Center;
    layout = font.Layout("a\nmuch longer line", style);
    EXPECT_NEAR(layout.glyphs.front().x, (layout.width - layout.lineWidths[0]) / 2, 0.5f);
    // Layout y grows downwards, so the last glyph, on the second line, has the larger baseline.
    EXPECT_GT(layout.glyphs.back().baseline, layout.glyphs.front().baseline);
}

TEST(GlyphCacheTest, BucketsAreExactForSmallTextAndCoarserForLarge) {
    struct Case {
        float size;
        int bucket;
    };
    // Small sizes round to the nearest whole pixel (12.4 to 12, 12.6 to 13), while larger ones
    // land on a coarser grid (61 to 62, 130 to 132), so fewer glyph sets are needed. The result
    // stays between 1 and 512: 0 gives 1 and 2000 gives 512.
    for (Case c : std::vector<Case>{
             {12.4f, 12}, {12.6f, 13}, {47.0f, 47}, {61.0f, 62}, {63.5f, 64}, {130, 132}, {2000, 512}, {0, 1}})
        EXPECT_EQ(GlyphCache::Bucket(c.size), c.bucket) << c.size;
}

// ===================== canvas: pixels =====================

TEST(CanvasTest, RedCircleIsRedInsideBackgroundOutsideAndBlendedAtTheEdge) {
    auto canvas = Canvas2D::CreateOffscreen(100, 80);
    ASSERT_NE(canvas, nullptr);
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->FillCircle({40, 30}, 20, {1, 0, 0, 1});
    canvas->EndFrame();
    Picture p = Read(*canvas);
    ASSERT_EQ(p.w, 100);
    ASSERT_EQ(p.h, 80);
    EXPECT_EQ(p.At(40, 30), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(p.At(5, 5), kWhite);
    EXPECT_EQ(p.At(40, 55), kWhite);
    // Edge pixels are blends of red and white, and only edge pixels are.
    int blended = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgba8 c = p.At(x, y);
            // Blending red over white leaves red at full and lowers green and blue together. A
            // pixel with green from 16 to 239 is therefore a partly covered one, and solid red and
            // plain white are passed over.
            if (c.r < 250 || c.g < 16 || c.g > 239) continue;
            EXPECT_EQ(c.g, c.b) << x << "," << y;
            // A pixel's sample point is its centre, hence the + 0.5. Blended pixels further than
            // 1.5 px from the radius would mean a blurred or misplaced edge.
            EXPECT_NEAR(Distance({x + 0.5f, y + 0.5f}, {40, 30}), 20, 1.5f) << x << "," << y;
            blended++;
        }
    EXPECT_GE(blended, 60);  // most of the rim of a 125 px circumference
}

TEST(CanvasTest, WorldTransformPutsYUpAndScalesSizes) {
    auto canvas = Canvas2D::CreateOffscreen(200, 200);
    canvas->BeginFrame({0, 0, 0, 1});
    canvas->PushTransform(Affine2D::WorldToPixels({0, 0}, 20, 200, 200));
    canvas->FillBox({0, 2.5f}, {2, 1}, 0, {0, 1, 0, 1});  // 40 x 20 px, centred 50 px above the middle
    canvas->PopTransform();
    // Drawn after PopTransform, so the numbers are pixels again. Under the camera transform (10,
    // 10) would be at pixel (300, -100), off the target.
    canvas->FillCircle({10, 10}, 4, {0, 0, 1, 1});  // back in pixels
    canvas->EndFrame();
    Picture p = Read(*canvas);
    EXPECT_EQ(p.At(100, 50), (Rgba8{0, 255, 0, 255}));
    // This is the mirror image of the box's place, where it would land if y weren't flipped.
    EXPECT_EQ(p.At(100, 150), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(p.At(10, 10), (Rgba8{0, 0, 255, 255}));
    // The box spans x 80..120 and y 40..60: its coverage along the middle
    // row and column adds up to its size, centred where it belongs.
    float across = 0, acrossMoment = 0, down = 0, downMoment = 0;
    // Adding up green as a fraction gives the length in pixels, with half-covered edge pixels
    // counting half. The sum weighted by pixel centres, divided by the plain sum, gives the
    // middle. This measures size and position without depending on how the edge pixels are split.
    for (int x = 0; x < 200; ++x) {
        float g = p.At(x, 50).g / 255.0f;
        across += g;
        acrossMoment += g * (x + 0.5f);
    }
    for (int y = 0; y < 200; ++y) {
        float g = p.At(100, y).g / 255.0f;
        down += g;
        downMoment += g * (y + 0.5f);
    }
    EXPECT_NEAR(across, 40, 0.6f);
    EXPECT_NEAR(acrossMoment / across, 100, 0.6f);
    EXPECT_NEAR(down, 20, 0.6f);
    EXPECT_NEAR(downMoment / down, 50, 0.6f);
}

TEST(CanvasTest, ThickCurvyStrokeHasNoPinholesInside) {
    auto canvas = Canvas2D::CreateOffscreen(320, 200);
    canvas->BeginFrame({1, 1, 1, 1});
    std::vector<Vec2> pts;
    for (int i = 0; i < 400; ++i) {
        float t = i / 399.0f;
        pts.push_back({15 + t * 290, 100 + std::sin(t * 19) * 70 * std::cos(t * 5)});
    }
    StrokeStyle style;
    style.startWidth = style.endWidth = 16;
    canvas->DrawPolyline(pts, style);
    canvas->EndFrame();
    Picture p = Read(*canvas);
    int inside = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            float d = DistanceToPolyline({x + 0.5f, y + 0.5f}, pts);
            // The half-width is 8. Pixels whose centre is closer than 6.5 to the line must be pure
            // stroke colour and those beyond 9.5 pure background. The 3 px band between holds the
            // smoothed edge and isn't judged.
            if (d < 8 - 1.5f) {
                inside++;
                ASSERT_EQ(p.At(x, y), (Rgba8{0, 0, 0, 255})) << x << "," << y;
            } else if (d > 8 + 1.5f) {
                ASSERT_EQ(p.At(x, y), kWhite) << x << "," << y;
            }
        }
    // Guards against passing for nothing: if hardly any pixels counted as inside, the pinhole
    // check above would have tested little.
    EXPECT_GT(inside, 3000);
}

TEST(CanvasTest, ManyShapesGoOutInAHandfulOfCalls) {
    auto canvas = Canvas2D::CreateOffscreen(400, 400);
    canvas->BeginFrame({1, 1, 1, 1});
    for (int i = 0; i < 300; ++i) {
        Vec2 c{static_cast<float>(20 + (i * 37) % 360), static_cast<float>(20 + (i * 91) % 360)};
        // The colour changes from shape to shape, so the low number of draw calls below is
        // possible only if colour travels with the vertices and doesn't split a batch.
        Color col = Color::Hex(0x224466 + i * 0x010203);
        switch (i % 4) {
            case 0:
                canvas->FillCircle(c, 10, col);
                break;
            case 1:
                canvas->FillBox(c, {20, 10}, i * 3.0f, col);
                break;
            case 2:
                canvas->FillRoundedBox(c, {24, 16}, 5, 0, col);
                break;
            default:
                canvas->DrawLine(c, c + Vec2{15, 8}, 4, col);
                break;
        }
    }
    canvas->EndFrame();
    // The centres stay between 20 and 379 on a 400 px target, so no shape is culled and the count
    // is exact. One call per shape would make 300 draw calls; at most 3 are allowed for four kinds
    // of shape.
    EXPECT_EQ(canvas->Stats().shapes, 300);
    EXPECT_LE(canvas->Stats().drawCalls, 3);
    EXPECT_GT(canvas->Stats().triangles, 300);
}

TEST(CanvasTest, ShapesOffTheTargetCostNothing) {
    auto canvas = Canvas2D::CreateOffscreen(100, 100);
    canvas->BeginFrame({1, 1, 1, 1});
    // The circle ends at x = -480, the box starts at y = 895 and the line at about x = 200, so
    // none of them reaches the 100 x 100 target. The last circle is in the middle but has no
    // radius. Neither kind may be counted or sent.
    canvas->FillCircle({-500, 50}, 20, {1, 0, 0, 1});
    canvas->FillBox({50, 900}, {10, 10}, 0, {1, 0, 0, 1});
    canvas->DrawLine({200, 0}, {300, 100}, 5, {0, 0, 0, 1});
    canvas->FillCircle({50, 50}, 0, {1, 0, 0, 1});
    canvas->EndFrame();
    EXPECT_EQ(canvas->Stats().shapes, 0);
    EXPECT_EQ(canvas->Stats().drawCalls, 0);
}

TEST(CanvasTest, ClipKeepsDrawingInsideAndNestedClipsIntersect) {
    auto canvas = Canvas2D::CreateOffscreen(100, 100);
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->PushClip({0, 0, 50, 100});
    // A nested clip can only narrow the area. If the inner one replaced the outer, blue would
    // reach x = 70 and the check at (70, 30) would fail.
    canvas->PushClip({0, 20, 100, 30});  // ends up x 0..50, y 20..50
    canvas->FillRect({0, 0, 100, 100}, {0, 0, 1, 1});
    // Clips are a stack: this pop brings back the outer clip, so the red strip is again cut at x =
    // 50 but no longer held to y 20..50.
    canvas->PopClip();
    canvas->FillRect({0, 80, 100, 20}, {1, 0, 0, 1});  // only the outer clip now
    canvas->PopClip();
    canvas->EndFrame();
    Picture p = Read(*canvas);
    EXPECT_EQ(p.At(10, 30), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(p.At(10, 10), kWhite);
    EXPECT_EQ(p.At(70, 30), kWhite);
    EXPECT_EQ(p.At(10, 90), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(p.At(70, 90), kWhite);
}

TEST(CanvasTest, ReadPixelsPacksRedGreenBlueAlpha) {
    auto canvas = Canvas2D::CreateOffscreen(8, 4);
    canvas->BeginFrame(Color::Hex(0x336699));
    canvas->EndFrame();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(canvas->ReadPixels(px, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    ASSERT_EQ(px.size(), 32u);
    // Red is in the highest byte and alpha in the lowest. The values are compared as whole
    // numbers, so the test doesn't depend on the machine's byte order. Checking the first and the
    // last of the 32 pixels covers both ends of the buffer.
    EXPECT_EQ(px[0], 0x336699FFu);
    EXPECT_EQ(px[31], 0x336699FFu);
}

TEST(CanvasTest, TranslucentShapesBlendOverWhatIsBelow) {
    auto canvas = Canvas2D::CreateOffscreen(40, 40);
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->FillRect({0, 0, 40, 40}, {0, 0, 1, 1});
    canvas->FillRect({0, 0, 20, 40}, {1, 0, 0, 0.5f});
    canvas->EndFrame();
    Picture p = Read(*canvas);
    Rgba8 mix = p.At(10, 20);
    // Half red over blue gives 0.5 * 255 = 127.5 in both channels; the 3 leaves room for rounding
    // in the blend.
    EXPECT_NEAR(mix.r, 128, 3);
    EXPECT_NEAR(mix.b, 128, 3);
    EXPECT_EQ(p.At(30, 20), (Rgba8{0, 0, 255, 255}));
}

TEST(CanvasTest, StrokeColoursAndMeshGradientsFollowTheirVertices) {
    auto canvas = Canvas2D::CreateOffscreen(200, 100);
    canvas->BeginFrame({1, 1, 1, 1});
    Mesh2D band;
    band.vertices = {{0, 0, {1, 0, 0, 1}}, {200, 0, {1, 0, 0, 1}}, {200, 50, {0, 0, 1, 1}}, {0, 50, {0, 0, 1, 1}}};
    // Two triangles sharing the diagonal between vertices 2 and 0. Along y the colour runs from
    // red to blue over 50 px, so row 2, with its centre at 2.5, has 5% blue, about 13, and row 25
    // is about half and half.
    band.indices = {0, 1, 2, 2, 3, 0};
    canvas->DrawMesh(band);
    const Vec2 pts[] = {{20, 75}, {100, 75}, {180, 75}};
    const float widths[] = {10, 10, 10};
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    // This overload takes one width and one colour per point instead of a StrokeStyle, so the
    // three arrays must have the same length. Colours blend between points, giving pure green only
    // near the middle one.
    canvas->DrawPolyline(pts, widths, colors, false, false);
    canvas->EndFrame();
    Picture p = Read(*canvas);
    EXPECT_GT(p.At(100, 2).r, 240);
    EXPECT_LT(p.At(100, 2).b, 15);
    EXPECT_GT(p.At(100, 47).b, 240);
    EXPECT_NEAR(p.At(100, 25).r, 128, 8);
    EXPECT_GT(p.At(21, 75).r, 240);  // the start is red, the middle green, the end blue
    EXPECT_LT(p.At(21, 75).g, 20);
    EXPECT_GT(p.At(100, 75).g, 240);
    EXPECT_GT(p.At(178, 75).b, 240);
}

// ===================== canvas: text =====================

TEST(CanvasTextTest, TextLeavesInkWhereItWasMeasuredToGo) {
    auto canvas = Canvas2D::CreateOffscreen(400, 120);
    const Font& font = *GameFont();
    for (HAlign align : {HAlign::Left, HAlign::Center, HAlign::Right}) {
        canvas->BeginFrame({1, 1, 1, 1});
        TextStyle style;
        style.size = 40;
        style.color = {0, 0, 0, 1};
        style.hAlign = align;
        style.vAlign = VAlign::Middle;
        canvas->DrawText(font, "Buzz 42", {200, 60}, style);
        canvas->EndFrame();
        Picture p = Read(*canvas);
        Ink ink = InkBounds(p, kWhite);
        ASSERT_GT(ink.count, 200) << static_cast<int>(align);
        Vec2 size = font.Measure("Buzz 42", style);
        // The anchor x = 200 is the left edge, the middle or the right edge of the text depending
        // on the alignment; this turns it back into the left edge of the measured box.
        float left = align == HAlign::Left ? 200 : align == HAlign::Center ? 200 - size.x / 2 : 200 - size.x;
        // Ink starts and ends within a side bearing of the measured box.
        EXPECT_GE(ink.x0, left - 1) << static_cast<int>(align);
        EXPECT_LE(ink.x0, left + 6) << static_cast<int>(align);
        EXPECT_LE(ink.x1, left + size.x + 1) << static_cast<int>(align);
        EXPECT_GE(ink.x1, left + size.x - 6) << static_cast<int>(align);
        // Ink stays within the measured line box.
        EXPECT_GE(ink.y0, 60 - size.y / 2 - 1);
        EXPECT_LE(ink.y1, 60 + size.y / 2 + 1);
    }
}

TEST(CanvasTextTest, TextStaysUprightInYUpWorldSpaceAndTurnsWithRotation) {
    const Font& font = *GameFont();
    auto canvas = Canvas2D::CreateOffscreen(240, 240);
    // Draws one frame on the shared canvas and returns a copy of its pixels, so the pictures can
    // be compared after the canvas has been drawn over.
    auto draw = [&](auto setup) {
        canvas->BeginFrame({1, 1, 1, 1});
        setup();
        canvas->EndFrame();
        return Read(*canvas);
    };
    TextStyle pixels;
    pixels.size = 40;
    pixels.color = {0, 0, 0, 1};
    pixels.hAlign = HAlign::Center;
    pixels.vAlign = VAlign::Middle;
    Picture flat = draw([&] { canvas->DrawText(font, "Bee", {120, 120}, pixels); });
    // The same label through a camera: 20 px per unit, y up; 2 units tall.
    TextStyle world = pixels;
    // Two units at 20 px per unit are 40 px, the size of the flat label, and the world origin maps
    // to (120, 120), the flat label's anchor. The two pictures should therefore match pixel for
    // pixel.
    world.size = 2;
    Picture camera = draw([&] {
        canvas->PushTransform(Affine2D::WorldToPixels({0, 0}, 20, 240, 240));
        canvas->DrawText(font, "Bee", {0, 0}, world);
        canvas->PopTransform();
    });
    EXPECT_EQ(flat.px, camera.px);  // not mirrored, same size, same place
    Picture turned = draw([&] {
        // Rotate acts first, turning the text about its own anchor at the origin, and Translate
        // then carries it to the middle of the canvas. The other order would swing the anchor to
        // (-120, 120).
        canvas->PushTransform(Affine2D::Translate({120, 120}) * Affine2D::Rotate(90));
        canvas->DrawText(font, "Bee", {0, 0}, pixels);
        canvas->PopTransform();
    });
    Ink a = InkBounds(flat, kWhite), b = InkBounds(turned, kWhite);
    EXPECT_GT(a.x1 - a.x0, a.y1 - a.y0);  // a word is wider than tall...
    EXPECT_GT(b.y1 - b.y0, b.x1 - b.x0);  // ...until it is turned a quarter
    // A quarter turn swaps width and height. The 3 px and the fifth of the ink count allow for
    // glyphs being smoothed differently once turned.
    EXPECT_NEAR(b.y1 - b.y0, a.x1 - a.x0, 3);
    EXPECT_NEAR(b.count, a.count, a.count / 5);
}

TEST(CanvasTextTest, MissingBoldFaceIsDrawnBoldFromTheRegularFace) {
    LogCapture capture;
    auto font = Font::Load(FontDir() + "/Comfortaa-Regular.ttf", "");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->HasBoldFace());
    auto canvas = Canvas2D::CreateOffscreen(300, 80);
    auto inkOf = [&](bool bold) {
        TextStyle style;
        style.size = 40;
        style.bold = bold;
        style.color = {0, 0, 0, 1};
        canvas->BeginFrame({1, 1, 1, 1});
        canvas->DrawText(*font, "Bold bees", {10, 10}, style);
        canvas->EndFrame();
        return InkBounds(Read(*canvas), kWhite).count;
    };
    // The regular face is the only one loaded, so the extra ink must come from thickening it. A
    // bold flag that was ignored would give equal counts.
    EXPECT_GT(inkOf(true), inkOf(false) * 1.1f);
}

TEST(CanvasTextTest, GlyphsAreCachedPerSizeBucket) {
    auto canvas = Canvas2D::CreateOffscreen(300, 100);
    const Font& font = *GameFont();
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->DrawText(font, "Level 1", {10, 10}, 24, {0, 0, 0, 1});
    // Pages are counted in the middle of the frame, so glyphs have to enter the cache when
    // DrawText is called, not when the frame ends.
    int pages = canvas->Glyphs().PageCount();
    EXPECT_EQ(pages, 1);
    for (int i = 0; i < 5; ++i) canvas->DrawText(font, "Level 1", {10, 40}, 24, {0, 0, 0, 1});
    EXPECT_EQ(canvas->Glyphs().PageCount(), pages);
    // A new size falls in another bucket and adds a page, while the five repeats at size 24 above
    // added none.
    canvas->DrawText(font, "Level 1", {10, 40}, 36, {0, 0, 0, 1});
    EXPECT_EQ(canvas->Glyphs().PageCount(), pages + 1);
    canvas->EndFrame();
    // Six labels of one size and one more: one call per atlas in a row.
    EXPECT_LE(canvas->Stats().drawCalls, 2);
}

TEST(CanvasTextTest, OutlineAndShadowDrawARimAndAnOffsetCopy) {
    auto canvas = Canvas2D::CreateOffscreen(300, 100);
    const Font& font = *GameFont();
    auto countColour = [](const Picture& p, auto pred) {
        int n = 0;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) n += pred(p.At(x, y)) ? 1 : 0;
        return n;
    };
    auto isBlue = [](Rgba8 c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    TextStyle style;
    style.size = 40;
    style.color = {1, 1, 1, 1};
    style.outlineColor = {0, 0, 1, 1};
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->DrawText(font, "Bees!", {20, 20}, style);
    canvas->EndFrame();
    // White letters on white leave nothing to see, so any blue must come from the rim. The outline
    // colour is already set here, which shows that a width of 0 draws none.
    EXPECT_EQ(countColour(Read(*canvas), isBlue), 0);  // white on white, no rim
    style.outlineWidth = 3;
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->DrawText(font, "Bees!", {20, 20}, style);
    canvas->EndFrame();
    Picture outlined = Read(*canvas);
    EXPECT_GT(countColour(outlined, isBlue), 300);
    Ink rim = InkBounds(outlined, kWhite);

    TextStyle shadow;
    shadow.size = 40;
    shadow.color = {1, 1, 1, 1};
    shadow.shadowOffset = {6, 6};
    shadow.shadowColor = {0, 0, 1, 1};
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->DrawText(font, "Bees!", {20, 20}, shadow);
    canvas->EndFrame();
    Picture shadowed = Read(*canvas);
    Ink offset = InkBounds(shadowed, kWhite);
    EXPECT_GT(countColour(shadowed, isBlue), 200);
    // The outline reaches about 3 px beyond the letters on each side, and the shadow is moved by 6
    // px. The shadow's ink must therefore end further right and lower than the rim does.
    EXPECT_GT(offset.x1, rim.x1);  // the copy sits down and to the right
    EXPECT_GT(offset.y1, rim.y1);
}

TEST(CanvasTextTest, RichTextColoursItsRuns) {
    auto canvas = Canvas2D::CreateOffscreen(400, 80);
    TextStyle style;
    style.size = 40;
    style.richText = true;
    style.color = {0, 0, 0, 1};
    canvas->BeginFrame({1, 1, 1, 1});
    canvas->DrawText(*GameFont(), "dog <color=#FF0000>bee</color>", {10, 10}, style);
    canvas->EndFrame();
    Picture p = Read(*canvas);
    // The x where "bee" should begin: the start of the text plus the measured width of "dog " with
    // its space. This holds only if drawing and measuring agree on where a run starts.
    float split = 10 + GameFont()->Measure("dog ", 40).x;
    int redLeft = 0, redRight = 0, darkRight = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            Rgba8 c = p.At(x, y);
            bool red = c.r > 200 && c.g < 80 && c.b < 80;
            bool dark = c.r < 60 && c.g < 60 && c.b < 60;
            // The condition picks one of the two counters and the ++ applies to whichever was
            // picked.
            if (red) (x < split ? redLeft : redRight)++;
            if (dark && x > split + 2) darkRight++;
        }
    EXPECT_EQ(redLeft, 0);
    EXPECT_GT(redRight, 100);
    EXPECT_EQ(darkRight, 0);
}

// ===================== render textures, images, files =====================

TEST(RenderTextureTest, DrawnIntoThenDrawnAsAnImage) {
    auto canvas = Canvas2D::CreateOffscreen(120, 120);
    auto rt = canvas->CreateRenderTexture(40, 40);
    ASSERT_NE(rt, nullptr);
    canvas->BeginFrame({1, 1, 1, 1});
    // No clear colour is passed, so the texture starts transparent, as the white pixel at (62, 62)
    // confirms later. Until EndTarget, drawing and Width refer to the texture and not the frame.
    ASSERT_TRUE(canvas->BeginTarget(*rt));
    EXPECT_EQ(canvas->Width(), 40);
    canvas->FillCircle({20, 20}, 16, Color{0, 200 / 255.0f, 0, 1});
    canvas->EndTarget();
    EXPECT_EQ(canvas->Width(), 120);
    canvas->DrawImage(*rt, {60, 60, 40, 40});
    canvas->EndFrame();
    Picture p = Read(*canvas);
    EXPECT_EQ(p.At(80, 80), (Rgba8{0, 200, 0, 255}));
    EXPECT_EQ(p.At(62, 62), kWhite);  // transparent corner of the texture
    EXPECT_EQ(p.At(20, 20), kWhite);
    // Soft edges composite without a dark halo: every pixel is a mix of the
    // green and the white under it.
    int edge = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 60; x < 100; ++x) {
            Rgba8 c = p.At(x, y);
            // Red falls from 255 on white to 0 on the green, so it shows how much of the pixel is
            // covered. At half cover green should be 200 * 0.5 + 255 * 0.5 = 227.5; applying the
            // alpha twice to the image's colour would give about 177, a dark halo.
            float a = 1.0f - c.r / 255.0f;
            float expectedGreen = 200 * a + 255 * (1 - a);
            EXPECT_NEAR(c.b, c.r, 2) << x << "," << y;
            EXPECT_NEAR(c.g, expectedGreen, 6) << x << "," << y;
            if (c.r > 10 && c.r < 245) edge++;
        }
    EXPECT_GT(edge, 10);
}

TEST(RenderTextureTest, TargetsNestAndRestoreTheOuterState) {
    auto canvas = Canvas2D::CreateOffscreen(64, 64);
    auto outer = canvas->CreateRenderTexture(32, 32);
    auto inner = canvas->CreateRenderTexture(8, 8);
    canvas->BeginFrame({1, 1, 1, 1});
    // BeginTarget has to set this transform aside, and the last EndTarget has to bring it back.
    // The outer texture then covers 16..48 in the frame with the inner one at 16..24, which is
    // what the four pixels below test.
    canvas->PushTransform(Affine2D::Translate({16, 16}));
    canvas->BeginTarget(*outer, Color{1, 0, 0, 1});
    canvas->BeginTarget(*inner, Color{0, 0, 1, 1});
    EXPECT_EQ(canvas->Width(), 8);
    // Targets end in the reverse order of their start, so this returns to the outer texture and
    // not to the frame. A texture can only be drawn once its own target has ended.
    canvas->EndTarget();
    canvas->DrawImage(*inner, {0, 0, 8, 8});  // the outer target's own pixels: no transform
    canvas->EndTarget();
    canvas->DrawImage(*outer, {0, 0, 32, 32});  // the frame's transform is back
    canvas->PopTransform();
    canvas->EndFrame();
    Picture p = Read(*canvas);
    EXPECT_EQ(p.At(4, 4), kWhite);
    EXPECT_EQ(p.At(20, 20), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(p.At(40, 40), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(p.At(50, 50), kWhite);
}

TEST(ImageTest, SavePngWritesAReadablePictureOfTheRightSize) {
    auto canvas = Canvas2D::CreateOffscreen(64, 48);
    canvas->BeginFrame(Color::Hex(0x102030));
    canvas->FillRect({0, 0, 32, 48}, Color::Hex(0xFFAA00));
    canvas->EndFrame();
    const testing_game::ScratchDir dir("render-save");
    const fs::path path = dir / "save.png";
    ASSERT_TRUE(canvas->SavePng(path.string()));
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(LoadPng(path.string(), px, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // Row 10, column 5 lies in the orange left half, which ends at x = 32; column 60 is
    // background. The test checks the file by loading it back, so it covers writing and reading
    // together.
    EXPECT_EQ(px[10 * 64 + 5], 0xFFAA00FFu);
    EXPECT_EQ(px[10 * 64 + 60], 0x102030FFu);

    LogCapture capture;
    bool echo = Log::IsEchoing();
    Log::SetEcho(false);
    // Saving and loading at impossible paths must return false and log an error each, hence the
    // count of at least 2. The echo flag is handled as in the font test.
    EXPECT_FALSE(canvas->SavePng("/no/such/dir/x.png"));
    EXPECT_FALSE(LoadPng("/no/such/file.png", px, w, h));
    Log::SetEcho(echo);
    EXPECT_GE(capture.CountLevel(LogLevel::Error), 2);
}

TEST(ImageTest, LoadedPictureDrawsUprightInPixelAndWorldSpace) {
    // Two rows: red on top, blue below.
    std::vector<std::uint32_t> px{0xFF0000FF, 0xFF0000FF, 0x0000FFFF, 0x0000FFFF};
    const testing_game::ScratchDir dir("render-image");
    const fs::path path = dir / "image.png";
    ASSERT_TRUE(SavePng(path.string(), px, 2, 2));
    auto canvas = Canvas2D::CreateOffscreen(100, 100);
    auto texture = LoadTexture(*canvas, path.string());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2);
    for (bool world : {false, true}) {
        canvas->BeginFrame({1, 1, 1, 1});
        if (world) {
            canvas->PushTransform(Affine2D::WorldToPixels({0, 0}, 10, 100, 100));
            // In y-up space the rectangle's corner is the lower left. Eight units at 10 px are 80
            // px, from 10 to 90 both ways, the same square as in the pixel branch, so the checks
            // below serve both.
            canvas->DrawImage(*texture, {-4, -4, 8, 8});  // lower-left corner and size, y up
        } else {
            canvas->DrawImage(*texture, {10, 10, 80, 80});
        }
        canvas->EndFrame();
        Picture p = Read(*canvas);
        Ink ink = InkBounds(p, kWhite);
        // The samples are taken 3 px inside the picture's top and bottom, clear of its smoothed
        // edge and far from the line where red meets blue.
        int top = ink.y0 + 3, bottom = ink.y1 - 3, mid = (ink.x0 + ink.x1) / 2;
        EXPECT_EQ(p.At(mid, top).r, 255) << (world ? "world" : "pixels");
        EXPECT_EQ(p.At(mid, top).b, 0) << (world ? "world" : "pixels");
        EXPECT_EQ(p.At(mid, bottom).b, 255) << (world ? "world" : "pixels");
        EXPECT_EQ(p.At(mid, bottom).r, 0) << (world ? "world" : "pixels");
    }
}

TEST(ImageTest, TexturesOutlivingTheirCanvasAreHarmless) {
    std::shared_ptr<RenderTexture> rt;
    {
        auto canvas = Canvas2D::CreateOffscreen(16, 16);
        rt = canvas->CreateRenderTexture(4, 4);
        ASSERT_NE(rt->Handle(), nullptr);
    }
    // The canvas is gone but the texture object is still held. Its handle must have been cleared
    // by then, because SDL frees a renderer's textures along with the renderer.
    EXPECT_EQ(rt->Handle(), nullptr);
    // Destroys the texture while no canvas exists; the destructor must not free the handle a
    // second time.
    rt.reset();
}

TEST(ImageTest, ReleasingATextureMidFrameSendsItsBatchFirst) {
    auto canvas = Canvas2D::CreateOffscreen(20, 20);
    canvas->BeginFrame({1, 1, 1, 1});
    {
        auto rt = canvas->CreateRenderTexture(20, 20);
        canvas->BeginTarget(*rt, Color{0, 1, 0, 1});
        canvas->EndTarget();
        // Drawing may only be queued here, and the texture dies at the closing brace before
        // EndFrame. Its release must send the waiting batch first, otherwise the queued draw would
        // refer to a freed texture and the green would be lost.
        canvas->DrawImage(*rt, {0, 0, 20, 20});
    }
    canvas->EndFrame();
    EXPECT_EQ(Read(*canvas).At(10, 10), (Rgba8{0, 255, 0, 255}));
}

// A window canvas on SDL's dummy video driver (no display needed).
TEST(CanvasWindowTest, DrawsIntoAWindowAndReadsItBack) {
    // The dummy driver is asked for only if video isn't running yet and the environment names no
    // driver, so a choice made outside the test is respected.
    bool hinted = SDL_WasInit(SDL_INIT_VIDEO) == 0 && !SDL_getenv("SDL_VIDEODRIVER");
    if (hinted) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (hinted) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // later tests pick their own driver
    if (!started) GTEST_SKIP() << "no video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The canvas lives in its own block so that it is destroyed before SDL_DestroyWindow takes
        // away the window it draws to.
        auto canvas = Canvas2D::CreateForWindow(window, false);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->Width(), 64);
        EXPECT_EQ(canvas->Height(), 48);
        canvas->BeginFrame({0, 0, 0, 1});
        canvas->FillCircle({32, 24}, 10, {1, 1, 0, 1});
        // The read comes before EndFrame, unlike in the offscreen tests. SDL doesn't promise the
        // back buffer's contents once a frame has been presented.
        Picture p = Read(*canvas);
        canvas->EndFrame();
        EXPECT_EQ(p.At(32, 24), (Rgba8{255, 255, 0, 255}));
        EXPECT_EQ(p.At(2, 2), (Rgba8{0, 0, 0, 255}));
    }
    SDL_DestroyWindow(window);
    // Matches the SDL_InitSubSystem above. SDL counts these calls, so video stays up if another
    // test still holds it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ===================== the look =====================

// A small scene in the game's style: sky, grass, a hive, a dog, bees, the
// player's stroke, a timer and a caption. Written to the temp directory for
// people to look at; the test checks what a player would notice first.
TEST(RenderDemoTest, FriendlySceneHasItsStrokeTimerAndCaption) {
    const int W = 540, H = 960;
    auto canvas = Canvas2D::CreateOffscreen(W, H);
    const Font& font = *GameFont();
    const Color skyTop = Color::Hex(0x8ED6FF), skyLow = Color::Hex(0xDDF5FF);
    canvas->BeginFrame(skyTop);
    // Sky: a gradient mesh down to the horizon, and the sun.
    Mesh2D sky;
    sky.vertices = {{0, 0, skyTop}, {540, 0, skyTop}, {540, 780, skyLow}, {0, 780, skyLow}};
    sky.indices = {0, 1, 2, 2, 3, 0};
    // Later shapes cover earlier ones, so the scene is built from back to front, starting with the
    // sky. It ends at y = 780, where the ground rectangle begins.
    canvas->DrawMesh(sky);
    canvas->FillCircle({450, 190}, 64, Color::Hex(0xFFF0A8, 0.6f));
    canvas->FillCircle({450, 190}, 46, Color::Hex(0xFFD84D));
    // Clouds.
    for (Vec2 c : {Vec2{110, 250}, Vec2{330, 330}}) {
        canvas->FillCircle(c, 30, {1, 1, 1, 1});
        canvas->FillCircle(c + Vec2{34, 8}, 24, {1, 1, 1, 1});
        canvas->FillCircle(c + Vec2{-32, 10}, 20, {1, 1, 1, 1});
        canvas->FillRoundedBox(c + Vec2{0, 18}, {110, 28}, 14, 0, {1, 1, 1, 1});
    }
    // Ground: hills and grass.
    canvas->FillEllipse({120, 780}, {260, 120}, 0, Color::Hex(0x7BD66A));
    canvas->FillEllipse({460, 800}, {240, 110}, 0, Color::Hex(0x6CCB5F));
    canvas->FillRect({0, 780, 540, 180}, Color::Hex(0x5BBF54));
    canvas->FillRect({0, 780, 540, 8}, Color::Hex(0x4FAE49));
    // Flowers in the grass.
    for (Vec2 f : {Vec2{60, 840}, Vec2{150, 900}, Vec2{390, 860}, Vec2{480, 915}, Vec2{250, 850}}) {
        canvas->DrawLine(f, f + Vec2{0, 22}, 4, Color::Hex(0x3E9A3A));
        // Five petals at steps of 72 degrees, 8 px from the centre. The yellow dot is drawn after
        // them to cover the place where they meet.
        for (int k = 0; k < 5; ++k) canvas->FillCircle(f + Rotate({0, -8}, k * 72.0f), 6, {1, 1, 1, 1});
        canvas->FillCircle(f, 5, Color::Hex(0xFFC93C));
    }
    // Hive hanging from a branch.
    canvas->DrawLine({330, 300}, {540, 270}, 16, Color::Hex(0x8B5A2B));
    canvas->DrawLine({400, 300}, {400, 330}, 6, Color::Hex(0x6E4420));
    for (int i = 0; i < 4; ++i) {
        // The bands are 46, 62, 62 and 46 wide, which gives the hive its barrel shape. They sit 22
        // px apart and are 24 high, so they overlap by 2 px and leave no gap.
        float w = 70 - std::fabs(i - 1.5f) * 16;
        canvas->FillRoundedBox({400, 345 + i * 22.0f}, {w, 24}, 12, 0, Color::Hex(i % 2 ? 0xF4B63F : 0xFFC857));
    }
    canvas->FillCircle({400, 400}, 9, Color::Hex(0x5A3A1A));
    // The dog: body, head, ears, snout, eye, tail, legs.
    Color fur = Color::Hex(0xF2A65A), dark = Color::Hex(0x3B2A20);
    canvas->SetFeather(10);  // a soft shadow on the grass
    canvas->FillEllipse({172, 776}, {84, 13}, 0, Color{0, 0.2f, 0, 0.22f});
    // The feather is canvas state and applies to whatever is drawn next, so it must go back to 1
    // or the dog and the rest of the scene would have blurred edges.
    canvas->SetFeather(1);
    canvas->FillCapsule({150, 735}, {190, 735}, 16, fur);
    canvas->FillCapsule({216, 735}, {216, 770}, 6, fur);
    canvas->FillCapsule({124, 735}, {124, 770}, 6, fur);
    canvas->FillRoundedBox({170, 720}, {110, 56}, 28, 0, fur);
    canvas->FillCircle({235, 690}, 34, fur);
    canvas->FillEllipse({218, 672}, {12, 24}, -25, Color::Hex(0xC97B3A));
    canvas->FillEllipse({262, 702}, {18, 13}, 0, Color::Hex(0xFFD9A8));
    canvas->FillCircle({275, 697}, 6, dark);
    canvas->FillCircle({245, 682}, 5, dark);
    canvas->FillCircle({247, 680}, 1.6f, {1, 1, 1, 1});
    const Vec2 tail[] = {{117, 712}, {100, 700}, {96, 682}, {104, 668}};
    StrokeStyle tailStyle;
    tailStyle.startWidth = 10;
    tailStyle.endWidth = 5;
    tailStyle.startColor = tailStyle.endColor = fur;
    canvas->DrawPolyline(tail, tailStyle);
    // The player's stroke: a shield arcing over the dog.
    std::vector<Vec2> stroke;
    for (int i = 0; i <= 160; ++i) {
        float t = i / 160.0f;
        // The angle runs from 1.08 pi down to -0.08 pi, from just below the left end over the top
        // to just below the right. Screen y grows downwards, so the sine is subtracted below to
        // lift the arc above the dog.
        float a = kPi * (1.08f - 1.16f * t);
        float wobble = 4.0f * std::sin(t * 23.0f);
        stroke.push_back({190 + std::cos(a) * (150 + wobble), 700 - std::sin(a) * (140 + wobble)});
    }
    StrokeStyle ink;
    ink.startWidth = 12;
    ink.endWidth = 16;
    ink.startColor = ink.endColor = Color::Hex(0x1E1E24);
    canvas->DrawPolyline(stroke, ink);
    // Bees on their way.
    for (Vec2 b : {Vec2{330, 470}, Vec2{260, 430}, Vec2{380, 520}, Vec2{180, 470}}) {
        canvas->FillEllipse(b + Vec2{-4, -11}, {8, 6}, -20, {1, 1, 1, 0.85f});
        canvas->FillEllipse(b + Vec2{6, -12}, {8, 6}, 20, {1, 1, 1, 0.85f});
        canvas->FillEllipse(b, {15, 11}, 0, Color::Hex(0xFFD23F));
        canvas->FillBox(b + Vec2{-3, 0}, {4, 20}, 0, dark);
        canvas->FillBox(b + Vec2{5, 0}, {4, 18}, 0, dark);
        canvas->FillCircle(b + Vec2{-12, -2}, 2.2f, dark);
    }
    // HUD: a radial timer and the clock in a pill, and a caption.
    canvas->FillRoundedBox({270, 70}, {220, 76}, 38, 0, {1, 1, 1, 0.92f});
    canvas->FillCircle({200, 70}, 26, Color::Hex(0xE8EEF5));
    // Starts at -90 degrees, the top, and sweeps 252 of 360 degrees clockwise on a y-down screen.
    // With an inner radius of 0 it is a pie showing 70%.
    canvas->FillArc({200, 70}, 0, 22, -90, 360 * 0.7f, Color::Hex(0xFF7A59));
    TextStyle clock;
    clock.size = 44;
    clock.bold = true;
    clock.tabularDigits = true;
    clock.color = Color::Hex(0x2B2D42);
    clock.hAlign = HAlign::Left;
    clock.vAlign = VAlign::Middle;
    canvas->DrawText(font, "0:07", {238, 72}, clock);
    TextStyle caption;
    caption.size = 40;
    caption.bold = true;
    caption.richText = true;
    caption.color = {1, 1, 1, 1};
    caption.outlineWidth = 4;
    caption.outlineColor = Color::Hex(0x2B2D42);
    caption.shadowOffset = {0, 5};
    caption.shadowColor = Color{0, 0, 0, 0.25f};
    caption.hAlign = HAlign::Center;
    caption.vAlign = VAlign::Top;
    canvas->DrawText(font, "Hold on, <color=#FFD23F>pup!</color>", {270, 150}, caption);
    TextStyle level;
    level.size = 26;
    level.color = Color::Hex(0x2B2D42);
    level.hAlign = HAlign::Center;
    canvas->DrawText(font, "Level 12", {270, 900}, level);
    canvas->EndFrame();

    const testing_game::ScratchDir dir("render-demo");
    const fs::path path = dir / "demo.png";
    ASSERT_TRUE(canvas->SavePng(path.string()));
    Picture p = Read(*canvas);
    // The stroke's middle is ink-dark; the caption's rim is there; the sky is sky.
    Vec2 mid = stroke[80];
    EXPECT_EQ(p.At(static_cast<int>(mid.x), static_cast<int>(mid.y)), (Rgba8{0x1E, 0x1E, 0x24, 255}));
    // Pixel row 20 has its centre at 20.5, so the gradient has gone 20.5 / 780 of the way from the
    // upper to the lower sky colour.
    Rgba8 sky20 = p.At(20, 20), top = ToRgba8(Lerp(skyTop, skyLow, 20.5f / 780));
    EXPECT_NEAR(sky20.r, top.r, 3);
    EXPECT_NEAR(sky20.g, top.g, 3);
    EXPECT_NEAR(sky20.b, top.b, 3);
    int rim = 0;
    // The clock and the level label use the same dark colour as the caption's outline, so only the
    // rows of the caption, which starts at y = 150, are searched. The exact match counts fully
    // covered pixels only.
    for (int y = 150; y < 210; ++y)
        for (int x = 0; x < W; ++x) rim += p.At(x, y) == Rgba8{0x2B, 0x2D, 0x42, 255} ? 1 : 0;
    EXPECT_GT(rim, 200);
    EXPECT_LE(canvas->Stats().drawCalls, 40);
}

}  // namespace
}  // namespace ink

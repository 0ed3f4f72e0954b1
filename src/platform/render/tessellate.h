// Shape → triangles. Pure math, no SDL.
//
// Every Tessellate* function works in TARGET PIXELS (the caller maps its own
// space to pixels first) and appends to the mesh. Every outer edge gets a
// feathered fringe for anti-aliasing: the fringe straddles the true edge,
// `aa` pixels wide, its inner vertices carrying the shape's colour and its
// outer vertices the same colour at alpha 0. So a shape's alpha-weighted area
// equals its geometric area, and edges come out smooth on any renderer that
// interpolates vertex colours (the software renderer included).
//
// Angles are degrees, measured from +x towards +y (clockwise on screen, since
// pixel y points down). Points of a polygon may wind either way.
#pragma once

#include <span>
#include <vector>

#include "platform/math.h"

namespace ink {

// u, v: texture coordinates (0..1 across the texture); unused by solid fills.
struct Vertex2D {
    float x, y;
    Color color;
    float u = 0, v = 0;
};

struct Mesh2D {
    std::vector<Vertex2D> vertices;
    std::vector<int> indices;  // three per triangle

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// How a thick polyline looks. Widths are in the same units as the points;
// width and colour go from start to end along the line's length.
struct StrokeStyle {
    float startWidth = 8.0f;
    float endWidth = 8.0f;
    Color startColor{0, 0, 0, 1};
    Color endColor{0, 0, 0, 1};
    bool closed = false;    // joins the last point back to the first (no caps)
    bool roundCaps = true;  // half discs at both ends; false = flat ends at the points
};

// Segments for a full circle of `radiusPixels` so no chord strays more than
// a quarter pixel from the true curve (8..512).
int CircleSegments(float radiusPixels);

// --- outlines (points only, appended to `out`) ---
// Used by the canvas, which builds outlines in its current space, maps them
// to pixels and fills them with TessellateConvex/TessellatePolygon.
// `segments` counts the steps of a full turn; arcs use the matching share.
// Arc points sit slightly outside the radius so the polygon's area equals the
// true curve's.
void AppendArcPoints(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float rotationDeg, float startDeg, float sweepDeg,
                     int segments);
void AppendEllipseOutline(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float rotationDeg, int segments);
void AppendBoxOutline(std::vector<Vec2>& out, Vec2 center, Vec2 size, float rotationDeg);
// cornerRadius is clamped to half the shorter side.
void AppendRoundedBoxOutline(std::vector<Vec2>& out, Vec2 center, Vec2 size, float cornerRadius, float rotationDeg,
                             int segments);
void AppendCapsuleOutline(std::vector<Vec2>& out, Vec2 a, Vec2 b, float radius, int segments);

// --- fills ---
// A convex polygon (either winding). Repeated points are skipped.
void TessellateConvex(Mesh2D& mesh, std::span<const Vec2> points, Color color, float aa = 1.0f);
// Any simple polygon, concave allowed (ear clipping), with the fringe on its
// outline. Self-intersecting input still yields triangles, never a hang.
void TessellatePolygon(Mesh2D& mesh, std::span<const Vec2> points, Color color, float aa = 1.0f);

void TessellateCircle(Mesh2D& mesh, Vec2 center, float radius, Color color, float aa = 1.0f);
void TessellateEllipse(Mesh2D& mesh, Vec2 center, Vec2 radii, float rotationDeg, Color color, float aa = 1.0f);
void TessellateBox(Mesh2D& mesh, Vec2 center, Vec2 size, float rotationDeg, Color color, float aa = 1.0f);
void TessellateRoundedBox(Mesh2D& mesh, Vec2 center, Vec2 size, float cornerRadius, float rotationDeg, Color color,
                          float aa = 1.0f);
// The round-ended bar from a to b: every point within `radius` of the segment.
void TessellateCapsule(Mesh2D& mesh, Vec2 a, Vec2 b, float radius, Color color, float aa = 1.0f);
// A ring sector between two radii (rInner 0 gives a pie slice), from startDeg
// over sweepDeg (negative sweeps go the other way; |sweep| >= 360 is a full
// ring). Radial timers and circle outlines.
void TessellateArc(Mesh2D& mesh, Vec2 center, float rInner, float rOuter, float startDeg, float sweepDeg, Color color,
                   float aa = 1.0f);
// The band between two point lists of equal length (outer[i] faces inner[i]),
// as built by AppendArcPoints for a transformed arc. `closed` joins the last
// pair back to the first (a full ring); otherwise the band's ends get fringes
// too. An inner list of one point makes a fan (a pie slice).
void TessellateBand(Mesh2D& mesh, std::span<const Vec2> outer, std::span<const Vec2> inner, bool closed, Color color,
                    float aa = 1.0f);

// A thick stroke through `points` with round joins (and round caps unless
// style.roundCaps is off). Repeated points are dropped; a stroke whose points
// all coincide is a dot. Turns of any sharpness, even straight back, leave no
// spike and no gap. Joins are made by overlapping pieces, so draw strokes
// opaque (a translucent stroke shows slightly darker joins). Parts thinner
// than max(aa, minWidth) are drawn that wide and proportionally fainter, so
// hairlines keep their weight without breaking up.
void TessellatePolyline(Mesh2D& mesh, std::span<const Vec2> points, const StrokeStyle& style, float aa = 1.0f,
                        float minWidth = 0.0f);
// The same with a width and a colour per point (both spans as long as points).
void TessellatePolyline(Mesh2D& mesh, std::span<const Vec2> points, std::span<const float> widths,
                        std::span<const Color> colors, bool closed, bool roundCaps, float aa = 1.0f,
                        float minWidth = 0.0f);

// --- measurement (tests and tools) ---
// Alpha-weighted area of the mesh's triangles: what the fill covers on screen.
float CoverageArea(const Mesh2D& mesh);
// Indices of an ear-clipped triangulation of a simple polygon (either winding),
// three per triangle, into `points`. Empty for fewer than three points.
std::vector<int> TriangulatePolygon(std::span<const Vec2> points);

}  // namespace ink

/*
 * Draws one flat shape per object, with an optional outline made by filling a grown copy of the
 * shape beneath it. Draw builds the transform and the tinted colours, then hands both passes to
 * FillShape, which works in local units around the origin. Position, rotation, scale and mirroring
 * therefore stay out of the per-shape code.
 */
#include "platform/graphics/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/enum_names.h"
#include "platform/render/canvas2d.h"

namespace ink {

namespace {
// These are the spellings accepted in asset files, so renaming one breaks the assets that use it.
constexpr std::pair<const char*, ShapeKind> kShapeNames[] = {
    {"Circle", ShapeKind::Circle},         {"Ellipse", ShapeKind::Ellipse}, {"Box", ShapeKind::Box},
    {"RoundedBox", ShapeKind::RoundedBox}, {"Polygon", ShapeKind::Polygon}, {"Capsule", ShapeKind::Capsule},
};
}  // namespace

std::string FieldCodec<ShapeKind>::Read(const Json& j, ShapeKind& out, LoadContext&) {
    return ReadEnumByName<ShapeKind>(j, out, kShapeNames);
}

INK_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    r.Field("shape", &SpriteRenderer::shape);
    r.Field("size", &SpriteRenderer::size);
    r.Field("cornerRadius", &SpriteRenderer::cornerRadius);
    r.Field("points", &SpriteRenderer::points);
    r.Field("offset", &SpriteRenderer::offset);
    r.Field("rotation", &SpriteRenderer::rotation);
    r.Field("color", &SpriteRenderer::color);
    r.Field("outlineWidth", &SpriteRenderer::outlineWidth);
    r.Field("outlineColor", &SpriteRenderer::outlineColor);
    r.Field("sortingLayer", &SpriteRenderer::sortingLayer);
    r.Field("sortingOrder", &SpriteRenderer::sortingOrder);
    r.Field("flipX", &SpriteRenderer::flipX);
    r.Field("tint", &SpriteRenderer::tint);
    r.Field("visible", &SpriteRenderer::visible);
}

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The shape grown by `grow` on every side (grow 0: the shape itself).
void FillShape(Canvas2D& c, const SpriteRenderer& s, float grow, Color color) {
    switch (s.shape) {
        case ShapeKind::Circle:
            c.FillCircle({0, 0}, s.size.x * 0.5f + grow, color);
            break;
        case ShapeKind::Ellipse:
            c.FillEllipse({0, 0}, {s.size.x * 0.5f + grow, s.size.y * 0.5f + grow}, 0.0f, color);
            break;
        case ShapeKind::Box:
            // Growing a box by a fixed distance rounds its corners with that same distance as
            // radius, so the outline is equally wide around a corner.
            if (grow > 0.0f)
                c.FillRoundedBox({0, 0}, {s.size.x + 2 * grow, s.size.y + 2 * grow}, grow, 0.0f, color);
            else
                c.FillBox({0, 0}, s.size, 0.0f, color);
            break;
        case ShapeKind::RoundedBox: {
            // A radius above half the shorter side would make opposite corners overlap. For a 2 by
            // 1 box the limit is 0.5.
            float r = std::clamp(s.cornerRadius, 0.0f, 0.5f * std::min(s.size.x, s.size.y));
            c.FillRoundedBox({0, 0}, {s.size.x + 2 * grow, s.size.y + 2 * grow}, r + grow, 0.0f, color);
            break;
        }
        case ShapeKind::Capsule: {
            // Round ends on the longer axis.
            bool wide = s.size.x >= s.size.y;
            // The straight part is the long side less both round ends. A size of 4 by 1 gives
            // radius 0.5 and half 1.5, so the tips lie at 2 on either side.
            float radius = 0.5f * (wide ? s.size.y : s.size.x);
            float half = std::max(0.0f, 0.5f * (wide ? s.size.x : s.size.y) - radius);
            Vec2 axis = wide ? Vec2{half, 0} : Vec2{0, half};
            c.FillCapsule(-axis, axis, radius + grow, color);
            break;
        }
        case ShapeKind::Polygon:
            if (s.points.size() < 3) break;
            // A closed stroke of width 2 * grow is centred on the edge, so half of it, grow, lies
            // outside; the polygon fill then covers the inside.
            if (grow > 0.0f) {
                StrokeStyle st;
                st.startWidth = st.endWidth = 2.0f * grow;
                st.startColor = st.endColor = color;
                st.closed = true;
                c.DrawPolyline(s.points, st);
            }
            c.FillPolygon(s.points, color);
            break;
    }
}

}  // namespace

void SpriteRenderer::Draw(DrawContext& ctx) {
    Canvas2D& c = ctx.canvas;
    GameObject* go = gameObject();
    Vec3 p = go->position();
    Vec3 sc = go->lossyScale();
    // Mirroring through the scale also mirrors the shape's own offset and rotation, because those
    // are applied inside the object's transform.
    Vec2 scale{flipX ? -sc.x : sc.x, sc.y};
    Affine2D local = Affine2D::TRS(p.xy(), go->rotation(), scale) * Affine2D::TRS(offset, rotation, {1, 1});
    Color fill = Mul(color, tint);
    Color rim = Mul(outlineColor, tint);
    // Leaving before PushTransform keeps push and pop paired.
    if (fill.a <= 0.0f && (outlineWidth <= 0.0f || rim.a <= 0.0f)) return;
    c.PushTransform(local);
    // The outline is the shape grown by its width, under the fill.
    if (outlineWidth > 0.0f && rim.a > 0.0f) FillShape(c, *this, outlineWidth, rim);
    if (fill.a > 0.0f) FillShape(c, *this, 0.0f, fill);
    c.PopTransform();
}

}  // namespace ink

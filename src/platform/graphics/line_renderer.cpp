#include "platform/graphics/line_renderer.h"

#include <cmath>

#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/render/canvas2d.h"

namespace ink {

INK_COMPONENT(LineRenderer, "LineRenderer") {
    r.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    r.Field("startWidth", &LineRenderer::startWidth);
    r.Field("endWidth", &LineRenderer::endWidth);
    r.Field("startColor", &LineRenderer::startColor);
    r.Field("endColor", &LineRenderer::endColor);
    r.Field("materialColor", &LineRenderer::materialColor);
    r.Field("dashLength", &LineRenderer::dashLength);
    r.Field("gapLength", &LineRenderer::gapLength);
    r.Field("loop", &LineRenderer::loop);
    r.Field("sortingLayer", &LineRenderer::sortingLayer);
    r.Field("sortingOrder", &LineRenderer::sortingOrder);
    r.Field("tint", &LineRenderer::tint);
    r.Custom("positions", [](LineRenderer& lr, const Json& j, LoadContext& ctx) {
        std::vector<Vec3> pts;
        std::string e = FieldCodec<std::vector<Vec3>>::Read(j, pts, ctx);
        if (e.empty()) lr.SetPositions(pts);
        return e;
    });
}

namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

struct Scratch {
    std::vector<Vec2> pts;
    std::vector<float> along;  // distance from the start at each point
    std::vector<Vec2> piece;
    std::vector<float> widths;
    std::vector<Color> colors;
};

Scratch& Buffers() {
    static Scratch s;
    return s;
}

}  // namespace

void LineRenderer::Draw(DrawContext& ctx) {
    if (points_.empty()) return;
    Canvas2D& c = ctx.canvas;
    Scratch& s = Buffers();
    s.pts.clear();
    for (const Vec3& p : points_) s.pts.push_back(p.xy());
    if (loop && s.pts.size() > 2) s.pts.push_back(s.pts.front());

    Color tintAll = Mul(materialColor, tint);
    Color c0 = Mul(startColor, tintAll), c1 = Mul(endColor, tintAll);
    if (c0.a <= 0.0f && c1.a <= 0.0f) return;

    bool local = !useWorldSpace;
    if (local) {
        GameObject* go = gameObject();
        Vec3 sc = go->lossyScale();
        c.PushTransform(Affine2D::TRS(go->position().xy(), go->rotation(), {sc.x, sc.y}));
    }

    if (dashLength <= 0.0f || s.pts.size() < 2) {
        StrokeStyle st;
        st.startWidth = startWidth;
        st.endWidth = endWidth;
        st.startColor = c0;
        st.endColor = c1;
        c.DrawPolyline(s.pts, st);
    } else {
        // Dashes: pieces of the polyline, each with the width and colour of
        // its place along the whole line.
        s.along.assign(s.pts.size(), 0.0f);
        for (std::size_t i = 1; i < s.pts.size(); ++i) s.along[i] = s.along[i - 1] + Distance(s.pts[i - 1], s.pts[i]);
        float total = s.along.back();
        float period = dashLength + std::max(0.0f, gapLength);
        auto at = [&](std::size_t seg, float d) {
            float segLen = s.along[seg + 1] - s.along[seg];
            float t = segLen > 0.0f ? (d - s.along[seg]) / segLen : 0.0f;
            return Lerp(s.pts[seg], s.pts[seg + 1], t);
        };
        auto emit = [&](float d) {
            float t = total > 0.0f ? d / total : 0.0f;
            s.widths.push_back(Lerp(startWidth, endWidth, t));
            s.colors.push_back(Lerp(c0, c1, t));
        };
        std::size_t seg = 0;
        for (float d0 = 0.0f; d0 < total && period > 0.0f; d0 += period) {
            float d1 = std::min(d0 + dashLength, total);
            s.piece.clear();
            s.widths.clear();
            s.colors.clear();
            while (seg + 2 < s.pts.size() && s.along[seg + 1] <= d0) ++seg;
            s.piece.push_back(at(seg, d0));
            emit(d0);
            std::size_t k = seg;
            while (k + 1 < s.pts.size() - 1 && s.along[k + 1] < d1) {
                ++k;
                s.piece.push_back(s.pts[k]);
                emit(s.along[k]);
            }
            s.piece.push_back(at(k, d1));
            emit(d1);
            c.DrawPolyline(s.piece, s.widths, s.colors, false, true);
        }
    }
    if (local) c.PopTransform();
}

}  // namespace ink

/*
 * Draws a line through a list of points, solid or dashed, with width and colour blended from start
 * to end. Draw copies the points into a shared scratch buffer, works out the colours and sets the
 * transform; Stroke then puts the line on the canvas. A translucent line goes through
 * DrawThroughLayer, which strokes it into an offscreen texture and lays that over the scene once.
 * Both helpers read the points Draw left in the buffer, so neither works on its own.
 */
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
    // Points go in through SetPositions and only after the whole array was read; on an error the
    // line keeps the points it had.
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

// One set of buffers serves every line and keeps its capacity between draws. It holds one line at
// a time, so drawing must not be nested or run on several threads.
Scratch& Buffers() {
    static Scratch s;
    return s;
}

}  // namespace

void LineRenderer::Stroke(Canvas2D& c, Color c0, Color c1) {
    Scratch& s = Buffers();
    if (dashLength <= 0.0f || s.pts.size() < 2) {
        StrokeStyle st;
        st.startWidth = startWidth;
        st.endWidth = endWidth;
        st.startColor = c0;
        st.endColor = c1;
        c.DrawPolyline(s.pts, st);
        return;
    }
    // Dashes: pieces of the polyline, each with the width and colour of its
    // place along the whole line. The round ends sit inside the dash.
    s.along.assign(s.pts.size(), 0.0f);
    for (std::size_t i = 1; i < s.pts.size(); ++i) s.along[i] = s.along[i - 1] + Distance(s.pts[i - 1], s.pts[i]);
    float total = s.along.back();
    float period = dashLength + std::max(0.0f, gapLength);
    auto at = [&](std::size_t seg, float d) {
        float segLen = s.along[seg + 1] - s.along[seg];
        // Two equal neighbouring points make a segment of length 0, where t stays 0 instead of
        // dividing by it.
        float t = segLen > 0.0f ? (d - s.along[seg]) / segLen : 0.0f;
        return Lerp(s.pts[seg], s.pts[seg + 1], t);
    };
    // Must be called once for each point added to the piece, so that widths and colours stay
    // parallel to it.
    auto emit = [&](float d) {
        float t = total > 0.0f ? d / total : 0.0f;
        s.widths.push_back(Lerp(startWidth, endWidth, t));
        s.colors.push_back(Lerp(c0, c1, t));
    };
    // Carried over from dash to dash, so the search for a dash's segment resumes where the last
    // one stopped.
    std::size_t seg = 0;
    for (float start = 0.0f; start < total && period > 0.0f; start += period) {
        float end = std::min(start + dashLength, total);
        float mid = 0.5f * (start + end);
        float halfW = 0.5f * Lerp(startWidth, endWidth, total > 0.0f ? mid / total : 0.0f);
        // Both ends move in by half the width: at width 0.2 the dash from 0 to 1 is stroked from
        // 0.1 to 0.9. A dash shorter than its width collapses to its midpoint rather than turning
        // inside out.
        float d0 = std::min(start + halfW, mid), d1 = std::max(end - halfW, mid);
        s.piece.clear();
        s.widths.clear();
        s.colors.clear();
        while (seg + 2 < s.pts.size() && s.along[seg + 1] <= d0) ++seg;
        s.piece.push_back(at(seg, d0));
        emit(d0);
        std::size_t k = seg;
        // Adds the corners strictly inside the dash so that it bends with the line. The last point
        // is left out, which keeps segment k valid for the end point.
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

void LineRenderer::Draw(DrawContext& ctx) {
    if (points_.empty()) return;
    Canvas2D& c = ctx.canvas;
    Scratch& s = Buffers();
    s.pts.clear();
    for (const Vec3& p : points_) s.pts.push_back(p.xy());
    if (loop && s.pts.size() > 2) s.pts.push_back(s.pts.front());

    Color tintAll = Mul(materialColor, tint);
    Color c0 = Mul(startColor, tintAll), c1 = Mul(endColor, tintAll);
    // Returns before any transform is pushed, and guarantees that the opacity DrawThroughLayer
    // divides by is above 0.
    if (c0.a <= 0.0f && c1.a <= 0.0f) return;

    bool local = !useWorldSpace;
    if (local) {
        GameObject* go = gameObject();
        Vec3 sc = go->lossyScale();
        c.PushTransform(Affine2D::TRS(go->position().xy(), go->rotation(), {sc.x, sc.y}));
    }

    float opacity = std::max(c0.a, c1.a);
    // If the layer cannot be made, the line is stroked directly, and overlapping parts may then
    // blend twice.
    if (opacity >= 0.999f || !DrawThroughLayer(c, c0, c1, opacity)) Stroke(c, c0, c1);
    if (local) c.PopTransform();
}

// True means the line is dealt with, even when it lies off screen; false means nothing reached the
// scene and the caller has to stroke it.
bool LineRenderer::DrawThroughLayer(Canvas2D& c, Color c0, Color c1, float opacity) {
    Scratch& s = Buffers();
    // The line's box in target pixels, with room for its width.
    const Affine2D m = c.Current();
    float pad = 0.5f * std::max(startWidth, endWidth) * m.MaxScale() + 3.0f;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 p : s.pts) {
        Vec2 q = m.Apply(p);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    }
    int bx = std::max(0, static_cast<int>(std::floor(x0 - pad)));
    int by = std::max(0, static_cast<int>(std::floor(y0 - pad)));
    int ex = std::min(c.Width(), static_cast<int>(std::ceil(x1 + pad)));
    int ey = std::min(c.Height(), static_cast<int>(std::ceil(y1 + pad)));
    if (ex <= bx || ey <= by) return true;  // off screen: nothing to draw
    int bw = ex - bx, bh = ey - by;
    // The texture is kept between frames and replaced when it belongs to another canvas, lost its
    // handle or is too small. Sizes round up to multiples of 128 (130 becomes 256), so a slowly
    // growing line does not need a new one each frame.
    if (!layer_ || layerCanvas_ != &c || !layer_->Handle() || layer_->Width() < bw || layer_->Height() < bh) {
        auto roundUp = [](int v) { return (v + 127) / 128 * 128; };
        layer_ = c.CreateRenderTexture(roundUp(bw), roundUp(bh));
        layerCanvas_ = &c;
        if (!layer_) return false;
    }
    if (!c.BeginTarget(*layer_, Color{0, 0, 0, 0})) return false;
    // Moves the box's corner to the layer's origin after the usual transform has been applied.
    c.PushTransform(Affine2D::Translate({static_cast<float>(-bx), static_cast<float>(-by)}) * m);
    // Alphas are raised so that the stronger end is opaque: 0.5 and 0.25 become 1 and 0.5, and
    // drawing the layer at opacity 0.5 brings them back.
    Stroke(c, c0.WithAlpha(c0.a / opacity), c1.WithAlpha(c1.a / opacity));
    c.PopTransform();
    c.EndTarget();
    // Lay the layer over the scene in pixel space.
    c.PushTransform(m.Inverse());
    float lw = static_cast<float>(layer_->Width()), lh = static_cast<float>(layer_->Height());
    // Only the used corner is sampled: a box 130 wide in a 256 wide layer reads up to 130 / 256,
    // about 0.51.
    c.DrawImage(*layer_,
                Rect{static_cast<float>(bx), static_cast<float>(by), static_cast<float>(bw), static_cast<float>(bh)},
                Color{1, 1, 1, opacity}, Rect{0, 0, bw / lw, bh / lh});
    c.PopTransform();
    return true;
}

}  // namespace ink

/*
 * Draws the Image and RawImage widgets, either from a texture or as vector shapes computed from
 * the widget rect. Image::DrawUI chooses the path: a texture is drawn alone, otherwise a
 * ShapeDrawer built for that call draws the shadow, then the body, then the outline, each over the
 * one before. The body is filled whole, clipped to a box or cut to a pie, depending on the fill
 * method. Pictures named by path come from one cache, keyed by canvas and path, that both widgets
 * share.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/assets.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/enum_names.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/ui/rect_transform.h"

namespace ink {

namespace {
// These strings are the spellings that assets use. An enumerator added to ImageShape needs a row
// here before an asset can name it, and cases in ShapeDrawer's Outline and Fill before it can be
// drawn.
constexpr std::pair<const char*, ImageShape> kShapeNames[] = {
    {"Rect", ImageShape::Rect},     {"RoundedRect", ImageShape::RoundedRect},
    {"Circle", ImageShape::Circle}, {"Star", ImageShape::Star},
    {"Heart", ImageShape::Heart},   {"Coin", ImageShape::Coin},
    {"Lock", ImageShape::Lock},
};
constexpr std::pair<const char*, FillMethod> kFillNames[] = {
    {"None", FillMethod::None},
    {"Horizontal", FillMethod::Horizontal},
    {"Vertical", FillMethod::Vertical},
    {"Radial360", FillMethod::Radial360},
};
}  // namespace

std::string FieldCodec<ImageShape>::Read(const Json& j, ImageShape& out, LoadContext&) {
    return ReadEnumByName<ImageShape>(j, out, kShapeNames);
}
std::string FieldCodec<FillMethod>::Read(const Json& j, FillMethod& out, LoadContext&) {
    return ReadEnumByName<FillMethod>(j, out, kFillNames);
}

// `texture` and `stateTint` are left out on purpose of the asset fields: the first is made at run
// time, the second belongs to the widgets that dim this one.
INK_COMPONENT(Image, "Image") {
    r.Field("color", &Image::color);
    r.Field("raycastTarget", &Image::raycastTarget);
    r.Field("shape", &Image::shape);
    r.Field("cornerRadius", &Image::cornerRadius);
    r.Field("fillMethod", &Image::fillMethod);
    r.Field("fillAmount", &Image::fillAmount);
    r.Field("fillClockwise", &Image::fillClockwise);
    r.Field("outlineWidth", &Image::outlineWidth);
    r.Field("outlineColor", &Image::outlineColor);
    r.Field("texturePath", &Image::texturePath);
    r.Field("preserveAspect", &Image::preserveAspect);
    r.Field("shadowOffset", &Image::shadowOffset);
    r.Field("shadowColor", &Image::shadowColor);
    r.Field("shadowSoftness", &Image::shadowSoftness);
}

INK_COMPONENT(RawImage, "RawImage") {
    r.Field("color", &RawImage::color);
    r.Field("raycastTarget", &RawImage::raycastTarget);
    r.Field("texturePath", &RawImage::texturePath);
}

// --- textures by path ---

std::string PictureFile(const std::string& path) {
    // The size test comes first because size() - 4 is unsigned and would wrap on a shorter string.
    // The suffix match is case-sensitive, so a path that already ends in ".png" is kept as it is
    // and any other ending gets ".png" added.
    std::string file = Assets::Root() + "/" + path;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    return file;
}

// Failed loads are cached too, as null, so a missing picture is read and warned about once per
// canvas instead of on every draw. An entry whose texture no longer has a handle counts as stale
// and is loaded again. The map holds a shared reference, so a picture stays loaded after the
// images that used it are gone.
std::shared_ptr<Texture> TextureForPath(Canvas2D& canvas, const std::string& path) {
    static std::map<Canvas2D*, std::map<std::string, std::shared_ptr<Texture>>> cache;
    auto& perCanvas = cache[&canvas];
    auto it = perCanvas.find(path);
    if (it != perCanvas.end() && (!it->second || it->second->Handle())) return it->second;
    std::shared_ptr<Texture> t = LoadTexture(canvas, PictureFile(path));
    if (!t) Log::Warning("Image: cannot read the picture '" + path + "'");
    perCanvas[path] = t;
    return t;
}

namespace {

// Multiplies alpha as well as the colour channels, so tinting a fixed artwork colour also fades
// it.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A rect in the current space → its bounding box in target pixels.
Rect ToPixels(const Canvas2D& c, const Rect& r) { return TransformRectBounds(c.Current(), r); }

// --- outlines of the vector shapes, in the widget's space (y down) ---

void StarOutline(std::vector<Vec2>& out, Vec2 centre, float outer, float inner) {
    // Ten points, 36 degrees apart, alternate between the outer and inner radius. The first is at
    // -90 degrees, which is straight up because y points down; the next, at -54, is an inner
    // corner.
    for (int i = 0; i < 10; ++i) {
        float a = (-90.0f + 36.0f * i) * kDegToRad;
        float r = (i % 2 == 0) ? outer : inner;
        out.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
}

void HeartOutline(std::vector<Vec2>& out, const Rect& r) {
    // The classic heart curve: 32 wide and about 29 tall in its own units
    // (y from -17 at the tip to 12 at the lobes).
    float s = std::min(r.w / 32.5f, r.h / 29.5f);
    // The divisors 32.5 and 29.5 are slightly larger than the curve itself, so the heart keeps a
    // thin margin inside the rect.
    Vec2 c = r.Center();
    const int n = 96;
    for (int i = 0; i < n; ++i) {
        float t = 2.0f * kPi * i / n;
        float st = std::sin(t);
        float x = 16.0f * st * st * st;
        float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The curve's y runs from -17 to about 12, so its middle is near -2.5; adding 2.5 centres
        // it on the rect. The subtraction flips the curve, whose y points up, into widget space,
        // where y points down.
        out.push_back({c.x + x * s, c.y - (y + 2.5f) * s});
    }
}

// Where segment pq crosses the line through a and b.
Vec2 EdgeHit(Vec2 a, Vec2 b, Vec2 p, Vec2 q) {
    // Solves for u, the fraction of the way from p to q at which the segment meets the line. When
    // the two are almost parallel the determinant is near zero, and p is returned rather than
    // dividing by it.
    Vec2 e = b - a, d = q - p;
    float den = Cross(e, d);
    if (std::fabs(den) < 1e-12f) return p;
    float u = Cross(a - p, e) / -den;
    return p + d * u;
}

// Sutherland-Hodgman: `subject` (any simple polygon) cut by a convex polygon.
std::vector<Vec2> Clip(const std::vector<Vec2>& subject, const std::vector<Vec2>& clip) {
    // Each clip edge in turn cuts what the previous edges left, so the clip polygon must be
    // convex. The result is empty when nothing of the subject lies inside, and the loop stops as
    // soon as that happens.
    std::vector<Vec2> out = subject;
    float area = 0.0f;
    for (std::size_t i = 0; i < clip.size(); ++i) area += Cross(clip[i], clip[(i + 1) % clip.size()]);
    // The sign of the shoelace sum tells which way the clip polygon winds. Radial passes pies in
    // both directions, and without this factor one of them would keep the outside instead of the
    // inside.
    float side = area >= 0.0f ? 1.0f : -1.0f;
    for (std::size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        Vec2 a = clip[i], b = clip[(i + 1) % clip.size()];
        // Points exactly on the edge count as inside, so a shape that touches the cut keeps its
        // corner there.
        auto inside = [&](Vec2 p) { return side * Cross(b - a, p - a) >= 0.0f; };
        std::vector<Vec2> in = std::move(out);
        out.clear();
        for (std::size_t k = 0; k < in.size(); ++k) {
            Vec2 p = in[k], q = in[(k + 1) % in.size()];
            bool pi = inside(p), qi = inside(q);
            if (pi) out.push_back(p);
            // An edge that crosses the line adds the crossing point. Because p is added first,
            // leaving and entering edges both keep the points in order round the polygon.
            if (pi != qi) out.push_back(EdgeHit(a, b, p, q));
        }
    }
    return out;
}

}  // namespace

namespace {

// Holds references only, so a drawer must not outlive the DrawUI call that made it. The rect is
// passed to each method instead of stored, which lets the shadow use the same code with a shifted
// rect.
struct ShapeDrawer {
    Canvas2D& c;
    const Image& img;

    float Radius(const Rect& r) const { return 0.5f * std::min(r.w, r.h); }
    // The radius is limited to half the shorter side so that opposite corners cannot overlap: a
    // cornerRadius of 24 in a 40 x 30 rect becomes 15.
    float Corner(const Rect& r) const { return std::clamp(img.cornerRadius, 0.0f, 0.5f * std::min(r.w, r.h)); }

    // The plain outline of a shape (for fills cut radially and for outlines).
    void Outline(std::vector<Vec2>& out, const Rect& r) const {
        Vec2 ctr = r.Center();
        // Appends points to `out` without clearing it, so callers pass an empty vector. Coin and
        // Lock are reduced to a plain disc outline here; their artwork exists only in Coin and
        // Lock.
        switch (img.shape) {
            case ImageShape::Rect:
                AppendBoxOutline(out, ctr, {r.w, r.h}, 0.0f);
                break;
            case ImageShape::RoundedRect:
                AppendRoundedBoxOutline(out, ctr, {r.w, r.h}, Corner(r), 0.0f, 64);
                break;
            case ImageShape::Circle:
            case ImageShape::Coin:
            case ImageShape::Lock:
                AppendEllipseOutline(out, ctr, {Radius(r), Radius(r)}, 0.0f, 96);
                break;
            case ImageShape::Star:
                StarOutline(out, ctr, Radius(r), Radius(r) * 0.5f);
                break;
            case ImageShape::Heart:
                HeartOutline(out, r);
                break;
        }
    }

    void Star(const Rect& r, Color col) const {
        // A chubby star with softly rounded points: the polygon shrunk by the
        // rounding, then stroked with round joins in the same colour.
        float R = Radius(r);
        // With R = 100 the rounding is 12 and the polygon's points reach 80.8. The stroke adds 12
        // on each side of the edge, so the tips end near 92.8 and stay inside the radius.
        float round = R * 0.12f;
        std::vector<Vec2> pts;
        StarOutline(pts, r.Center(), R - round * 1.6f, (R - round * 1.6f) * 0.52f);
        c.FillPolygon(pts, col);
        StrokeStyle st;
        st.startWidth = st.endWidth = 2.0f * round;
        st.startColor = st.endColor = col;
        st.closed = true;
        c.DrawPolyline(pts, st);
    }

    void Coin(const Rect& r, Color tint) const {
        float R = Radius(r);
        Vec2 ctr = r.Center();
        // Layers go from back to front. The edge disc sits 0.08 R lower than the rim disc of the
        // same size, so only a thin crescent of it shows at the bottom and gives the coin its
        // thickness.
        c.FillCircle({ctr.x, ctr.y + R * 0.06f}, R * 0.97f, Mul(Color::Hex(0xC97B00), tint));  // the edge below
        c.FillCircle({ctr.x, ctr.y - R * 0.02f}, R * 0.97f, Mul(Color::Hex(0xF2A60C), tint));  // the rim
        c.FillCircle({ctr.x, ctr.y - R * 0.02f}, R * 0.78f, Mul(Color::Hex(0xFFD23F), tint));  // the face
        c.StrokeCircle({ctr.x, ctr.y - R * 0.02f}, R * 0.62f, R * 0.07f, Mul(Color::Hex(0xF5B11F), tint));
        // A little star stamped in the middle.
        std::vector<Vec2> star;
        StarOutline(star, {ctr.x, ctr.y - R * 0.02f}, R * 0.36f, R * 0.17f);
        c.FillPolygon(star, Mul(Color::Hex(0xF5B11F), tint));
        // The shine.
        Color shine{1, 1, 1, 0.55f * tint.a};
        // The shine takes only the tint's alpha: it stays white under a coloured tint but still
        // fades with the coin.
        c.FillEllipse({ctr.x - R * 0.36f, ctr.y - R * 0.42f}, {R * 0.22f, R * 0.1f}, -40.0f, shine);
        c.FillCircle({ctr.x - R * 0.56f, ctr.y - R * 0.12f}, R * 0.06f, shine);
    }

    void Lock(const Rect& r, Color tint) const {
        float s = std::min(r.w, r.h);
        Vec2 ctr = r.Center();
        float bodyW = s * 0.78f, bodyH = s * 0.56f;
        // The body stands on the bottom of the square of side s. With s = 100 it is 78 x 56 and
        // its top lies 6 above the centre; the arch's centre line peaks 41 above the centre, or
        // 46.5 with half its stroke, inside the 50 available.
        float bodyTop = ctr.y + s * 0.5f - bodyH;
        // The shackle: a thick arch into the body.
        float archR = s * 0.23f, thick = s * 0.11f;
        std::vector<Vec2> arch;
        // The legs start one stroke width below the body's top, and the body is painted
        // afterwards, so it hides their ends.
        arch.push_back({ctr.x - archR, bodyTop + thick});
        arch.push_back({ctr.x - archR, bodyTop - s * 0.12f});
        for (int i = 0; i <= 24; ++i) {
            // Angles from 180 to 360 degrees pass over the top because y points down, joining the
            // left leg to the right one.
            float a = (180.0f + 180.0f * i / 24.0f) * kDegToRad;
            arch.push_back({ctr.x + archR * std::cos(a), bodyTop - s * 0.12f + archR * std::sin(a)});
        }
        arch.push_back({ctr.x + archR, bodyTop + thick});
        StrokeStyle st;
        st.startWidth = st.endWidth = thick;
        st.startColor = st.endColor = Mul(Color::Hex(0x9AA7B4), tint);
        c.DrawPolyline(arch, st);
        Vec2 bodyC{ctr.x, bodyTop + bodyH * 0.5f};
        c.FillRoundedBox({bodyC.x, bodyC.y + s * 0.03f}, {bodyW, bodyH}, s * 0.1f, 0.0f,
                         Mul(Color::Hex(0xD98E04), tint));
        c.FillRoundedBox(bodyC, {bodyW, bodyH}, s * 0.1f, 0.0f, Mul(Color::Hex(0xFFBE2E), tint));
        c.FillRoundedBox({bodyC.x, bodyC.y - bodyH * 0.3f}, {bodyW * 0.8f, bodyH * 0.12f}, bodyH * 0.06f, 0.0f,
                         Color{1, 1, 1, 0.35f * tint.a});
        // The keyhole.
        Color hole = Mul(Color::Hex(0x7A4A00), tint);
        c.FillCircle({bodyC.x, bodyC.y - s * 0.03f}, s * 0.075f, hole);
        c.FillCapsule({bodyC.x, bodyC.y - s * 0.02f}, {bodyC.x, bodyC.y + s * 0.1f}, s * 0.035f, hole);
    }

    void Fill(const Rect& r, Color col) const {
        switch (img.shape) {
            case ImageShape::Rect:
                c.FillRect(r, col);
                break;
            case ImageShape::RoundedRect:
                c.FillRoundedBox(r.Center(), {r.w, r.h}, Corner(r), 0.0f, col);
                break;
            case ImageShape::Circle:
                c.FillCircle(r.Center(), Radius(r), col);
                break;
            case ImageShape::Star:
                Star(r, col);
                break;
            case ImageShape::Heart: {
                std::vector<Vec2> pts;
                HeartOutline(pts, r);
                c.FillPolygon(pts, col);
                break;
            }
            case ImageShape::Coin:
                Coin(r, col);
                break;
            case ImageShape::Lock:
                Lock(r, col);
                break;
        }
    }

    // The shape cut to a pie from 12 o'clock.
    void Radial(const Rect& r, Color col, float amount, bool clockwise) const {
        if (amount <= 0.0f) return;
        if (amount >= 1.0f) {
            Fill(r, col);
            return;
        }
        // The sign carries the direction: with y down, positive angles turn clockwise. An amount
        // of 0.3 gives 108 degrees clockwise or -108 the other way.
        float sweep = 360.0f * amount * (clockwise ? 1.0f : -1.0f);
        if (img.shape == ImageShape::Circle || img.shape == ImageShape::Coin) {
            // A partly filled coin is a flat sector in its face colour; the full artwork appears
            // only once the amount reaches 1.
            Color face = img.shape == ImageShape::Coin ? Mul(Color::Hex(0xFFD23F), col) : col;
            c.FillArc(r.Center(), 0.0f, Radius(r), -90.0f, sweep, face);
            return;
        }
        std::vector<Vec2> shape;
        Outline(shape, r);
        Vec2 ctr = r.Center();
        // The pie's radius is the rect's whole diagonal, twice the distance from centre to corner.
        // That leaves room for the straight chords between arc points, which would otherwise cut
        // into the shape.
        float big = std::sqrt(r.w * r.w + r.h * r.h);
        // Pieces of at most 90 degrees stay convex.
        float start = -90.0f;
        float left = std::fabs(sweep), dir = clockwise ? 1.0f : -1.0f;
        // A sweep of 108 degrees is drawn as pieces of 90 and 18. The small threshold stops
        // rounding leftovers from producing one more sliver.
        while (left > 1e-3f) {
            float step = std::min(left, 90.0f);
            std::vector<Vec2> pie{ctr};
            for (int i = 0; i <= 8; ++i) {
                float a = (start + dir * step * i / 8.0f) * kDegToRad;
                pie.push_back({ctr.x + big * std::cos(a), ctr.y + big * std::sin(a)});
            }
            std::vector<Vec2> piece = Clip(shape, pie);
            // A clip can leave nothing, or too few points to enclose an area, and such pieces are
            // skipped.
            if (piece.size() >= 3) c.FillPolygon(piece, col);
            start += dir * step;
            left -= step;
        }
    }

    void OutlineStroke(const Rect& r, float width, Color col) const {
        if (width <= 0.0f || col.a <= 0.0f) return;
        switch (img.shape) {
            case ImageShape::Circle:
            case ImageShape::Coin:
                // The ring straddles the circle's edge, half the width inside and half outside, as
                // the other outlines do.
                c.FillArc(r.Center(), Radius(r) - width * 0.5f, Radius(r) + width * 0.5f, 0.0f, 360.0f, col);
                return;
            case ImageShape::Rect:
            case ImageShape::RoundedRect: {
                // A clean band between two rounded outlines with matching points.
                float cr = img.shape == ImageShape::Rect ? 0.0f : Corner(r);
                // The corner radii differ by the full width so that the band is equally thick
                // round the corners: width 4 on a radius of 24 gives 26 outside and 22 inside. The
                // inner radius is kept just above zero for sharp corners.
                float outerR = cr + width * 0.5f;
                float innerR = std::max(cr - width * 0.5f, 0.001f);
                // The segment count comes from the outer radius in target pixels and is used for
                // both outlines, because the band pairs their points by index.
                int seg = CircleSegments(outerR * c.Current().MaxScale());
                std::vector<Vec2> outer, inner;
                AppendRoundedBoxOutline(outer, r.Center(), {r.w + width, r.h + width}, outerR, 0.0f, seg);
                AppendRoundedBoxOutline(inner, r.Center(), {r.w - width, r.h - width}, innerR, 0.0f, seg);
                // If the point counts differ, or the width would swallow the rect, the band cannot
                // be built and the code falls through to the ordinary closed stroke below.
                if (outer.size() == inner.size() && r.w > width && r.h > width) {
                    const Affine2D& m = c.Current();
                    // The points are transformed before tessellation so that the feather, which is
                    // in pixels, is not scaled along with the widget.
                    for (Vec2& p : outer) p = m.Apply(p);
                    for (Vec2& p : inner) p = m.Apply(p);
                    Mesh2D mesh;
                    TessellateBand(mesh, outer, inner, true, col, c.Feather());
                    c.DrawMesh(mesh);
                    return;
                }
                break;
            }
            default:
                break;
        }
        std::vector<Vec2> pts;
        Outline(pts, r);
        StrokeStyle st;
        st.startWidth = st.endWidth = width;
        st.startColor = st.endColor = col;
        st.closed = true;
        c.DrawPolyline(pts, st);
    }
};

// Uses the smaller of the two ratios and centres the result. A 50 x 50 picture in a 200 x 100 rect
// is scaled by 2 to 100 x 100, with 50 units free on each side. Empty sizes return the rect
// unchanged to avoid dividing by zero.
Rect FitAspect(const Rect& r, float texW, float texH) {
    if (texW <= 0 || texH <= 0 || r.w <= 0 || r.h <= 0) return r;
    float s = std::min(r.w / texW, r.h / texH);
    float w = texW * s, h = texH * s;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

void DrawTexture(Canvas2D& c, const Texture& tex, Rect r, Color col, bool keepAspect, FillMethod fill, float amount) {
    // Fitting comes before cutting, so the fill amount is measured on the visible picture and not
    // on the empty margins around it.
    if (keepAspect) r = FitAspect(r, static_cast<float>(tex.Width()), static_cast<float>(tex.Height()));
    Rect uv{0, 0, 1, 1};
    amount = Clamp01(amount);
    if (fill == FillMethod::Horizontal) {
        r.w *= amount;
        uv.w = amount;
    } else if (fill == FillMethod::Vertical) {
        // The rect and the uv window shrink together, so the picture is cropped, not squeezed. At
        // 0.25 of a height of 100, y moves down 75, the height is 25 and uv covers 0.75 to 1, the
        // bottom quarter.
        float cut = r.h * (1.0f - amount);
        r.y += cut;
        r.h -= cut;
        uv.y = 1.0f - amount;
        uv.h = amount;
    }
    if (r.w <= 0.0f || r.h <= 0.0f) return;
    c.DrawImage(tex, r, col, uv);
}

}  // namespace

void Image::DrawUI(DrawContext& ctx, const Rect& r) {
    Canvas2D& c = ctx.canvas;
    Color col = EffectiveColor();
    // Without a fill method fillAmount is ignored, so a leftover value of 0 cannot hide the image.
    float amount = fillMethod == FillMethod::None ? 1.0f : Clamp01(fillAmount);

    std::shared_ptr<Texture> tex = texture;
    if (!tex && !texturePath.empty()) tex = TextureForPath(c, texturePath);
    // A texture replaces the shape entirely: the shadow and outline below are not drawn for it.
    if (tex) {
        if (col.a > 0.0f) DrawTexture(c, *tex, r, col, preserveAspect, fillMethod, amount);
        return;
    }
    if (!texturePath.empty() && !texture) return;  // a missing picture: nothing rather than a white box

    ShapeDrawer d{c, *this};
    bool drawsSomething = col.a > 0.0f || (outlineWidth > 0.0f && outlineColor.a > 0.0f);
    if (!drawsSomething || amount <= 0.0f) return;

    if ((shadowOffset.x != 0.0f || shadowOffset.y != 0.0f) && shadowColor.a > 0.0f && col.a > 0.0f) {
        float feather = c.Feather();
        // The shadow's blur is made by widening the canvas's edge feather. Softness is in canvas
        // units, so it is scaled to pixels first. The old feather must be put back afterwards, or
        // later drawing on this canvas would be blurred too.
        c.SetFeather(std::max(1.0f, shadowSoftness * c.Current().UniformScale()));
        Rect sr{r.x + shadowOffset.x, r.y + shadowOffset.y, r.w, r.h};
        // The shadow fades with the image: alpha 0.2 under an image at 0.5 becomes 0.1.
        Color sc = shadowColor.WithAlpha(shadowColor.a * col.a);
        // Both are built from several overlapping parts, whose translucent shadows would add up to
        // darker patches, so one disc stands in for them.
        if (shape == ImageShape::Coin || shape == ImageShape::Lock) {
            c.FillCircle(sr.Center(), d.Radius(sr) * 0.95f, sc);
        } else {
            ShapeDrawer shadow{c, *this};
            if (fillMethod == FillMethod::Radial360)
                shadow.Radial(sr, sc, amount, fillClockwise);
            else
                shadow.Fill(sr, sc);
        }
        c.SetFeather(feather);
    }

    if (col.a > 0.0f) {
        switch (fillMethod) {
            case FillMethod::None:
                d.Fill(r, col);
                break;
            case FillMethod::Horizontal:
            case FillMethod::Vertical: {
                Rect part = r;
                if (fillMethod == FillMethod::Horizontal) {
                    part.w = r.w * amount;
                } else {
                    part.y = r.y + r.h * (1.0f - amount);
                    part.h = r.h * amount;
                }
                // The whole shape is drawn through a clip, so a rounded bar keeps its proper
                // corners at any amount instead of being squeezed into the part. PushClip and
                // PopClip must stay paired.
                c.PushClip(ToPixels(c, part));
                d.Fill(r, col);
                c.PopClip();
                break;
            }
            case FillMethod::Radial360:
                d.Radial(r, col, amount, fillClockwise);
                break;
        }
    }
    // The outline follows the whole shape even when the fill is partial, which leaves an empty
    // bar's remainder visible. It takes the image's alpha but not its colour tint.
    d.OutlineStroke(r, outlineWidth, outlineColor.WithAlpha(outlineColor.a * (color.a * stateTint.a)));
}

void RawImage::DrawUI(DrawContext& ctx, const Rect& r) {
    Canvas2D& c = ctx.canvas;
    std::shared_ptr<Texture> tex = texture;
    if (!tex && !texturePath.empty()) tex = TextureForPath(c, texturePath);
    Color col = EffectiveColor();
    if (!tex || col.a <= 0.0f) return;
    c.DrawImage(*tex, r, col);
}

}  // namespace ink

/*
 * Turns anchors, pivot, offset and size into a widget's rect, and carries scale and rotation down
 * the tree as a map to canvas units. Resolve walks up the parents to a canvas, or to a root sized
 * from the screen, then computes each rect on the way back down. The bounding box, the centre and
 * the hit tests start from that rect and map, so they agree with each other. No result is cached
 * here: a changed field counts from the next query.
 */
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace ink {

INK_COMPONENT(RectTransform, "RectTransform") {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
    // Shorthands: "anchor": [x, y] sets both anchors; "size" sets sizeDelta
    // for point anchors; "stretch": inset stretches over the parent.
    r.Custom("anchor", [](RectTransform& rt, const Json& j, LoadContext& ctx) {
        Vec2 a;
        std::string e = FieldCodec<Vec2>::Read(j, a, ctx);
        // A failed read leaves both anchors as they were, because the value lands in a temporary
        // first.
        if (e.empty()) rt.anchorMin = rt.anchorMax = a;
        return e;
    });
    r.Custom("size", [](RectTransform& rt, const Json& j, LoadContext& ctx) {
        return FieldCodec<Vec2>::Read(j, rt.sizeDelta, ctx);
    });
    r.Custom("stretch", [](RectTransform& rt, const Json& j, LoadContext&) -> std::string {
        if (!j.is_number()) return "expected an inset in canvas units";
        rt.StretchToParent(j.get<float>());
        return "";
    });
}

namespace {
// The rect a widget tree hangs from when it is not under a canvas.
Rect DesignRoot() {
    // The smaller ratio makes the whole design area fit, and the other axis gains room: a view of
    // 1080 x 2400 with a 1080 x 1920 design gives s = 1 and a root of 1080 x 2400.
    float s = std::min(Screen::width() / static_cast<float>(Screen::kDesignWidth),
                       Screen::height() / static_cast<float>(Screen::kDesignHeight));
    return {0, 0, Screen::width() / s, Screen::height() / s};
}
}  // namespace

void RectTransform::StretchToParent(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // Taken off twice, once per side: an inset of 20 gives -40, so LayoutIn turns a 1080-wide
    // parent into a 1040-wide rect starting at x = 20.
    sizeDelta = {-2.0f * inset, -2.0f * inset};
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

Rect RectTransform::LayoutIn(const Rect& p) const {
    float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
    float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
    float w = (ax1 - ax0) + sizeDelta.x;
    float h = (ay1 - ay0) + sizeDelta.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

void RectTransform::ResolveChild(const GameObject* go, const Rect& parentRect, const Affine2D& parentToCanvas,
                                 Rect& outRect, Affine2D& outToCanvas) {
    const RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) {
        outRect = parentRect;
        outToCanvas = parentToCanvas;
        return;
    }
    Rect l = rt->LayoutIn(parentRect);
    outRect = l;
    Vec3 s = go->localScale();
    // A button's visual scale joins the object's own here, so hit tests and child widgets follow
    // it too.
    for (const Button* b : go->GetComponents<Button>()) {
        s.x *= b->visualScale();
        s.y *= b->visualScale();
    }
    float rot = go->localRotation();
    if (s.x == 1.0f && s.y == 1.0f && rot == 0.0f) {
        outToCanvas = parentToCanvas;
        return;
    }
    // Scale and rotation act about the pivot: the rightmost factor moves it to the origin and the
    // leftmost moves it back, so the pivot stays where layout put it.
    Vec2 p{l.x + rt->pivot.x * l.w, l.y + rt->pivot.y * l.h};
    // Counter-clockwise on screen is a negative angle in y-down units.
    Affine2D local =
        Affine2D::Translate(p) * Affine2D::Rotate(-rot) * Affine2D::Scale(Vec2{s.x, s.y}) * Affine2D::Translate(-p);
    outToCanvas = parentToCanvas * local;
}

void RectTransform::ResolveObject(const GameObject* go, Rect& outRect, Affine2D& outToCanvas) {
    if (!go) {
        outRect = DesignRoot();
        outToCanvas = Affine2D::Identity();
        return;
    }
    // A canvas is a root: its rect is the whole view.
    if (const Canvas* c = go->GetComponent<Canvas>()) {
        outRect = c->RootRect();
        outToCanvas = Affine2D::Identity();
        return;
    }
    // The parent comes first, since this rect is laid out inside the parent's and its map builds
    // on the parent's map.
    Rect pr;
    Affine2D pm;
    ResolveObject(go->parent(), pr, pm);
    ResolveChild(go, pr, pm, outRect, outToCanvas);
}

void RectTransform::Resolve(Rect& layoutRect, Affine2D& toCanvas) const {
    ResolveObject(gameObject(), layoutRect, toCanvas);
}

Rect RectTransform::CanvasRect() const {
    Rect l;
    Affine2D m;
    Resolve(l, m);
    return TransformRectBounds(m, l);
}

bool RectTransform::ContainsCanvasPoint(Vec2 cp) const {
    Rect l;
    Affine2D m;
    Resolve(l, m);
    // Taking the point back into layout space tests the turned rect itself; CanvasRect's bounding
    // box would also accept its empty corners.
    return l.Contains(m.Inverse().Apply(cp));
}

Canvas* RectTransform::canvas() const {
    for (const GameObject* o = gameObject(); o; o = o->parent())
        for (Canvas* c : o->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

Vec2 RectTransform::ScreenCenter() const {
    Rect l;
    Affine2D m;
    Resolve(l, m);
    Vec2 c = m.Apply(l.Center());
    if (Canvas* cv = canvas()) return cv->CanvasToScreen(c);
    // Without a canvas the same scale as in DesignRoot applies, so pixels and layout units stay
    // matched; ContainsScreenPoint divides by it.
    float s = std::min(Screen::width() / static_cast<float>(Screen::kDesignWidth),
                       Screen::height() / static_cast<float>(Screen::kDesignHeight));
    return c * s;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Canvas* cv = canvas();
    Vec2 cp;
    if (cv) {
        cp = cv->ScreenToCanvas(screen);
    } else {
        float s = std::min(Screen::width() / static_cast<float>(Screen::kDesignWidth),
                           Screen::height() / static_cast<float>(Screen::kDesignHeight));
        cp = screen / s;
    }
    return ContainsCanvasPoint(cp);
}

}  // namespace ink

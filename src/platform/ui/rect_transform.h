// RectTransform: the layout of an interface widget inside its parent's rect,
// in canvas units (the canvas is 1080 x 1920 design pixels, origin top-left,
// y down). Anchors and pivot are fractions of the parent rect / own size,
// measured from the top-left.
//
// Layout of one widget inside its parent rect P:
//   anchor span   = P.x + anchorMin.x * P.w .. P.x + anchorMax.x * P.w (and y)
//   size          = anchor span + sizeDelta
//   pivot point   = anchors' point at `pivot` (lerp of anchorMin/anchorMax) + anchoredPosition
//   rect          = pivot point - pivot * size
// The object's local scale and rotation then act about the pivot point and
// carry over to the children. An object under a canvas without a
// RectTransform passes its parent's rect on unchanged.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/render/affine2d.h"

namespace ink {

class Canvas;

// Bounding box of a rect's four corners under a map.
inline Rect TransformRectBounds(const Affine2D& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
// True when a map keeps axis-aligned rects axis-aligned (no turn, no shear).
inline bool IsAxisAligned(const Affine2D& m) { return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f; }

class RectTransform : public Component {
  public:
    const char* TypeName() const override { return "RectTransform"; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor reference point, canvas units (y down)
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span

    // The widget's rect in canvas units (x, y = top-left corner). Object
    // scale multiplies the size about the pivot. (For a rotated widget, the
    // bounding box of the turned rect.)
    Rect CanvasRect() const;
    // The widget's centre in view pixels (what a tap script presses).
    Vec2 ScreenCenter() const;
    bool ContainsScreenPoint(Vec2 screen) const;

    // --- layout helpers ---
    // Stretches over the whole parent rect with `inset` canvas units of margin.
    void StretchToParent(float inset = 0.0f);
    // Anchors and pivot at the same point of the parent (0..1), then places
    // the widget at `position` from that point with the given size.
    void Place(Vec2 anchor, Vec2 position, Vec2 size);
    // The rect before the object's own scale and rotation, in the parent's
    // layout space, for a given parent rect.
    Rect LayoutIn(const Rect& parentRect) const;
    // The widget's rect in its own layout space and the map from that space
    // to canvas units (own and ancestors' scale and rotation included).
    void Resolve(Rect& layoutRect, Affine2D& toCanvas) const;
    // Canvas point → is it inside the (possibly turned) rect?
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;
    // The canvas this widget belongs to (nearest enabled ancestor), or null.
    Canvas* canvas() const;

    // Layout of `go` (with or without a RectTransform) inside a parent whose
    // layout rect and map are given.
    static void ResolveChild(const GameObject* go, const Rect& parentRect, const Affine2D& parentToCanvas,
                             Rect& outRect, Affine2D& outToCanvas);
    // Layout rect and map of any object (the root canvas rect when it has
    // no widget ancestors).
    static void ResolveObject(const GameObject* go, Rect& outRect, Affine2D& outToCanvas);
};

}  // namespace ink

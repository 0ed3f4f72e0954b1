// Canvas: the root of an interface. Widgets (objects with a RectTransform and
// a Graphic) under it are drawn over the world in hierarchy order, scaled from
// the 1080 x 1920 design resolution to the view.
//
// The canvas keeps the design's proportions: one canvas unit is
// ScaleToScreen() view pixels, the smaller of width/1080 and height/1920.
// In a 9:16 view the canvas is exactly 1080 x 1920 units; in a view of
// another shape it grows along the longer side (RootRect) so that widgets
// anchored to the edges stay on the edges.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/screen.h"

namespace ink {

class Canvas : public Component {
  public:
    const char* TypeName() const override { return "Canvas"; }

    int sortingOrder = 0;  // canvases draw in this order
    Vec2 referenceResolution{Screen::kDesignWidth, Screen::kDesignHeight};

    // Canvas units → view pixels.
    float ScaleToScreen() const;
    Vec2 CanvasToScreen(Vec2 p) const;
    Vec2 ScreenToCanvas(Vec2 s) const;
    // The whole view in canvas units (0, 0, w, h).
    Rect RootRect() const;

    static std::vector<Canvas*> All();  // enabled canvases, by sortingOrder then creation
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ink

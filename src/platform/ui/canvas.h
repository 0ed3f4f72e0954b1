// Canvas: the root of an interface. Widgets (objects with a RectTransform and
// a Graphic) under it are drawn over the world in hierarchy order, scaled from
// the 1080 x 1920 design resolution to the view.
#pragma once

#include "platform/object.h"

namespace ink {

class Canvas : public Component {
public:
    int sortingOrder = 0;              // canvases draw in this order
    Vec2 referenceResolution{1080, 1920};

    // Canvas units → view pixels.
    float ScaleToScreen() const;
    Vec2 CanvasToScreen(Vec2 p) const;
    Vec2 ScreenToCanvas(Vec2 s) const;

    static std::vector<Canvas*> All();  // enabled canvases, by sortingOrder then creation
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ink

// RectTransform: the layout of an interface widget inside its parent's rect,
// in canvas units (the canvas is 1080 x 1920 design pixels, origin top-left,
// y down). Anchors and pivot are fractions of the parent rect / own size,
// measured from the top-left.
#pragma once

#include "platform/object.h"

namespace ink {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchor reference point, canvas units (y down)
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span

    // The widget's rect in canvas units (x, y = top-left corner). Object
    // scale multiplies the size about the pivot.
    Rect CanvasRect() const;
    // The widget's centre in view pixels (what a tap script presses).
    Vec2 ScreenCenter() const;
    bool ContainsScreenPoint(Vec2 screen) const;
};

}  // namespace ink

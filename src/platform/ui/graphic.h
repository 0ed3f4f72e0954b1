// Graphic: base of the widgets that draw in a canvas (images, text).
#pragma once

#include "platform/object.h"

namespace ink {

class DrawContext;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // counts for "is the pointer over an interface widget"

    virtual void DrawUI(DrawContext& ctx, const Rect& canvasRect) = 0;
};

}  // namespace ink

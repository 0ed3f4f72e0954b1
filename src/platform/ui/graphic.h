// Graphic: base of the widgets that draw in a canvas (images, text).
#pragma once

#include "platform/object.h"

namespace ink {

class DrawContext;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // counts for "is the pointer over an interface widget"
    // Multiplies `color` when drawn: a button's pressed and disabled looks,
    // an input field's dimmed placeholder. Owned by those widgets.
    Color stateTint{1, 1, 1, 1};

    Color EffectiveColor() const {
        return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a};
    }

    // Draws the widget into `canvasRect`, given in the drawing canvas's
    // current space: canvas units, with the widget's own and its parents'
    // scale and rotation already on the canvas transform.
    virtual void DrawUI(DrawContext& ctx, const Rect& canvasRect) = 0;
};

}  // namespace ink

// Renderer: base of every component that draws in the world. Renderers are
// drawn by sorting layer, then sorting order, then creation order.
#pragma once

#include <string>

#include "platform/object.h"

namespace ink {

class DrawContext;  // the frame being drawn (graphics/draw_context.h)

// Sorting layers, back to front.
namespace SortingLayers {
int IndexOf(const std::string& name);  // unknown names sort as "Default"
}

class Renderer : public Component {
  public:
    std::string sortingLayer = "Default";  // "Background", "Default", "Character", "Foreground", "Effects", "UI"
    int sortingOrder = 0;
    Color tint{1, 1, 1, 1};  // multiplies the renderer's own colours (opacity fades)
    bool visible = true;

    virtual void Draw(DrawContext& ctx) = 0;
};

}  // namespace ink

// DrawContext: what a renderer or a widget draws through: the target, the
// game view inside it, and the transforms of the world and of the canvas
// being drawn. Frames are put together by RenderSystem
// (platform/host/render_system.h).
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/affine2d.h"

namespace ink {

class Camera;
class Canvas2D;

class DrawContext {
  public:
    DrawContext(Canvas2D& canvas, Rect viewport) : canvas(canvas), viewport(viewport) {}

    Canvas2D& canvas;
    Rect viewport;  // the game view inside the target, pixels (x, y = top-left)
    const Camera* camera = nullptr;
    Affine2D worldToPixel;       // the main camera: world units (y up) → target pixels
    float pixelsPerUnit = 1.0f;  // world unit → pixels
    Affine2D canvasToPixel;      // the canvas being drawn: canvas units → target pixels
    float canvasScale = 1.0f;    // canvas unit → pixels

    Vec2 WorldToPixel(Vec2 w) const { return worldToPixel.Apply(w); }
    Vec2 CanvasToPixel(Vec2 c) const { return canvasToPixel.Apply(c); }
};

// Sorting layers in drawing order.
namespace SortingLayers {
const std::vector<const char*>& Names();
// A layer's place in that order; "Default"'s for a name that is none of them.
int IndexOf(const std::string& name);
}  // namespace SortingLayers

// The background colour of a frame: the camera's, or the sky blue default.
Color BackgroundColor(const Camera* camera);

}  // namespace ink

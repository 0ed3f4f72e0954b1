// RenderSystem: how one frame of the game is drawn.
//
// DrawFrame clears the target to the main camera's background colour, draws
// the world's renderers back to front (sorting layer, then sortingOrder, then
// creation order), then every canvas by sortingOrder with its widgets in
// hierarchy order (parents before children). Only renderers and widgets whose
// objects are active in the hierarchy and whose components are enabled draw.
// The same code draws into a window and into an offscreen picture, so
// screenshots show exactly what a player sees.
#pragma once

#include <vector>

#include "platform/graphics/draw_context.h"

namespace ink {

class Camera;
class Canvas;
class Canvas2D;
class GameObject;
class Renderer;
class Scene;

// What a frame includes.
struct RenderOptions {
    bool drawWorld = true;           // the renderers
    bool drawInterface = true;       // the canvases
    const Camera* camera = nullptr;  // null: the main camera
    bool clearBackground = true;     // fill the view with the camera's background colour first
};

// Draws frames of the active scene. DrawFrame does not begin or end the
// canvas's frame (the caller does, so that it can also draw into a
// RenderTexture); it clears its viewport itself and flushes at the end.
class RenderSystem {
  public:
    static RenderSystem& Get();

    // Draws the active scene over the whole current target.
    void DrawFrame(Canvas2D& canvas);
    // Draws the active scene into `viewport` of the target (a letterboxed
    // window view); the rest of the target is left as it is.
    void DrawFrame(Canvas2D& canvas, Rect viewport, const RenderOptions& options = {});

    // The world's visible renderers of a scene in drawing order.
    static std::vector<Renderer*> SortedRenderers(const Scene& scene);
    // Draws a tree that is not part of the running world (built under the
    // inactive `holder`, as the pictures of levels and skins are): every
    // renderer that would show were the holder active, back to front as the
    // world sorts them, through ctx.worldToPixel.
    static void DrawHeldTree(GameObject* holder, DrawContext& ctx);

    // What the last frame drew (tests and benchmarks).
    struct Stats {
        int renderers = 0;
        int widgets = 0;
    };
    const Stats& lastFrame() const { return stats_; }

  private:
    void DrawCanvas(DrawContext& ctx, const Canvas& canvas);
    Stats stats_;
};

}  // namespace ink

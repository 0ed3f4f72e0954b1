/*
 * Turns a scene into draw calls on a Canvas2D. DrawFrame first fixes one mapping from world units
 * to pixels, then paints background, world and interface in that order, so widgets cover the
 * world. A DrawContext carries the mappings along: the world's is set once per frame, while
 * DrawCanvas overwrites the canvas ones for each canvas. DrawHeldTree stands apart from this path
 * and relies on a context its caller has already filled in.
 */
#include "platform/host/render_system.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/render/canvas2d.h"
#include "platform/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace ink {

RenderSystem& RenderSystem::Get() {
    static RenderSystem rs;
    return rs;
}

std::vector<Renderer*> RenderSystem::SortedRenderers(const Scene& scene) {
    struct Item {
        Renderer* r;
        int layer;
        int order;
    };
    std::vector<Item> items;
    for (Renderer* r : scene.FindObjectsOfType<Renderer>()) {
        if (!r->enabled() || !r->visible || r->gameObject()->pendingDestroy()) continue;
        // The layer's rank is looked up once per renderer here, so the comparisons of the sort
        // handle plain integers.
        items.push_back({r, SortingLayers::IndexOf(r->sortingLayer), r->sortingOrder});
    }
    // Stable: equal keys keep creation order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    std::vector<Renderer*> out;
    out.reserve(items.size());
    for (const Item& i : items) out.push_back(i.r);
    return out;
}

// Sets no clip, does not flush and leaves the frame's counts alone; ctx.worldToPixel must be set
// before the call.
void RenderSystem::DrawHeldTree(GameObject* holder, DrawContext& ctx) {
    struct Item {
        Renderer* r;
        int layer, order;
    };
    std::vector<Item> items;
    std::vector<Renderer*> all;
    holder->GetComponentsInChildren<Renderer>(all, true);
    for (Renderer* r : all) {
        // Visible as authored: every ancestor below the holder active.
        bool shown = r->enabled() && r->visible;
        // Climbs from the renderer's object and stops short of the holder, so the holder's own
        // inactive state does not count. Each level is asked for activeSelf because activity in
        // the hierarchy would be false for everything below an inactive holder.
        for (GameObject* o = r->gameObject(); shown && o && o != holder; o = o->parent()) shown = o->activeSelf();
        if (shown) items.push_back({r, SortingLayers::IndexOf(r->sortingLayer), r->sortingOrder});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    ctx.canvas.PushTransform(ctx.worldToPixel);
    for (const Item& i : items) i.r->Draw(ctx);
    ctx.canvas.PopTransform();
}

void RenderSystem::DrawFrame(Canvas2D& canvas) {
    DrawFrame(canvas, Rect{0, 0, static_cast<float>(canvas.Width()), static_cast<float>(canvas.Height())});
}

void RenderSystem::DrawFrame(Canvas2D& canvas, Rect viewport, const RenderOptions& options) {
    // Every call starts the counts again, so a picture drawn between two window frames replaces
    // the window's numbers.
    stats_ = {};
    DrawContext ctx(canvas, viewport);
    const Camera* cam = options.camera ? options.camera : Camera::main();
    ctx.camera = cam;
    Color background = BackgroundColor(cam);
    // The lower bound keeps the division below finite when a camera's size is zero or negative.
    float ortho = cam ? std::max(cam->orthographicSize, 1e-3f) : 8.0f;
    Vec2 centre = cam ? cam->gameObject()->position().xy() : Vec2{};
    // orthographicSize is half the view's height in world units: a viewport 1920 pixels high with
    // size 8 gives 1920 / 16 = 120 pixels per unit.
    ctx.pixelsPerUnit = viewport.h / (2.0f * ortho);
    ctx.worldToPixel = Affine2D::Translate({viewport.x, viewport.y}) *
                       Affine2D::WorldToPixels(centre, ctx.pixelsPerUnit, viewport.w, viewport.h);

    if (options.clearBackground) {
        // Clear is not confined to the viewport, so it is used only when the viewport covers the
        // entire target; otherwise it would wipe the pixels around it.
        bool whole = viewport.x <= 0 && viewport.y <= 0 && viewport.x + viewport.w >= canvas.Width() &&
                     viewport.y + viewport.h >= canvas.Height();
        if (whole) {
            canvas.Clear(background);  // far cheaper than a fill on a software renderer
        } else {
            // Past the view's edges, so that the feathered rim of the fill is clipped away.
            canvas.PushClip(viewport);
            canvas.FillRect({viewport.x - 4, viewport.y - 4, viewport.w + 8, viewport.h + 8}, background);
            canvas.PopClip();
        }
    }
    canvas.PushClip(viewport);

    Engine& engine = Engine::Get();
    // Until the engine is initialized there is no scene to ask for, and the frame is just its
    // background.
    if (engine.initialized()) {
        if (options.drawWorld) {
            canvas.PushTransform(ctx.worldToPixel);
            for (Renderer* r : SortedRenderers(engine.scene())) {
                r->Draw(ctx);
                ++stats_.renderers;
            }
            canvas.PopTransform();
        }
        if (options.drawInterface)
            for (Canvas* c : Canvas::All()) DrawCanvas(ctx, *c);
    }
    canvas.PopClip();
    canvas.Flush();
}

void RenderSystem::DrawCanvas(DrawContext& ctx, const Canvas& c) {
    Canvas2D& canvas = ctx.canvas;
    // Canvas units → pixels of this target (the view may be drawn at a
    // size other than Screen's, as in a screenshot of a small window).
    float viewScale = Screen::height() > 0 ? ctx.viewport.h / static_cast<float>(Screen::height()) : 1.0f;
    // With a Screen height of 1920 and a viewport 960 high, viewScale is 0.5, so a canvas with a
    // screen scale of 2 is drawn at 1 pixel per unit.
    ctx.canvasScale = c.ScaleToScreen() * viewScale;
    ctx.canvasToPixel = Affine2D::Translate({ctx.viewport.x, ctx.viewport.y}) * Affine2D::Scale(ctx.canvasScale);
    for (const UI::WidgetStep& s : UI::Walk(c)) {
        switch (s.kind) {
            case UI::WidgetStep::Kind::PushClip:
                // The clip is worked out in target pixels, as no transform is pushed at this
                // point. It is the bounding box of the transformed rect, so a rotated one clips to
                // a larger upright area.
                canvas.PushClip(TransformRectBounds(ctx.canvasToPixel * s.toCanvas, s.rect));
                break;
            case UI::WidgetStep::Kind::PopClip:
                canvas.PopClip();
                break;
            case UI::WidgetStep::Kind::Graphic:
                canvas.PushTransform(ctx.canvasToPixel * s.toCanvas);
                s.graphic->DrawUI(ctx, s.rect);
                canvas.PopTransform();
                ++stats_.widgets;
                break;
        }
    }
}

}  // namespace ink

#include "platform/host/screenshot.h"

#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/render/image_io.h"
#include "platform/screen.h"

namespace ink {

namespace {

Canvas2D* g_window = nullptr;

// The software canvas of pictures made without a window, design-sized so a
// default screenshot is drawn straight into its surface.
Canvas2D* Offscreen() {
    static std::unique_ptr<Canvas2D> canvas;
    static bool tried = false;
    if (!canvas && !tried) {
        tried = true;
        canvas = Canvas2D::CreateOffscreen(Screen::kDesignWidth, Screen::kDesignHeight);
        if (!canvas) Log::Error("Screenshot: no offscreen canvas could be made");
    }
    return canvas.get();
}

// The view takes the picture's size while it is drawn, so layout and camera
// see the same shape of view as the picture.
class ScreenSizeScope {
  public:
    ScreenSizeScope(int w, int h) : w_(Screen::width()), h_(Screen::height()) { Screen::SetSize(w, h); }
    ~ScreenSizeScope() { Screen::SetSize(w_, h_); }

  private:
    int w_, h_;
};

}  // namespace

Canvas2D* SharedCanvas() { return g_window ? g_window : Offscreen(); }

void SetWindowCanvas(Canvas2D* canvas) { g_window = canvas; }

bool RenderSceneToPixels(std::vector<std::uint32_t>& rgba, int width, int height, const RenderOptions& options) {
    if (width <= 0 || height <= 0) return false;
    Canvas2D* c = Offscreen();
    if (!c) return false;
    ScreenSizeScope scope(width, height);
    Rect full{0, 0, static_cast<float>(width), static_cast<float>(height)};
    int w = 0, h = 0;
    bool ok = false;
    if (width == c->Width() && height == c->Height()) {
        c->BeginFrame(Color{0, 0, 0, 1});
        RenderSystem::Get().DrawFrame(*c, full, options);
        c->EndFrame();
        ok = c->ReadPixels(rgba, w, h);
    } else {
        auto rt = c->CreateRenderTexture(width, height);
        if (!rt || !c->BeginTarget(*rt, Color{0, 0, 0, 1})) return false;
        RenderSystem::Get().DrawFrame(*c, full, options);
        ok = c->ReadPixels(rgba, w, h);
        c->EndTarget();
    }
    return ok && w == width && h == height;
}

bool RenderSceneToPng(const std::string& path, int width, int height) {
    std::vector<std::uint32_t> px;
    if (!RenderSceneToPixels(px, width, height)) {
        Log::Error("Screenshot: the scene could not be drawn");
        return false;
    }
    return SavePng(path, px, width, height);
}

std::shared_ptr<RenderTexture> RenderSceneToTexture(int width, int height, const RenderOptions& options) {
    Canvas2D* c = SharedCanvas();
    if (!c || width <= 0 || height <= 0) return nullptr;
    auto rt = c->CreateRenderTexture(width, height);
    if (!rt) return nullptr;
    // The picture keeps the view's proportions: a level seen as in play.
    if (!c->BeginTarget(*rt, Color{0, 0, 0, 0})) return nullptr;
    {
        ScreenSizeScope scope(width, height);
        RenderSystem::Get().DrawFrame(*c, Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, options);
    }
    c->EndTarget();
    return rt;
}

}  // namespace ink

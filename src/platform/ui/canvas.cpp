/*
 * Keeps the list of enabled canvases and converts between canvas units and view pixels. OnEnable
 * and OnDisable edit one shared registry, and All filters and sorts a copy of it. Both conversions
 * and RootRect go through ScaleToScreen, so they agree with each other at the current view size.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui/ui_system.h"

namespace ink {

INK_COMPONENT(Canvas, "Canvas") {
    r.Field("sortingOrder", &Canvas::sortingOrder);
    r.Field("referenceResolution", &Canvas::referenceResolution);
}

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> v;
    return v;
}

}  // namespace

// A reference side of zero or less falls back to the design size, which also keeps the division
// valid. A 1080 x 1920 reference in a 1080 x 2400 view gives min(1, 1.25) = 1, and RootRect
// becomes 1080 x 2400.
float Canvas::ScaleToScreen() const {
    float rw = referenceResolution.x > 0 ? referenceResolution.x : static_cast<float>(Screen::kDesignWidth);
    float rh = referenceResolution.y > 0 ? referenceResolution.y : static_cast<float>(Screen::kDesignHeight);
    return std::min(Screen::width() / rw, Screen::height() / rh);
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const { return p * ScaleToScreen(); }

Vec2 Canvas::ScreenToCanvas(Vec2 s) const { return s / ScaleToScreen(); }

Rect Canvas::RootRect() const {
    float s = ScaleToScreen();
    return {0, 0, Screen::width() / s, Screen::height() / s};
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // order() settles ties, so canvases with equal sortingOrder keep a fixed sequence.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order() < b->order();
    });
    return out;
}

void Canvas::OnEnable() {
    // "Is the pointer over the interface?" is answered by the widgets. Set
    // here rather than at start-up, where the input state may not exist yet.
    Input::SetPointerOverUIHook([](Vec2 screen) { return UI::IsOverAnyWidget(screen); });
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace ink

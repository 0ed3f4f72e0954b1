// The interface's shared walk over canvases: widgets in drawing order with
// their resolved rects and clip regions, and the ray cast that finds the
// topmost widget under a point (what a tap lands on).
#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/render/affine2d.h"

namespace ink {

class Canvas;
class Graphic;

namespace UI {

// One step of a canvas walk, in drawing order. Clip steps bracket the
// widgets of a clipping container (a scroll list).
struct WidgetStep {
    enum class Kind { Graphic, PushClip, PopClip } kind = Kind::Graphic;
    Graphic* graphic = nullptr;
    Rect rect;          // layout rect of the graphic's object (or the clip rect's)
    Affine2D toCanvas;  // layout space → canvas units
};

// Every step of one canvas: active, enabled graphics depth-first, parents
// before children. A nested canvas is skipped (it draws on its own).
std::vector<WidgetStep> Walk(const Canvas& canvas);

// The topmost raycast target under a view-pixel point, over every enabled
// canvas (later canvases and later widgets are on top); null when none.
Graphic* RaycastTopmost(Vec2 screen);
// True when any raycast target of an enabled canvas is under the point.
bool IsOverAnyWidget(Vec2 screen);
// The nearest enabled component of type T on `go` or its ancestors.
template <class T>
T* FindInParents(const GameObject* go) {
    for (const GameObject* o = go; o; o = o->parent())
        for (T* t : o->GetComponents<T>())
            if (t->enabled()) return t;
    return nullptr;
}

// True when a press at `screen` belongs to the widget on `owner`: the
// topmost raycast target there is `owner` or one of its descendants, or
// nothing is hit and `owner`'s rect contains the point.
bool PressBelongsTo(const GameObject* owner, Vec2 screen);

}  // namespace UI
}  // namespace ink

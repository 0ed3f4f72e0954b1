/*
 * Flattens a canvas's object tree into an ordered list of draw and clip steps, and answers point
 * queries by replaying that same list. Visit recurses from the canvas object, handing each child
 * its parent's resolved rect and transform. ForEachHit replays the steps with a stack of clip
 * rects, and the ray cast keeps the last hit, so a tap lands on what is drawn last.
 */
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_list.h"

namespace ink::UI {

namespace {

bool ClipsChildren(const GameObject* go) {
    for (ScrollList* s : go->GetComponents<ScrollList>())
        if (s->enabled()) return true;
    for (ScrollView* s : go->GetComponents<ScrollView>())
        if (s->enabled()) return true;
    return false;
}

void Visit(const GameObject* go, const Rect& parentRect, const Affine2D& parentM, bool root,
           std::vector<WidgetStep>& out) {
    if (!go->activeInHierarchy() || go->pendingDestroy()) return;
    Rect r;
    Affine2D m;
    if (root) {
        r = parentRect;
        m = parentM;
    } else {
        // Skipped for the root, whose own enabled Canvas would otherwise end the walk at once.
        for (Canvas* c : go->GetComponents<Canvas>())
            if (c->enabled()) return;  // a nested canvas draws on its own
        RectTransform::ResolveChild(go, parentRect, parentM, r, m);
    }
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back({WidgetStep::Kind::Graphic, g, r, m});
    bool clip = ClipsChildren(go);
    // Pushed after the object's own graphics, so the clip holds back its children only.
    if (clip) out.push_back({WidgetStep::Kind::PushClip, nullptr, r, m});
    for (const GameObject* ch : go->children()) Visit(ch, r, m, false, out);
    if (clip) out.push_back({WidgetStep::Kind::PopClip, nullptr, r, m});
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rects that do not meet give size zero, not a negative one: x spans 0..10 and 20..30 give 10
    // - 20, clamped to 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Visits every raycast target under the point, bottom to top.
template <class F>
void ForEachHit(Vec2 screen, F&& fn) {
    for (Canvas* c : Canvas::All()) {
        Vec2 cp = c->ScreenToCanvas(screen);
        std::vector<Rect> clips;
        for (const WidgetStep& s : Walk(*c)) {
            switch (s.kind) {
                case WidgetStep::Kind::PushClip: {
                    Rect b = TransformRectBounds(s.toCanvas, s.rect);
                    // Each entry is already cut by the ones below it, so testing the top alone
                    // covers every enclosing clip.
                    clips.push_back(clips.empty() ? b : Intersect(clips.back(), b));
                    break;
                }
                case WidgetStep::Kind::PopClip:
                    if (!clips.empty()) clips.pop_back();
                    break;
                case WidgetStep::Kind::Graphic:
                    if (!s.graphic->raycastTarget) break;
                    if (!clips.empty() && !clips.back().Contains(cp)) break;
                    // The point goes back into layout space, so a rotated widget is tested by its
                    // true shape, while clips use bounds in canvas units.
                    if (s.rect.Contains(s.toCanvas.Inverse().Apply(cp))) fn(s.graphic);
                    break;
            }
        }
    }
}

}  // namespace

std::vector<WidgetStep> Walk(const Canvas& canvas) {
    std::vector<WidgetStep> out;
    Visit(canvas.gameObject(), canvas.RootRect(), Affine2D::Identity(), true, out);
    return out;
}

Graphic* RaycastTopmost(Vec2 screen) {
    Graphic* top = nullptr;
    ForEachHit(screen, [&](Graphic* g) { top = g; });
    return top;
}

bool IsOverAnyWidget(Vec2 screen) { return RaycastTopmost(screen) != nullptr; }

bool PressBelongsTo(const GameObject* owner, Vec2 screen) {
    if (!owner) return false;
    Graphic* top = RaycastTopmost(screen);
    // A hit on an unrelated widget refuses the press even when the owner's rect holds the point.
    if (top) return top->gameObject() == owner || top->gameObject()->IsDescendantOf(owner);
    const RectTransform* rt = owner->GetComponent<RectTransform>();
    return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace ink::UI

/*
 * Converts between widget positions and world positions, one component for each direction, through
 * the main camera. Both redo the conversion in LateUpdate(), and return false before changing
 * anything when a part they need is absent.
 */
#include "hud/ui_world_point.h"

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace game {

INK_COMPONENT(UIWorldAnchor, "UIWorldAnchor") { r.Field("depth", &UIWorldAnchor::depth); }

INK_COMPONENT(UIWorldFollower, "UIWorldFollower") { r.Field("_art", &UIWorldFollower::_art); }

bool UIWorldAnchor::Sync() {
    auto* rt = GetComponent<ink::RectTransform>();
    ink::Camera* cam = ink::Camera::main();
    if (!rt || !cam) return false;
    ink::Vec3 world = cam->ScreenToWorldPoint(rt->ScreenCenter());
    world.z = depth;
    gameObject()->SetPosition(world);
    return true;
}

// Syncs at once, so a reader of the position need not wait for the first LateUpdate().
void UIWorldAnchor::OnEnable() { Sync(); }

// After every Update, so that the routines resumed at the end of the frame
// read where the widget is drawn in this frame.
void UIWorldAnchor::LateUpdate() { Sync(); }

bool UIWorldFollower::Place() {
    if (!_art) return false;
    auto* rt = _art->GetComponent<ink::RectTransform>();
    ink::Camera* cam = ink::Camera::main();
    ink::Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!rt || !cam || !canvas) return false;
    ink::Vec2 screen = cam->WorldToScreenPoint(position());
    ink::Rect root = canvas->RootRect();
    rt->anchorMin = rt->anchorMax = ink::Vec2{0.0f, 0.0f};
    // With both anchors at the corner this is an offset from it, so the root's origin is
    // subtracted: with root.x at -400, a canvas x of -100 becomes 300.
    rt->anchoredPosition = canvas->ScreenToCanvas(screen) - ink::Vec2{root.x, root.y};
    ink::Vec3 s = gameObject()->lossyScale();
    _art->SetLocalScale(ink::Vec3{s.x, s.y, 1.0f});
    if (!_art->activeSelf()) _art->SetActive(true);
    _placed = true;
    return true;
}

void UIWorldFollower::LateUpdate() { Place(); }

}  // namespace game

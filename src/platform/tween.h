// Tweens: small timed changes driven by the frame loop (after LateUpdate).
//   Tween::Fade(image, 1.0f, 0.5f).OnComplete([]{ ... });
//   Tween::RotateBy(obj, -1440.0f, 6.5f, Ease::InSine).OnComplete(...);
//   Tween::DelayedCall(0.5f, [] { ... }, /*realTime=*/true);
// A tween whose target object is destroyed stops silently.
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/skeleton_animation.h"  // Ease
#include "platform/object.h"

namespace ink {

class Graphic;
class Renderer;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<struct TweenState> s) : s_(std::move(s)) {}
    TweenHandle& OnComplete(std::function<void()> fn);
    void Kill();
    bool IsActive() const;

private:
    std::shared_ptr<struct TweenState> s_;
};

namespace Tween {
// Opacity of a widget's colour to `alpha` over `seconds` (game time unless realTime).
TweenHandle Fade(Graphic* target, float alpha, float seconds, bool realTime = false);
TweenHandle Fade(Renderer* target, float alpha, float seconds, bool realTime = false);
// Relative rotation about z by `degrees`, full turns counted.
TweenHandle RotateBy(GameObject* target, float degrees, float seconds, Ease ease = Ease::Linear);
TweenHandle MoveTo(GameObject* target, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
TweenHandle ScaleTo(GameObject* target, Vec3 to, float seconds, Ease ease = Ease::OutBack);
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realTime = true);
// The engine calls this once per frame.
void Advance(float scaledDelta, float realDelta);
int ActiveCount();
void KillAll();
}  // namespace Tween

}  // namespace ink

// Tweens: small timed changes driven by the frame loop (after LateUpdate).
//   Tween::Fade(image, 1.0f, 0.5f).OnComplete([]{ ... });
//   Tween::RotateBy(obj, -1440.0f, 6.5f, Ease::InSine).OnComplete(...);
//   Tween::DelayedCall(0.5f, [] { ... }, /*realTime=*/true);
// A tween whose target object is destroyed stops silently.
//
// Timing: a tween made during frame N first advances in frame N + 1, so a
// 0.5 s tween at 60 frames a second reaches its end value (and runs its
// completion, once) in frame N + 30. Game-time tweens use the scaled frame
// time and stand still at time scale 0; real-time ones use the real frame
// time. The tween system hooks itself into Engine::onLateFrame when the
// first tween of an engine session is made (keeping any hook already there).
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/skeleton_animation.h"  // Ease
#include "platform/object.h"

namespace ink {

class Graphic;
class Renderer;
class RectTransform;

class TweenHandle {
  public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<struct TweenState> s) : s_(std::move(s)) {}
    // Runs once when the tween reaches its end (not when killed).
    TweenHandle& OnComplete(std::function<void()> fn);
    // Game time (false) or real time (true) for this tween.
    TweenHandle& SetRealTime(bool realTime);
    // Waits this long before the change starts.
    TweenHandle& SetDelay(float seconds);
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
// World position of the object.
TweenHandle MoveTo(GameObject* target, Vec3 to, float seconds, Ease ease = Ease::OutQuad);
// Local scale of the object.
TweenHandle ScaleTo(GameObject* target, Vec3 to, float seconds, Ease ease = Ease::OutBack);
// A widget's anchoredPosition (canvas units).
TweenHandle MoveAnchored(RectTransform* target, Vec2 to, float seconds, Ease ease = Ease::OutQuad);
// Any value: calls `apply` with 0..1 (eased) every frame of the tween.
TweenHandle Custom(Component* owner, float seconds, std::function<void(float)> apply, Ease ease = Ease::Linear,
                   bool realTime = false);
TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realTime = true);
// The same, tied to `owner`: it never runs once the owner is destroyed (a
// call that uses the owner cannot outlive it). Prefer this in components.
TweenHandle DelayedCall(const Object* owner, float seconds, std::function<void()> fn, bool realTime = true);
// The engine calls this once per frame.
void Advance(float scaledDelta, float realDelta);
int ActiveCount();
void KillAll();
// Stops every tween that changes `target` (no completions run).
void KillTweensOf(const Object* target);
}  // namespace Tween

}  // namespace ink

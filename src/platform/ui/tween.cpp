/*
 * Runs timed changes and delayed calls from one shared list, stepped by the engine's late-frame
 * hook. A factory builds a state holding its callbacks; Add puts it in the list and returns a
 * handle to that same state. Advance counts down the delay, captures the start value, applies
 * eased progress and finally runs the completion. Kill only clears the active flag and Advance
 * removes the entry after its loop, so callbacks may start or kill tweens during a pass.
 */
#include "platform/ui/tween.h"

#include <vector>

#include "platform/engine.h"
#include "platform/graphics/renderer.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace ink {

struct TweenState {
    std::weak_ptr<char> life;  // the target's life; empty for delayed calls
    // Needed beside `life`: an empty weak_ptr also reports expired, and a delayed call without an
    // owner must not pass for one whose target died.
    bool hasTarget = false;
    const Object* target = nullptr;
    std::function<void(float)> apply;  // eased progress 0..1
    std::function<void()> begin;       // captures start values when the change starts
    std::function<void()> onComplete;
    double duration = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool active = true;
    bool begun = false;
    std::uint64_t madeInFrame = 0;
};

namespace {

std::vector<std::shared_ptr<TweenState>>& Tweens() {
    static std::vector<std::shared_ptr<TweenState>> v;
    return v;
}

// The engine hook; a named type so that it can recognise itself.
struct TweenLateFrame {
    std::function<void(float)> previous;
    void operator()(float realDelta) const {
        if (previous) previous(realDelta);
        Tween::Advance(Time::deltaTime(), realDelta);
    }
};

void EnsureHooked() {
    Engine& e = Engine::Get();
    // Checked on every Add, so a hook that was cleared is installed again; when ours is in place
    // it must not wrap itself, or tweens would advance twice a frame.
    if (e.onLateFrame && e.onLateFrame.target<TweenLateFrame>()) return;
    e.onLateFrame = TweenLateFrame{std::move(e.onLateFrame)};
}

// Earlier tweens of the same target keep running; where two write the same value, the one added
// later writes last in each pass.
TweenHandle Add(std::shared_ptr<TweenState> s) {
    EnsureHooked();
    s->madeInFrame = Time::frameCount();
    Tweens().push_back(s);
    return TweenHandle(std::move(s));
}

std::shared_ptr<TweenState> Make(const Object* target, float seconds, Ease ease, bool realTime) {
    auto s = std::make_shared<TweenState>();
    if (target) {
        s->hasTarget = true;
        s->target = target;
        s->life = target->Life();
    }
    s->duration = std::max(0.0f, seconds);
    s->ease = ease;
    s->realTime = realTime;
    return s;
}

}  // namespace

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool realTime) {
    if (s_) s_->realTime = realTime;
    return *this;
}

// Advance counts the delay down on a running tween too, so setting one midway pauses it at its
// present progress; the start value is not captured again.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (s_) s_->delay = std::max(0.0f, seconds);
    return *this;
}

void TweenHandle::Kill() {
    if (s_) s_->active = false;
}

bool TweenHandle::IsActive() const { return s_ && s_->active; }

namespace Tween {

TweenHandle Fade(Graphic* target, float alpha, float seconds, bool realTime) {
    if (!target) return {};
    auto s = Make(target, seconds, Ease::Linear, realTime);
    // Shared by both lambdas: begin writes the start value and apply reads it. Reading the alpha
    // again in begin makes a delayed fade start from its value at the end of the delay, not at
    // this call.
    auto from = std::make_shared<float>(target->color.a);
    s->begin = [target, from] { *from = target->color.a; };
    s->apply = [target, from, alpha](float t) { target->color.a = Lerp(*from, alpha, t); };
    return Add(std::move(s));
}

TweenHandle Fade(Renderer* target, float alpha, float seconds, bool realTime) {
    if (!target) return {};
    auto s = Make(target, seconds, Ease::Linear, realTime);
    auto from = std::make_shared<float>(target->tint.a);
    s->begin = [target, from] { *from = target->tint.a; };
    s->apply = [target, from, alpha](float t) { target->tint.a = Lerp(*from, alpha, t); };
    return Add(std::move(s));
}

TweenHandle RotateBy(GameObject* target, float degrees, float seconds, Ease ease) {
    if (!target) return {};
    auto s = Make(target, seconds, ease, false);
    auto from = std::make_shared<float>(target->localRotation());
    s->begin = [target, from] { *from = target->localRotation(); };
    // Always measured from the start angle, so full turns survive: for -1440 degrees, t = 0.25
    // gives the start angle minus 360.
    s->apply = [target, from, degrees](float t) { target->SetLocalRotation(*from + degrees * t); };
    return Add(std::move(s));
}

TweenHandle MoveTo(GameObject* target, Vec3 to, float seconds, Ease ease) {
    if (!target) return {};
    auto s = Make(target, seconds, ease, false);
    auto from = std::make_shared<Vec3>(target->position());
    s->begin = [target, from] { *from = target->position(); };
    s->apply = [target, from, to](float t) { target->SetPosition(Lerp(*from, to, t)); };
    return Add(std::move(s));
}

TweenHandle ScaleTo(GameObject* target, Vec3 to, float seconds, Ease ease) {
    if (!target) return {};
    auto s = Make(target, seconds, ease, false);
    auto from = std::make_shared<Vec3>(target->localScale());
    s->begin = [target, from] { *from = target->localScale(); };
    s->apply = [target, from, to](float t) { target->SetLocalScale(Lerp(*from, to, t)); };
    return Add(std::move(s));
}

TweenHandle MoveAnchored(RectTransform* target, Vec2 to, float seconds, Ease ease) {
    if (!target) return {};
    auto s = Make(target, seconds, ease, false);
    auto from = std::make_shared<Vec2>(target->anchoredPosition);
    s->begin = [target, from] { *from = target->anchoredPosition; };
    s->apply = [target, from, to](float t) { target->anchoredPosition = Lerp(*from, to, t); };
    return Add(std::move(s));
}

TweenHandle Custom(Component* owner, float seconds, std::function<void(float)> apply, Ease ease, bool realTime) {
    auto s = Make(owner, seconds, ease, realTime);
    s->apply = std::move(apply);
    return Add(std::move(s));
}

TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    // The wait is the duration itself, with nothing to apply. The completion slot holds fn, so
    // calling OnComplete on the returned handle replaces it.
    auto s = Make(nullptr, seconds, Ease::Linear, realTime);
    s->onComplete = std::move(fn);
    return Add(std::move(s));
}

TweenHandle DelayedCall(const Object* owner, float seconds, std::function<void()> fn, bool realTime) {
    auto s = Make(owner, seconds, Ease::Linear, realTime);
    s->onComplete = std::move(fn);
    return Add(std::move(s));
}

void Advance(float scaledDelta, float realDelta) {
    auto& v = Tweens();
    std::uint64_t frame = Time::frameCount();
    // Index loop: completions may start new tweens.
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A copy, since a callback may grow the list and move its storage, or empty it through
        // KillAll, while this state is still in use.
        std::shared_ptr<TweenState> s = v[i];
        if (!s->active) continue;
        if (s->hasTarget && s->life.expired()) {
            s->active = false;
            continue;
        }
        if (s->madeInFrame == frame) continue;
        double dt = s->realTime ? realDelta : scaledDelta;
        if (s->delay > 0.0) {
            s->delay -= dt;
            if (s->delay > 1e-6) continue;
            // Time beyond the delay counts toward the change: with 0.010 s of delay left and a
            // 0.016 s frame, the change begins 0.006 s in.
            dt = -s->delay;
            s->delay = 0.0;
        }
        if (!s->begun) {
            s->begun = true;
            if (s->begin) s->begin();
        }
        s->elapsed += dt;
        // The tolerance absorbs rounding: thirty frames of 1/60 s may sum to just under 0.5 and
        // would otherwise cost an extra frame.
        bool done = s->elapsed >= s->duration - 1e-6;
        float t = done || s->duration <= 0.0 ? 1.0f : static_cast<float>(s->elapsed / s->duration);
        if (s->apply) s->apply(ApplyEase(s->ease, t));
        if (done) {
            s->active = false;
            if (s->onComplete) {
                auto fn = std::move(s->onComplete);
                s->onComplete = nullptr;
                fn();
            }
        }
    }
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::shared_ptr<TweenState>& s) { return !s->active; }),
            v.end());
}

int ActiveCount() {
    int n = 0;
    for (auto& s : Tweens())
        if (s->active && !(s->hasTarget && s->life.expired())) ++n;
    return n;
}

void KillAll() {
    // Flagged before the list is cleared, because handles keep their states alive and IsActive
    // reads this flag.
    for (auto& s : Tweens()) s->active = false;
    Tweens().clear();
}

// Matches by address, so delayed calls without an owner are unaffected. It leaves the list itself
// unchanged, which lets a callback call it during Advance.
void KillTweensOf(const Object* target) {
    for (auto& s : Tweens())
        if (s->hasTarget && s->target == target) s->active = false;
}

}  // namespace Tween
}  // namespace ink

// Routines: timed behaviour written as C++20 coroutines.
//
//   ink::Routine UIManager::ShowGameWinIE() {
//       complete->SetActive(true);
//       co_await ink::WaitSeconds{1.0f};   // game time
//       winPanel->SetActive(true);
//   }
//   ...
//   StartRoutine(ShowGameWinIE());
//
// A routine is owned by the component that started it and is resumed once
// per frame by the scene (after the per-frame steps) when its wait is over.
// Waits: NextFrame, WaitSeconds (scaled game time), WaitRealSeconds
// (unscaled), WaitEndOfFrame (after the frame is drawn), WaitUntil(cond), a
// RoutineHandle (another routine finished) or a nested Routine (started and
// awaited). Routines stop when their owner is destroyed or its object becomes
// inactive; their frames are freed then, never left dangling.
#pragma once

#include <functional>
#include <memory>

#include "platform/coroutine.h"

namespace ink {

class Component;

struct NextFrame {};
struct WaitSeconds {
    float seconds = 0.0f;
};
struct WaitRealSeconds {
    float seconds = 0.0f;
};
struct WaitEndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, EndOfFrame, Until, Routine };
    Kind kind = Kind::None;
    double until = 0.0;                          // GameTime / RealTime: resume when the clock reaches it
    std::uint64_t frame = 0;                     // NextFrame / EndOfFrame: frame number at which it may resume
    std::function<bool()> condition;             // Until
    std::shared_ptr<struct RoutineState> other;  // Routine
};

// Shared between a running routine and the handles that watch it.
struct RoutineState {
    bool done = false;
    bool cancelled = false;
    bool running = false;
};

class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsDone() const { return !state_ || state_->done || state_->cancelled; }
    bool IsValid() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

  private:
    std::shared_ptr<RoutineState> state_;
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Component* owner = nullptr;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        co::suspend_always await_transform(NextFrame);
        co::suspend_always await_transform(WaitSeconds w);
        co::suspend_always await_transform(WaitRealSeconds w);
        co::suspend_always await_transform(WaitEndOfFrame);
        co::suspend_always await_transform(WaitUntil w);
        co::suspend_always await_transform(const RoutineHandle& h);
        co::suspend_always await_transform(Routine&& child);
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

  private:
    Handle h_;
};

}  // namespace ink

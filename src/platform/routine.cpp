/*
 * Turns each co_await inside a routine into a wait record on its promise, which the scene reads to
 * decide when to resume. Each overload replaces the whole record, so no condition or watched
 * routine of an earlier wait lingers, then suspends even if the wait is already over.
 */
#include "platform/routine.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"

namespace ink {

using Kind = RoutineWait::Kind;

void Routine::promise_type::unhandled_exception() {
    Log::Error("Routine: an exception escaped a routine; it was stopped");
    state->done = true;
}

co::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = {};
    wait.kind = Kind::NextFrame;
    wait.frame = Time::frameCount() + 1;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    wait = {};
    wait.kind = Kind::GameTime;
    wait.until = Time::timeAsDouble() + w.seconds;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
    wait = {};
    wait.kind = Kind::RealTime;
    wait.until = Time::realtimeAsDouble() + w.seconds;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitEndOfFrame) {
    wait = {};
    wait.kind = Kind::EndOfFrame;
    wait.frame = 0;  // the scheduler fills in the frame (this one or the next)
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = {};
    wait.kind = Kind::Until;
    wait.condition = std::move(w.condition);
    return {};
}

co::suspend_always Routine::promise_type::await_transform(const RoutineHandle& h) {
    wait = {};
    wait.kind = Kind::Routine;
    wait.other = h.state();
    return {};
}

co::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    wait = {};
    wait.kind = Kind::Routine;
    // The child runs up to its first wait inside this call. If it can't start, or there is no
    // owner, `other` stays null, which the scene treats as finished, so the parent resumes on a
    // later pass.
    if (owner) wait.other = owner->StartRoutine(std::move(child)).state();
    return {};
}

}  // namespace ink

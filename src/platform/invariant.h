// Checks of the engine's own bookkeeping: facts that hold between its lists
// and flags (every collider waiting to be attached is marked so, a pair of
// touching colliders is counted on both), which no input can break, only a
// slip in the engine's code. INK_INVARIANT(cond, what) reports the file, the
// line and `what`, then aborts, so a test that trips one fails at the slip
// rather than frames later. Compiled in where INK_CHECK_INVARIANTS is 1 (the
// build sets it for debug and sanitizer builds); elsewhere it costs nothing
// and `cond` is not evaluated.
#pragma once

#ifndef INK_CHECK_INVARIANTS
#define INK_CHECK_INVARIANTS 0
#endif

namespace ink {

[[noreturn]] void InvariantBroken(const char* what, const char* file, int line);

}  // namespace ink

#if INK_CHECK_INVARIANTS
#define INK_INVARIANT(cond, what)                                        \
    do {                                                                 \
        if (!(cond)) ::ink::InvariantBroken((what), __FILE__, __LINE__); \
    } while (false)
#else
#define INK_INVARIANT(cond, what) \
    do {                          \
    } while (false)
#endif

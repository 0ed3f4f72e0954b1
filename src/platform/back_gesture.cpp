#include "platform/back_gesture.h"

#include "platform/input.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The game's entries carry {inkshield: n}, n = 1 for the lowest; the page's
// own entry has no such state. A step down the history (popstate to a lower
// n, or to the page's entry) is one back request per entry left; a step up
// (the browser's forward) only moves the count.
// clang-format off
EM_JS(void, InkBackInstall, (), {
    if (Module.inkBack) return;
    var back = Module.inkBack = {pending: 0, depth: 0, max: 3};
    function depthOf(state) { return state && typeof state.inkshield === 'number' ? state.inkshield : 0; }
    back.depth = depthOf(history.state);
    function fill() {
        while (back.depth < back.max) {
            back.depth += 1;
            history.pushState({inkshield: back.depth}, '');
        }
    }
    window.addEventListener('popstate', function(e) {
        var now = depthOf(e.state);
        if (now < back.depth) back.pending += back.depth - now;
        back.depth = now;
    });
    ['pointerup', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, fill, {capture: true, passive: true});
    });
    fill();
});
// clang-format on

EM_JS(int, InkBackTake, (), {
    if (!Module.inkBack) return 0;
    var n = Module.inkBack.pending;
    Module.inkBack.pending = 0;
    return n;
});
#endif

namespace ink::BackGesture {

#ifdef __EMSCRIPTEN__
void Install() { InkBackInstall(); }
void Poll() {
    for (int n = InkBackTake(); n > 0; --n) Input::FeedBack();
}
#else
void Install() {}
void Poll() {}
#endif

}  // namespace ink::BackGesture

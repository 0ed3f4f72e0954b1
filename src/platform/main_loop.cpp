#include "platform/main_loop.h"

#include <memory>

#include "platform/frame_pacer.h"
#include "platform/time.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ink {

#ifdef __EMSCRIPTEN__

namespace {

struct BrowserLoop {
    std::function<bool()> frame;
    std::function<void()> done;
    FramePacer pacer;  // seconds of the page's clock
};

// Lives until the loop ends; the page's animation frames hold no other
// reference to it.
std::unique_ptr<BrowserLoop> g_loop;

void Tick() {
    BrowserLoop& loop = *g_loop;
    double now = emscripten_get_now();
    // A display faster than the game's rate skips the animation frames that
    // come before the frame's place on the timeline (a 120 Hz display runs
    // every other one, a 90 Hz display two of three); 2 ms of slack keeps a
    // 60 Hz display from skipping on timer jitter.
    if (!loop.pacer.Due(now / 1000.0, 0.002)) return;
    loop.pacer.Deadline(now / 1000.0, Time::targetFrameRate());
    bool more = loop.frame();
    // The page may ask for the work time of each frame (milliseconds), to
    // measure the game on a phone's browser.
    EM_ASM(
        {
            if (Module.inkFrameTimes) Module.inkFrameTimes.push($0);
        },
        emscripten_get_now() - now);
    if (more) return;
    emscripten_cancel_main_loop();
    auto ended = std::move(g_loop);
    if (ended->done) ended->done();
}

}  // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> done) {
    g_loop = std::make_unique<BrowserLoop>();
    g_loop->frame = std::move(frame);
    g_loop->done = std::move(done);
    // 0 fps: the browser's animation frames. No simulated infinite loop: the
    // caller returns normally and keeps nothing on the stack.
    emscripten_set_main_loop(Tick, 0, 0);
}

bool MainLoopReturnsAtOnce() { return true; }

#else

void RunMainLoop(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
}

bool MainLoopReturnsAtOnce() { return false; }

#endif

}  // namespace ink

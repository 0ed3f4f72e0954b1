// The desktop window's frame rate as the player gets it: 600 frames of the
// real pacing (the thread sleeps to each deadline and wakes up when the
// system lets it), each with a few milliseconds of work. The counter `fps`
// is the rate of the 600 frames; the target is 60.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/host/window.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

void BM_WindowPacesSixHundredFrames(benchmark::State& state) {
    ink::Log::SetEcho(false);
    using Clock = std::chrono::steady_clock;
    const auto work = std::chrono::microseconds(state.range(0));
    double fps = 0.0;
    for (auto _ : state) {
        ink::Window window;  // pacing needs no open window
        ink::Time::SetTargetFrameRate(60);
        const auto first = Clock::now();
        auto start = first;
        for (int f = 0; f < 600; ++f) {
            start = Clock::now();
            // The frame's work: busy, as a frame of the game is.
            while (Clock::now() - start < work) {
            }
            window.PaceFrame(start);
        }
        fps = 600.0 / std::chrono::duration<double>(Clock::now() - first).count();
    }
    state.counters["fps"] = fps;
}
BENCHMARK(BM_WindowPacesSixHundredFrames)->Arg(2000)->Arg(8000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Whole attempts, headless: how many seconds of play one core simulates per
// second of wall time.
#include <benchmark/benchmark.h>

#include "app/attempt.h"
#include "hud/hint_drawing.h"
#include "platform/log.h"

namespace {

// Level 10 has two dogs and two hives: the heaviest of the first group.
void BM_WholeAttemptWithHint(benchmark::State& state) {
    ink::Log::SetEcho(false);
    const int level = static_cast<int>(state.range(0));
    game::AttemptSetup setup;
    setup.level = level;
    setup.seconds = 12.0f;
    setup.seed = 1;
    // Loads the hint through the asset system once, outside the timing.
    (void)game::PlayAttempt(setup);
    setup.stroke = game::HintDrawing::StrokeOfLevel(level);
    double simulated = 0.0;
    for (auto _ : state) {
        game::AttemptOutcome out = game::PlayAttempt(setup);
        simulated += out.frames / 60.0;
        benchmark::DoNotOptimize(out);
    }
    state.counters["sim_seconds_per_wall_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeAttemptWithHint)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

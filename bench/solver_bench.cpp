// The level solver's work: whole attempts at level 1 with candidate strokes
// from every family (winners play the full clock, losers stop when the dog
// is hit), one after another on one core.
#include <benchmark/benchmark.h>

#include "app/attempt.h"
#include "app/solver/candidates.h"
#include "app/solver/level_reader.h"
#include "app/solver/search.h"
#include "platform/log.h"

namespace {

void BM_SolverAttemptsLevel1(benchmark::State& state) {
    ink::Log::SetEcho(false);
    std::optional<game::solver::LevelInfo> level = game::solver::ReadLevel(game::solver::DefaultAssetsDir(), 1);
    if (!level) {
        state.SkipWithError("level 1 cannot be read");
        return;
    }
    const std::vector<game::solver::Candidate> picked =
        game::solver::PickForScreening(game::solver::GenerateCandidates(*level), 24);
    std::vector<game::AttemptSetup> setups;
    for (const game::solver::Candidate& c : picked) {
        game::AttemptSetup s;
        s.level = 1;
        s.seed = 1001;
        s.stroke = c.stroke;
        s.seconds = game::solver::AttemptSeconds(c.stroke, level->levelTime);
        setups.push_back(s);
    }
    (void)game::PlayAttempt(setups.front());  // loads the assets once, outside the timing
    std::size_t next = 0;
    double attempts = 0, won = 0, frames = 0;
    for (auto _ : state) {
        game::AttemptOutcome out = game::PlayAttempt(setups[next]);
        next = (next + 1) % setups.size();
        attempts += 1;
        won += out.won ? 1 : 0;
        frames += out.frames;
        benchmark::DoNotOptimize(out);
    }
    state.counters["attempts_per_second"] = benchmark::Counter(attempts, benchmark::Counter::kIsRate);
    state.counters["won_share"] = attempts > 0 ? won / attempts : 0.0;
    state.counters["frames_per_attempt"] = attempts > 0 ? frames / attempts : 0.0;
}
BENCHMARK(BM_SolverAttemptsLevel1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

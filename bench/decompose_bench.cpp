// Cutting stroke outlines into Box2D pieces: the budget is well under 1 ms for a 2,000-point stroke.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/decompose.h"

namespace ink {
namespace {

struct Stroke {
    std::vector<Vec2> plus, minus, path;
};

// A stroke of n centre points 0.1 apart and 0.2 wide along a gentle wave. With `sharp`, every 25th point
// turns back by 150 degrees and the sides use the outgoing segment's normal, so the inner side folds over
// itself there (the outline is not simple); without, the sides use the mean direction and the outline is a
// simple polygon whose quads are all convex.
Stroke MakeStroke(int n, bool sharp) {
    std::vector<Vec2> c{{0.0f, 0.0f}};
    float heading = 0.0f;
    for (int i = 1; i < n; ++i) {
        heading = 0.6f * std::sin(0.05f * i);
        if (sharp && (i / 25) % 2 == 1) heading += (i % 2 ? 1.0f : -1.0f) * 75.0f * kDegToRad;
        c.push_back(c.back() + Vec2{std::cos(heading), std::sin(heading)} * 0.1f);
    }
    Stroke s;
    for (int i = 0; i < n; ++i) {
        Vec2 out = (i + 1 < n ? c[i + 1] - c[i] : c[i] - c[i - 1]).Normalized();
        Vec2 in = (i > 0 ? c[i] - c[i - 1] : out).Normalized();
        Vec2 t = sharp ? out : (in + out).Normalized();
        Vec2 d{-t.y * 0.1f, t.x * 0.1f};
        s.plus.push_back(c[i] + d);
        s.minus.push_back(c[i] - d);
    }
    s.path.assign(s.minus.rbegin(), s.minus.rend());
    s.path.insert(s.path.end(), s.plus.begin(), s.plus.end());
    return s;
}

void BM_DecomposeStroke(benchmark::State& state) {
    const Stroke s = MakeStroke(int(state.range(0)), true);
    for (auto _ : state) {
        std::vector<ConvexPiece> pieces = DecomposePath(s.path);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecomposeStroke)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DecomposeSmoothStroke(benchmark::State& state) {
    const Stroke s = MakeStroke(int(state.range(0)), false);
    for (auto _ : state) {
        std::vector<ConvexPiece> pieces = DecomposePath(s.path);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecomposeSmoothStroke)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DecomposeStrip(benchmark::State& state) {
    const Stroke s = MakeStroke(int(state.range(0)), true);
    for (auto _ : state) {
        std::vector<ConvexPiece> pieces = DecomposeStrip(s.plus, s.minus);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecomposeStrip)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The whole test on a simple outline: no early way out.
void BM_IsSimple(benchmark::State& state) {
    const Stroke s = MakeStroke(int(state.range(0)) / 2, false);
    bool simple = false;
    for (auto _ : state) {
        simple = IsSimplePolygon(s.path);
        benchmark::DoNotOptimize(simple);
    }
    if (!simple) state.SkipWithError("the fixture should be simple");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IsSimple)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Ear clipping and merging a large simple polygon that is not a stroke: a lobed rock outline whose radius
// jitters by a few millimetres (about half the corners reflex), or with `spiky` by a whole unit (every ear a
// sliver, edges crossing many grid cells: the worst case we know).
std::vector<Vec2> Rock(int n, bool spiky) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(spiky ? -0.5f : -0.004f, spiky ? 0.5f : 0.004f);
    std::vector<Vec2> poly;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * kPi * i / n, r = 5.0f + (spiky ? 0.0f : 0.8f * std::sin(5.0f * a)) + jitter(rng);
        poly.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return poly;
}

void BM_DecomposeSimplePolygon(benchmark::State& state) {
    const std::vector<Vec2> poly = Rock(int(state.range(0)), state.range(1) != 0);
    const int n = int(poly.size());
    for (auto _ : state) {
        std::vector<ConvexPiece> pieces = DecomposePath(poly);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DecomposeSimplePolygon)->Args({4000, 0})->Args({4000, 1})->Unit(benchmark::kMicrosecond);

// A folded stroke outline with one point missing (odd length, so no pairs): cut into loops at its
// crossings and each loop ear-clipped.
void BM_DecomposeFoldedLoops(benchmark::State& state) {
    Stroke s = MakeStroke(int(state.range(0)), true);
    s.path.erase(s.path.begin() + 3);
    for (auto _ : state) {
        std::vector<ConvexPiece> pieces = DecomposePath(s.path);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecomposeFoldedLoops)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ink

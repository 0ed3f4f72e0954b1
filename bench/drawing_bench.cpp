// Drawing costs: accepting one more point on a short and on a long stroke
// (renderer, point lists, live outline, collider strip and its fixtures), and
// committing a 2,000-point stroke (final outline, decomposition, centre of
// mass, mass, dynamic body). Accepting a point should cost the same at 20
// points as at 2,000; the commit should stay well under 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

#include "app/game_start.h"
#include "core/game_layers.h"
#include "level/drawing_manager.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene.h"

namespace {

using ink::Vec2;
using ink::Vec3;

// A scribble that fills the phone screen: a Lissajous curve walked with
// 0.11-unit steps, crossing itself again and again like a long doodle.
std::vector<Vec2> Scribble(int n) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    float s = 0.0f;
    Vec2 last{0.0f, 0.0f};
    auto at = [](float u) { return Vec2{3.6f * std::sin(3.0f * u), 6.5f * std::sin(2.0f * u + 0.3f)}; };
    last = at(0.0f);
    pts.push_back(last);
    while (static_cast<int>(pts.size()) < n) {
        s += 0.0005f;
        Vec2 p = at(s);
        if (ink::Distance(p, last) >= 0.11f) {
            pts.push_back(p);
            last = p;
        }
    }
    return pts;
}

struct DrawingWorld {
    DrawingWorld() {
        ink::Log::SetEcho(false);
        game::StartGame(game::GameStart{});
        ink::GameObject* cam = scene().CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition(Vec3{0.0f, 0.0f, -10.0f});
        cam->AddComponent<ink::Camera>()->orthographicSize = 8.0f;
        ink::GameObject* pen = ink::Assets::Instantiate("Prefabs/MousePointer", Vec3{0.0f, 20.0f, 0.0f}, 0.0f);
        pen->SetName("MousePointer");
        ink::GameObject* warn = ink::Assets::Instantiate("Prefabs/WarningLine");
        dm = scene().CreateObject("DrawingManager")->AddComponent<game::DrawingManager>();
        dm->path = ink::Prefab{"Prefabs/Stroke"};
        dm->pointPrefab = ink::Prefab{"Prefabs/Dot"};
        dm->blockLine = warn->GetComponent<ink::LineRenderer>();
        ink::Engine::Get().Frame();  // Start
        camera = ink::Camera::main();
        points = Scribble(2200);
    }
    ~DrawingWorld() { game::StopGame(); }

    ink::Scene& scene() { return ink::Engine::Get().scene(); }

    // A fresh stroke of n points (the old one is destroyed at once).
    void Restart(int n) {
        if (ink::GameObject* old = dm->clone.get()) scene().DestroyImmediate(old);
        ink::Input::FeedPointerMove(camera->WorldToScreenPoint(Vec3{points[0], 0.0f}));
        dm->BeginStroke();
        for (int i = 1; i < n; ++i) dm->AcceptPoint(Vec3{points[static_cast<std::size_t>(i)], 0.0f});
        ink::PhysicsWorld::Get().Flush();
        next = n;
    }

    // Physics steps until the stroke so far has settled into the world as it
    // would over the first half second of drawing (its pieces paired up, the
    // still body asleep).
    void Settle() {
        for (int i = 0; i < 30; ++i) ink::PhysicsWorld::Get().Step(0.02f);
    }

    game::DrawingManager* dm = nullptr;
    ink::Camera* camera = nullptr;
    std::vector<Vec2> points;
    int next = 0;
};

double Seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// This thread's processor time (seconds): a figure a busy machine does not inflate.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One more point on a stroke of about state.range(0) points, with a physics
// step between points as in play (untimed). Every 100 points the stroke is
// built again (untimed), so its length stays within 100 of the nominal one.
void BM_AcceptPoint(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    DrawingWorld w;
    w.Restart(length);
    for (auto _ : state) {
        if (w.next >= length + 100) w.Restart(length);
        ink::PhysicsWorld::Get().Step(0.02f);
        const auto t0 = std::chrono::steady_clock::now();
        w.dm->AcceptPoint(Vec3{w.points[static_cast<std::size_t>(w.next)], 0.0f});
        ink::PhysicsWorld::Get().Flush();  // the collider's fixtures, as the next step would
        state.SetIterationTime(Seconds(t0));
        ++w.next;
    }
    state.counters["points"] = static_cast<double>(w.dm->newVerticies.size());
}
BENCHMARK(BM_AcceptPoint)->Arg(20)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One more point of a scribble as the finger lays it: the segment test that
// keeps the line out of walls (a ray that meets the stroke's own pieces wherever
// the scribble has crossed itself), then the point itself (renderer, point
// lists, live outline, collider strip and its fixtures). The stroke is a
// Lissajous doodle filling the screen, built untimed to state.range(0)
// points and rebuilt once it has grown by a tenth (at least 100 points).
// Timed in this thread's processor time. A physics step runs between points as
// in play (untimed; BM_ScribbleStep measures it). The cost should not grow
// with the points already drawn (20, 2,000 or 100,000).
void BM_ScribblePoint(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int growth = std::max(100, length / 10);
    DrawingWorld w;
    w.points = Scribble(length + growth + 1);
    w.Restart(length);
    w.Settle();
    for (auto _ : state) {
        if (w.next >= length + growth) {
            state.PauseTiming();
            w.Restart(length);
            w.Settle();
            state.ResumeTiming();
        }
        ink::PhysicsWorld::Get().Step(0.02f);
        const Vec2 p = w.points[static_cast<std::size_t>(w.next)];
        const double t0 = ThreadSeconds();
        const bool clear = w.dm->canPassWhenDraw(w.dm->newVerticies.back(), p);
        if (clear) w.dm->AcceptPoint(Vec3{p, 0.0f});
        ink::PhysicsWorld::Get().Flush();
        state.SetIterationTime(ThreadSeconds() - t0);
        if (!clear) state.SkipWithError("the scribble's own pieces refused a point");
        ++w.next;
    }
    state.counters["points"] = static_cast<double>(w.dm->newVerticies.size());
}
BENCHMARK(BM_ScribblePoint)->Arg(20)->Arg(2000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A physics step while a scribble of about state.range(0) points is being
// drawn, in this thread's processor time: what every frame of a long doodle
// pays besides its new point.
void BM_ScribbleStep(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    const int growth = std::max(100, length / 10);
    DrawingWorld w;
    w.points = Scribble(length + growth + 1);
    w.Restart(length);
    w.Settle();
    for (auto _ : state) {
        if (w.next >= length + growth) {
            state.PauseTiming();
            w.Restart(length);
            w.Settle();
            state.ResumeTiming();
        }
        w.dm->AcceptPoint(Vec3{w.points[static_cast<std::size_t>(w.next)], 0.0f});
        ink::PhysicsWorld::Get().Flush();
        const double t0 = ThreadSeconds();
        ink::PhysicsWorld::Get().Step(0.02f);
        state.SetIterationTime(ThreadSeconds() - t0);
        ++w.next;
    }
}
BENCHMARK(BM_ScribbleStep)->Arg(20)->Arg(2000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The release of a 2,000-point stroke: everything up to a body ready for the
// next step (the stroke itself is drawn untimed, with a step after it).
void BM_CommitStroke2000(benchmark::State& state) {
    DrawingWorld w;
    for (auto _ : state) {
        w.Restart(2000);
        ink::PhysicsWorld::Get().Step(0.02f);
        const auto t0 = std::chrono::steady_clock::now();
        w.dm->makeLinePhysics();
        ink::PhysicsWorld::Get().Flush();
        benchmark::DoNotOptimize(w.dm->pathRigidbody->mass());
        state.SetIterationTime(Seconds(t0));
    }
    state.counters["outline"] = static_cast<double>(w.dm->newVerticies2.size());
    state.counters["pieces"] = static_cast<double>(w.dm->pathPolygonCollider->pieceCount());
}
BENCHMARK(BM_CommitStroke2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A smooth line of n points that never crosses itself: a spiral whose turns
// lie half a unit apart, 0.11 units between points.
std::vector<Vec2> SmoothSpiral(int n) {
    constexpr float b = 0.5f / (2.0f * ink::kPi);  // radius gained per radian
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (float theta = 0.5f / b; static_cast<int>(pts.size()) < n;) {
        const float r = b * theta;
        pts.push_back(Vec2{r * std::cos(theta), r * std::sin(theta)});
        theta += 0.11f / r;
    }
    return pts;
}

// A finger scribbling on one spot: a zigzag 0.5 units wide whose rows drift
// up and down over half a unit, as a player might rub out a spot for minutes.
std::vector<Vec2> ZigzagOnOneSpot(int n) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = (i % 2 ? 0.25f : -0.25f) + 0.01f * static_cast<float>(i % 7);
        const float y = 0.25f * std::sin(0.013f * static_cast<float>(i));
        pts.push_back(Vec2{x, y + 2.0f});
    }
    return pts;
}

// Commits a line of the given points over a floor, then plays 10 s (500
// physics steps) while it falls, lands and rests: the whole cost a line puts
// on the game after the finger lifts.
void CommitAndPlay(benchmark::State& state, const std::vector<Vec2>& pts) {
    DrawingWorld w;
    w.points = pts;
    ink::GameObject* floor = w.scene().CreateObject("Floor");
    floor->SetPosition(Vec3{0.0f, -6.0f, 0.0f});
    floor->AddComponent<ink::BoxCollider2D>()->SetSize(Vec2{20.0f, 1.0f});
    ink::Engine::Get().Frame();
    for (auto _ : state) {
        w.Restart(static_cast<int>(pts.size()));
        ink::PhysicsWorld::Get().Step(0.02f);
        const auto t0 = std::chrono::steady_clock::now();
        w.dm->makeLinePhysics();
        for (int step = 0; step < 500; ++step) ink::PhysicsWorld::Get().Step(0.02f);
        benchmark::DoNotOptimize(w.dm->pathRigidbody->position());
        state.SetIterationTime(Seconds(t0));
    }
    state.counters["points"] = static_cast<double>(pts.size());
    state.counters["pieces"] = static_cast<double>(w.dm->pathPolygonCollider->pieceCount());
}

// The yardstick: a clean 2,000-point line.
void BM_CommitAndPlaySmooth2000(benchmark::State& state) { CommitAndPlay(state, SmoothSpiral(2000)); }
BENCHMARK(BM_CommitAndPlaySmooth2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Ten thousand finger moves on one spot (about 8,300 points once the pen's
// lag has dropped some): must stay within twice the yardstick.
void BM_CommitAndPlayScribble10000Moves(benchmark::State& state) { CommitAndPlay(state, ZigzagOnOneSpot(8300)); }
BENCHMARK(BM_CommitAndPlayScribble10000Moves)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// One frame of a busy level drawn into the offscreen 1080 x 1920 picture:
// 300 sprites, a 2,000-point line and a HUD canvas of about 30 widgets.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "hud_scene.h"
#include "platform/graphics/draw_context.h"
#include "platform/host/render_system.h"
#include "platform/host/window.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"

namespace {

// Engine, scene and canvas are set up before the timed loop. The loop calls DrawFrame without
// Engine::Frame, so it times the drawing of the scene and not a step of the game.
void BM_RenderLevelFrame(benchmark::State& state) {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    ink::Engine::Get().Init(cfg);
    ink::bench::BuildHudScene(ink::Engine::Get().scene());
    auto canvas = ink::Canvas2D::CreateOffscreen(1080, 1920);
    if (!canvas) {
        state.SkipWithError("no offscreen canvas");
        return;
    }
    for (auto _ : state) {
        canvas->BeginFrame(ink::Color{0, 0, 0, 1});
        ink::RenderSystem::Get().DrawFrame(*canvas);
        canvas->EndFrame();
    }
    // The counters are taken while the engine is still running, ahead of the Shutdown below.
    const auto& stats = ink::RenderSystem::Get().lastFrame();
    state.counters["renderers"] = stats.renderers;
    state.counters["widgets"] = stats.widgets;
    state.counters["drawCalls"] = canvas->Stats().drawCalls;
    state.counters["triangles"] = canvas->Stats().triangles;
    // A rate counter is divided by the measured time: 120 frames in 2 seconds show as 60.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The 2,000-point stroke alone: the player's line must never cost a frame.
void BM_RenderLongStroke(benchmark::State& state) {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    ink::Engine::Get().Init(cfg);
    ink::Scene& s = ink::Engine::Get().scene();
    // Unlike the level frame, the scene is filled by hand here with just a camera and the line.
    s.CreateObject("Main Camera")->AddComponent<ink::Camera>();
    auto* lr = s.CreateObject("Stroke")->AddComponent<ink::LineRenderer>();
    std::vector<ink::Vec3> pts;
    for (int i = 0; i < 2000; ++i) {
        // t stops just short of 1, so x runs from -4 to 3.996 while the sine makes a little over
        // six waves, 3 units high. Neighbouring points are about 0.06 apart at most, closer than
        // the line's width of 0.16.
        float t = static_cast<float>(i) / 2000.0f;
        pts.push_back({-4.0f + 8.0f * t, 3.0f * std::sin(t * 40.0f), 0});
    }
    // The points are handed over once; the loop then draws the same unchanged line each frame.
    lr->SetPositions(pts);
    lr->startWidth = lr->endWidth = 0.16f;
    auto canvas = ink::Canvas2D::CreateOffscreen(1080, 1920);
    for (auto _ : state) {
        canvas->BeginFrame(ink::Color{1, 1, 1, 1});
        ink::RenderSystem::Get().DrawFrame(*canvas);
        canvas->EndFrame();
    }
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_RenderLongStroke)->Unit(benchmark::kMillisecond);

// The same level frame through a real window (needs a display; under Xvfb
// the window's renderer is the machine's OpenGL, often a software one).
void BM_RenderLevelFrameInWindow(benchmark::State& state) {
    // Checked before Init, so this early return has no engine to shut down.
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    cfg.headless = false;
    ink::Engine::Get().Init(cfg);
    ink::Window window;
    // Half the offscreen picture's width and height, so a quarter of its pixels; bear that in mind
    // when comparing the two times. The engine is already running here, so a failure must shut it
    // down before returning.
    if (!window.Open("Inkshield benchmark", 540, 960, false)) {
        state.SkipWithError("no window");
        ink::Engine::Get().Shutdown();
        return;
    }
    ink::bench::BuildHudScene(ink::Engine::Get().scene());
    for (auto _ : state) window.DrawFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The label tells which kind of renderer the time belongs to. It is read from the window's
    // canvas, so it has to come before Close.
    state.SetLabel(window.canvas()->IsSoftware() ? "software window" : "accelerated window");
    window.Close();
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_RenderLevelFrameInWindow)->Unit(benchmark::kMillisecond);

}  // namespace

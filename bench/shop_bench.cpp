// The skin shop: one frame of the open panel (eighteen slots with their dog
// pictures, prices and marks, over the home screen) drawn into the offscreen
// 1080 x 1920 picture, and the cost of opening it the first time, when the
// eighteen dog pictures are drawn.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "core/game_constant.h"
#include "meta/skin_picture.h"
#include "meta/skin_shop.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/graphics/draw_context.h"
#include "platform/host/render_system.h"
#include "platform/host/screenshot.h"
#include "platform/log.h"
#include "platform/render/canvas2d.h"
#include "platform/store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

ink::GameObject* MenuCanvas() {
    ink::Scene& s = ink::Engine::Get().scene();
    ink::GameObject* cam = s.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0.0f, 0.0f, -10.0f});
    cam->AddComponent<ink::Camera>()->orthographicSize = 8.0f;
    ink::GameObject* canvas = s.CreateObject("Canvas");
    canvas->SetTag("Canvas");
    canvas->AddComponent<ink::Canvas>();
    auto* rt = canvas->AddComponent<ink::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    return canvas;
}

void Start() {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    cfg.headless = true;
    cfg.assetsDir = INK_SOURCE_ASSETS;
    ink::Engine::Get().Init(cfg);
    ink::Store::OpenInMemory();
    game::RegisterGame();
    game::GameConstant::SetGOLD(1000);
}

void BM_RenderShopFrame(benchmark::State& state) {
    Start();
    ink::Assets::Instantiate("Prefabs/SkinShopPanel", MenuCanvas());
    ink::Engine::Get().Frame();
    ink::Canvas2D* canvas = ink::SharedCanvas();
    if (!canvas) {
        state.SkipWithError("no offscreen canvas");
        return;
    }
    for (auto _ : state) {
        canvas->BeginFrame(ink::Color{0, 0, 0, 1});
        ink::RenderSystem::Get().DrawFrame(*canvas);
        canvas->EndFrame();
    }
    state.counters["widgets"] = ink::RenderSystem::Get().lastFrame().widgets;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ink::Engine::Get().Shutdown();
    ink::Store::Close();
}
BENCHMARK(BM_RenderShopFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Opening the shop with no picture made yet: the panel is built and every
// slot's dog is drawn into its texture.
void BM_OpenShopFirstTime(benchmark::State& state) {
    Start();
    ink::GameObject* canvas = MenuCanvas();
    for (auto _ : state) {
        game::SkinPicture::ClearCache();
        ink::GameObject* panel = ink::Assets::Instantiate("Prefabs/SkinShopPanel", canvas);
        benchmark::DoNotOptimize(panel);
        state.PauseTiming();
        ink::Engine::Get().scene().DestroyImmediate(panel);
        state.ResumeTiming();
    }
    ink::Engine::Get().Shutdown();
    ink::Store::Close();
}
BENCHMARK(BM_OpenShopFirstTime)->Unit(benchmark::kMillisecond);

}  // namespace

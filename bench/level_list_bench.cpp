// Opening a page of the level list: ten tiles refreshed from the store and
// shown, each with its level's picture. With the pictures cached (the page was
// opened before, or the home screen drew them ahead) a page must open within
// 50 ms; the cold case draws all ten pictures from their level assets. The
// frame itself is drawn by the renderer as every frame is (render benchmarks).
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "meta/level_selector.h"
#include "meta/level_thumbnail.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/engine.h"
#include "platform/host/screenshot.h"  // the shared canvas the pictures are drawn on
#include "platform/log.h"
#include "platform/store.h"

namespace {

using game::LevelSelector;
using game::LevelThumbnail;

// The shipped home scene with its level list; null when it cannot be built.
LevelSelector* OpenHome() {
    ink::EngineConfig cfg;
    cfg.headless = true;
    cfg.assetsDir = INK_SOURCE_ASSETS;
    ink::Engine::Get().Init(cfg);
    ink::Log::SetEcho(false);
    ink::Store::OpenInMemory();
    ink::Store::SetInt("UnlockLevel", 229);
    game::RegisterGame();
    if (!ink::Audio::IsInitialised()) ink::Audio::Init(true);
    if (!ink::Engine::Get().LoadSceneNow("Home")) return nullptr;
    ink::Engine::Get().Frame();
    return ink::Engine::Get().scene().FindObjectOfType<LevelSelector>(true);
}

// Fills page `page` and shows the panel, as a tap on a group does.
void OpenPage(LevelSelector* list, int page) {
    list->gameObject()->SetActive(false);
    list->RefreshItem(page);
    list->gameObject()->SetActive(true);
}

void BM_OpenLevelPageWarm(benchmark::State& state) {
    LevelSelector* list = OpenHome();
    if (!list) {
        state.SkipWithError("no level list in the home scene");
        return;
    }
    const int page = static_cast<int>(state.range(0));
    OpenPage(list, page);  // the pictures are drawn once
    for (auto _ : state) OpenPage(list, page);
    LevelThumbnail::ClearCache();
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_OpenLevelPageWarm)->Arg(0)->Arg(22)->Unit(benchmark::kMicrosecond);

void BM_OpenLevelPageCold(benchmark::State& state) {
    LevelSelector* list = OpenHome();
    if (!list) {
        state.SkipWithError("no level list in the home scene");
        return;
    }
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LevelThumbnail::ClearCache();
        state.ResumeTiming();
        OpenPage(list, page);
    }
    LevelThumbnail::ClearCache();
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_OpenLevelPageCold)->Arg(0)->Arg(22)->Unit(benchmark::kMillisecond);

// One level's picture drawn from its asset (what a cold tile costs).
void BM_DrawLevelPicture(benchmark::State& state) {
    if (!OpenHome()) {
        state.SkipWithError("no home scene");
        return;
    }
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        LevelThumbnail::ClearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(LevelThumbnail::Get(level).get());
    }
    LevelThumbnail::ClearCache();
    ink::Engine::Get().Shutdown();
}
BENCHMARK(BM_DrawLevelPicture)->Arg(1)->Arg(230)->Unit(benchmark::kMillisecond);

}  // namespace

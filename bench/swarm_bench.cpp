// The swarm at its fullest: hives that have let all their bees out, every bee
// homing on the dog or charging at a line over it. Time per frame, headless.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/game_start.h"
#include "core/game_layers.h"
#include "level/bee_cellular.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider2d.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace {

void BM_SwarmFrame(benchmark::State& state) {
    ink::Log::SetEcho(false);
    game::StartGame(game::GameStart{});
    ink::Scene& scene = ink::Engine::Get().scene();
    // The controller only holds the state here; its own start-up stays off.
    ink::GameObject* holder = scene.CreateObject("GameController");
    holder->SetActive(false);
    auto* gc = holder->AddComponent<game::GameController>();
    game::GameController::instance = gc;
    auto* level = scene.CreateObject("Level")->AddComponent<game::Level>();
    gc->currentLevel = level;
    // After a win the bees keep flying and nothing ends the run.
    gc->ChangeState(game::GameController::PLAYING);
    gc->ChangeState(game::GameController::FINISH);
    level->dogList.push_back(ink::Assets::Instantiate("Prefabs/Dog", ink::Vec3{0.0f, -4.0f, 0.0f}, 0.0f));
    ink::GameObject* line = scene.CreateObject("Line");
    line->SetTag(game::Tags::Line);
    line->SetPosition(ink::Vec3{0.0f, -2.5f, 0.0f});
    line->AddComponent<ink::BoxCollider2D>()->SetSize({6.0f, 0.2f});
    const int hives = static_cast<int>(state.range(0));
    for (int i = 0; i < hives; ++i)
        ink::Assets::Instantiate("Prefabs/Hive", ink::Vec3{-3.5f + 7.0f * i / std::max(1, hives - 1), 4.0f, 0.0f},
                                 0.0f);
    for (int i = 0; i < 240; ++i) ink::Engine::Get().Frame();  // every bee out and flying
    for (auto _ : state) ink::Engine::Get().Frame();
    state.counters["bees"] = static_cast<double>(scene.FindObjectsOfType<game::BeeCellular>().size() * 12);
    game::StopGame();
    game::GameController::instance = nullptr;
}
BENCHMARK(BM_SwarmFrame)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

// A level at every bound of what one level may hold (Level::kMax...), all of
// it piled on one point over the dog: the heaviest level that still loads.
// It must play at least at real time: sim_seconds_per_wall_second >= 1.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/attempt.h"
#include "app/input_script.h"
#include "app/run_recorder.h"
#include "level/game_controller.h"
#include "level/level.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// An assets folder that is the game's own but for level 1, which is the
// shipped level 1 (one dog, one hive, the ground) filled up to every bound.
std::string AssetsWithALevelAtTheBounds() {
    const fs::path shipped = fs::path(INK_SOURCE_ASSETS);
    const fs::path dir = fs::temp_directory_path() / ("inkshield-bench-bounds-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Levels");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Levels")
            fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(shipped / "Levels"))
        if (entry.path().filename() != "Level1.json")
            fs::create_symlink(entry.path(), dir / "Levels" / entry.path().filename());
    Json level;
    std::ifstream(shipped / "Levels" / "Level1.json") >> level;
    Json& children = level["children"];
    Json& root = level["components"][0];
    const Json pile = {0.0f, 1.0f};  // just over the dog
    // Shipped: 1 hive, 1 body (the dog), 4 colliders, no joints, a few objects.
    for (int i = 1; i < game::Level::kMaxHives; ++i)
        children.push_back({{"prefab", "Prefabs/Hive"}, {"position", pile}});
    for (int i = 0; i < game::Level::kMaxBees; ++i) children.push_back({{"prefab", "Prefabs/Bee"}, {"position", pile}});
    const int boxes = game::Level::kMaxBodies - 1 - game::Level::kMaxBees;
    for (int i = 0; i < boxes; ++i) {
        const std::string id = "box" + std::to_string(i);
        Json box = {{"prefab", "Prefabs/Box"}, {"id", id}, {"position", pile}};
        if (i < game::Level::kMaxJoints)
            box["components"] = {{{"type", "TargetJoint2D"}, {"target", {0.0f, 1.0f}}, {"maxForce", 50.0f}}};
        children.push_back(box);
        root["Boxs"].push_back("@" + id);
    }
    const int colliders = game::Level::kMaxColliders - 4 - game::Level::kMaxBees - boxes;
    for (int i = 0; i < colliders; ++i)
        children.push_back({{"name", "Peg"},
                            {"position", {-3.0f + 6.0f * static_cast<float>(i) / colliders, 3.0f}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {0.2f, 0.2f}}}}}});
    // Objects up to the bound, as scenery (a sprite each).
    const int used = 200 + game::Level::kMaxHives * 16 + game::Level::kMaxBees * 13 + boxes * 2 + colliders;
    for (int i = used; i < game::Level::kMaxObjects; ++i)
        children.push_back(
            {{"name", "Leaf"}, {"position", {0.0f, 5.0f}}, {"components", {{{"type", "SpriteRenderer"}}}}});
    std::ofstream(dir / "Levels" / "Level1.json") << level.dump();
    return dir.string();
}

// Opens the level, starts play with a tap, then declares the attempt won so
// that the dog ignores the bees and nothing ends the run: every bee leaves
// its hive and keeps flying at the pile. Times 14 s of that play.
void BM_LevelAtEveryBound(benchmark::State& state) {
    ink::Log::SetEcho(false);
    const std::string assets = AssetsWithALevelAtTheBounds();
    double simulated = 0.0;
    int bees = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!game::OpenLevelScene(1, 1, assets) || !game::GameController::instance ||
            !game::GameController::instance->currentLevel) {
            state.SkipWithError("the level at the bounds did not load");
            break;
        }
        ink::Engine& engine = ink::Engine::Get();
        game::InputScript script;
        game::ScriptEvent tap;
        tap.kind = game::ScriptEvent::Kind::TapAt;
        tap.t = 0.1f;
        tap.pos = game::kBareTapPoint;
        script.Add(tap);
        engine.onPollDevice = [&] { script.Feed(ink::Time::time(), {}); };
        while (game::GameController::instance->currentState == game::GameController::DRAWING) engine.Frame();
        game::GameController::instance->ChangeState(game::GameController::FINISH);
        state.ResumeTiming();
        const int frames = 14 * 60;
        for (int f = 0; f < frames; ++f) engine.Frame();
        state.PauseTiming();
        simulated += frames / 60.0;
        bees = game::RunRecorder::BeesReleased();
        engine.onPollDevice = nullptr;
        engine.Shutdown();
        state.ResumeTiming();
    }
    state.counters["sim_seconds_per_wall_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["bees_released"] = bees;
    fs::remove_all(assets);
}
BENCHMARK(BM_LevelAtEveryBound)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

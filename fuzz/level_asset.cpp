// A level asset from the fuzzer, loaded by the level controller as it loads a
// level (read, held to the level's bounds, refused whole past one) and, when
// it can be played, started with a bare tap and played for half a second of
// game time: bodies turn dynamic and fall, hives release their first bees,
// fans blow. No input may crash, hang or exhaust memory.
//
// One engine serves every input, with the sound manager that outlives every
// scene. Each input gets a fresh scene holding only what a level asset
// reaches: the camera and the level controller, which instantiates the level. The HUD, the adverts and the rest
// of the level scene read nothing of the asset and are left out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "app/attempt.h"
#include "app/input_script.h"
#include "core/game_constant.h"
#include "fuzz_assets.h"
#include "level/game_controller.h"
#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/time.h"

namespace {

// Removed with its files when the fuzzer exits (libFuzzer ends with exit()).
std::unique_ptr<fuzz::ScratchAssets> g_assets;

constexpr const char* kScene = "FuzzedLevel";
constexpr const char* kEmptyScene = "Empty";  // between inputs: nothing of the last level stays alive
constexpr float kTapAt = 1.0f / 60.0f;        // the second frame: play starts at once
constexpr int kPlayFrames = 30;               // half a second of play

void BuildScene(ink::Scene& scene) {
    ink::GameObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition(ink::Vec3{0.0f, 0.0f, -10.0f});
    cam->AddComponent<ink::Camera>()->orthographicSize = 8.0f;
    scene.CreateObject("GameController")->AddComponent<game::GameController>();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    g_assets = std::make_unique<fuzz::ScratchAssets>("Levels");
    ink::EngineConfig cfg;
    cfg.headless = true;
    cfg.assetsDir = g_assets->root();
    ink::Engine::Get().Init(cfg);
    ink::Store::OpenInMemory();
    game::RegisterGame();
    ink::Store::SetInt(game::GameConstant::CURRENT_LEVEL, 0);  // Levels/Level1, the file rewritten below
    ink::Engine::Get().RegisterScene(kScene, BuildScene);
    ink::Engine::Get().RegisterScene(kEmptyScene, [](ink::Scene&) {});
    // The game's own sound manager, made once as the splash makes it: it
    // outlives every scene after.
    ink::Engine::Get().LoadSceneNow(kEmptyScene);
    ink::Assets::Instantiate("Prefabs/AudioManager");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return -1;  // far beyond any level
    g_assets->Write("Levels/Level1.json", data, size);
    ink::Assets::Forget("Levels/Level1");  // every other asset stays parsed
    ink::Assets::ClearErrors();
    // Every input plays as from a fresh start (clock at zero, the same seed),
    // so that a reproducer replayed alone does what it did in the run.
    ink::Time::Reset();
    ink::Input::Reset();
    ink::Random::Seed(0);
    ink::Engine& engine = ink::Engine::Get();
    engine.LoadSceneNow(kScene);
    game::GameController* gc = game::GameController::instance;
    if (gc && gc->currentLevel) {
        game::InputScript script;
        game::ScriptEvent tap;
        tap.kind = game::ScriptEvent::Kind::TapAt;
        tap.t = kTapAt;
        tap.pos = game::kBareTapPoint;
        script.Add(tap);
        engine.onPollDevice = [&] { script.Feed(game::InputScript::Now(), {}); };
        for (int f = 0; f < kPlayFrames; ++f) engine.Frame();
        engine.onPollDevice = nullptr;
    }
    engine.LoadSceneNow(kEmptyScene);
    // The last input's scene goes before the statics its objects use (those
    // made in the first input are destroyed after this handler runs).
    static const bool shutDownAtExit = std::atexit([] { ink::Engine::Get().Shutdown(); }) == 0;
    (void)shutDownAtExit;
    return 0;
}

// A hint drawing from the fuzzer: read as `--draw hint` reads it, traced into
// finger moves, and built as the hint the player buys. No input may crash,
// hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/input_script.h"
#include "fuzz_assets.h"
#include "hud/hint_drawing.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace {
// Removed with its files when the fuzzer exits (libFuzzer ends with exit()).
std::unique_ptr<fuzz::ScratchAssets> g_assets;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    g_assets = std::make_unique<fuzz::ScratchAssets>("Hint");
    ink::EngineConfig cfg;
    cfg.headless = true;
    cfg.assetsDir = g_assets->root();
    ink::Engine::Get().Init(cfg);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return -1;
    g_assets->Write("Hint/Level1.json", data, size);
    ink::Assets::ClearCache();
    ink::Assets::ClearErrors();
    const std::vector<ink::Vec2> stroke = game::HintDrawing::StrokeOfLevel(1);
    // The moves of the stroke, as many as a long drawing has at most.
    game::StrokeTracer tracer(stroke, 0.5f);
    game::ScriptEvent e;
    for (int n = 0; n < 200000 && tracer.Next(e); ++n) {
    }
    if (ink::GameObject* hint = ink::Assets::Instantiate("Hint/Level1")) {
        ink::Engine::Get().Frame();
        ink::Engine::Get().scene().DestroyImmediate(hint);
    }
    return 0;
}

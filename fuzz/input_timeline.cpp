// An input timeline from the fuzzer: parsed as `--input` parses it and fed
// frame by frame (ten seconds of game time) with a hint stroke for "draw"
// events. No input may crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/input_script.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    cfg.headless = true;
    ink::Engine::Get().Init(cfg);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = game::InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!script) return 0;
    auto stroke = [](const std::string& name) {
        return name == "hint" ? std::vector<ink::Vec2>{{0, 0}, {1, 0}, {1, 1}} : std::vector<ink::Vec2>{};
    };
    ink::Input::Reset();
    for (int frame = 0; frame < 600 && !script->finished(); ++frame) {
        ink::Input::BeginFrame();
        script->Feed(static_cast<float>(frame) / 60.0f, stroke);
    }
    return 0;
}

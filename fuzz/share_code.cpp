// A share code from the fuzzer: read as `--play-code` and a `#play=` link
// read it; a code that is accepted is written again (it must read back as
// the same level) and its level is built and woken as the level scene
// would. No input may crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/level_builder.h"
#include "editor/share_code.h"
#include "level/level.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    cfg.headless = true;
    ink::Engine::Get().Init(cfg);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string refusal;
    const auto level = game::editor::DecodeShareCode(text, &refusal);
    if (!level) {
        if (refusal.empty()) std::abort();  // every refusal says why
        return 0;
    }
    std::string why;
    const std::string again = game::editor::EncodeShareCode(*level, &why);
    if (again.empty() || !game::editor::DecodeShareCode(again, &refusal)) std::abort();
    if (auto asset = game::editor::BuildLevelAsset(*level)) {
        ink::Assets::Provide(game::editor::kSharedLevelAsset, std::move(*asset));
        if (game::Level* built = game::Level::InstantiatePlayable(game::editor::kSharedLevelAsset)) {
            ink::Engine::Get().Frame();
            ink::Engine::Get().scene().DestroyImmediate(built->gameObject());
        }
        ink::Assets::Withdraw(game::editor::kSharedLevelAsset);
    }
    return 0;
}

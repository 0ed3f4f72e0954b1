// A level asset from the fuzzer, loaded into the level scene and played for a
// second and a half of game time with a bare tap (the bees come out, bodies
// fall): no input may crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/attempt.h"
#include "fuzz_assets.h"
#include "platform/log.h"

namespace {
// Removed with its files when the fuzzer exits (libFuzzer ends with exit()).
std::unique_ptr<fuzz::ScratchAssets> g_assets;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    g_assets = std::make_unique<fuzz::ScratchAssets>("Levels");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 256 * 1024) return -1;  // far beyond any level
    g_assets->Write("Levels/Level1.json", data, size);
    game::AttemptSetup setup;
    setup.level = 1;
    setup.tap = true;
    setup.seconds = 1.5f;
    setup.assetsDir = g_assets->root();
    game::PlayAttempt(setup);
    return 0;
}

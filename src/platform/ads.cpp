/*
 * Keeps the run's one advertising platform and makes it from the registered maker on first use, so
 * SetBuildPlatform must come before the first Platform call unless SetPlatform has supplied one.
 */
#include "platform/ads.h"

#include "platform/invariant.h"

namespace ink::ads {

namespace {

std::unique_ptr<AdsPlatform>& Slot() {
    static std::unique_ptr<AdsPlatform> platform;
    return platform;
}

PlatformMaker& BuildMaker() {
    static PlatformMaker make = nullptr;
    return make;
}

}  // namespace

AdsPlatform& Platform() {
    auto& p = Slot();
    if (!p) {
        INK_INVARIANT(BuildMaker(), "the build registered no advertising network");
        p = BuildMaker()();
    }
    return *p;
}

// The old platform is destroyed here, so a reference taken earlier from Platform() must not be
// kept.
void SetPlatform(std::unique_ptr<AdsPlatform> platform) { Slot() = std::move(platform); }

bool SetBuildPlatform(PlatformMaker make) {
    BuildMaker() = make;
    return true;
}

}  // namespace ink::ads

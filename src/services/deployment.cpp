/*
 * Loads the deployment asset into one cached Deployment that Get hands out by reference. The first
 * Get runs Read, which starts from the struct's initial values and overwrites only members present
 * with the right type, so one bad member does not affect the others. The cache then stays until
 * Reload empties it.
 */
#include "services/deployment.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/assets.h"
#include "platform/log.h"

namespace game {
namespace {

std::optional<Deployment>& Cached() {
    static std::optional<Deployment> d;
    return d;
}

Deployment Read() {
    Deployment d;
    const ink::Json* j = ink::Assets::Load(Deployment::kAsset);
    // This result is cached like a good one, so the warning appears once per load, not at each
    // Get.
    if (!j || !j->is_object()) {
        ink::Log::Warning(std::string("Deployment settings \"") + Deployment::kAsset + "\" are missing");
        return d;
    }
    auto str = [&](const ink::Json& o, const char* key, std::string& out) {
        if (auto it = o.find(key); it != o.end() && it->is_string()) out = it->get<std::string>();
    };
    // A negative number is refused like a wrong type: closeDelaySeconds -1 leaves 3, while 0 is
    // accepted.
    auto num = [&](const ink::Json& o, const char* key, float& out) {
        if (auto it = o.find(key); it != o.end() && it->is_number() && it->get<float>() >= 0) out = it->get<float>();
    };
    str(*j, "remoteConfigUrl", d.remoteConfigUrl);
    num(*j, "remoteConfigTimeoutSeconds", d.remoteConfigTimeoutSeconds);
    str(*j, "consentTestDeviceHashedId", d.consentTestDeviceHashedId);
    if (auto it = j->find("adUnits"); it != j->end() && it->is_object()) {
        str(*it, "appOpen", d.appOpenId);
        str(*it, "banner", d.bannerId);
        str(*it, "interstitial", d.interstitialId);
        str(*it, "rewarded", d.rewardedId);
    }
    if (auto it = j->find("houseAds"); it != j->end() && it->is_object()) {
        num(*it, "loadSeconds", d.houseLoadSeconds);
        num(*it, "closeDelaySeconds", d.houseCloseDelaySeconds);
        num(*it, "rewardedSeconds", d.houseRewardedSeconds);
    }
    return d;
}

}  // namespace

const Deployment& Deployment::Get() {
    if (!Cached()) Cached() = Read();
    return *Cached();
}

// Destroys the cached object: a reference taken from Get before this call must not be used after
// it.
void Deployment::Reload() { Cached().reset(); }

}  // namespace game

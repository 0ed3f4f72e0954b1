// Remote configuration values from the fuzzer, read both ways the game gets
// them: as the server's document at the end of a fetch, and as the values
// kept in the store from an earlier run. Every value in force is then read
// through the game's typed getters (the advert pacing record, the
// "new_inter" switch, and each key as every type a caller asks for). No input
// may crash, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/remote_config.h"
#include "platform/store.h"
#include "services/ads_controller.h"
#include "services/firebase_controller.h"

namespace {

game::AdsController* g_ads = nullptr;

void ReadValuesInForce() {
    using game::FirebaseController;
    if (g_ads) {
        if (auto config = g_ads->adsConfig())
            // The pacing the controller computes from it, in game seconds.
            (void)(static_cast<float>(config->time) + static_cast<float>(config->bannerTime));
    }
    (void)FirebaseController::GetRemoteConfig<bool>("new_inter", false);
    for (const std::string& key : ink::RemoteConfig::Keys()) {
        (void)FirebaseController::GetRemoteConfig<nlohmann::json>(key, nullptr);
        (void)FirebaseController::GetRemoteConfig<bool>(key, false);
        (void)FirebaseController::GetRemoteConfig<int>(key, 0);
        (void)FirebaseController::GetRemoteConfig<float>(key, 0.0f);
        (void)FirebaseController::GetRemoteConfig<std::string>(key, "");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ink::Log::SetEcho(false);
    ink::EngineConfig cfg;
    cfg.headless = true;
    ink::Engine::Get().Init(cfg);
    ink::Store::OpenInMemory();
    ink::GameObject* go = ink::Engine::Get().scene().CreateObject("AdsController");
    g_ads = go->AddComponent<game::AdsController>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ink::RemoteConfig::kMaxDocumentBytes) return -1;  // a fetch refuses it unread
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The document a fetch brought, as the values in force.
    ink::RemoteConfig::Reset();
    ink::Store::DeleteAll();
    std::string why;
    if (auto values = ink::RemoteConfig::ReadDocument(text, &why)) {
        ink::RemoteConfig::SetDefaults(*values);
        ReadValuesInForce();
    }

    // The same bytes as the values an earlier run kept.
    ink::RemoteConfig::Reset();
    ink::Store::SetString(ink::RemoteConfig::kStoreKey, text);
    ReadValuesInForce();
    return 0;
}

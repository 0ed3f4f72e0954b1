// FirebaseController: the game's remote configuration. At its first frame it
// registers the deployment's default values (the asset "Config/RemoteDefaults")
// and fetches the current values once from the configured server; reads by
// key answer from the values in force: fetched and activated ones (kept in
// the store, so the next start has them before its own fetch ends), else the
// defaults. In use: "AdsConfig" (pacing of the adverts) and "new_inter".
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "core/singleton.h"
#include "platform/assets.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/remote_config.h"

namespace game {

struct DefaultFirebaseRemoteConfigItem {
    std::string key;
    std::string value;  // the value as JSON text
};

class FirebaseController : public SceneSingleton<FirebaseController> {
  public:
    static constexpr const char* kDefaultsAsset = "Config/RemoteDefaults";
    const char* TypeName() const override { return "FirebaseController"; }

    std::vector<DefaultFirebaseRemoteConfigItem> defaultParams;
    std::map<std::string, std::string> remoteConfigs;
    std::vector<std::function<void()>> OnGeneratedKeys;
    bool keysGenerated = false;

    void InitRemoteConfig();
    void SetDefault();
    void FetchDataAsync();
    void FetchComplete();
    void GenerateKeys();

    // The value in force for `key`, parsed as JSON into T; `defaultt` when
    // there is none or it does not parse as a T. Numbers are read as the
    // assets read them: an int only from a whole number of its range, a float
    // only from a finite one (a server's 1e300 is the wrong type, not a
    // conversion gone wild).
    template <class T>
    static T GetRemoteConfig(const std::string& key, T defaultt) {
        static_assert(
            !std::is_arithmetic_v<T> || std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>,
            "remote numbers are read as int or float");
        auto text = ink::RemoteConfig::GetValue(key);
        if (!text || text->empty()) return defaultt;
        ink::JsonParseError why;
        std::optional<nlohmann::json> parsed = ink::ParseJsonText(*text, &why);
        if (!parsed) {
            WarnOnce(key, *text, why.malformed ? "is not JSON" : "is nested too deep");
            return defaultt;
        }
        const nlohmann::json& j = *parsed;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
            T value{};
            ink::LoadContext ctx("remote config");
            if (!ink::FieldCodec<T>::Read(j, value, ctx).empty()) {
                WarnOnce(key, *text, "has the wrong type");
                return defaultt;
            }
            return value;
        }
        try {
            return j.get<T>();
        } catch (const nlohmann::json::exception&) {
            WarnOnce(key, *text, "has the wrong type");
            return defaultt;
        }
    }

    void Awake() override;
    void Start() override;

    // The controller of the running game, made on first use when no scene
    // placed one (survives scene changes).
    static FirebaseController* Get();
    // The defaults of the deployment: the asset kDefaultsAsset, a JSON array
    // of {"key": ..., "value": <JSON text>} items.
    static std::vector<DefaultFirebaseRemoteConfigItem> DeploymentDefaults();

  private:
    // One warning per key and bad value, however often it is read.
    static void WarnOnce(const std::string& key, const std::string& text, const char* what);
    bool defaultsRead_ = false;
};

}  // namespace game

/*
 * Feeds the remote values from start-up to the point where readers can be told of them. The
 * defaults, from the scene or else from the deployment asset, pass through one parser and are
 * registered before the fetch begins. A successful fetch goes through activation; a failed or
 * pending one skips it. These three outcomes end in GenerateKeys, which copies the values in force
 * into remoteConfigs and runs the OnGeneratedKeys handlers.
 */
#include "services/firebase_controller.h"

#include <set>
#include <utility>

#include "platform/assets.h"
#include "platform/engine.h"

namespace game {

namespace {

// Scene setting: [{"key": "new_inter", "value": "true"}, ...]; a JSON value
// other than a string is taken as its JSON text.
std::string ParseDefaults(const ink::Json& j, std::vector<DefaultFirebaseRemoteConfigItem>& out) {
    // Returns "" on success, else the reason. Items gather in a local list, so one bad item leaves
    // `out` as it was: nothing is half loaded.
    if (!j.is_array()) return "expected an array of {\"key\", \"value\"} items";
    std::vector<DefaultFirebaseRemoteConfigItem> items;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const ink::Json& e = j[i];
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("value"))
            return "/" + std::to_string(i) + ": expected {\"key\": string, \"value\": JSON text}";
        const ink::Json& v = e["value"];
        // The string "true" and the JSON value true both give the text true. A value meant to be
        // read as a string needs its own inner quotes, since GetRemoteConfig parses this text as
        // JSON.
        items.push_back({e["key"].get<std::string>(), v.is_string() ? v.get<std::string>() : v.dump()});
    }
    out = std::move(items);
    return "";
}

std::string ReadDefaults(FirebaseController& c, const ink::Json& j, ink::LoadContext&) {
    return ParseDefaults(j, c.defaultParams);
}

}  // namespace

INK_COMPONENT(FirebaseController, "FirebaseController") {
    r.Field("dontDestroyOnLoad", &FirebaseController::dontDestroyOnLoad);
    r.Custom("defaultParams", ReadDefaults);
}

std::vector<DefaultFirebaseRemoteConfigItem> FirebaseController::DeploymentDefaults() {
    std::vector<DefaultFirebaseRemoteConfigItem> items;
    const ink::Json* j = ink::Assets::Load(kDefaultsAsset);
    if (!j) return items;
    std::string error = ParseDefaults(*j, items);
    if (!error.empty()) ink::Log::Error(std::string("Remote defaults \"") + kDefaultsAsset + "\": " + error);
    return items;
}

void FirebaseController::Awake() {
    SceneSingleton<FirebaseController>::Awake();
    // A duplicate that did not become the instance stops here and again in Start, so it neither
    // loads defaults nor starts a second fetch.
    if (Instance() != this) return;
    // A controller placed without defaults takes the deployment's.
    if (defaultParams.empty()) defaultParams = DeploymentDefaults();
}

void FirebaseController::Start() {
    if (Instance() != this) return;
    InitRemoteConfig();
}

void FirebaseController::InitRemoteConfig() {
    SetDefault();
    FetchDataAsync();
}

void FirebaseController::SetDefault() {
    if (defaultParams.empty()) return;
    std::map<std::string, std::string> defaults;
    for (const auto& item : defaultParams) {
        if (!defaults.emplace(item.key, item.value).second) {
            // The same key twice: the hand-over is refused as a whole.
            ink::Log::Error("Remote defaults: the key \"" + item.key + "\" is listed twice; no defaults set");
            return;
        }
    }
    ink::RemoteConfig::SetDefaults(defaults);
}

void FirebaseController::FetchDataAsync() {
    ink::Log::Info("FetchDataAsync");
    // The fetch may end after this component is gone, so the callback holds a Ref and tests it
    // instead of using `this`.
    ink::Ref<FirebaseController> self(this);
    ink::RemoteConfig::FetchAsync(0.0f, [self] {
        if (self) self->FetchComplete();
    });
}

void FirebaseController::FetchComplete() {
    ink::Log::Info("FetchComplete");
    switch (ink::RemoteConfig::LastFetchStatus()) {
        case ink::RemoteConfig::FetchStatus::Success: {
            ink::Ref<FirebaseController> self(this);
            // The keys are listed only from the activation callback, because fetched values are
            // not in force before it. Its result is ignored: the listing runs either way.
            ink::RemoteConfig::ActivateAsync([self](bool) {
                if (self) self->GenerateKeys();
            });
            break;
        }
        case ink::RemoteConfig::FetchStatus::Failure:
            // A build without a configuration server has nothing to fetch:
            // that is how it was made, not a failure of this start.
            if (ink::RemoteConfig::CurrentSettings().url.empty())
                ink::Log::Info("Remote config: no server address; the default values stay in force");
            else
                ink::Log::Error("Fetch failed!");
            // Handlers still run after a failed fetch, with the stored or default values.
            GenerateKeys();
            break;
        case ink::RemoteConfig::FetchStatus::Pending:
            ink::Log::Error("Fetch pending!");
            GenerateKeys();
            break;
        default:
            break;
    }
}

void FirebaseController::GenerateKeys() {
    for (const std::string& key : ink::RemoteConfig::Keys()) {
        std::string value = ink::RemoteConfig::GetValue(key).value_or("");
        // emplace never overwrites: if this runs again, a key keeps the value first listed here,
        // even when the one in force has changed. GetRemoteConfig does not read this map.
        if (!remoteConfigs.emplace(key, value).second) {
            ink::Log::Warning("Remote config: the key \"" + key + "\" was already listed");
            continue;
        }
        ink::Log::Info("Remote config " + key + " = " + value);
    }
    // A handler must not add to OnGeneratedKeys, as growing the vector would invalidate this loop.
    // During the first run handlers still see keysGenerated as false.
    for (auto& handler : OnGeneratedKeys)
        if (handler) handler();
    keysGenerated = true;
}

void FirebaseController::WarnOnce(const std::string& key, const std::string& text, const char* what) {
    // Shared for the whole run and keyed by the pair: a bad text read a hundred times warns once,
    // but a different bad text for the same key warns again.
    static std::set<std::pair<std::string, std::string>> warned;
    if (!warned.emplace(key, text).second) return;
    ink::Log::Warning("Remote config: the value of \"" + key + "\" " + what + "; its fallback is used");
}

FirebaseController* FirebaseController::Get() {
    if (FirebaseController* c = Instance()) return c;
    ink::Scene& scene = ink::Engine::Get().scene();
    // A controller placed in the scene may not have become the instance yet; finding it first
    // avoids creating a second one.
    if (FirebaseController* found = scene.FindObjectOfType<FirebaseController>(true)) return found;
    return scene.CreateObject("FirebaseController")->AddComponent<FirebaseController>();
}

}  // namespace game

/*
 * Keeps one process-wide state of defaults, fetched values and activated values, each a map from
 * key to JSON text. A fetch parses the server's object into the fetched map, which changes no
 * answer until ActivateAsync moves it over the activated map and writes it to the store. Lookups
 * try activated values first, then defaults. The stored values are read lazily, by the first
 * activation or lookup.
 */
#include "platform/remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/web.h"

namespace ink::RemoteConfig {
namespace {

struct State {
    Settings settings;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> activated;
    bool activatedLoaded = false;
    // An empty map here is a fetched document without keys, which activation still applies;
    // nullopt means there is nothing to activate.
    std::optional<std::map<std::string, std::string>> fetched;  // fetched, not yet activated
    FetchStatus status = FetchStatus::NoFetchYet;
    std::string error;
    double lastSuccessAt = -1.0;  // real seconds
    Web::RequestId request = 0;
};

State& S() {
    static State s;
    return s;
}

void LoadActivated() {
    State& s = S();
    if (s.activatedLoaded) return;
    // Set before the read, so an absent or malformed stored text is tried, and warned about, once
    // rather than on every lookup.
    s.activatedLoaded = true;
    std::string text = Store::GetString(kStoreKey, "");
    if (text.empty()) return;
    std::optional<nlohmann::json> j = ParseJsonText(text);
    if (!j || !j->is_object()) {
        Log::Warning("Remote config: the stored values are not a JSON object; ignored");
        return;
    }
    for (auto& [k, v] : j->items())
        if (v.is_string()) s.activated[k] = v.get<std::string>();
}

// Parses the server's document into key → value text, or says why not.
std::optional<std::map<std::string, std::string>> ParseDocument(const WebGetResult& r, std::string* why) {
    auto j = Web::ParseJson(r, why);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        *why = "the document is not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    // dump() keeps each value as JSON text: true becomes the text true, and a string keeps its
    // quotes.
    for (auto& [k, v] : j->items()) values[k] = v.dump();
    return values;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadDocument(const std::string& body, std::string* why) {
    WebGetResult r;
    r.ok = true;
    r.status = 200;
    r.body = body;
    return ParseDocument(r, why);
}

void Configure(const Settings& settings) { S().settings = settings; }
const Settings& CurrentSettings() { return S().settings; }

void SetDefaults(const std::map<std::string, std::string>& defaults) { S().defaults = defaults; }

void FetchAsync(float cacheExpirationSeconds, std::function<void()> onDone) {
    State& s = S();
    // Status and error are set before the callback, so onDone can already read the outcome.
    auto finish = [onDone](FetchStatus status, std::string error) {
        State& s = S();
        s.status = status;
        s.error = std::move(error);
        if (onDone) onDone();
    };
    // With an expiry of 60 and a success at 100 s, a call at 130 s is answered here (30 < 60),
    // while one at 160 s fetches again.
    if (cacheExpirationSeconds > 0.0f && s.lastSuccessAt >= 0.0 &&
        Time::realtimeAsDouble() - s.lastSuccessAt < cacheExpirationSeconds) {
        // Fresh enough: answered from this run's last fetch, on the next frame.
        Engine::Get().Post([finish] { finish(FetchStatus::Success, ""); });
        return;
    }
    if (s.request && Web::IsPending(s.request)) {
        // One fetch at a time: this one reports the one under way as pending.
        s.status = FetchStatus::Pending;
        // Posted without waiting for the request, so this callback may still see Pending.
        if (onDone) Engine::Get().Post(onDone);
        return;
    }
    s.status = FetchStatus::Pending;
    std::string url = s.settings.url;
    if (url.empty()) {
        Engine::Get().Post([finish] { finish(FetchStatus::Failure, "no remote configuration address"); });
        return;
    }
    WebGetRequest req{url, s.settings.timeoutSeconds, kMaxDocumentBytes};
    s.request = Web::StartGet(req, [finish, url](const WebGetResult& r) {
        State& s = S();
        // Cleared before finish, so a fetch started from onDone is not taken for one under way.
        s.request = 0;
        std::string why;
        auto values = ParseDocument(r, &why);
        if (!values) {
            Log::Warning("Remote config: fetch of " + url + " failed: " + why);
            finish(FetchStatus::Failure, why);
            return;
        }
        s.fetched = std::move(*values);
        s.lastSuccessAt = Time::realtimeAsDouble();
        finish(FetchStatus::Success, "");
    });
}

FetchStatus LastFetchStatus() { return S().status; }
const std::string& LastFetchError() { return S().error; }

void ActivateAsync(std::function<void(bool)> onDone) {
    State& s = S();
    // Must come first: `changed` compares with the stored values, and a later load would write old
    // entries over the new ones.
    LoadActivated();
    bool changed = false;
    if (s.fetched) {
        changed = *s.fetched != s.activated;
        // Replaces the whole map, so a key the new document lacks falls back to its default.
        s.activated = std::move(*s.fetched);
        // A moved-from optional still holds a value; without the reset, the next activation would
        // apply that leftover map.
        s.fetched.reset();
        nlohmann::json j = nlohmann::json::object();
        for (auto& [k, v] : s.activated) j[k] = v;
        Store::SetString(kStoreKey, j.dump());
    }
    // Completes from the next frame's poll, like the fetch.
    Engine::Get().Post([onDone, changed] {
        if (onDone) onDone(changed);
    });
}

std::vector<std::string> Keys() {
    State& s = S();
    LoadActivated();
    // The map merges keys present in both sources and yields them sorted.
    std::map<std::string, bool> all;
    for (auto& [k, v] : s.defaults) all[k] = true;
    for (auto& [k, v] : s.activated) all[k] = true;
    std::vector<std::string> keys;
    for (auto& [k, v] : all) keys.push_back(k);
    return keys;
}

std::optional<std::string> GetValue(const std::string& key) {
    State& s = S();
    LoadActivated();
    if (auto it = s.activated.find(key); it != s.activated.end()) return it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return it->second;
    return std::nullopt;
}

void Reset() {
    State& s = S();
    if (s.request) Web::Cancel(s.request);
    Settings keep = s.settings;
    // Also clears activatedLoaded, which makes the next use read the store again; only the
    // settings survive.
    s = State{};
    s.settings = keep;
}

}  // namespace ink::RemoteConfig

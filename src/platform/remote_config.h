// The remote-configuration service: default values registered by the game,
// values fetched from a server over HTTP, and the values in force (the
// activated ones, else the defaults), all as JSON text under string keys.
//
// The server's document is one JSON object with a member per key whose value
// is that key's value as JSON: {"AdsConfig": {"time": 30}, "new_inter": true}.
// Any static file server can serve it. The document is untrusted: a failed
// request, a body over the cap, a body that is not a JSON object, or a
// timeout makes the fetch fail (one warning line naming the reason) and
// leaves the values in force as they were.
//
// Activated values are kept in the store (kStoreKey, a JSON object), so the
// next start answers with them before its own fetch ends.
//
// Main thread only; fetch and activation complete through callbacks run from
// the engine's frame.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ink::RemoteConfig {

inline constexpr const char* kStoreKey = "RemoteConfigValues";
inline constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };

struct Settings {
    std::string url;              // "" = no server: every fetch fails
    float timeoutSeconds = 5.0f;  // real seconds for the whole request
};
void Configure(const Settings& settings);
const Settings& CurrentSettings();

// Replaces the defaults.
void SetDefaults(const std::map<std::string, std::string>& defaults);
// Fetches the server's document. A cache expiry above zero answers from the
// last successful fetch of this run when it is younger than that (real
// seconds). `onDone` runs when the fetch has ended, on the main thread.
void FetchAsync(float cacheExpirationSeconds, std::function<void()> onDone);
FetchStatus LastFetchStatus();
// Why the last fetch failed ("" otherwise).
const std::string& LastFetchError();
// Puts the fetched values in force and stores them; `onDone(changed)` runs
// from the next frame. Without fetched values nothing changes.
void ActivateAsync(std::function<void(bool changed)> onDone);
// Every key with a value in force (defaults and activated), sorted.
std::vector<std::string> Keys();
// The value in force for a key as JSON text; nullopt when there is none.
std::optional<std::string> GetValue(const std::string& key);

// The server's document (a fetch's body) read as a fetch reads it: key →
// value as JSON text, or nullopt with *why set to one line.
std::optional<std::map<std::string, std::string>> ReadDocument(const std::string& body, std::string* why);

// Forgets defaults, fetched and activated values of this run (not the store)
// and reads the stored values again on next use. Tests.
void Reset();

}  // namespace ink::RemoteConfig

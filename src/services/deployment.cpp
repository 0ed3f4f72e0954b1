#include "services/deployment.h"

#include <cctype>
#include <cmath>
#include <cstdio>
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

// The ranges a deployment value may take. A value outside them is a mistake
// of the deployment (an advert that never closes, a countdown of an endless
// time, a request that gives up at once): it is refused with a warning and
// the game keeps its default.
constexpr float kMaxWaitSeconds = 30.0f;      // house advert load and close delay
constexpr float kMaxRewardedSeconds = 60.0f;  // the rewarded countdown
constexpr float kMinTimeoutSeconds = 0.1f;    // remote configuration request
constexpr float kMaxTimeoutSeconds = 60.0f;
constexpr std::size_t kMaxUrlLength = 2048;
constexpr std::size_t kMaxAdUnitLength = 256;

// Reads members of one object of the settings, warning once for each value
// it refuses (naming the file and the JSON pointer).
class SettingsReader {
  public:
    SettingsReader(const ink::Json& object, std::string pointer) : object_(object), pointer_(std::move(pointer)) {}

    void Seconds(const char* key, float lo, float hi, float& out) const {
        const ink::Json* v = Find(key);
        if (!v) return;
        char want[96];
        std::snprintf(want, sizeof want, "a number of seconds from %g to %g", lo, hi);
        if (!v->is_number()) return Refuse(key, *v, want, Shown(out));
        const double d = v->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) return Refuse(key, *v, want, Shown(out));
        out = static_cast<float>(d);
    }

    template <class Check>
    void Text(const char* key, const char* want, Check ok, std::string& out) const {
        const ink::Json* v = Find(key);
        if (!v) return;
        if (!v->is_string() || !ok(v->get_ref<const std::string&>()))
            return Refuse(key, *v, want, ink::Json(out).dump());
        out = v->get<std::string>();
    }

    // A member that groups settings; a value that is no object is refused.
    const ink::Json* Object(const char* key) const {
        const ink::Json* v = Find(key);
        if (!v || v->is_object()) return v;
        Refuse(key, *v, "an object of settings", "every default of the group");
        return nullptr;
    }

  private:
    const ink::Json* Find(const char* key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    static std::string Shown(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    void Refuse(const char* key, const ink::Json& value, const char* want, const std::string& kept) const {
        std::string shown = value.dump();
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        ink::Log::Warning(std::string("Deployment settings '") + Deployment::kAsset + ".json' at " + pointer_ + "/" +
                          key + ": " + shown + " is refused (expected " + want + "); keeping " + kept);
    }

    const ink::Json& object_;
    std::string pointer_;
};

bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool IsWebAddress(const std::string& s) {
    if (s.empty()) return true;  // no server
    const bool scheme = s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
    return scheme && s.size() <= kMaxUrlLength && Printable(s);
}

bool IsAdUnit(const std::string& s) { return !s.empty() && s.size() <= kMaxAdUnitLength && Printable(s); }

bool IsHashedDeviceId(const std::string& s) {
    if (s.size() != 32) return false;
    for (unsigned char c : s)
        if (!std::isxdigit(c)) return false;
    return true;
}

Deployment Read() {
    Deployment d;
    const ink::Json* j = ink::Assets::Load(Deployment::kAsset);
    if (!j || !j->is_object()) {
        ink::Log::Warning(std::string("Deployment settings \"") + Deployment::kAsset + "\" are missing");
        return d;
    }
    const SettingsReader top(*j, "");
    top.Text("remoteConfigUrl", "\"\" or an http:// or https:// address without spaces", IsWebAddress,
             d.remoteConfigUrl);
    top.Seconds("remoteConfigTimeoutSeconds", kMinTimeoutSeconds, kMaxTimeoutSeconds, d.remoteConfigTimeoutSeconds);
    top.Text("consentTestDeviceHashedId", "32 hexadecimal digits", IsHashedDeviceId, d.consentTestDeviceHashedId);
    if (const ink::Json* units_ = top.Object("adUnits")) {
        const SettingsReader units(*units_, "/adUnits");
        const char* want = "an ad unit identifier without spaces, of 1 to 256 characters";
        units.Text("appOpen", want, IsAdUnit, d.appOpenId);
        units.Text("banner", want, IsAdUnit, d.bannerId);
        units.Text("interstitial", want, IsAdUnit, d.interstitialId);
        units.Text("rewarded", want, IsAdUnit, d.rewardedId);
    }
    if (const ink::Json* house_ = top.Object("houseAds")) {
        const SettingsReader house(*house_, "/houseAds");
        house.Seconds("loadSeconds", 0.0f, kMaxWaitSeconds, d.houseLoadSeconds);
        house.Seconds("closeDelaySeconds", 0.0f, kMaxWaitSeconds, d.houseCloseDelaySeconds);
        house.Seconds("rewardedSeconds", 0.0f, kMaxRewardedSeconds, d.houseRewardedSeconds);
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

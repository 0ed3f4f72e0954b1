// TolvaCoreManager: the persistent core manager. It holds the device and
// location record that enriches analytics events, hides a few of its scene
// objects at start and keeps the current language entry for the screens that
// show it. One instance lives for the whole run (later copies remove
// themselves).
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/singleton.h"
#include "platform/event.h"
#include "platform/localization.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/ui/text.h"

namespace game {

// The device and location record. Nothing in the game fills it after start;
// a scene may give it other start values.
struct KiroIpComponent {
    std::string country = "None";
    std::string countryCode;
    std::string city;
    std::string lat;
    std::string lon;
    std::string deviceUniqueIdentifier;
    std::string deviceModel;
};

// The configuration file's record (JSON keys are the field names; absent
// keys keep these values).
struct TolvaConfigData {
    bool IsDebug = false;  // the log's console output on or off
    int TargetFrameRate = 60;
    bool IsShowTextVersion = false;  // the version label shown or hidden
    bool IsNeverSleep = true;        // the screen never dims
    std::string idOrNameApp;
    std::string urlAssetBundle;
    int versionAssetBundle = 1;
    std::string urlConfigAds;
    int versionAds = 1;
    std::string urlConfigWebView;
    int versionWebView = 1;
    std::string urlSocial;
    int versionSocial = 1;
    std::string urlConfigSms;
};
// Members of the wrong type throw (the reader keeps the record it had).
void from_json(const nlohmann::json& j, TolvaConfigData& c);

using ink::LanguageEntry;

class TolvaCoreManager : public SingletonMonoDontDestroy<TolvaCoreManager> {
  public:
    const char* TypeName() const override { return "TolvaCoreManager"; }

    KiroIpComponent ipComponent;
    bool _isRunInBackground = true;
    ink::Ref<ink::Text> versionText;
    ink::Ref<ink::GameObject> toastPopup;
    ink::Ref<ink::Text> toastText;
    ink::Ref<ink::GameObject> rateUsPanel;
    ink::Ref<ink::GameObject> AdsBannerShape;

    // The configuration download (started by nothing in the game; a
    // deployment may start it): the file at `urlConfig`, or the build's
    // `textConfigDefault` asset when it cannot be had.
    bool IsGetConfigOnline = true;
    std::string urlConfig;
    std::string textConfigDefault;  // asset path of the fallback configuration ("" = none)
    TolvaConfigData configData;
    // Raised when the download ends: the record and whether it came from the file.
    static inline std::function<void(const TolvaConfigData&, bool)> OnDownloadTolvaConfigCompleted =
        [](const TolvaConfigData&, bool) {};
    ink::Routine AsyncDownloadTolvaConfig();
    // Puts the record in force: log output, version label, frame rate, screen sleep.
    void ApplyConfig();

    // The geolocation request (started by nothing in the game): the service
    // at `ipServiceUrl` + "/json"; a good answer becomes `ipComponent`.
    std::string ipServiceUrl;
    ink::Routine RequestIpInfo();

    // The language entry now in use, or null: the entry of the scene's
    // LanguageSource named like the library's current language, looked up
    // on every language change (and once when the manager starts, so the
    // language chosen at start-up counts too). Null when the scene has no
    // LanguageSource or none of its entries carries the name.
    static const LanguageEntry* CurrentLanguage() { return currentLanguage_ ? &*currentLanguage_ : nullptr; }
    // Algorithms of the language change: takes the entry as said above.
    static void UpdateCurrentLanguage();

    // Whether the application keeps running while in the background (set
    // from `_isRunInBackground` at the first frame).
    static bool RunInBackground() { return runInBackground_; }

    void Initialization() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static inline std::optional<LanguageEntry> currentLanguage_;
    ink::Event<>::Token languageToken_ = 0;
    static inline bool runInBackground_ = true;
};

}  // namespace game

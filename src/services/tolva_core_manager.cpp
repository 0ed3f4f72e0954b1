/*
 * Runs the core manager: it prepares scene objects at the first frame, follows language changes
 * and offers two routines that fetch a configuration and a location record. The language entry and
 * the background flag are static, so they can be read without an instance; the two records belong
 * to the instance. Initialization subscribes to language changes, Start looks the entry up once
 * more and OnDestroy undoes both. Each routine parks its answer in a shared holder, waits for it
 * and replaces its record only once the whole answer has been read.
 */
#include "services/tolva_core_manager.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/application.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/web.h"
#include "services/kiro_mobile_utils.h"

namespace game {

namespace {

// The record may be given in the scene as an object of its string fields.
std::string ReadIpComponent(TolvaCoreManager& m, const ink::Json& j, ink::LoadContext&) {
    // The returned text is the error, "" meaning success. Fields are read into a local record
    // first, so one wrong member leaves the manager's record untouched. Absent keys keep the start
    // values, such as "None" for the country.
    if (!j.is_object()) return "expected an object of strings";
    KiroIpComponent rec;
    auto take = [&](const char* key, std::string& out) -> std::string {
        if (!j.contains(key)) return "";
        if (!j[key].is_string()) return std::string("\"") + key + "\" must be a string";
        out = j[key].get<std::string>();
        return "";
    };
    const std::pair<const char*, std::string*> fields[] = {{"country", &rec.country},
                                                           {"countryCode", &rec.countryCode},
                                                           {"city", &rec.city},
                                                           {"lat", &rec.lat},
                                                           {"lon", &rec.lon},
                                                           {"deviceUniqueIdentifier", &rec.deviceUniqueIdentifier},
                                                           {"deviceModel", &rec.deviceModel}};
    for (const auto& [key, field] : fields) {
        std::string e = take(key, *field);
        if (!e.empty()) return e;
    }
    m.ipComponent = rec;
    return "";
}

}  // namespace

// The JSON library finds this function by its argument types when get<TolvaConfigData>() is
// called. Fields are filled one by one, so a throw part way leaves c half read; callers must not
// pass the record in force.
void from_json(const nlohmann::json& j, TolvaConfigData& c) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "the configuration is not an object", &j);
    auto take = [&](const char* key, auto& field) {
        // Only an absent key is skipped. A key present with null counts as a wrong type and
        // throws.
        if (auto it = j.find(key); it != j.end()) field = it->get<std::decay_t<decltype(field)>>();
    };
    take("IsDebug", c.IsDebug);
    take("TargetFrameRate", c.TargetFrameRate);
    take("IsShowTextVersion", c.IsShowTextVersion);
    take("IsNeverSleep", c.IsNeverSleep);
    take("idOrNameApp", c.idOrNameApp);
    take("urlAssetBundle", c.urlAssetBundle);
    take("versionAssetBundle", c.versionAssetBundle);
    take("urlConfigAds", c.urlConfigAds);
    take("versionAds", c.versionAds);
    take("urlConfigWebView", c.urlConfigWebView);
    take("versionWebView", c.versionWebView);
    take("urlSocial", c.urlSocial);
    take("versionSocial", c.versionSocial);
    take("urlConfigSms", c.urlConfigSms);
}

INK_COMPONENT(TolvaCoreManager, "TolvaCoreManager") {
    r.Custom("ipComponent", ReadIpComponent);
    r.Field("_isRunInBackground", &TolvaCoreManager::_isRunInBackground);
    r.Field("versionText", &TolvaCoreManager::versionText);
    r.Field("toastPopup", &TolvaCoreManager::toastPopup);
    r.Field("toastText", &TolvaCoreManager::toastText);
    r.Field("rateUsPanel", &TolvaCoreManager::rateUsPanel);
    r.Field("AdsBannerShape", &TolvaCoreManager::AdsBannerShape);
    r.Field("IsGetConfigOnline", &TolvaCoreManager::IsGetConfigOnline);
    r.Field("urlConfig", &TolvaCoreManager::urlConfig);
    r.Field("textConfigDefault", &TolvaCoreManager::textConfigDefault);
    r.Field("ipServiceUrl", &TolvaCoreManager::ipServiceUrl);
}

void TolvaCoreManager::Start() {
    // A copy that removed itself in Awake still gets no first frame of its own.
    if (Instance() != this) return;
    if (toastPopup) toastPopup->SetActive(false);
    if (rateUsPanel) rateUsPanel->SetActive(false);
    runInBackground_ = _isRunInBackground;
    ink::Application::SetRunInBackground(_isRunInBackground);
    if (versionText) versionText->text = KiroMobileUtils::AppVersion();
    if (AdsBannerShape) AdsBannerShape->SetActive(false);
    // Must come before LocalizeAll, because the captions refreshed there need the entry stored
    // here.
    UpdateCurrentLanguage();
    // Captions shown before this first frame took their text without the
    // language's font (there was no entry yet): hand them their phrase again.
    ink::Localization::LocalizeAll();
}

void TolvaCoreManager::Initialization() {
    // Subscribed as the manager registers, before any settings panel of the
    // scene is enabled (even one shown from the start), so the panel's own
    // listener finds the new entry already in place.
    languageToken_ = ink::Localization::OnLocalizeEvent().Subscribe(&TolvaCoreManager::UpdateCurrentLanguage);
}

void TolvaCoreManager::OnDestroy() {
    // The token also tells whether this instance subscribed. One that never did holds 0 and so
    // leaves the shared entry alone, which may belong to the living manager.
    if (languageToken_) ink::Localization::OnLocalizeEvent().Unsubscribe(languageToken_);
    if (languageToken_) currentLanguage_.reset();
    languageToken_ = 0;
}

void TolvaCoreManager::UpdateCurrentLanguage() {
    // Cleared first so that both ways of finding nothing end in null. The entry is stored as a
    // copy and does not depend on the LanguageSource staying alive, but a pointer got from
    // CurrentLanguage() must not be kept across a language change.
    currentLanguage_.reset();
    ink::LanguageSource* source = ink::Engine::Get().scene().FindObjectOfType<ink::LanguageSource>(true);
    if (!source) return;
    const std::string& name = ink::Localization::CurrentLanguage();
    for (const LanguageEntry& e : source->languages())
        if (e.name == name) {
            currentLanguage_ = e;
            return;
        }
}

ink::Routine TolvaCoreManager::AsyncDownloadTolvaConfig() {
    co_await ink::WaitSeconds{0.3f};
    if (!IsGetConfigOnline) {
        ink::Log::Info("Tolva TolvaCoreManager AsyncDownloadTolvaConfig realtimeSinceStartup:" +
                       std::to_string(ink::Time::realtimeSinceStartup()));
        OnDownloadTolvaConfigCompleted(configData, false);
        ApplyConfig();
        co_return;
    }
    // The optional tells "not arrived yet" from "arrived empty", which the wait below relies on.
    // Shared ownership keeps the holder alive for the callback even if this routine is dropped
    // before the answer comes.
    auto text = std::make_shared<std::optional<std::string>>();
    KiroMobileUtils::AsyncGetDataFromUrl(urlConfig, textConfigDefault, [text](const std::string& t) { *text = t; });
    // The wait is built before it is awaited: a temporary in the awaited
    // expression would hold the only copy of the text holder.
    ink::WaitUntil arrived{[text] { return text->has_value(); }};
    co_await std::move(arrived);
    // Empty here means that neither the address nor the default asset gave a text; the present
    // record is then reported and applied again.
    if ((*text)->empty()) {
        OnDownloadTolvaConfigCompleted(configData, false);
    } else {
        const std::optional<nlohmann::json> j = ink::ParseJsonText(**text);
        TolvaConfigData read = configData;
        bool parsed = false;
        if (j) {
            try {
                // get builds a new record, so keys absent from the text take the struct's start
                // values, not those configData held. If it throws, nothing has been assigned.
                read = j->get<TolvaConfigData>();
                parsed = true;
            } catch (const nlohmann::json::exception&) {
            }
        }
        if (parsed) {
            configData = read;
        } else {
            // Untrusted text: the record stays as it was.
            ink::Log::Warning("TolvaCoreManager: the configuration is not a valid record; the current one is kept");
        }
        // The flag is true for any valid record, including one read from the default asset, as the
        // two sources look alike here. The handler runs before ApplyConfig and must not be an
        // empty function, since calling one throws.
        OnDownloadTolvaConfigCompleted(configData, parsed);
    }
    ApplyConfig();
}

void TolvaCoreManager::ApplyConfig() {
    ink::Log::SetEcho(configData.IsDebug);
    if (versionText) versionText->gameObject()->SetActive(configData.IsShowTextVersion);
    ink::Time::SetTargetFrameRate(configData.TargetFrameRate);
    // Only switches the setting on; a record with false leaves it as it was.
    if (configData.IsNeverSleep) ink::Application::SetNeverSleep(true);
}

ink::Routine TolvaCoreManager::RequestIpInfo() {
    if (ipServiceUrl.empty()) co_return;
    auto result = std::make_shared<std::optional<ink::WebGetResult>>();
    // The service answers quickly or not at all: a bounded wait, not an endless one.
    ink::Web::StartGet({ipServiceUrl + "/json", KiroMobileUtils::kWebTimeoutSeconds, 64 * 1024},
                       [result](const ink::WebGetResult& r) { *result = r; });
    ink::WaitUntil answered{[result] { return result->has_value(); }};  // built first, as above
    co_await std::move(answered);
    std::string why;
    auto j = ink::Web::ParseJson(**result, &why);
    // A well-formed answer such as an array parses without an error, so the warning needs a reason
    // of its own.
    if (j && !j->is_object()) why = "the answer is not a JSON object";
    if (!j || !j->is_object()) {
        ink::Log::Warning("TolvaCoreManager: geolocation failed: " + why);
        co_return;
    }
    // Text members as they are; numbers (latitude, longitude) as their text.
    auto text = [&](const char* key) -> std::string {
        auto it = j->find(key);
        if (it == j->end()) return "";
        if (it->is_string()) return it->get<std::string>();
        // dump writes the number as JSON text, so 48.85 becomes "48.85".
        if (it->is_number()) return it->dump();
        return "";
    };
    KiroIpComponent rec;  // members the answer lacks keep their start values
    const std::pair<const char*, std::string*> fields[] = {{"country", &rec.country},
                                                           {"countryCode", &rec.countryCode},
                                                           {"city", &rec.city},
                                                           {"lat", &rec.lat},
                                                           {"lon", &rec.lon}};
    // The contains test separates a missing member from an unusable one: without "country" the
    // record keeps "None", while a null country becomes "".
    for (auto [key, field] : fields)
        if (j->contains(key)) *field = text(key);
    // These two come from the device, not the answer. They must be set again because the new
    // record replaces the old one whole.
    rec.deviceUniqueIdentifier = ink::System::DeviceUniqueIdentifier();
    rec.deviceModel = ink::System::DeviceModel();
    ipComponent = rec;
}

}  // namespace game

#include "services/tolva_core_manager.h"

#include <utility>

#include "platform/assets.h"
#include "services/kiro_mobile_utils.h"

namespace game {

namespace {

// The record may be given in the scene as an object of its string fields.
std::string ReadIpComponent(TolvaCoreManager& m, const ink::Json& j, ink::LoadContext&) {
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

INK_COMPONENT(TolvaCoreManager, "TolvaCoreManager") {
    r.Custom("ipComponent", ReadIpComponent);
    r.Field("_isRunInBackground", &TolvaCoreManager::_isRunInBackground);
    r.Field("versionText", &TolvaCoreManager::versionText);
    r.Field("toastPopup", &TolvaCoreManager::toastPopup);
    r.Field("toastText", &TolvaCoreManager::toastText);
    r.Field("rateUsPanel", &TolvaCoreManager::rateUsPanel);
    r.Field("AdsBannerShape", &TolvaCoreManager::AdsBannerShape);
}

void TolvaCoreManager::Start() {
    // A copy that removed itself in Awake still gets no first frame of its own.
    if (Instance() != this) return;
    if (toastPopup) toastPopup->SetActive(false);
    if (rateUsPanel) rateUsPanel->SetActive(false);
    runInBackground_ = _isRunInBackground;
    if (versionText) versionText->text = KiroMobileUtils::AppVersion();
    if (AdsBannerShape) AdsBannerShape->SetActive(false);
}

}  // namespace game

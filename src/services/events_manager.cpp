/*
 * Checks and completes one analytics event, then hands it to the attribution manager. The
 * text-parameter form wraps its pair in an EventParams and goes through the main form, so both
 * follow the same path: offline check, log line, duplicate-key check, optional device fields,
 * hand-over. A problem on the way ends in an error line and the event is dropped whole; nothing is
 * queued for later.
 */
#include "services/events_manager.h"

#include "platform/assets.h"
#include "platform/log.h"
#include "services/analytics_managers.h"
#include "services/firebase_manager.h"
#include "services/kiro_mobile_utils.h"
#include "services/tolva_core_manager.h"

namespace game {

INK_COMPONENT(EventsManager, "EventsManager") {}

namespace {

// Adds the device and location fields; "" or the reason the event cannot go out.
std::string Enrich(EventParams& params) {
    TolvaCoreManager* core = TolvaCoreManager::Instance();
    if (!core) return "the core manager (TolvaCoreManager) does not exist";
    const KiroIpComponent& ip = core->ipComponent;
    const std::pair<const char*, std::string> fields[] = {{"country", ip.country},
                                                          {"city", ip.city},
                                                          {"deviceModel", ip.deviceModel},
                                                          {"countryCode", ip.countryCode},
                                                          {"os", KiroMobileUtils::PlatformName()},
                                                          {"version", KiroMobileUtils::AppVersion()}};
    // Stops at the first refusal, so an event that already carries its own "country" or "os" is
    // not sent when the extra fields are requested. Fields added before that stay in params, which
    // the caller then discards.
    for (const auto& [key, value] : fields) {
        std::string err;
        if (!params.Add(key, value, &err)) return err;
    }
    return "";
}

}  // namespace

void EventsManager::LogEvent(const std::string& nameEvent, std::optional<EventParams> events, bool isAddInfoCountry,
                             std::optional<float> /*valueToSum*/) {
    // Comes before the log line, so an event dropped while offline leaves no trace in the log.
    if (!KiroMobileUtils::IsNetworkReachable()) return;
    ink::Log::Info("Tolva EventsManager LogEvent nameEvent:" + nameEvent +
                   ", isAddInfoCountry:" + (isAddInfoCountry ? "True" : "False"));
    EventParams params = events ? std::move(*events) : EventParams{};
    // A key listed twice in a braced list does not fail there; the refusal waits in buildError and
    // stops the event here, before the device fields could be added.
    std::string problem = params.buildError();
    if (problem.empty() && isAddInfoCountry) problem = Enrich(params);
    if (!problem.empty()) {
        ink::Log::Error("Tolva EventsManager LogEvent ex:" + problem);
        return;
    }
    // No back-end is connected: obtaining them makes them exist, and the
    // attribution manager's simple event receives the event and sends nothing.
    FirebaseManager::Instance();
    AppsFlyerManager* appsFlyer = AppsFlyerManager::Instance();
    AnalyticManager::Instance();
    MixpanelManager::Instance();
    AdjustManager::Instance();
    appsFlyer->LogEvent(nameEvent, params);
}

void EventsManager::LogEvent(const std::string& nameEvent, const std::string& paramName, const std::string& paramValue,
                             bool isAddInfoCountry, std::optional<float> valueToSum) {
    EventParams params;
    // The result can be ignored: the list is still empty, so the key cannot be a duplicate.
    params.Add(paramName, paramValue);
    LogEvent(nameEvent, std::move(params), isAddInfoCountry, valueToSum);
}

}  // namespace game

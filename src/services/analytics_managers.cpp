/*
 * Counts the events handed over and copies the latest name and parameters over the previous ones,
 * so only the last event can be inspected.
 */
#include "services/analytics_managers.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(AppsFlyerManager, "AppsFlyerManager") {}
INK_COMPONENT(AnalyticManager, "AnalyticManager") {}
INK_COMPONENT(MixpanelManager, "MixpanelManager") {}
INK_COMPONENT(AdjustManager, "AdjustManager") {}

void AppsFlyerManager::LogEvent(const std::string& nameEvent, const EventParams& params) {
    ++receivedCount;
    lastEventName = nameEvent;
    lastEventParams = params;
}

}  // namespace game

// The analytics back-ends behind the events facade. None is connected to a
// service in this game: each is a single on-demand instance that receives
// what the facade hands over and sends nothing.
#pragma once

#include <string>

#include "core/singleton.h"
#include "services/event_params.h"

namespace game {

// The attribution service. Its simple-event operation is where the facade
// hands every event over; the last one is kept so the hand-over can be seen.
class AppsFlyerManager : public SingletonMono<AppsFlyerManager> {
  public:
    static constexpr const char* kClassName = "AppsFlyerManager";
    const char* TypeName() const override { return kClassName; }

    // Sends nothing: no attribution service is connected.
    void LogEvent(const std::string& nameEvent, const EventParams& params);

    int receivedCount = 0;
    std::string lastEventName;
    EventParams lastEventParams;
};

class AnalyticManager : public SingletonMono<AnalyticManager> {
  public:
    static constexpr const char* kClassName = "AnalyticManager";
    const char* TypeName() const override { return kClassName; }
};

class MixpanelManager : public SingletonMono<MixpanelManager> {
  public:
    static constexpr const char* kClassName = "MixpanelManager";
    const char* TypeName() const override { return kClassName; }

    // All three forms do nothing.
    void LogEvent(const std::string&) {}
    void LogEvent(const std::string&, const EventParams&) {}
    void LogEvent(const std::string&, const std::string&, const std::string&) {}
};

class AdjustManager : public SingletonMono<AdjustManager> {
  public:
    static constexpr const char* kClassName = "AdjustManager";
    const char* TypeName() const override { return kClassName; }
};

}  // namespace game

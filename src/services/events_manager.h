// EventsManager: the one facade through which the game reports analytics
// events ("level_start", "level_completed", "level_failed"). It drops events
// while the device is offline, adds the device and location fields on
// request, writes a log line and hands the event to the analytics back-ends.
// It never reports a failure to the caller: problems become a log line.
#pragma once

#include <optional>
#include <string>

#include "core/singleton.h"
#include "services/event_params.h"

namespace game {

class EventsManager : public SingletonMono<EventsManager> {
  public:
    static constexpr const char* kClassName = "EventsManager";
    const char* TypeName() const override { return kClassName; }

    // With `isAddInfoCountry` the six fields "country", "city",
    // "deviceModel", "countryCode", "os" and "version" are added after the
    // event's own parameters. `valueToSum` is for back-ends that sum values;
    // none of ours does.
    void LogEvent(const std::string& nameEvent, std::optional<EventParams> events, bool isAddInfoCountry,
                  std::optional<float> valueToSum = std::nullopt);
    // One text parameter.
    void LogEvent(const std::string& nameEvent, const std::string& paramName, const std::string& paramValue,
                  bool isAddInfoCountry, std::optional<float> valueToSum = std::nullopt);
};

}  // namespace game

// The world clock: where a daily reward takes the date from, so that moving
// the device's clock does not hand out rewards early.
//
//  - WorldClock: the world-clock service's JSON answer (only currentDateTime
//    is used).
//  - WorldClockSource: the time fetch shared by DailyRewardsManager and
//    DailyRewardsCore: GET worldClockUrl (polled once per frame), parse
//    currentDateTime with worldClockFMT honouring its offset, up to
//    maxRetries immediate retries, then the error state; once it has a time,
//    `now` runs on with the real (unscaled) frame time. With useWorldClockApi
//    off it takes the device's clock at once.
//
// Designers: DailyRewardsManager (daily_rewards_manager.h) is the component
// to place; listen to its onInitialize to learn when `now` can be trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/assets.h"
#include "platform/local_clock.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace game {

struct WorldClock {
    std::string currentDateTime;
    std::string utcOffset;
    std::string dayOfTheWeek;
    std::string timeZoneName;
    std::int64_t currentFileTime = 0;
    std::string ordinalDate;
    std::string serviceResponse;

    // The answer of the service; nullopt (and `why`) when it is not a JSON
    // object with a string currentDateTime.
    static std::optional<WorldClock> FromJson(const std::string& body, std::string* why);
};

// Reads a date and time written in `format` (tokens yyyy, MM, dd, HH, mm, ss,
// zzz as +hh:mm or -hh:mm, 'quoted' literals, other characters literal), as
// an instant. Exact: anything more, less or out of range gives nullopt.
std::optional<ink::UtcTime> ParseExactDateTime(const std::string& text, const std::string& format);

// "{0:D4}/{1:D2}/{2:D2} {3:D2}:{4:D2}:{5:D2}": "2026/12/25 08:00:00".
std::string FormatWorldClockTime(ink::LocalTime t);

class WorldClockSource : public ink::Component {
  public:
    // Registers the fields a scene may set, for each component built on it.
    template <class T>
    static void RegisterFields(ink::TypeBuilder<T>& r) {
        r.Field("worldClockUrl", &WorldClockSource::worldClockUrl);
        r.Field("worldClockFMT", &WorldClockSource::worldClockFMT);
        r.Field("useWorldClockApi", &WorldClockSource::useWorldClockApi);
        r.Field("maxRetries", &WorldClockSource::maxRetries);
    }

  public:
    static constexpr const char* kDefaultUrl = "http://worldclockapi.com/api/json/est/now";
    static constexpr float kRequestTimeoutSeconds = 10.0f;  // real time, per request

    std::string worldClockUrl = kDefaultUrl;
    std::string worldClockFMT = "yyyy-MM-dd'T'HH:mmzzz";
    bool useWorldClockApi = true;
    WorldClock worldClock;
    std::string errorMessage;
    bool isErrorConnect = false;
    ink::LocalTime now{};
    int maxRetries = 3;
    int connectrionRetries = 0;
    bool isInitialized = false;

    // The start-up: the fetch, then onInitialize(error, message).
    ink::Routine IEInitializationDailyReward();
    // The fetch (with its retries).
    ink::Routine IEInitializeDate();

    void Update() override;

  protected:
    // Raises the component's own onInitialize.
    virtual void RaiseInitialize(bool error, const std::string& message) = 0;
    // The manager marks its failure lines red; the core writes error lines.
    virtual bool ColouredMessages() const = 0;

  private:
    double carryMs_ = 0.0;  // real time not yet added to `now`, under 1 ms
};

}  // namespace game

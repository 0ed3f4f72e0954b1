// LocalClock: the device's wall clock in local time, for the services that
// plan by the calendar (reminder notifications, daily rewards).
//
// A LocalTime is a wall-clock reading without a zone: adding 11 hours to
// 08:00 gives 19:00 whatever daylight-saving change lies between, which is
// what a reminder "at 19:00" means. Conversions from an instant (a UTC
// time) go through the device's time zone.
//
// Tests fix the reading with SetForTests; everything else reads the device.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ink {

using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

struct LocalFields {
    int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    int weekday = 4;  // 0 = Sunday ... 6 = Saturday
};

namespace LocalClock {

// The current local time (the test reading when one is set).
LocalTime Now();
// The local time of an instant, in the device's time zone.
LocalTime FromUtc(UtcTime utc);
// Fixes Now() to `fixed`; nullopt goes back to the device's clock.
void SetForTests(std::optional<LocalTime> fixed);

LocalFields Split(LocalTime t);
// The reading for the given fields (no range checks beyond the calendar's:
// day 32 of a month rolls into the next).
LocalTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Midnight of the day of `t`.
LocalTime Midnight(LocalTime t);
bool IsWeekend(LocalTime t);  // Saturday or Sunday

// "2026-12-25 08:00:00".
std::string Format(LocalTime t);
// Reads what Format writes, also with a "T" between date and time, or a date
// alone ("2026-12-25"); nullopt for anything else or an impossible date.
std::optional<LocalTime> Parse(const std::string& text);

}  // namespace LocalClock
}  // namespace ink

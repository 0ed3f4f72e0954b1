/*
 * Converts between instants, zone-free local readings, calendar fields and text. Now returns the
 * reading fixed by SetForTests or else passes the system clock through FromUtc, the one step that
 * uses the device's time zone. The rest is plain calendar arithmetic; Format and Parse work in
 * whole seconds.
 */
#include "platform/local_clock.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace ink {
namespace {

using namespace std::chrono;

std::mutex g_mutex;
std::optional<LocalTime> g_fixed;

}  // namespace

namespace LocalClock {

LocalTime FromUtc(UtcTime utc) {
    // Floor rather than truncation keeps ms in 0..999 before 1970 too: -1 ms splits into second -1
    // and 999 ms.
    const auto secs = floor<seconds>(utc);
    const auto ms = utc - secs;
    std::time_t tt = system_clock::to_time_t(system_clock::time_point(secs));
    std::tm tm{};
    localtime_r(&tt, &tm);
    const local_days day =
        local_days(year_month_day(year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                                  std::chrono::day(static_cast<unsigned>(tm.tm_mday))));
    return LocalTime(day) + hours(tm.tm_hour) + minutes(tm.tm_min) + seconds(tm.tm_sec) + ms;
}

LocalTime Now() {
    {
        // Guards g_fixed against a concurrent SetForTests; released before the system clock is
        // read.
        std::lock_guard lock(g_mutex);
        if (g_fixed) return *g_fixed;
    }
    return FromUtc(time_point_cast<milliseconds>(system_clock::now()));
}

void SetForTests(std::optional<LocalTime> fixed) {
    std::lock_guard lock(g_mutex);
    g_fixed = fixed;
}

LocalFields Split(LocalTime t) {
    const local_days day = floor<days>(t);
    const year_month_day ymd(day);
    const hh_mm_ss<milliseconds> hms(t - day);
    LocalFields f;
    f.year = static_cast<int>(ymd.year());
    f.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    f.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    f.hour = static_cast<int>(hms.hours().count());
    f.minute = static_cast<int>(hms.minutes().count());
    f.second = static_cast<int>(hms.seconds().count());
    f.millisecond = static_cast<int>(hms.subseconds().count());
    f.weekday = static_cast<int>(weekday(day).c_encoding());
    return f;
}

LocalTime Make(int y, int mo, int d, int h, int mi, int s) {
    const local_days first = local_days(year(y) / month(static_cast<unsigned>(mo)) / 1);
    // Days are added to the first of the month, so Make(2026, 1, 32) is 1 February 2026. The month
    // itself must be 1 to 12.
    return LocalTime(first) + days(d - 1) + hours(h) + minutes(mi) + seconds(s);
}

LocalTime Midnight(LocalTime t) { return LocalTime(floor<days>(t)); }

bool IsWeekend(LocalTime t) {
    const int wd = Split(t).weekday;
    return wd == 0 || wd == 6;
}

std::string Format(LocalTime t) {
    const LocalFields f = Split(t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
    return buf;
}

std::optional<LocalTime> Parse(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    char sep = 0;
    const char* c = text.c_str();
    // %n stores the characters read, which must be 10, so "2026-1-05" with its nine is refused.
    if (std::sscanf(c, "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) return std::nullopt;
    if (text.size() > 10) {
        int more = 0;
        // A separator and hh:mm:ss take 9 characters, so a text with a time is exactly 19 long.
        if (std::sscanf(c + 10, "%c%2d:%2d:%2d%n", &sep, &h, &mi, &s, &more) != 4 || (sep != ' ' && sep != 'T') ||
            10 + more != static_cast<int>(text.size()) || more != 9)
            return std::nullopt;
    }
    // The scan checks only the shape; ok() refuses dates such as 2026-02-30.
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
    return LocalTime(local_days(ymd)) + hours(h) + minutes(mi) + seconds(s);
}

}  // namespace LocalClock
}  // namespace ink

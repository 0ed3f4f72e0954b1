/*
 * IEInitializationDailyReward clears the error state, waits for IEInitializeDate and reports the
 * outcome through RaiseInitialize. The fetch either takes the device clock or passes the web
 * answer through WorldClock::FromJson and ParseExactDateTime to set now. Request failures and
 * unreadable answers share one retry path, and isErrorConnect is set only when the retries are
 * used up. Once isInitialized is true, Update moves now forward each frame.
 */
#include "meta/world_clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/web.h"

namespace game {

using namespace std::chrono;

std::optional<WorldClock> WorldClock::FromJson(const std::string& body, std::string* why) {
    const std::optional<nlohmann::json> parsed = ink::ParseJsonText(body);
    // Lets each check leave in one step; why is written only on failure and may be null.
    auto fail = [&](const char* m) -> std::optional<WorldClock> {
        if (why) *why = m;
        return std::nullopt;
    };
    if (!parsed || !parsed->is_object()) return fail("the answer is not a JSON object");
    const nlohmann::json& j = *parsed;
    if (!j.contains("currentDateTime") || !j["currentDateTime"].is_string()) return fail("no currentDateTime");
    WorldClock c;
    // A key that is absent or not a string leaves its member empty instead of failing, since only
    // currentDateTime is required.
    auto text = [&](const char* key, std::string& out) {
        if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
    };
    text("currentDateTime", c.currentDateTime);
    text("utcOffset", c.utcOffset);
    text("dayOfTheWeek", c.dayOfTheWeek);
    text("timeZoneName", c.timeZoneName);
    text("ordinalDate", c.ordinalDate);
    text("serviceResponse", c.serviceResponse);
    if (j.contains("currentFileTime") && j["currentFileTime"].is_number_integer())
        c.currentFileTime = j["currentFileTime"].get<std::int64_t>();
    return c;
}

// Walks format and text side by side, with f and at as the two positions, and stops at the first
// mismatch. Parts the format leaves out keep their defaults, the first of January at midnight with
// no offset, but the year has none: y stays -1 and the result is nullopt.
std::optional<ink::UtcTime> ParseExactDateTime(const std::string& text, const std::string& format) {
    int y = -1, mo = 1, d = 1, h = 0, mi = 0, s = 0, offsetMinutes = 0;
    std::size_t at = 0;
    auto digits = [&](int count, int& out) {
        // Requires exactly count digits, so "1" followed by a dash does not satisfy MM. On failure
        // neither the position nor out changes.
        if (at + static_cast<std::size_t>(count) > text.size()) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text[at + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        at += static_cast<std::size_t>(count);
        out = v;
        return true;
    };
    for (std::size_t f = 0; f < format.size();) {
        // Tokens are case-sensitive: MM is the month and mm the minutes.
        auto token = [&](const char* t) { return format.compare(f, std::char_traits<char>::length(t), t) == 0; };
        bool ok = true;
        if (token("yyyy")) {
            ok = digits(4, y), f += 4;
        } else if (token("MM")) {
            ok = digits(2, mo), f += 2;
        } else if (token("dd")) {
            ok = digits(2, d), f += 2;
        } else if (token("HH")) {
            ok = digits(2, h), f += 2;
        } else if (token("mm")) {
            ok = digits(2, mi), f += 2;
        } else if (token("ss")) {
            ok = digits(2, s), f += 2;
        } else if (token("zzz")) {
            f += 3;
            int oh = 0, om = 0;
            const char sign = at < text.size() ? text[at] : '\0';
            ok = (sign == '+' || sign == '-');
            if (ok) ++at;
            // The order matters: && stops at the first failure, so the colon is read only after
            // the bounds check, and text[at++] steps over it.
            ok = ok && digits(2, oh) && at < text.size() && text[at++] == ':' && digits(2, om) && oh <= 14 && om <= 59;
            // "-05:00" gives -300 minutes.
            offsetMinutes = (sign == '-' ? -1 : 1) * (oh * 60 + om);
        } else if (format[f] == '\'') {
            // A quote that is never closed makes the format itself invalid, whatever the text
            // holds.
            const std::size_t close = format.find('\'', f + 1);
            if (close == std::string::npos) return std::nullopt;
            const std::string literal = format.substr(f + 1, close - f - 1);
            ok = text.compare(at, literal.size(), literal) == 0;
            at += literal.size();
            f = close + 1;
        } else {
            ok = at < text.size() && text[at] == format[f];
            ++at, ++f;
        }
        if (!ok) return std::nullopt;
    }
    // Text left over after the format ends is refused, as is a format without a year.
    if (at != text.size() || y < 0) return std::nullopt;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ymd.ok() knows the month lengths and leap years, so 30 February is refused here. A leap
    // second written as 60 is refused too.
    if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    const sys_days date(ymd);
    // The offset is subtracted to reach UTC: 08:00 at -05:00 is 08:00 + 300 minutes = 13:00.
    return ink::UtcTime(date) + hours(h) + minutes(mi) + seconds(s) - minutes(offsetMinutes);
}

std::string FormatWorldClockTime(ink::LocalTime t) {
    const ink::LocalFields f = ink::LocalClock::Split(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute, f.second);
    return buf;
}

ink::Routine WorldClockSource::IEInitializationDailyReward() {
    // Every start-up begins clean: a renewed attempt that succeeds is a success.
    isErrorConnect = false;
    errorMessage.clear();
    // Returns only when the fetch and all its retries are done, so isErrorConnect is final on the
    // next line.
    co_await IEInitializeDate();
    if (isErrorConnect) {
        RaiseInitialize(true, errorMessage);
    } else {
        // Takes the seconds off again, so the start-up reports a whole minute: 08:00:42 becomes
        // 08:00:00.
        now -= seconds(ink::LocalClock::Split(now).second);
        RaiseInitialize(false, "");
    }
}

ink::Routine WorldClockSource::IEInitializeDate() {
    // The leftover fraction belongs to the old value of now, which is about to be replaced.
    carryMs_ = 0.0;
    if (!useWorldClockApi) {
        now = ink::LocalClock::Now();
        isInitialized = true;
        co_return;
    }
    ink::WebGetRequest request;
    request.url = worldClockUrl;
    request.timeoutSeconds = kRequestTimeoutSeconds;
    const ink::Web::RequestId id = ink::Web::StartGet(request);
    // The id is captured by value, and the routine resumes once the request is no longer pending,
    // whether it succeeded or not.
    co_await ink::WaitUntil{[id] { return !ink::Web::IsPending(id); }};
    std::optional<ink::WebGetResult> result = ink::Web::TakeResult(id);
    std::string error = result ? result->error : "the request was cancelled";
    if (result && result->ok) {
        std::string why;
        if (std::optional<WorldClock> clock = WorldClock::FromJson(result->body, &why)) {
            // Kept even if the date below does not parse, so worldClock can hold an answer that
            // never set now.
            worldClock = *clock;
            if (std::optional<ink::UtcTime> at = ParseExactDateTime(clock->currentDateTime, worldClockFMT)) {
                // The default format carries no seconds, so the device clock supplies them: 08:00
                // from the service with the device at 42 seconds gives 08:00:42.
                now = ink::LocalClock::FromUtc(*at) + seconds(ink::LocalClock::Split(ink::LocalClock::Now()).second);
                ink::Log::Info("World Clock Time: " + FormatWorldClockTime(now));
                isInitialized = true;
                co_return;
            }
            // Overwrites the empty error of a successful request, so the final report names the
            // real cause.
            error = "currentDateTime \"" + clock->currentDateTime + "\" does not match " + worldClockFMT;
        } else {
            error = why;
        }
    }
    // A failed request, or an answer that cannot be read: retried like one.
    if (connectrionRetries < maxRetries) {
        ++connectrionRetries;
        const std::string line = "Error Loading World Clock. Retrying connection " + std::to_string(connectrionRetries);
        if (ColouredMessages())
            ink::Log::Info("<color=red>" + line + "</color>");
        else
            ink::Log::Error(line);
        // Each retry runs nested in the attempt that failed, and the outer one returns right after
        // it, so only the last attempt sets the error state. From a count of 0 with maxRetries 3,
        // that makes up to four requests.
        co_await IEInitializeDate();
        co_return;
    }
    isErrorConnect = true;
    if (ColouredMessages())
        ink::Log::Info("<color=red>Error Loading World Clock:" + error + "</color>");
    else
        ink::Log::Error("Error Loading World Clock:" + error);
    errorMessage = error;
}

void WorldClockSource::Update() {
    // Until a time has been fetched, now holds no real time and must not run.
    if (!isInitialized) return;
    // Whole milliseconds move `now`; the rest waits for the next frame (a
    // 16.67 ms frame cut to 16 ms would lose 4 % of every minute).
    carryMs_ += static_cast<double>(ink::Time::unscaledDeltaTime()) * 1000.0;
    // Two frames of 16.67 ms add 16 and then 17 ms: the first leaves 0.67, which makes the second
    // 17.34.
    const double whole = std::floor(carryMs_);
    carryMs_ -= whole;
    now += milliseconds(static_cast<long long>(whole));
}

}  // namespace game

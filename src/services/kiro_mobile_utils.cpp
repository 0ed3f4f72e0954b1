/*
 * Formats and parses grouped numbers, names the platform and version, fetches texts and compares
 * stored dates with today. What has to last goes through ink::Store, so the functions need no
 * instance and no set-up call. Each path of a fetch ends in the same finishing step, which tries
 * the default asset when the text is empty and then hands over the result, so a waiting caller is
 * answered after a failure too.
 */
#include "services/kiro_mobile_utils.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "core/game_constant.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/file_read.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/store.h"
#include "platform/utf8.h"
#include "platform/web.h"

namespace game {

std::string KiroMobileUtils::FormatNumber(int value) {
    const ink::LanguageEntry* lang = ink::Localization::CurrentEntry();
    return FormatNumber(value, lang ? lang->groupSeparator : ",");
}

std::string KiroMobileUtils::FormatNumber(int value, const std::string& separator) {
    // Work on the magnitude in 64 bits so that the lowest int has one too.
    std::int64_t v = value;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counted from the right: a mark goes in where the digits still to come are a multiple of
        // three. 1234567 has 7 digits, so marks precede i = 1 and i = 4; the i > 0 test keeps
        // 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    // The sign joins after the grouping so that it is not counted as a digit: -100 gives "-100",
    // not "-,100".
    return negative ? "-" + out : out;
}

int KiroMobileUtils::ParseCoin(const std::string& value) {
    // The group marks FormatNumber writes: ",", "." and the no-break spaces
    // (U+00A0, U+202F) of the languages that group with a space.
    std::string s;
    s.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == ',' || c == '.') continue;
        // compare stops at the end of the text, so a cut-off mark is not read past. The branch
        // skips all but one byte of the mark and the loop's own ++i takes that one.
        if (value.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (value.compare(i, 3, "\xE2\x80\xAF") == 0) {
            i += 2;
            continue;
        }
        s += c;
    }
    return ink::ParseInt(s).value_or(0);
}

std::string KiroMobileUtils::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
    return "OSXPlayer";
#elif defined(_WIN32)
    return "WindowsPlayer";
#else
    return "LinuxPlayer";
#endif
}

std::string KiroMobileUtils::AppVersion() {
#ifdef INK_VERSION
    return INK_VERSION;
#else
    return "0.0.0";
#endif
}

bool KiroMobileUtils::IsValidUtf8(const std::string& text) {
    // An empty text is valid. A length of 0 must end the loop, since adding it to i would never
    // advance.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = ink::DecodeUtf8At(text, i).length;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void KiroMobileUtils::AsyncGetDataFromUrl(const std::string& url, const std::string& textAssetDefault,
                                          std::function<void(const std::string&)> action) {
    // Holds copies of the path and the action because it runs after this function has returned. A
    // failed asset read is only logged; the action still runs.
    auto finish = [textAssetDefault, action](std::string text) {
        if (text.empty() && !textAssetDefault.empty()) {
            std::string why;
            if (!ink::ReadRegularFile(ink::Assets::FilePath(textAssetDefault), ink::Assets::kMaxFileBytes, text, &why))
                ink::Log::Warning("KiroMobileUtils: the text asset \"" + textAssetDefault + "\" cannot be read (" +
                                  why + ")");
        }
        if (action) action(text);
    };
    if (url.empty()) {
        ink::Engine::Get().Post([finish] { finish(""); });
        return;
    }
    ink::Web::StartGet({url, kWebTimeoutSeconds, kMaxTextBytes}, [finish, url](const ink::WebGetResult& r) {
        std::string text;
        if (!r.ok) {
            ink::Log::Warning("KiroMobileUtils: " + url + ": " + r.error);
        } else if (!IsValidUtf8(r.body)) {
            ink::Log::Warning("KiroMobileUtils: " + url + ": the text is not UTF-8");
        } else {
            text = r.body;
        }
        finish(std::move(text));
    });
}

int KiroMobileUtils::LastDayReward() { return ink::Store::GetInt(GameConstant::LAST_DAY_REWARD, 0); }

void KiroMobileUtils::SetLastDayReward(int day) { ink::Store::SetInt(GameConstant::LAST_DAY_REWARD, day); }

ink::LocalTime KiroMobileUtils::CalculateTomorrow(ink::LocalTime current) {
    return ink::LocalClock::Midnight(current) + std::chrono::days(1);
}

bool KiroMobileUtils::CheckDayWithKey(const std::string& key, int distanceDay, bool /*online*/) {
    const std::string stored = ink::Store::GetString(key, "");
    if (stored.empty()) return true;
    std::optional<ink::LocalTime> at = ink::LocalClock::Parse(stored);
    if (!at) {
        ink::Log::Warning("KiroMobileUtils: \"" + key + "\" holds \"" + stored + "\", which is not a date");
        return true;
    }
    // Both times are cut to midnight so that calendar days count, not spans of 24 hours: stored
    // yesterday at 23:50 and asked today at 00:10 gives 1. A stored date after today gives a
    // negative count, which fails a distance of 0 or more.
    const auto days = std::chrono::floor<std::chrono::days>(ink::LocalClock::Midnight(ink::LocalClock::Now()) -
                                                            ink::LocalClock::Midnight(*at));
    return days.count() >= distanceDay;
}

}  // namespace game

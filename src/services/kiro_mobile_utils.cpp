#include "services/kiro_mobile_utils.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace game {

std::string KiroMobileUtils::FormatNumber(int value) {
    // Work on the magnitude in 64 bits so that the lowest int has one too.
    std::int64_t v = value;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

int KiroMobileUtils::ParseCoin(const std::string& value) {
    std::string s;
    s.reserve(value.size());
    for (char c : value)
        if (c != ',' && c != '.') s += c;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    if (b < e && s[b] == '+') {
        // from_chars takes no plus sign; a lone "+" or "+-1" still fails below.
        ++b;
        if (b < e && (s[b] == '-' || s[b] == '+')) return 0;
    }
    if (b == e) return 0;
    int out = 0;
    auto [ptr, ec] = std::from_chars(s.data() + b, s.data() + e, out);
    if (ec != std::errc() || ptr != s.data() + e) return 0;
    return out;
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

}  // namespace game

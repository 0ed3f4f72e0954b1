#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace ink {

namespace {

std::string Printf(const char* format, int precision, double value) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, format, precision, value);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t b = 0, e = text.size();
    while (b < e && space(text[b])) ++b;
    while (e > b && space(text[e - 1])) --e;
    // from_chars takes no plus sign; a lone "+" or "+-1" still fails below.
    if (b < e && text[b] == '+') {
        ++b;
        if (b < e && (text[b] == '-' || text[b] == '+')) return std::nullopt;
    }
    if (b == e) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    if (ec != std::errc() || ptr != text.data() + e) return std::nullopt;
    return value;
}

std::string ShortestTextBySearch(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    // The fewest significant digits that read back as the same float: a float
    // needs at most 9.
    std::string exp;
    int digits = 1;
    for (; digits <= 9; ++digits) {
        exp = Printf("%.*e", digits - 1, value);
        if (std::strtof(exp.c_str(), nullptr) == value) break;
    }
    // The same digits in fixed notation: as many decimals as the digits reach
    // below the units.
    int exponent = std::atoi(exp.c_str() + exp.find('e') + 1);
    int decimals = digits - 1 - exponent;
    std::string fixed = Printf("%.*f", decimals > 0 ? decimals : 0, value);
    return fixed.size() <= exp.size() ? fixed : exp;
}

std::string ShortestText(float value) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec == std::errc()) return std::string(buf, res.ptr);
#endif
    return ShortestTextBySearch(value);
}

}  // namespace ink

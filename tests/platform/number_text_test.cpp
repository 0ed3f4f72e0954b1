#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace {

// std::to_chars writes no terminating zero, so the end of the text comes from res.ptr.
std::string ToChars(float v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Whole numbers from text typed or shown in the game: every reader of one
// (the level jump, the gold label) goes through here.
TEST(ParseIntText, ReadsADecimalIntWithASignAndSpacesRoundItAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {{"42", 42},
                          {" \t42\n", 42},
                          {"-5", -5},
                          {"+8", 8},
                          {"0", 0},
                          {"007", 7},
                          {"2147483647", std::numeric_limits<int>::max()},
                          {"-2147483648", std::numeric_limits<int>::min()},
                          // Refused: nothing, signs alone or doubled, inner spaces, other notations, overflow.
                          {"", std::nullopt},
                          {"   ", std::nullopt},
                          {"+", std::nullopt},
                          {"-", std::nullopt},
                          {"+-3", std::nullopt},
                          {"++3", std::nullopt},
                          {"--3", std::nullopt},
                          {"1 2", std::nullopt},
                          {"12a", std::nullopt},
                          {"0x10", std::nullopt},
                          {"1e3", std::nullopt},
                          {"3.0", std::nullopt},
                          {"2147483648", std::nullopt},
                          {"-2147483649", std::nullopt},
                          {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ink::ParseInt(c.text), c.value);
    }
    // Only the text given is read, not what follows it in memory.
    const std::string digits = "12345";
    EXPECT_EQ(ink::ParseInt(std::string_view(digits).substr(0, 2)), 12);
}

TEST(ShortestText, GivesTheShortestTextThatReadsBackInEitherNotation) {
    // The shorter notation wins and plain wins a tie: 1e-04 beats 0.0001, while 0.001 and 1e-03
    // both have five characters.
    const std::pair<float, const char*> cases[] = {
        {3.0f, "3"},
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {-0.25f, "-0.25"},
        {1e-05f, "1e-05"},
        {0.0001f, "1e-04"},
        {0.001f, "0.001"},
        {100000.0f, "1e+05"},
        {123456.0f, "123456"},
        {1e10f, "1e+10"},
        {16777216.0f, "16777216"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f / 3.0f, "0.33333334"},
        {3.4028235e38f, "3.4028235e+38"},
    };
    for (auto [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ink::ShortestTextBySearch(value), text);
        EXPECT_EQ(ink::ShortestText(value), text);
    }
    EXPECT_EQ(ink::ShortestTextBySearch(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(ink::ShortestTextBySearch(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(ink::ShortestTextBySearch(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// The search stands in for std::to_chars where the library lacks it: over
// floats of every magnitude, subnormals included, both give the same text.
TEST(ShortestText, TheSearchAgreesWithToCharsOverManyFloats) {
    std::mt19937 rng(12345);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t bits = rng();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN takes about 1 in 256 of the patterns, some 780 of 200000, so the last check's 190000
        // leaves ample room.
        if (std::isnan(v)) continue;
        ASSERT_EQ(ink::ShortestTextBySearch(v), ToChars(v)) << "bits 0x" << std::hex << bits;
        ++checked;
    }
    // Small whole numbers and short decimals, what the game mostly shows.
    for (int n = -2000; n <= 2000; ++n) {
        float v = static_cast<float>(n) / 8.0f;
        ASSERT_EQ(ink::ShortestTextBySearch(v), ToChars(v)) << v;
        v = static_cast<float>(n) * 0.01f;
        ASSERT_EQ(ink::ShortestTextBySearch(v), ToChars(v)) << v;
    }
    EXPECT_GT(checked, 190000);
}

}  // namespace

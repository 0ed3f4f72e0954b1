// Names for the cases of a parameterised suite that a person can read and
// that stay the same from one build to the next. Without them a case is named
// by its index and printed as its raw bytes ("24-byte object <3B-34 ...>",
// which change with every build), and the test list that CTest discovers
// carries that print. Every case type gets a PrintTo (what a failure shows),
// and every suite names its cases with CaseName, IndexedCaseName or a
// generator of its own.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_names {

// The letters and digits of `text`, with one '_' for each run of anything
// else and "minus" for a sign ("--seconds -1" becomes "seconds_minus1"); at
// most 60 characters, cut at a word; "empty" for a text with none.
inline std::string Identifier(const std::string& text) {
    std::string out;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool sign = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])) &&
                          (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        if (std::isalnum(c) || sign) {
            if (gap && !out.empty()) out += '_';
            gap = false;
            out += sign ? std::string("minus") : std::string(1, static_cast<char>(c));
        } else {
            gap = true;
        }
    }
    constexpr std::size_t kMaxLength = 60;
    if (out.size() > kMaxLength) {
        const std::size_t cut = out.rfind('_', kMaxLength);
        out.resize(cut == std::string::npos || cut == 0 ? kMaxLength : cut);
    }
    return out.empty() ? "empty" : out;
}

// The case's printed text as a name (`PrintTo` of its type).
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return Identifier(::testing::PrintToString(info.param));
    }
};

// The same after the case's place in its table, for tables whose texts differ
// only in punctuation ("1-2" and "1,2").
struct IndexedCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return std::to_string(info.index) + "_" + Identifier(::testing::PrintToString(info.param));
    }
};

}  // namespace testing_names

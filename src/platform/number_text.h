// Numbers as short text: the shortest decimal that reads back as the same
// float, in fixed or exponent notation, whichever is shorter (fixed on a tie):
// 2.5 → "2.5", 3 → "3", 1e-05f → "1e-05", 0.1f → "0.1".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ink {

// A whole number typed or shown as text: decimal digits with an optional
// sign ("+" or "-"), spaces, tabs and line breaks allowed round it. Nothing
// for anything else, and for a number outside the int range (never wrapped).
std::optional<int> ParseInt(std::string_view text);

// std::to_chars where the standard library has it for floats; our own
// round-trip search where it does not. Both give the same text.
std::string ShortestText(float value);

// The round-trip search itself (printf with growing precision until the
// text reads back as the same float), kept callable so it can be checked
// against std::to_chars where both exist.
std::string ShortestTextBySearch(float value);

}  // namespace ink

// UTF-8 as the game checks it: well-formed sequences only (no overlong
// forms, no UTF-16 surrogates, nothing past U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

namespace ink {

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;  // bytes of the sequence; 0 when the bytes at the start are not UTF-8
};

// The character whose sequence starts at text[at] (at < text.size()).
Utf8Char DecodeUtf8At(std::string_view text, std::size_t at);

}  // namespace ink

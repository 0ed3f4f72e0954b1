/*
 * Decodes one character by taking the sequence length from the lead byte, folding in six bits per
 * continuation byte and then rejecting values not allowed for that length.
 */
#include "platform/utf8.h"

namespace ink {

Utf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(at);
    if (c < 0x80) return {c, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    if ((c >> 5) == 0x6) {
        length = 2;
        cp = c & 0x1Fu;
    } else if ((c >> 4) == 0xE) {
        length = 3;
        cp = c & 0x0Fu;
    } else if ((c >> 3) == 0x1E) {
        length = 4;
        cp = c & 0x07u;
    } else {
        return {};
    }
    // Checked before reading on, so a sequence cut short by the end of the text fails instead of
    // reading past it.
    if (text.size() - at < length) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char d = byte(at + k);
        if ((d >> 6) != 0x2) return {};
        // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (d & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return {};
    return {cp, length};
}

}  // namespace ink

// Reading JSON text that comes from outside the program: asset files, the
// remote configuration server's document and the values it left in the
// store, input timelines, web answers, and codes a player pastes in. Every
// such text goes through ParseJsonText, which checks the limits while the
// text is read, before any value is built:
//
// - nesting depth: the JSON library's writer (dump) and the game's own walks
//   over a value recurse once per level of arrays and objects, so a document
//   nested thousands deep (a few bytes per level: "[[[[...") would run a
//   phone's 1 MB stack out. The deepest shipped asset is 18 levels deep.
// - length: a caller that reads from a source with no cap of its own (text
//   pasted by a player) says how long a text may be.
//
// A refused or malformed text gives no value and one line saying why.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/asset_fields.h"

namespace ink {

// Arrays and objects inside each other that any outside document may hold:
// seven times the deepest asset the game ships.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct JsonLimits {
    std::size_t maxDepth = kMaxJsonDepth;
    std::size_t maxBytes = 0;  // 0: no cap here (the text's source has its own)
};

struct JsonParseError {
    std::string problem;     // one line: "malformed JSON (...)", "nested deeper than 128 levels", ...
    std::size_t offset = 0;  // byte offset of the fault in the text (malformed JSON), else 0
    bool malformed = false;  // the text is not JSON at all (as opposed to refused by a limit)
};

// The value of `text`, or nullopt with `error` (if given) filled in.
std::optional<Json> ParseJsonText(std::string_view text, JsonParseError* error = nullptr,
                                  const JsonLimits& limits = {});

}  // namespace ink

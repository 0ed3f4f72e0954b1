// The share code of a level: what one player sends another. A version byte,
// then the level's pieces, budget, clock and proof stroke in a compact binary
// form, compressed (zlib) and written in URL-safe base64, so that it fits in
// a link ("#play=CODE") and in a chat message.
//
// A code comes from outside: anyone can type one. Reading one never trusts
// it: the text's length is capped before anything is decoded, the inflated
// size before anything is inflated, every count before anything is read, and
// a level that breaks the rules a shipped level keeps is refused with one
// line saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shared_level.h"

namespace game::editor {

inline constexpr int kShareCodeVersion = 1;
// The longest code the game writes or reads (characters). The largest
// shipped level's code is well under 2,000.
inline constexpr std::size_t kMaxCodeChars = 2048;
// The most a code may inflate to (bytes): a level at every piece bound, with
// the longest proof stroke, is under 4 KB.
inline constexpr std::size_t kMaxPayloadBytes = 8192;

// The level's code; "" (with `why`) when the level breaks the rules or its
// code would be longer than kMaxCodeChars. Positions, sizes and the stroke
// are kept to a thousandth of a world unit, angles to a hundredth of a degree.
std::string EncodeShareCode(const SharedLevel& level, std::string* why = nullptr);

// The level in `code`, or nothing with `refusal` set to one line for the
// player ("the level code is damaged or cut short"). Spaces and line breaks
// around the code (a pasted message) are ignored.
std::optional<SharedLevel> DecodeShareCode(std::string_view code, std::string* refusal);

// The two steps of a code on their own, unchecked, for tools and tests that
// make codes no player's game would: the level's bytes before packing, and
// the code of a version byte and any bytes.
std::vector<std::uint8_t> LevelBytes(const SharedLevel& level);
std::string PackCode(int version, const std::vector<std::uint8_t>& bytes);

}  // namespace game::editor

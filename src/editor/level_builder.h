// From pieces to a level and back: the level asset the game plays for a
// level a player made or was sent, built from the game's own templates in
// its world's colours; and the pieces of a shipped level, so that every
// shipped level can be shared as a code too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "editor/shared_level.h"

#include "platform/asset_fields.h"

namespace game::editor {

// Where the game serves the level it built (ink::Assets::Provide): no file.
inline constexpr const char* kSharedLevelAsset = "Shared/Level";

// The level asset of `level`: its world's backdrop, its pieces and the root
// `Level` that lists the dogs, bombs, balls, crates and fans. Nothing (with
// `why`) when its world is not one of the game's.
std::optional<ink::Json> BuildLevelAsset(const SharedLevel& level, std::string* why = nullptr);

// Shipped level n (one-based) as pieces, with its hint as the proof stroke.
// Nothing (with `why`) when the level or its hint cannot be read, or it
// holds an object that no piece stands for.
std::optional<SharedLevel> SharedLevelOfShipped(int levelNumber, std::string* why = nullptr);

// Builds `level` and makes it the one the level scene plays next (and at
// every retry), until PlayShippedLevels(). The caller checked the rules.
bool PlaySharedLevel(const SharedLevel& level, std::string* why = nullptr);
void PlayShippedLevels();
// The proof stroke of the level being played from a code (empty otherwise).
const std::vector<ink::Vec2>& PlayedProof();

}  // namespace game::editor

// What the solver's report keeps about a level's shipped hint, and how a
// later run tells whether an entry still describes the hint that ships.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/solver/candidates.h"

namespace game::solver {

// A name for a stroke: 64-bit FNV-1a of its points rounded to thousandths,
// as 16 hex digits. Strokes that draw the same line get the same key.
std::string HintKey(const Stroke& s);

// Whether a report's "shippedHint" entry was measured on `hint` (of `points`
// points as the game counts them): by its "hintKey", or for entries written
// before the key was kept, by its points. Marks of the entry such as
// "sturdier" and the budget it keeps belong to that hint only; a hint written
// for the level since (another layout, another variant) starts afresh.
bool EntryDescribesHint(const nlohmann::ordered_json& entry, const Stroke& hint, int points);

// The stroke of level n's hint in the assets folder (Hint/LevelN.json, its
// HintDrawing's points), or nothing when there is no readable hint.
std::optional<Stroke> ShippedHint(const std::string& assets, int n);

}  // namespace game::solver

// Attempts and their outcomes as JSON objects, one per line between the
// solver and its worker processes. Numbers round-trip exactly.
#pragma once

#include <nlohmann/json.hpp>

#include "app/attempt.h"

namespace game::solver {

nlohmann::json AttemptToJson(const AttemptSetup& setup, long id);
AttemptSetup AttemptFromJson(const nlohmann::json& j);
nlohmann::json OutcomeToJson(const AttemptOutcome& o, long id);
AttemptOutcome OutcomeFromJson(const nlohmann::json& j);

}  // namespace game::solver

// Proven before shared: a level leaves the phone only once the game has
// replayed its creator's winning stroke under many seeds (the bees' random
// draws) and it won nearly all of them, so that nobody is sent a level that
// only a lucky run could win. The level then takes its ink budget from that
// stroke (three stars for a line no longer than the creator's) and carries
// the stroke as its proof.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shared_level.h"

namespace game::editor {

// Seeds 1 to 20, and the wins a level needs among them.
inline constexpr int kProofSeeds = 20;
inline constexpr int kProofMinWins = 18;

struct ProofReport {
    int wins = 0;
    int played = 0;  // seeds played: the replays stop once the verdict is settled
    int points = 0;  // the points of the stroke's line (as the first win drew it)
    int budget = 0;  // the ink budget it earns the level (proven only)
    bool proven = false;
    std::string refusal;  // why not, as one line for the player ("" when proven)
};

// Replays `stroke` on `level` under the proof seeds, each attempt from a
// fresh engine in this process (see app/attempt.h): a call takes as long as
// the attempts, so the game runs it in a process of its own (--prove-code)
// while the player goes on. The level must keep the rules (CheckRules).
ProofReport ProveStroke(const SharedLevel& level, const std::vector<ink::Vec2>& stroke);

// Why a stroke with these replays does not prove its level, for the player.
std::string ProofRefusal(const ProofReport& report);

// The level as it is shared once `report` proved `stroke`: its budget from
// the stroke and the stroke as its proof.
SharedLevel ProvenLevel(SharedLevel level, const std::vector<ink::Vec2>& stroke, const ProofReport& report);

}  // namespace game::editor

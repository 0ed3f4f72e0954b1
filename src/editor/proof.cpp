/*
 * Decides whether a stroke wins its level often enough to be shared. ProveStroke makes the level
 * the one being played, runs one attempt per seed and counts the wins in a ProofReport, from which
 * ProofRefusal words a reason and ProvenLevel fills in budget and proof. The level being played is
 * shared state, so it is set before the first attempt and the shipped levels are put back after
 * the last.
 */
#include "editor/proof.h"

#include <algorithm>

#include "app/attempt.h"
#include "app/solver/star_budget.h"
#include "editor/level_builder.h"

namespace game::editor {

ProofReport ProveStroke(const SharedLevel& level, const std::vector<ink::Vec2>& stroke) {
    ProofReport report;
    if (stroke.size() < 2) {
        report.refusal = "win the level yourself first: its winning line is what proves it";
        return report;
    }
    std::string why;
    if (!PlaySharedLevel(level, &why)) {
        report.refusal = why;
        return report;
    }
    for (int seed = 1; seed <= kProofSeeds; ++seed) {
        AttemptSetup setup;
        setup.seed = static_cast<std::uint64_t>(seed);
        setup.stroke = stroke;
        // Drawing takes a few seconds; the clock starts when the finger lifts.
        setup.seconds = level.clockSeconds + 12.0f;
        const AttemptOutcome out = PlayAttempt(setup);
        ++report.played;
        if (out.ended && out.won) {
            // True on the first win only, so later wins leave the points as they are.
            if (report.wins++ == 0) report.points = out.points;
        }
        // Settled either way: enough wins, or too many losses to reach them.
        if (report.wins >= kProofMinWins || report.played - report.wins > kProofSeeds - kProofMinWins) break;
    }
    PlayShippedLevels();
    report.proven = report.wins >= kProofMinWins;
    if (report.proven) {
        // Three stars for a line no longer than the creator's.
        report.budget =
            std::clamp(solver::SuggestNumberPointStar(report.points, 0.0f), rules::kMinBudget, rules::kMaxBudget);
    } else {
        report.refusal = ProofRefusal(report);
    }
    return report;
}

std::string ProofRefusal(const ProofReport& report) {
    if (report.wins == 0) return "your line did not win the level in any of the game's replays: win it first";
    return "your line won only " + std::to_string(report.wins) + " of " + std::to_string(report.played) +
           " replays; a shared level must win " + std::to_string(kProofMinWins) + " of " + std::to_string(kProofSeeds) +
           ", not only with luck";
}

SharedLevel ProvenLevel(SharedLevel level, const std::vector<ink::Vec2>& stroke, const ProofReport& report) {
    level.proof = stroke;
    // An unproven report has budget 0, and the level then keeps the budget it came with.
    if (report.budget > 0) level.budget = report.budget;
    return level;
}

}  // namespace game::editor

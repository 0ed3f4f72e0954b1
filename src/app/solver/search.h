// The level solver's search: screen candidate strokes with a seed or two,
// refine the promising ones towards fewer points, verify the best under many
// seeds, and check that a bare tap loses. Attempts are played by an
// evaluator, in this process or spread over worker processes.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/attempt.h"
#include "app/solver/candidates.h"
#include "app/solver/level_reader.h"

namespace game::solver {

struct SolverOptions {
    int seeds = 20;         // seeds of the final check
    int minWins = 18;       // wins out of `seeds` for a stroke to count as robust
    int minTapLosses = 19;  // losses out of `seeds` a bare tap must reach
    int budget = 0;         // at most this many family candidates are screened (0: all)
    int screenSeeds = 2;    // seeds a candidate must all win at screening
    int refineRounds = 3;
    int refineKeep = 6;     // parents refined per round
    int verifyBatch = 12;   // candidates verified together
    int maxVerified = 240;  // give up after verifying this many
    // A stroke that wins `minWins` of `seeds` is played again under this many
    // fresh seeds and must win `confirmMinWins` of them (0 seeds: no second look).
    int confirmSeeds = 100;
    int confirmMinWins = 99;
    // The chosen stroke is finally measured under seeds that took no part in
    // choosing it, for an honest win rate (0: not measured).
    int heldOutSeeds = 100;
    std::uint64_t heldOutSeed = 100001;
    std::uint64_t screenSeed = 1001;  // screening seeds: screenSeed, screenSeed + 1, ...
    std::uint64_t verifySeed = 1;     // final seeds: verifySeed, verifySeed + 1, ...
    float drawAt = 0.5f;
    // The families screened (empty: every family). A report measured before a
    // family was added keeps its shares comparable when levels of it are solved
    // again with the families it was screened with.
    std::vector<std::string> families;
    // Strokes to start from when nothing the families draw holds up (the
    // level's current hint, say): they are screened, refined and verified
    // the same way, as the family "hint".
    std::vector<Stroke> startStrokes;
};

// Plays a batch of attempts; the outcomes come back in the same order.
using Evaluator = std::function<std::vector<AttemptOutcome>(const std::vector<AttemptSetup>&)>;
// Plays them one after another in this process.
Evaluator InProcessEvaluator();

// Game time an attempt with this stroke needs to be won: the tracing, the
// level clock and a second to spare. An attempt stops as soon as it is won
// or lost, so the spare time costs nothing.
float AttemptSeconds(const Stroke& stroke, float levelTime, float drawAt = 0.5f);

struct Trial {
    Candidate candidate;
    int points = -1;     // points of the drawn line
    int screenWins = 0;  // screening seeds won
    int screenRuns = 0;
    int verifyWins = -1;  // final seeds won, -1 when not verified
    int verifyRuns = 0;
    int confirmWins = 0;  // fresh seeds won on the second look
    int confirmRuns = 0;
    int stars = 0;  // meter stars of its wins
};

struct FamilyTally {
    std::string family;
    int tried = 0;
    int won = 0;  // won every screening seed
    int fewestPoints = -1;
};

struct LevelResult {
    int level = 0;
    int numberPointStar = 0;  // the level's budget now
    int candidates = 0;       // candidates played, refinements included
    int familyCandidates = 0;
    int firstSeedWins = 0;     // family candidates that won the first screening seed
    int screenWinners = 0;     // family candidates that won every screening seed
    int fewestPointsWon = -1;  // over every screening win
    std::optional<Trial> chosen;
    std::vector<Trial> verified;
    std::vector<std::uint64_t> seeds;         // the final seeds
    std::vector<std::uint64_t> confirmSeeds;  // the fresh seeds of the second look
    int tapLosses = 0;
    int heldOutWins = 0;  // the chosen stroke under the held-out seeds
    int heldOutRuns = 0;
    int hintStars = 0;           // the chosen stroke under the level's budget
    int suggestedBudget = 0;     // numberPointStar the rule suggests
    int hintStarsSuggested = 0;  // the chosen stroke under the suggested budget
    std::vector<FamilyTally> families;
    long attempts = 0;
    double wallSeconds = 0.0;
    std::string problem;  // why the level has no robust hint, "" when it has one

    bool robust() const { return problem.empty() && chosen.has_value(); }
    double screenWinShare() const { return familyCandidates ? double(firstSeedWins) / familyCandidates : 0.0; }
    nlohmann::ordered_json ToJson(const SolverOptions& options) const;
};

using Progress = std::function<void(const std::string&)>;

LevelResult SolveLevel(const LevelInfo& level, const SolverOptions& options, const Evaluator& evaluate,
                       const Progress& progress = {});

// The candidates to screen: all of them, or `budget` spread evenly over the families.
std::vector<Candidate> PickForScreening(std::vector<Candidate> all, int budget);

// The hint asset of a level with this stroke (as tools/levels/levelkit.py writes it).
nlohmann::ordered_json HintAsset(int level, const Stroke& stroke);

}  // namespace game::solver

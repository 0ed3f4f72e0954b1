/*
 * Searches for a stroke that wins a level reliably with few points, by playing candidates under
 * many seeds. Candidates are thinned to a budget, screened on a few seeds, refined towards fewer
 * points, then verified on a longer run of seeds and confirmed on fresh ones. If that chooses
 * nothing, strokes given in the options go through the same steps. The chosen stroke is then
 * measured on held-out seeds, and a bare tap is played to see whether the level can be lost
 * without drawing. The stages share one pool of trials and one result, so their order matters. The
 * JSON functions turn the outcome into a report and a hint asset.
 */
#include "app/solver/search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

#include "app/input_script.h"
#include "app/solver/star_budget.h"

namespace game::solver {

using ink::Vec2;

// Outcomes come back in the order of the setups, one for each. Search matches them to trials by
// index, so another evaluator, even one that plays in parallel, must keep that order.
Evaluator InProcessEvaluator() {
    return [](const std::vector<AttemptSetup>& setups) {
        std::vector<AttemptOutcome> out;
        out.reserve(setups.size());
        for (const AttemptSetup& s : setups) out.push_back(PlayAttempt(s));
        return out;
    };
}

// The level's clock is counted from the end of the drawing, so a longer stroke gets a longer
// attempt. A trace that ends at 2.0 with a levelTime of 10 gives 13.0, the last second being slack
// for the ending. An empty stroke, as CheckTap passes, counts from drawAt.
float AttemptSeconds(const Stroke& stroke, float levelTime, float drawAt) {
    float release = drawAt;
    if (!stroke.empty()) release = TraceStroke(stroke, drawAt).back().t;
    return release + levelTime + 1.0f;
}

// Cuts the candidates to `budget` while keeping the families balanced. A budget of zero or less
// means no limit.
std::vector<Candidate> PickForScreening(std::vector<Candidate> all, int budget) {
    if (budget <= 0 || static_cast<int>(all.size()) <= budget) return all;
    std::map<std::string, std::vector<std::size_t>> byFamily;
    // The map sorts families by name; this list keeps the order they first appear in, which
    // decides who is served first and how the output is ordered.
    std::vector<std::string> order;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!byFamily.count(all[i].family)) order.push_back(all[i].family);
        byFamily[all[i].family].push_back(i);
    }
    // Each family gets an even share (more when another family has fewer),
    // taken evenly across its parameter grid.
    std::map<std::string, int> share;
    // Shares are handed out in rounds. With a budget of 10 and families of 2, 10 and 10, the first
    // round offers 3 each and gives 2, 3 and 3; the 2 left over go one each to the larger
    // families, ending at 2, 4 and 4.
    int left = budget;
    std::vector<std::string> open = order;
    while (left > 0 && !open.empty()) {
        // At least 1, or the division would give 0 once fewer are left than families are open, and
        // the loop would not end.
        const int each = std::max(1, left / static_cast<int>(open.size()));
        std::vector<std::string> still;
        for (const std::string& f : open) {
            const int want = static_cast<int>(byFamily[f].size()) - share[f];
            const int give = std::min({each, want, left});
            share[f] += give;
            left -= give;
            // Only families with candidates to spare stay open, so the next round divides what is
            // left among those that can use it.
            if (share[f] < static_cast<int>(byFamily[f].size())) still.push_back(f);
            if (left == 0) break;
        }
        open = still;
    }
    std::vector<Candidate> out;
    for (const std::string& f : order) {
        const std::vector<std::size_t>& idx = byFamily[f];
        const int n = share[f];
        for (int k = 0; k < n; ++k) {
            // Takes the middle of each of n equal slices: 4 of 10 gives indices 1, 3, 6 and 8. As
            // n is never above the family's size, the indices are distinct and stay in range. A
            // family with no share skips the loop, so n is not 0 here.
            const std::size_t at = idx[static_cast<std::size_t>(
                (static_cast<double>(k) + 0.5) * static_cast<double>(idx.size()) / static_cast<double>(n))];
            out.push_back(all[at]);
        }
    }
    return out;
}

// Builds the hint as a scene object with a single component. Coordinates are widened to double and
// rounded to three decimals, so 1.23456 is stored as 1.235.
nlohmann::ordered_json HintAsset(int level, const Stroke& stroke) {
    nlohmann::ordered_json pts = nlohmann::ordered_json::array();
    for (Vec2 p : stroke)
        pts.push_back({std::round(static_cast<double>(p.x) * 1000.0) / 1000.0,
                       std::round(static_cast<double>(p.y) * 1000.0) / 1000.0});
    nlohmann::ordered_json comp;
    comp["type"] = "HintDrawing";
    comp["stroke"] = pts;
    nlohmann::ordered_json hint;
    hint["name"] = "Hint" + std::to_string(level);
    hint["position"] = {0, 0};
    // array() keeps this a list even though it has one entry.
    hint["components"] = nlohmann::ordered_json::array({comp});
    return hint;
}

namespace {

// Refinements are told apart at the precision the hints store.
std::string KeyOf(const Stroke& s) { return StrokeKey(s, 3); }

// Marks a stroke handed in through the options, so that StartFromGivenStrokes can find it again
// among the verified trials.
constexpr const char* kGivenLabel = "the level's hint";

// One search over one level. It keeps references to its arguments, which must outlive it, and its
// result, pool and tried strokes build up as it goes, so an object is meant for a single Run.
class Search {
  public:
    Search(const LevelInfo& level, const SolverOptions& o, const Evaluator& e, const Progress& p)
        : level_(level), opt_(o), evaluate_(e), progress_(p) {}

    // Runs the stages in order. The final seeds are listed first because Verify and CheckTap both
    // read them from the result.
    LevelResult Run() {
        const auto start = std::chrono::steady_clock::now();
        result_.level = level_.number;
        result_.numberPointStar = level_.numberPointStar;
        for (int i = 0; i < opt_.seeds; ++i) result_.seeds.push_back(opt_.verifySeed + static_cast<std::uint64_t>(i));

        std::vector<Candidate> all = GenerateCandidates(level_);
        // Filtering comes before the budget is shared out, so families that were not asked for
        // take no part of it.
        if (!opt_.families.empty())
            std::erase_if(all, [&](const Candidate& c) {
                return std::find(opt_.families.begin(), opt_.families.end(), c.family) == opt_.families.end();
            });
        std::vector<Candidate> family = PickForScreening(std::move(all), opt_.budget);
        result_.familyCandidates = static_cast<int>(family.size());
        Say("level " + std::to_string(level_.number) + ": screening " + std::to_string(family.size()) + " candidates");
        std::vector<Trial> trials;
        for (Candidate& c : family) trials.push_back(Trial{std::move(c)});
        Screen(trials, true);
        // Tallied before refinement, so the family figures describe the screened candidates alone
        // and not strokes bred from them.
        for (const Trial& t : trials) {
            FamilyTally& tally = Tally(t.candidate.family);
            ++tally.tried;
            // A trial leaves screening at its first loss, so having any win at all means it won
            // under the first seed.
            if (t.screenWins >= 1) ++result_.firstSeedWins;
            if (Won(t)) {
                ++tally.won;
                ++result_.screenWinners;
                // A negative value means that no winner of the family has been counted yet.
                if (tally.fewestPoints < 0 || t.points < tally.fewestPoints) tally.fewestPoints = t.points;
            }
        }
        Refine(trials);
        Verify();
        if (!result_.chosen && !opt_.startStrokes.empty()) StartFromGivenStrokes();
        // Comes after the choice is final, so that these seeds have no say in which stroke is
        // taken.
        MeasureHeldOut();
        CheckTap();
        // Counts distinct strokes by key, not attempts: two candidates with the same key count
        // once.
        result_.candidates = static_cast<int>(tried_.size());
        result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return result_;
    }

  private:
    // The families found nothing robust: screen, refine and verify the given
    // strokes instead. A hand-drawn line that holds up is still shortened
    // where the level allows.
    void StartFromGivenStrokes() {
        // Reports the problem left by the failed Verify, so it has to run before the problem is
        // cleared below.
        Say("level " + std::to_string(level_.number) + ": " + result_.problem + "; starting from " +
            std::to_string(opt_.startStrokes.size()) + " given stroke(s)");
        // Drops the family winners that failed, so that the next Verify plays only the given
        // strokes and what is bred from them. tried_ is kept, so a refinement that was already
        // played is not played again.
        pool_.clear();
        std::vector<Trial> start;
        for (const Stroke& s : opt_.startStrokes)
            if (s.size() >= 2) start.push_back(Trial{Candidate{"hint", kGivenLabel, s}});
        Screen(start, true);
        // A given stroke goes on to the final seeds even when it lost a screening seed: those are what count.
        for (const Trial& t : start)
            if (!Won(t)) pool_.push_back(t);
        // The pool now also holds given strokes that lost at screening, so these too can be
        // parents for refinement.
        Refine(start);
        // Verify writes a problem only when it fails, so the old one has to be cleared first.
        result_.problem.clear();
        Verify();
        if (result_.chosen) return;
        // The second look guards against picking the luckiest of many shapes;
        // a given stroke was not picked from the search, so winning the final
        // seeds is an honest test for it on its own.
        for (const Trial& t : result_.verified) {
            // The verified list still holds the trials of the first Verify and the refinements, so
            // both family and label are checked to pick out the given strokes themselves.
            if (t.candidate.family != "hint" || t.candidate.label != kGivenLabel) continue;
            // Both counts matter, since a trial dropped early has fewer runs than there are seeds.
            // Among several that qualify, the one with the fewest points is taken.
            if (t.verifyRuns >= opt_.seeds && t.verifyWins >= opt_.minWins &&
                (!result_.chosen || t.points < result_.chosen->points))
                result_.chosen = t;
        }
        if (result_.chosen) {
            // The second Verify left its own message; it no longer holds once a given stroke is
            // accepted.
            result_.problem.clear();
            Chose(*result_.chosen);
        }
    }

    // A win at screening means no losses over all the screening seeds. With three seeds, a trial
    // that won two and lost the third has 3 runs and 2 wins and fails.
    bool Won(const Trial& t) const { return t.screenRuns >= opt_.screenSeeds && t.screenWins == t.screenRuns; }

    void Say(const std::string& m) const {
        if (progress_) progress_(m);
    }

    // Finds the family's tally or appends a new one. The reference points into a vector, so it
    // must not be kept across another call, which may grow the vector and move its elements.
    FamilyTally& Tally(const std::string& f) {
        for (FamilyTally& t : result_.families)
            if (t.family == f) return t;
        result_.families.push_back({f});
        return result_.families.back();
    }

    AttemptSetup Setup(const Stroke& s, std::uint64_t seed) const {
        AttemptSetup a;
        a.level = level_.number;
        a.seed = seed;
        a.stroke = s;
        a.drawAt = opt_.drawAt;
        a.seconds = AttemptSeconds(s, level_.levelTime, opt_.drawAt);
        return a;
    }

    // Every attempt goes through here, which is what keeps the attempt count right. The callers
    // read the outcomes by the index of their setups.
    std::vector<AttemptOutcome> Play(const std::vector<AttemptSetup>& setups) {
        result_.attempts += static_cast<long>(setups.size());
        return evaluate_(setups);
    }

    // Plays each trial under the screening seeds, one seed at a time, only
    // the ones still winning going on to the next seed.
    void Screen(std::vector<Trial>& trials, bool countTried) {
        // Indices of trials not yet beaten. If 100 trials start, 30 win the first seed and 20 the
        // second, three seeds cost 150 attempts instead of 300.
        std::vector<std::size_t> alive;
        for (std::size_t i = 0; i < trials.size(); ++i) {
            // Refine passes false because it has already recorded its children's keys while
            // weeding out repeats.
            if (countTried) tried_.insert(KeyOf(trials[i].candidate.stroke));
            alive.push_back(i);
        }
        for (int s = 0; s < opt_.screenSeeds && !alive.empty(); ++s) {
            std::vector<AttemptSetup> setups;
            for (std::size_t i : alive)
                setups.push_back(Setup(trials[i].candidate.stroke, opt_.screenSeed + static_cast<std::uint64_t>(s)));
            std::vector<AttemptOutcome> outs = Play(setups);
            std::vector<std::size_t> still;
            for (std::size_t k = 0; k < alive.size(); ++k) {
                Trial& t = trials[alive[k]];
                const AttemptOutcome& o = outs[k];
                ++t.screenRuns;
                // The highest count over the runs is kept, so ranking and stars rest on the
                // costliest one. Losing runs count too.
                t.points = std::max(t.points, o.points);
                // An attempt that ran out of time without an ending is treated as a loss.
                if (o.ended && o.won) {
                    ++t.screenWins;
                    t.stars = o.stars;
                    still.push_back(alive[k]);
                    // The record takes a win under any single screening seed, even if the trial
                    // loses a later one, so it can be lower than the points of any stroke that
                    // holds up.
                    if (result_.fewestPointsWon < 0 || o.points < result_.fewestPointsWon)
                        result_.fewestPointsWon = o.points;
                }
            }
            alive = std::move(still);
        }
        for (const Trial& t : trials)
            if (Won(t)) pool_.push_back(t);
    }

    // Hill-climbs from the winners with the fewest points towards fewer still.
    void Refine(const std::vector<Trial>&) {
        // Strokes that have already been parents. Without it each round would pick the same
        // leaders again and find no new children.
        std::set<std::string> expanded;
        for (int round = 0; round < opt_.refineRounds; ++round) {
            SortPool();
            std::vector<Trial> parents;
            std::map<std::string, int> perFamily;
            for (const Trial& t : pool_) {
                if (static_cast<int>(parents.size()) >= opt_.refineKeep) break;
                const std::string key = KeyOf(t.candidate.stroke);
                // At most two parents per family in a round, so that one cheap family does not
                // crowd out the rest. If the pool starts with three domes and an arch, the third
                // dome is passed over but not marked, and can still be a parent in a later round.
                if (expanded.count(key) || perFamily[t.candidate.family] >= 2) continue;
                expanded.insert(key);
                ++perFamily[t.candidate.family];
                // Copied, because Screen appends to the pool and may move its elements.
                parents.push_back(t);
            }
            if (parents.empty()) break;
            std::vector<Trial> children;
            for (const Trial& p : parents) {
                for (Candidate& c : Perturb(p.candidate, level_)) {
                    const std::string key = KeyOf(c.stroke);
                    if (tried_.count(key)) continue;
                    // Recorded before it is played, so two parents that yield the same child in
                    // one round play it once.
                    tried_.insert(key);
                    children.push_back(Trial{std::move(c)});
                }
            }
            if (children.empty()) break;
            // The fewest points before this round, which the check at its end compares against.
            // The pool is sorted here, so the front holds the minimum.
            const int best = pool_.empty() ? -1 : pool_.front().points;
            const std::size_t before = pool_.size();
            Screen(children, false);
            // Screen appends its winners at the back, so the front is the minimum again only after
            // sorting.
            SortPool();
            Say("level " + std::to_string(level_.number) + ": refinement " + std::to_string(round + 1) + ": " +
                std::to_string(children.size()) + " tried, " + std::to_string(pool_.size() - before) +
                " won, fewest points " + std::to_string(pool_.empty() ? -1 : pool_.front().points));
            // Stops after a round that did not lower the minimum: with 42 before and 42 after, the
            // climb is over. The first round is exempt, so that the next parents in line get a
            // turn as well.
            if (!pool_.empty() && pool_.front().points >= best && round > 0) break;
        }
    }

    // The stable sort keeps trials with equal points in the order they were found, so the outcome
    // does not depend on the sort's whims. Sorting moves trials, so indices into the pool hold
    // only until the next call.
    void SortPool() {
        std::stable_sort(pool_.begin(), pool_.end(),
                         [](const Trial& a, const Trial& b) { return a.points < b.points; });
    }

    // One trial's results over a set of seeds: stars is the lowest among its wins, with 0 for no
    // win yet, and points is the highest of all its runs.
    struct SeedTally {
        int wins = 0;
        int runs = 0;
        int stars = 0;
        int points = -1;
    };

    // Plays every trial of `which` under every seed, all in one batch.
    std::vector<SeedTally> PlayUnder(const std::vector<std::size_t>& which, const std::vector<std::uint64_t>& seeds) {
        std::vector<AttemptSetup> setups;
        for (std::size_t i : which)
            for (std::uint64_t seed : seeds) setups.push_back(Setup(pool_[i].candidate.stroke, seed));
        std::vector<AttemptOutcome> outs = Play(setups);
        std::vector<SeedTally> tallies(which.size());
        for (std::size_t k = 0; k < which.size(); ++k) {
            SeedTally& t = tallies[k];
            for (std::size_t s = 0; s < seeds.size(); ++s) {
                // Setups were laid out trial by trial, with all the seeds of one together. With 5
                // seeds, trial 2 under seed 3 is at 2 * 5 + 3 = 13.
                const AttemptOutcome& o = outs[k * seeds.size() + s];
                ++t.runs;
                t.points = std::max(t.points, o.points);
                if (o.ended && o.won) {
                    ++t.wins;
                    t.stars = t.stars ? std::min(t.stars, o.stars) : o.stars;
                }
            }
        }
        return tallies;
    }

    // Plays the trials under the seeds a chunk at a time, dropping each as
    // soon as it has lost more than `maxLosses`; returns those that finished.
    std::vector<std::size_t> Staged(std::vector<std::size_t> which, const std::vector<std::uint64_t>& seeds,
                                    int maxLosses, std::size_t chunk, int Trial::*wins, int Trial::*runs) {
        // The member pointers select which pair of counters this pass fills, verify or confirm.
        // Both are cleared first, so losses are counted for this pass alone.
        for (std::size_t i : which) pool_[i].*wins = pool_[i].*runs = 0;
        for (std::size_t at = 0; at < seeds.size() && !which.empty(); at += chunk) {
            // The last chunk may be shorter: 12 seeds in chunks of 5 are played as 5, 5 and 2.
            const std::vector<std::uint64_t> part(
                seeds.begin() + static_cast<std::ptrdiff_t>(at),
                seeds.begin() + static_cast<std::ptrdiff_t>(std::min(seeds.size(), at + chunk)));
            const std::vector<SeedTally> tallies = PlayUnder(which, part);
            std::vector<std::size_t> still;
            for (std::size_t k = 0; k < which.size(); ++k) {
                Trial& t = pool_[which[k]];
                t.*wins += tallies[k].wins;
                t.*runs += tallies[k].runs;
                // Points can rise here after the pool was sorted, so the pool's order is by the
                // earlier figures and Verify has to compare again.
                t.points = std::max(t.points, tallies[k].points);
                // Keeps the lowest star count of any winning run, screening included. The test for
                // 0 stops a chunk without wins from wiping it out.
                if (tallies[k].stars) t.stars = t.stars ? std::min(t.stars, tallies[k].stars) : tallies[k].stars;
                // With 20 seeds and 18 wins needed, 2 losses are allowed; a trial that loses 3 of
                // the first 5 is dropped there and saves 15 runs. One that is still in after the
                // last chunk has therefore won often enough.
                if (t.*runs - t.*wins <= maxLosses) still.push_back(which[k]);
            }
            which = std::move(still);
        }
        return which;
    }

    // The candidates with the fewest points under every final seed, a batch
    // at a time. Those that win often enough are played again under fresh
    // seeds, since the best of many candidates that each win about nine
    // times in ten easily wins 18 of 20 by luck; the first batch with one
    // that holds up there gives the stroke with the fewest points.
    void Verify() {
        // Sorted once, before any index is taken: the batches below hold positions in the pool,
        // which must not be reordered until the loop is done.
        SortPool();
        // These seeds follow on directly from the final ones: a verifySeed of 100 with 20 seeds
        // uses 100 to 119, and confirmation starts at 120. The loop begins at the current size, so
        // a second Verify does not add them again.
        for (int i = static_cast<int>(result_.confirmSeeds.size()); i < opt_.confirmSeeds; ++i)
            result_.confirmSeeds.push_back(opt_.verifySeed + static_cast<std::uint64_t>(opt_.seeds + i));
        std::size_t next = 0;
        int verified = 0;
        // The limit is checked between batches, so the last one may go past it: a limit of 50 with
        // batches of 20 plays up to 60.
        while (next < pool_.size() && verified < opt_.maxVerified) {
            std::vector<std::size_t> batch;
            while (next < pool_.size() && static_cast<int>(batch.size()) < opt_.verifyBatch) batch.push_back(next++);
            std::vector<std::size_t> passed =
                Staged(batch, result_.seeds, opt_.seeds - opt_.minWins, 5, &Trial::verifyWins, &Trial::verifyRuns);
            verified += static_cast<int>(batch.size());
            // With no confirm seeds set, passing the final seeds is enough.
            if (!passed.empty() && !result_.confirmSeeds.empty())
                passed = Staged(passed, result_.confirmSeeds, opt_.confirmSeeds - opt_.confirmMinWins, 25,
                                &Trial::confirmWins, &Trial::confirmRuns);
            // Recorded after both passes so that the copies carry the confirm counts too. Trials
            // that failed are included, as the report lists them and StartFromGivenStrokes looks
            // through them.
            for (std::size_t i : batch) result_.verified.push_back(pool_[i]);
            std::optional<std::size_t> best;
            for (std::size_t i : passed) {
                const Trial& t = pool_[i];
                // Points are compared afresh, as they may have gone up during the runs. On a tie,
                // more wins over both passes decide.
                if (!best || t.points < pool_[*best].points ||
                    (t.points == pool_[*best].points &&
                     t.verifyWins + t.confirmWins > pool_[*best].verifyWins + pool_[*best].confirmWins))
                    best = i;
            }
            Say("level " + std::to_string(level_.number) + ": verified " + std::to_string(verified) + " up to " +
                std::to_string(pool_[batch.back()].points) + " points" +
                (best ? ", chose one of " + std::to_string(pool_[*best].points) : std::string()));
            if (best) {
                result_.chosen = pool_[*best];
                // Later batches had no fewer points when the pool was sorted, so the search ends
                // at the first batch that yields a stroke.
                break;
            }
        }
        if (!result_.chosen) {
            if (pool_.empty())
                result_.problem = "no candidate of any family won at screening";
            else
                result_.problem = "no candidate won " + std::to_string(opt_.minWins) + " of " +
                                  std::to_string(opt_.seeds) + " seeds" +
                                  (opt_.confirmSeeds > 0 ? " and " + std::to_string(opt_.confirmMinWins) + " of " +
                                                               std::to_string(opt_.confirmSeeds) + " fresh ones"
                                                         : std::string());
            return;
        }
        Chose(*result_.chosen);
    }

    // Rates the stroke twice: by the level's present ink budget and by the budget suggested from
    // the stroke's own points. Both ways of choosing a stroke end here, so the two ratings always
    // belong to the chosen one.
    void Chose(const Trial& c) {
        result_.hintStars = StarsFor(c.points, level_.numberPointStar);
        result_.suggestedBudget = SuggestNumberPointStar(c.points);
        result_.hintStarsSuggested = StarsFor(c.points, result_.suggestedBudget);
    }

    void MeasureHeldOut() {
        if (!result_.chosen || opt_.heldOutSeeds <= 0) return;
        std::vector<std::uint64_t> seeds;
        for (int i = 0; i < opt_.heldOutSeeds; ++i) seeds.push_back(opt_.heldOutSeed + static_cast<std::uint64_t>(i));
        // PlayUnder works on pool indices, so the chosen trial is put at the back for this one
        // call and taken off again. Its own counters are left alone; only the separate held-out
        // figures are filled.
        pool_.push_back(*result_.chosen);
        const SeedTally t = PlayUnder({pool_.size() - 1}, seeds).front();
        pool_.pop_back();
        result_.heldOutWins = t.wins;
        result_.heldOutRuns = t.runs;
    }

    // Plays the level with a tap and no stroke under the final seeds. A level that is survived
    // this way needs no drawing, so too few losses are reported as a problem even when a stroke
    // was chosen.
    void CheckTap() {
        std::vector<AttemptSetup> setups;
        for (std::uint64_t seed : result_.seeds) {
            AttemptSetup a;
            a.level = level_.number;
            a.seed = seed;
            a.tap = true;
            a.drawAt = opt_.drawAt;
            a.seconds = AttemptSeconds({}, level_.levelTime, opt_.drawAt);
            setups.push_back(a);
        }
        // Only attempts that ended in a loss count; one that did not end counts neither way.
        for (const AttemptOutcome& o : Play(setups))
            if (o.ended && !o.won) ++result_.tapLosses;
        // The demand is capped at the number of seeds: asking for 15 losses with only 5 seeds
        // means that all 5 must be lost.
        if (result_.tapLosses < std::min(opt_.minTapLosses, opt_.seeds)) {
            const std::string tap = "a bare tap lost only " + std::to_string(result_.tapLosses) + " of " +
                                    std::to_string(opt_.seeds) + " seeds";
            // Joined to an earlier problem, so that neither message hides the other.
            result_.problem = result_.problem.empty() ? tap : result_.problem + "; " + tap;
        }
    }

    const LevelInfo& level_;
    const SolverOptions& opt_;
    const Evaluator& evaluate_;
    const Progress& progress_;
    LevelResult result_;
    std::vector<Trial> pool_;  // candidates that won every screening seed
    // Keys of the strokes screened so far, shared by the family search and the search from given
    // strokes.
    std::set<std::string> tried_;
};

// Rounds as HintAsset does, so the report and the asset show the same coordinates for a stroke.
nlohmann::ordered_json StrokeJson(const Stroke& s) {
    nlohmann::ordered_json pts = nlohmann::ordered_json::array();
    for (Vec2 p : s)
        pts.push_back({std::round(static_cast<double>(p.x) * 1000.0) / 1000.0,
                       std::round(static_cast<double>(p.y) * 1000.0) / 1000.0});
    return pts;
}

nlohmann::ordered_json TrialJson(const Trial& t, bool withStroke) {
    nlohmann::ordered_json j;
    j["family"] = t.candidate.family;
    j["shape"] = t.candidate.label;
    j["points"] = t.points;
    j["wins"] = t.verifyWins;
    j["seeds"] = t.verifyRuns;
    // A trial that did not reach confirmation leaves these keys out, which tells it apart from one
    // that was confirmed with 0 wins.
    if (t.confirmRuns > 0) {
        j["confirmWins"] = t.confirmWins;
        j["confirmSeeds"] = t.confirmRuns;
    }
    j["stars"] = t.stars;
    if (withStroke) j["stroke"] = StrokeJson(t.candidate.stroke);
    return j;
}

}  // namespace

LevelResult SolveLevel(const LevelInfo& level, const SolverOptions& options, const Evaluator& evaluate,
                       const Progress& progress) {
    return Search(level, options, evaluate, progress).Run();
}

// `options` must be those the level was solved with: the screening seeds, the held-out range and
// the family filter are read from them and not from the result.
nlohmann::ordered_json LevelResult::ToJson(const SolverOptions& options) const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["robust"] = robust();
    if (!problem.empty()) j["problem"] = problem;
    j["candidatesTried"] = candidates;
    j["familyCandidates"] = familyCandidates;
    if (!options.families.empty()) j["screenedFamilies"] = options.families;
    j["screenWinShare"] = std::round(screenWinShare() * 1000.0) / 1000.0;
    j["screenWinners"] = screenWinners;
    j["fewestPointsWon"] = fewestPointsWon;
    j["seeds"] = seeds;
    if (!confirmSeeds.empty()) {
        // Written as first and last only, which is enough because the seeds are consecutive.
        j["confirmSeeds"] = nlohmann::ordered_json::array({confirmSeeds.front(), confirmSeeds.back()});
    }
    j["screenSeeds"] = nlohmann::ordered_json::array();
    for (int i = 0; i < options.screenSeeds; ++i)
        j["screenSeeds"].push_back(options.screenSeed + static_cast<std::uint64_t>(i));
    if (chosen) {
        j["chosen"] = TrialJson(*chosen, true);
        j["chosenWins"] = chosen->verifyWins;
        if (chosen->confirmRuns > 0) j["chosenConfirmWins"] = chosen->confirmWins;
    } else {
        // The keys are written in either case, so a reader can test for null instead of for a
        // missing entry.
        j["chosen"] = nullptr;
        j["chosenWins"] = 0;
    }
    if (heldOutRuns > 0) {
        j["heldOutWins"] = heldOutWins;
        // The last seed is included: 50 runs from 1000 are written as 1000 and 1049.
        j["heldOutSeeds"] = nlohmann::ordered_json::array(
            {options.heldOutSeed, options.heldOutSeed + static_cast<std::uint64_t>(heldOutRuns - 1)});
    }
    j["tapLosses"] = tapLosses;
    j["numberPointStar"] = numberPointStar;
    j["hintStars"] = hintStars;
    j["suggestedNumberPointStar"] = suggestedBudget;
    j["hintStarsWithSuggested"] = hintStarsSuggested;
    // Chose sets the suggested budget, so the star limits are written only when there is one to
    // work them out from.
    if (suggestedBudget > 0) {
        j["threeStarsUpTo"] = MostPointsFor(3, suggestedBudget);
        j["twoStarsUpTo"] = MostPointsFor(2, suggestedBudget);
    }
    nlohmann::ordered_json fam = nlohmann::ordered_json::array();
    for (const FamilyTally& f : families) {
        nlohmann::ordered_json e;
        e["family"] = f.family;
        e["tried"] = f.tried;
        e["won"] = f.won;
        // A negative number here means that none of the family's candidates won at screening.
        e["fewestPoints"] = f.fewestPoints;
        fam.push_back(e);
    }
    j["families"] = fam;
    nlohmann::ordered_json ver = nlohmann::ordered_json::array();
    // Strokes are left out to keep the list short; the chosen trial is the one written with its
    // points in full.
    for (const Trial& t : verified) ver.push_back(TrialJson(t, false));
    j["verified"] = ver;
    j["attempts"] = attempts;
    j["wallSeconds"] = std::round(wallSeconds * 100.0) / 100.0;
    return j;
}

}  // namespace game::solver

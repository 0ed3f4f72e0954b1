// inkshield_solver: plays levels headless to find short strokes that win them
// under many seeds, checks that a bare tap loses, suggests each level's ink
// budget and can write the strokes as the levels' hints.
//
//   inkshield_solver [--levels 1-10 | --level N] [--jobs N] [--seeds 20]
//                    [--budget CANDIDATES] [--report FILE.json] [--write-hints] [--quick]
//                    [--assets DIR]
//   inkshield_solver --sturdy-hints --report FILE.json [--write-hints] [--levels ...]
//   inkshield_solver --repertoire FILE.json [--levels ...]
//
// Levels are read as the game loads them (the level scene instantiated
// headless, see app/solver/level_reader.h) from the source tree's assets, or
// from DIR, where the hints are then written too.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>
#include <variant>

#include "app/solver/hint_record.h"
#include "app/solver/level_reader.h"
#include "app/solver/repertoire.h"
#include "app/solver/search.h"
#include "app/solver/star_budget.h"
#include "core/level_numbers.h"
#include "platform/log.h"
#include "worker_pool.h"

namespace {

namespace fs = std::filesystem;
using game::solver::LevelInfo;
using game::solver::LevelResult;
using game::solver::SolverOptions;

std::string SelfPath(const char* argv0) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

void WriteHintStroke(const std::string& assets, int n, const game::solver::Stroke& stroke) {
    const std::string path = assets + "/Hint/Level" + std::to_string(n) + ".json";
    std::ofstream out(path);
    out << game::solver::HintAsset(n, stroke).dump(1) << "\n";
    std::cerr << "wrote " << path << "\n";
}

void WriteHint(const std::string& assets, const LevelResult& r) {
    WriteHintStroke(assets, r.level, r.chosen->candidate.stroke);
}

void Describe(const std::string& assets, int n) {
    std::string error;
    std::optional<LevelInfo> info = game::solver::ReadLevel(assets, n, &error);
    if (!info) {
        std::printf("level %d: %s\n", n, error.c_str());
        return;
    }
    std::printf("level %d: numberPointStar %d, level time %.1f s\n", n, info->numberPointStar, info->levelTime);
    for (const auto& d : info->dogs)
        std::printf("  dog %s at (%.2f, %.2f), body x %.2f..%.2f y %.2f..%.2f, stands on %s at %.2f\n", d.id.c_str(),
                    d.position.x, d.position.y, d.body.min.x, d.body.max.x, d.body.min.y, d.body.max.y,
                    d.standsOn.empty() ? "nothing" : d.standsOn.c_str(), d.floor);
    for (const auto& h : info->hives)
        std::printf("  hive %s at (%.2f, %.2f)\n", h.name.c_str(), h.position.x, h.position.y);
    for (const auto& c : info->colliders)
        std::printf("  collider %s%s%s x %.2f..%.2f y %.2f..%.2f\n", c.object.c_str(), c.tag.empty() ? "" : " #",
                    c.tag.c_str(), c.bounds.min.x, c.bounds.max.x, c.bounds.min.y, c.bounds.max.y);
    for (const auto& a : info->interfaceAreas)
        std::printf("  interface area x %.2f..%.2f y %.2f..%.2f\n", a.min.x, a.max.x, a.min.y, a.max.y);
    for (const std::string& f : game::solver::Families()) {
        std::vector<std::string> rejected;
        const auto cands = game::solver::GenerateFamily(*info, f, &rejected);
        if (cands.empty()) {
            std::printf("  %-5s none%s%s\n", f.c_str(), rejected.empty() ? "" : ", e.g. ",
                        rejected.empty() ? "" : rejected.front().c_str());
            continue;
        }
        float shortest = 1e9f;
        for (const auto& c : cands) shortest = std::min(shortest, game::solver::StrokeLength(c.stroke));
        std::printf("  %-5s %3zu candidates, shortest %.2f units, %zu shapes refused\n", f.c_str(), cands.size(),
                    shortest, rejected.size());
    }
}

std::optional<nlohmann::json> ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

game::solver::Stroke StrokeOf(const nlohmann::json& pts) {
    game::solver::Stroke s;
    if (pts.is_array())
        for (const auto& p : pts)
            if (p.is_array() && p.size() == 2) s.push_back({p[0].get<float>(), p[1].get<float>()});
    return s;
}

using game::solver::ShippedHint;

// How one stroke, and a bare tap, fare under the final seeds.
struct StrokeCheck {
    int points = 0;
    int wins = 0;
    int tapLosses = 0;
    int stars = 3;  // the fewest any win earned
    std::string lostSeeds;

    nlohmann::ordered_json ToJson(int seeds) const {
        nlohmann::ordered_json j;
        j["points"] = points;
        j["wins"] = wins;
        j["seeds"] = seeds;
        j["tapLosses"] = tapLosses;
        j["stars"] = wins > 0 ? stars : 0;
        return j;
    }
};

StrokeCheck PlayStroke(int n, const LevelInfo& info, const game::solver::Stroke& stroke, const SolverOptions& opt,
                       const game::solver::Evaluator& evaluate) {
    std::vector<game::AttemptSetup> setups;
    for (int i = 0; i < opt.seeds; ++i) {
        game::AttemptSetup a;
        a.level = n;
        a.seed = opt.verifySeed + static_cast<std::uint64_t>(i);
        a.drawAt = opt.drawAt;
        a.stroke = stroke;
        a.seconds = game::solver::AttemptSeconds(a.stroke, info.levelTime, opt.drawAt);
        setups.push_back(a);
        a.stroke.clear();
        a.tap = true;
        a.seconds = game::solver::AttemptSeconds({}, info.levelTime, opt.drawAt);
        setups.push_back(a);
    }
    const auto outs = evaluate(setups);
    StrokeCheck c;
    for (std::size_t k = 0; k + 1 < outs.size(); k += 2) {
        if (outs[k].ended && outs[k].won) {
            ++c.wins;
            c.stars = std::min(c.stars, outs[k].stars);
        } else {
            c.lostSeeds += " " + std::to_string(setups[k].seed);
        }
        c.points = std::max(c.points, outs[k].points);
        if (outs[k + 1].ended && !outs[k + 1].won) ++c.tapLosses;
    }
    return c;
}

// Hints are sold for an advert, so a shipped hint must hold up under seeds
// no choice of the solver has seen: the fresh seeds, played only to measure.
// A sturdier hint is chosen with seeds of its own (the pick seeds). Neither
// range meets the search's seeds (1-20, 21-120 confirming, 1001-1002
// screening, 100001-100100 held out).
struct HintSeeds {
    static constexpr std::uint64_t kFresh = 200001;  // fresh seeds: kFresh ... kFresh + kCount - 1
    static constexpr std::uint64_t kPick = 300001;   // pick seeds: kPick ... kPick + kCount - 1
    static constexpr int kCount = 100;
    static constexpr int kFreshMinWins = 97;
    static constexpr int kPickMinWins = 99;
    // The game's own level tests replay every hint under these seeds and want each one won.
    static constexpr std::uint64_t kTestSeeds[] = {1, 11, 23, 37, 51, 73};
};

std::vector<std::uint64_t> SeedRange(std::uint64_t first, int count) {
    std::vector<std::uint64_t> seeds;
    for (int i = 0; i < count; ++i) seeds.push_back(first + static_cast<std::uint64_t>(i));
    return seeds;
}

// Wins of a stroke under the given seeds, the most points its line had and the fewest stars a win earned.
struct SeedRun {
    int wins = 0;
    int points = 0;
    int stars = 3;
};

// Each stroke under the same seeds, all in one batch (so the workers stay busy).
std::vector<SeedRun> PlayEach(int n, const LevelInfo& info, const std::vector<game::solver::Stroke>& strokes,
                              const std::vector<std::uint64_t>& seeds, const SolverOptions& opt,
                              const game::solver::Evaluator& evaluate) {
    std::vector<game::AttemptSetup> setups;
    for (const auto& stroke : strokes)
        for (std::uint64_t seed : seeds) {
            game::AttemptSetup a;
            a.level = n;
            a.seed = seed;
            a.drawAt = opt.drawAt;
            a.stroke = stroke;
            a.seconds = game::solver::AttemptSeconds(a.stroke, info.levelTime, opt.drawAt);
            setups.push_back(a);
        }
    const auto outs = evaluate(setups);
    std::vector<SeedRun> runs(strokes.size());
    for (std::size_t k = 0; k < outs.size() && !seeds.empty(); ++k) {
        SeedRun& run = runs[k / seeds.size()];
        if (outs[k].ended && outs[k].won) {
            ++run.wins;
            run.stars = std::min(run.stars, outs[k].stars);
        }
        run.points = std::max(run.points, outs[k].points);
    }
    return runs;
}

SeedRun PlaySeeds(int n, const LevelInfo& info, const game::solver::Stroke& stroke,
                  const std::vector<std::uint64_t>& seeds, const SolverOptions& opt,
                  const game::solver::Evaluator& evaluate) {
    return PlayEach(n, info, {stroke}, seeds, opt, evaluate).front();
}

bool WinsTheTestSeeds(int n, const LevelInfo& info, const game::solver::Stroke& stroke, const SolverOptions& opt,
                      const game::solver::Evaluator& evaluate) {
    const std::vector<std::uint64_t> seeds(std::begin(HintSeeds::kTestSeeds), std::end(HintSeeds::kTestSeeds));
    return PlaySeeds(n, info, stroke, seeds, opt, evaluate).wins == static_cast<int>(seeds.size());
}

// A sturdier hint for a level whose hint loses too many seeds: the shortest
// of its sturdier shapes that wins every test seed, kPickMinWins of the pick
// seeds and minWins of the final seeds, earns three stars under `budget`
// (two when no shape earns three), and then wins kFreshMinWins of the fresh
// seeds. Nothing when no shape does.
std::optional<game::solver::Stroke> SturdierHint(int n, const LevelInfo& info, const game::solver::Stroke& hint,
                                                 int budget, const SolverOptions& opt,
                                                 const game::solver::Evaluator& evaluate) {
    const auto shapes = game::solver::SturdierShapes(hint, info);
    const auto pickSeeds = SeedRange(HintSeeds::kPick, HintSeeds::kCount);
    const auto finalSeeds = SeedRange(opt.verifySeed, opt.seeds);
    const auto freshSeeds = SeedRange(HintSeeds::kFresh, HintSeeds::kCount);
    const std::vector<std::uint64_t> testSeeds(std::begin(HintSeeds::kTestSeeds), std::end(HintSeeds::kTestSeeds));
    // The test seeds first, for every shape at once: few, and they tell the points of each line.
    const std::vector<SeedRun> test = PlayEach(n, info, shapes, testSeeds, opt, evaluate);
    constexpr std::size_t kChunk = 3;  // shapes whose pick seeds are played together
    std::vector<bool> tried(shapes.size(), false);
    for (int minStars : {3, 2}) {
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (!tried[i] && test[i].wins == static_cast<int>(testSeeds.size()) &&
                game::solver::StarsFor(test[i].points, budget) >= minStars)
                order.push_back(i);
        for (std::size_t from = 0; from < order.size(); from += kChunk) {
            std::vector<game::solver::Stroke> chunk;
            for (std::size_t k = from; k < std::min(order.size(), from + kChunk); ++k) {
                chunk.push_back(shapes[order[k]]);
                tried[order[k]] = true;
            }
            const std::vector<SeedRun> picks = PlayEach(n, info, chunk, pickSeeds, opt, evaluate);
            for (std::size_t k = 0; k < chunk.size(); ++k) {
                const SeedRun& pick = picks[k];
                if (pick.wins < HintSeeds::kPickMinWins) continue;
                if (game::solver::StarsFor(pick.points, budget) < minStars) continue;
                const SeedRun final = PlaySeeds(n, info, chunk[k], finalSeeds, opt, evaluate);
                if (final.wins < opt.minWins) continue;
                const int freshWins = PlaySeeds(n, info, chunk[k], freshSeeds, opt, evaluate).wins;
                std::fprintf(stderr,
                             "level %d: sturdier shape %zu of %zu (%d points, %d stars) won %d of %d pick seeds, %d of "
                             "%d seeds and %d of %d fresh ones\n",
                             n, order[from + k] + 1, shapes.size(), pick.points,
                             game::solver::StarsFor(pick.points, budget), pick.wins, HintSeeds::kCount, final.wins,
                             opt.seeds, freshWins, HintSeeds::kCount);
                if (freshWins >= HintSeeds::kFreshMinWins) return chunk[k];
            }
        }
    }
    return std::nullopt;
}

// Level n's shipped hint under the final seeds with a bare tap, the test
// seeds and the fresh seeds, into `entry` (the level's "shippedHint"). When
// it loses too many and `write` is set, a sturdier hint replaces it. The
// level's budget keeps following the shortest robust stroke: the hint's own
// points, or those of the hint a sturdier one replaced ("budgetPoints").
// Returns whether the hint that ships holds up.
bool MeasureShippedHint(const std::string& assets, int n, const LevelInfo& info, const SolverOptions& opt,
                        const game::solver::Evaluator& evaluate, bool write, nlohmann::ordered_json& entry) {
    std::optional<game::solver::Stroke> hint = ShippedHint(assets, n);
    if (!hint || hint->size() < 2) {
        std::fprintf(stderr, "level %d: no shipped hint\n", n);
        return false;
    }
    const auto freshSeeds = SeedRange(HintSeeds::kFresh, HintSeeds::kCount);
    StrokeCheck c = PlayStroke(n, info, *hint, opt, evaluate);
    SeedRun fresh = PlaySeeds(n, info, *hint, freshSeeds, opt, evaluate);
    bool testSeeds = WinsTheTestSeeds(n, info, *hint, opt, evaluate);
    // A hint that was made sturdier keeps the budget of the stroke it replaced, but only that hint: a
    // hint written for the level since (another layout, another variant) starts afresh. Entries from
    // before the key was kept are matched by their points.
    bool sturdier = game::solver::EntryDescribesHint(entry, *hint, c.points) && entry.value("sturdier", false);
    int budgetPoints = sturdier ? std::min(entry.value("budgetPoints", c.points), c.points) : c.points;
    const int budget = game::solver::SuggestNumberPointStar(budgetPoints);
    const bool holds = c.wins >= opt.minWins && fresh.wins >= HintSeeds::kFreshMinWins && testSeeds;
    if (!holds && write) {
        std::fprintf(stderr,
                     "level %d: the hint won %d of %d seeds, %d of %d fresh ones%s; looking for a sturdier one\n", n,
                     c.wins, opt.seeds, fresh.wins, HintSeeds::kCount, testSeeds ? "" : " and lost a test seed");
        if (auto better = SturdierHint(n, info, *hint, budget, opt, evaluate)) {
            *hint = *better;
            WriteHintStroke(assets, n, *hint);
            c = PlayStroke(n, info, *hint, opt, evaluate);
            fresh = PlaySeeds(n, info, *hint, freshSeeds, opt, evaluate);
            testSeeds = WinsTheTestSeeds(n, info, *hint, opt, evaluate);
            sturdier = true;
            // A sturdier line can come out with fewer points: then it is the shortest robust stroke.
            budgetPoints = std::min(budgetPoints, c.points);
        }
    }
    entry = c.ToJson(opt.seeds);
    entry["hintKey"] = game::solver::HintKey(*hint);
    entry["freshWins"] = fresh.wins;
    entry["freshSeeds"] = HintSeeds::kCount;
    entry["testSeedsWon"] = testSeeds;
    if (sturdier) {
        entry["sturdier"] = true;
        entry["budgetPoints"] = budgetPoints;
    }
    const int finalBudget = game::solver::SuggestNumberPointStar(budgetPoints);
    entry["suggestedNumberPointStar"] = finalBudget;
    std::fprintf(stderr,
                 "level %d: the shipped hint of %d points won %d of %d seeds and %d of %d fresh ones, tap lost %d; "
                 "budget %d (now %d)%s\n",
                 n, c.points, c.wins, opt.seeds, fresh.wins, HintSeeds::kCount, c.tapLosses, finalBudget,
                 info.numberPointStar, sturdier ? " (sturdier)" : "");
    return c.wins >= opt.minWins && c.tapLosses >= opt.minTapLosses && fresh.wins >= HintSeeds::kFreshMinWins &&
           testSeeds;
}

void NoteHintRule(nlohmann::ordered_json& report) {
    report["options"]["freshSeeds"] = nlohmann::ordered_json::array(
        {HintSeeds::kFresh, HintSeeds::kFresh + static_cast<std::uint64_t>(HintSeeds::kCount - 1)});
    report["options"]["freshMinWins"] = HintSeeds::kFreshMinWins;
    report["options"]["hintPickSeeds"] = nlohmann::ordered_json::array(
        {HintSeeds::kPick, HintSeeds::kPick + static_cast<std::uint64_t>(HintSeeds::kCount - 1)});
    report["options"]["hintPickMinWins"] = HintSeeds::kPickMinWins;
    report["options"]["testSeeds"] = HintSeeds::kTestSeeds;
    report["hintRule"] =
        "every shipped hint is played under the fresh seeds, which no search of the solver plays, and must win "
        "freshMinWins of them, every test seed and minWins of the seeds; where it does not, the shortest of its "
        "sturdier shapes (wider, taller, its feet brought down towards the floor) that wins hintPickMinWins of the "
        "hintPickSeeds, every test seed and minWins of the seeds, and keeps three stars (two where no shape does), "
        "replaces it if it then "
        "wins freshMinWins of the fresh seeds (\"sturdier\"); the level's budget keeps following the shorter "
        "stroke (\"budgetPoints\")";
}

// Plays every given level's shipped hint under the fresh seeds and writes
// the numbers into the report's "shippedHint" entries (with --write-hints,
// replacing the hints that lose too many by sturdier ones). The rest of the
// report is kept as it is.
int SturdyHints(const std::string& assets, const std::vector<int>& levels, const std::string& reportPath,
                const SolverOptions& opt, const game::solver::Evaluator& evaluate, bool write) {
    nlohmann::ordered_json report;
    {
        std::ifstream in(reportPath);
        report = nlohmann::ordered_json::parse(in, nullptr, false);
    }
    if (report.is_discarded() || !report.contains("levels") || !report["levels"].is_array()) {
        std::cerr << "cannot read the report '" << reportPath << "'\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    int bad = 0;
    for (int n : levels) {
        nlohmann::ordered_json* level = nullptr;
        for (auto& l : report["levels"])
            if (l.value("level", 0) == n) level = &l;
        std::string error;
        std::optional<LevelInfo> info = game::solver::ReadLevel(assets, n, &error);
        if (!level || !info) {
            std::fprintf(stderr, "level %d: %s\n", n, level ? error.c_str() : "not in the report");
            ++bad;
            continue;
        }
        nlohmann::ordered_json entry = level->value("shippedHint", nlohmann::ordered_json::object());
        if (!MeasureShippedHint(assets, n, *info, opt, evaluate, write, entry)) ++bad;
        (*level)["shippedHint"] = entry;
    }
    int below = 0;
    for (const auto& l : report["levels"])
        if (!l.contains("shippedHint") || l["shippedHint"].value("freshWins", 0) < HintSeeds::kFreshMinWins) ++below;
    NoteHintRule(report);
    report["shippedHintsBelowFreshMinWins"] = below;
    report["hintCheckWallSeconds"] =
        std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 10.0) / 10.0;
    std::ofstream out(reportPath);
    out << report.dump(1) << "\n";
    if (!out) {
        std::cerr << "cannot write the report '" << reportPath << "'\n";
        return 1;
    }
    std::cerr << "wrote " << reportPath << "; " << below << " hints below " << HintSeeds::kFreshMinWins << " of "
              << HintSeeds::kCount << " fresh seeds\n";
    return bad == 0 ? 0 : 1;
}

// The repertoire a player brings to each level, and the level's hint traced
// by a loose finger, under the report seeds (400001-400003, which no choice
// of the solver or of a hint is made with). Every shipped level up to the
// last one asked for is read in order, so that each level that teaches hands
// its hint on to the levels after it; the asked-for ones are played. Their
// entries replace those of the same levels in the report at `path`, which
// keeps the others.
struct RepertoireSeeds {
    static constexpr std::uint64_t kFirst = 400001;
    static constexpr int kCount = 3;
};

int RepertoireReport(const std::string& assets, const std::vector<int>& levels, const std::string& path,
                     const SolverOptions& opt, const game::solver::Evaluator& evaluate) {
    const std::set<int> wanted(levels.begin(), levels.end());
    const auto seeds = SeedRange(RepertoireSeeds::kFirst, RepertoireSeeds::kCount);
    std::map<int, nlohmann::ordered_json> entries;
    // Read in order, so that the entries kept are written back as they were.
    if (std::ifstream in(path); in) {
        const auto old = nlohmann::ordered_json::parse(in, nullptr, false);
        if (!old.is_discarded() && old.contains("levels") && old["levels"].is_array())
            for (const auto& l : old["levels"])
                if (l.is_object() && l.value("level", 0) > 0) entries[l.value("level", 0)] = l;
    }
    std::vector<game::solver::TaughtShape> taught;
    const auto start = std::chrono::steady_clock::now();
    int bad = 0;
    long attempts = 0;
    for (int n : game::ShippedLevelNumbers(assets)) {
        if (n > *wanted.rbegin()) break;
        std::string error;
        std::optional<LevelInfo> info = game::solver::ReadLevel(assets, n, &error);
        if (!info) {
            std::fprintf(stderr, "level %d: %s\n", n, error.c_str());
            if (wanted.count(n)) ++bad;
            continue;
        }
        const std::optional<game::solver::Stroke> hint = ShippedHint(assets, n);
        if (wanted.count(n)) {
            const std::vector<game::solver::Candidate> shapes = game::solver::RepertoireFor(*info, taught);
            std::vector<game::solver::Stroke> strokes;
            for (const auto& c : shapes) strokes.push_back(c.stroke);
            const std::vector<game::solver::Stroke> loose =
                hint ? game::solver::LooseTracings(*hint) : std::vector<game::solver::Stroke>{};
            strokes.insert(strokes.end(), loose.begin(), loose.end());
            std::vector<game::AttemptSetup> setups;
            for (const auto& stroke : strokes)
                for (std::uint64_t seed : seeds) {
                    game::AttemptSetup a;
                    a.level = n;
                    a.seed = seed;
                    a.drawAt = opt.drawAt;
                    a.stroke = stroke;
                    a.seconds = game::solver::AttemptSeconds(a.stroke, info->levelTime, opt.drawAt);
                    setups.push_back(a);
                }
            const auto outs = evaluate(setups);
            attempts += static_cast<long>(outs.size());
            auto won = [&](std::size_t stroke, std::size_t seed) {
                const auto& o = outs[stroke * seeds.size() + seed];
                return o.ended && o.won;
            };
            // Per shape: strokes, runs and wins, and the seeds any of its strokes won.
            std::vector<std::string> order;
            std::map<std::string, std::array<int, 3>> tally;  // strokes, runs, wins
            std::map<std::string, std::set<std::size_t>> wonSeeds;
            int wins = 0, runs = 0;
            for (std::size_t i = 0; i < shapes.size(); ++i) {
                const std::string& name = shapes[i].family;
                if (!tally.count(name)) order.push_back(name);
                auto& t = tally[name];
                ++t[0];
                for (std::size_t k = 0; k < seeds.size(); ++k) {
                    ++t[1];
                    ++runs;
                    if (!won(i, k)) continue;
                    ++t[2];
                    ++wins;
                    wonSeeds[name].insert(k);
                }
            }
            int looseWins = 0;
            for (std::size_t i = shapes.size(); i < strokes.size(); ++i)
                for (std::size_t k = 0; k < seeds.size(); ++k) looseWins += won(i, k) ? 1 : 0;
            const int looseRuns = static_cast<int>(loose.size() * seeds.size());
            nlohmann::ordered_json e;
            e["level"] = n;
            e["teaches"] = info->teaches;
            e["strokes"] = static_cast<int>(shapes.size());
            e["runs"] = runs;
            e["wins"] = wins;
            e["winShare"] = runs ? std::round(1000.0 * wins / runs) / 1000.0 : 0.0;
            e["defeatsRepertoire"] = wonSeeds.empty();
            nlohmann::ordered_json bySeed = nlohmann::ordered_json::array();
            for (std::size_t k = 0; k < seeds.size(); ++k) {
                nlohmann::ordered_json names = nlohmann::ordered_json::array();
                for (const std::string& name : order)
                    if (wonSeeds[name].count(k)) names.push_back(name);
                bySeed.push_back({{"seed", seeds[k]}, {"wonBy", names}});
            }
            e["seeds"] = bySeed;
            nlohmann::ordered_json shapeRows = nlohmann::ordered_json::array();
            for (const std::string& name : order) {
                int from = 0;
                for (const auto& [family, at] : game::solver::LearntFamilies())
                    if (family == name) from = at;
                if (from == 0)
                    for (const auto& t : taught)
                        if (game::solver::TaughtName(t.level) == name) from = t.level;
                const auto& t = tally[name];
                shapeRows.push_back(
                    {{"shape", name}, {"taughtAt", from}, {"strokes", t[0]}, {"runs", t[1]}, {"wins", t[2]}});
            }
            e["shapes"] = shapeRows;
            if (hint) {
                e["looseHint"] = {{"tracings", static_cast<int>(loose.size())},
                                  {"runs", looseRuns},
                                  {"wins", looseWins},
                                  {"share", looseRuns ? std::round(1000.0 * looseWins / looseRuns) / 1000.0 : 0.0}};
            } else {
                ++bad;
            }
            std::string winners;
            for (const std::string& name : order)
                if (!wonSeeds[name].empty()) winners += (winners.empty() ? "" : ", ") + name;
            std::fprintf(stderr, "level %d: %d repertoire strokes won %d of %d runs%s%s; loose hint won %d of %d\n", n,
                         static_cast<int>(shapes.size()), wins, runs, winners.empty() ? "" : " (",
                         winners.empty() ? "" : (winners + ")").c_str(), looseWins, looseRuns);
            entries[n] = e;
        }
        if (info->teaches && hint && hint->size() >= 2) taught.push_back(game::solver::TaughtBy(*info, *hint));
    }
    nlohmann::ordered_json report;
    report["tool"] = "inkshield_solver --repertoire";
    report["seeds"] = seeds;
    report["learntFamilies"] = nlohmann::ordered_json::object();
    for (const auto& [family, at] : game::solver::LearntFamilies()) report["learntFamilies"][family] = at;
    report["rule"] =
        "each level is played with the repertoire taught before it: the learnt families from the level that first "
        "needs them (at most 8 strokes each, spread over their sizes and places) and the hint of every earlier level "
        "that opens with a guide, placed over this level's dogs as over its own (as drawn, 0.9 and 1.1 times its size, "
        "0.25 units to either side); a level defeats the repertoire when no stroke of it wins under any seed. "
        "looseHint: the shipped hint, moved 0.15 units in eight directions and 0.075 along the axes, and scaled by "
        "0.95 and 1.05 about the middle of its base, under the same seeds";
    report["attempts"] = attempts;
    report["wallSeconds"] =
        std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 10.0) / 10.0;
    report["levels"] = nlohmann::ordered_json::array();
    for (auto& [n, e] : entries) report["levels"].push_back(e);
    std::ofstream out(path);
    out << report.dump(1) << "\n";
    if (!out) {
        std::cerr << "cannot write the report '" << path << "'\n";
        return 1;
    }
    std::cerr << "wrote " << path << "\n";
    return bad == 0 ? 0 : 1;
}

// Plays given strokes (the hints, or the strokes a report chose) and a bare
// tap under the final seeds.
int Check(const std::string& assets, const std::vector<int>& levels, const std::string& reportPath,
          const SolverOptions& opt, const game::solver::Evaluator& evaluate) {
    std::map<int, game::solver::Stroke> strokes;
    if (!reportPath.empty()) {
        std::optional<nlohmann::json> report = ReadJson(reportPath);
        if (!report || !report->contains("levels")) {
            std::cerr << "cannot read the report '" << reportPath << "'\n";
            return 2;
        }
        for (const auto& l : (*report)["levels"])
            if (l.contains("chosen") && l["chosen"].is_object())
                strokes[l.value("level", 0)] = StrokeOf(l["chosen"]["stroke"]);
    } else {
        for (int n : levels)
            if (auto hint = ShippedHint(assets, n)) strokes[n] = *hint;
    }
    int bad = 0;
    for (int n : levels) {
        std::optional<LevelInfo> info = game::solver::ReadLevel(assets, n);
        auto it = strokes.find(n);
        if (!info || it == strokes.end() || it->second.size() < 2) {
            std::printf("level %d: no stroke to check\n", n);
            ++bad;
            continue;
        }
        const StrokeCheck c = PlayStroke(n, *info, it->second, opt, evaluate);
        std::printf("level %d: stroke of %d points won %d of %d seeds (%d stars), tap lost %d of %d%s%s\n", n, c.points,
                    c.wins, opt.seeds, c.stars, c.tapLosses, opt.seeds, c.lostSeeds.empty() ? "" : "; lost with",
                    c.lostSeeds.c_str());
        if (c.wins < opt.minWins || c.tapLosses < opt.minTapLosses) ++bad;
    }
    return bad == 0 ? 0 : 1;
}

// What the command line asks for.
struct CommandLine {
    std::string levelsText;
    int level = 0;
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    SolverOptions opt;
    std::string reportPath;
    bool writeHints = false;
    bool quick = false;
    bool describe = false;
    bool checkHints = false;
    bool sturdyHints = false;
    std::string checkReport;
    std::string repertoirePath;
    std::string assetsDir;
};

// Reads the command line into `cmd` and settles the options that follow from
// it. An exit code when there is nothing to run (--help, a mistake).
std::optional<int> ReadCommandLine(int argc, char** argv, CommandLine& cmd) {
    CLI::App cli{"Inkshield level solver: finds short strokes that win a level under many seeds."};
    SolverOptions& opt = cmd.opt;
    auto* levelsOpt =
        cli.add_option("--levels", cmd.levelsText, "levels to solve, e.g. 1-10 or 1,3,5-7 (default: all shipped)");
    cli.add_option("--level", cmd.level, "one level to solve")->check(CLI::Range(1, 230))->excludes(levelsOpt);
    cli.add_option("--jobs", cmd.jobs, "worker processes (default: all cores)")->check(CLI::Range(1, 512));
    cli.add_option("--seeds", opt.seeds, "seeds of the final check")->check(CLI::Range(1, 1000));
    cli.add_option("--min-wins", opt.minWins, "wins out of --seeds for a robust stroke (default 18 of 20, scaled)");
    int confirmSeeds = -1;
    cli.add_option(
           "--confirm-seeds", confirmSeeds,
           "fresh seeds a robust stroke is played again under, losing at most one in 100 (default 5 x --seeds; 0: "
           "no second look)")
        ->check(CLI::Range(0, 3000));
    auto* budgetOpt =
        cli.add_option("--budget", opt.budget, "screen at most this many family candidates per level (default: all)")
            ->check(CLI::NonNegativeNumber);
    cli.add_option("--report", cmd.reportPath, "write the report (JSON) here");
    cli.add_flag("--write-hints", cmd.writeHints,
                 "rewrite assets/Hint/LevelN.json of every level with a robust stroke");
    cli.add_flag("--quick", cmd.quick, "fewer candidates and one refinement round");
    std::uint64_t firstSeed = 1;
    cli.add_flag("--check-hints", cmd.checkHints, "play each level's current hint and a bare tap under --seeds seeds");
    cli.add_flag("--sturdy-hints", cmd.sturdyHints,
                 "play each level's hint under fresh seeds and write the numbers into the --report given; with "
                 "--write-hints, replace a hint that loses too many of them by a sturdier one");
    cli.add_option("--check-report", cmd.checkReport, "the same for the chosen strokes of a report")
        ->check(CLI::ExistingFile);
    cli.add_option("--first-seed", firstSeed, "first seed of the final check (default 1)");
    std::string familiesText;
    cli.add_option("--families", familiesText,
                   "screen only these families, e.g. dome,arch,cup (default: every family)");
    cli.add_option("--repertoire", cmd.repertoirePath,
                   "play each level with the shapes a player has learnt before it and its hint traced loosely, and "
                   "write (merge) the figures into this report");
    cli.add_flag("--describe", cmd.describe,
                 "print what the solver reads of each level and its candidates, play nothing");
    cli.add_option("--assets", cmd.assetsDir,
                   "read the levels from this assets folder and write hints there (default: the source tree's)")
        ->check(CLI::ExistingDirectory);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    // 18 of 20 wins and 19 of 20 tap losses, and the same shares for another number of seeds.
    if (cli.count("--min-wins") == 0) opt.minWins = std::max(1, static_cast<int>(std::ceil(opt.seeds * 0.9 - 1e-9)));
    opt.minTapLosses = std::max(1, static_cast<int>(std::ceil(opt.seeds * 0.95 - 1e-9)));
    opt.confirmSeeds = confirmSeeds >= 0 ? confirmSeeds : 5 * opt.seeds;
    opt.confirmMinWins = opt.confirmSeeds - (opt.confirmSeeds + 99) / 100;
    opt.verifySeed = firstSeed;
    for (std::size_t at = 0; !familiesText.empty() && at <= familiesText.size();) {
        const std::size_t comma = std::min(familiesText.find(',', at), familiesText.size());
        const std::string f = familiesText.substr(at, comma - at);
        const auto& known = game::solver::Families();
        if (std::find(known.begin(), known.end(), f) == known.end()) {
            std::cerr << "--families: no family '" << f << "'\n";
            return 2;
        }
        opt.families.push_back(f);
        at = comma + 1;
    }
    if (cmd.quick) {
        if (budgetOpt->count() == 0) opt.budget = 80;
        opt.refineRounds = 1;
        opt.refineKeep = 3;
        opt.maxVerified = 48;
    }
    return std::nullopt;
}

// The levels the command line names (all shipped ones by default), or an
// exit code after saying why there are none.
std::variant<std::vector<int>, int> LevelsToSolve(const CommandLine& cmd, const std::string& assets) {
    std::vector<int> levels;
    if (cmd.level > 0) {
        levels = {cmd.level};
    } else if (!cmd.levelsText.empty()) {
        std::optional<std::vector<int>> parsed = game::ParseLevelList(cmd.levelsText);
        if (!parsed) {
            std::cerr << "--levels: expected numbers and ranges like 1-10 or 1,3,5-7\n";
            return 2;
        }
        levels = std::move(*parsed);
    } else {
        levels = game::ShippedLevelNumbers(assets);
    }
    if (levels.empty()) {
        std::cerr << "no levels to solve\n";
        return 2;
    }
    return levels;
}

// What the report being replaced knew of each shipped hint.
std::map<int, nlohmann::ordered_json> PreviousShippedHints(const std::string& reportPath) {
    std::map<int, nlohmann::ordered_json> previous;
    if (reportPath.empty()) return previous;
    std::ifstream in(reportPath);
    const auto old = nlohmann::ordered_json::parse(in, nullptr, false);
    if (!old.is_discarded() && old.contains("levels") && old["levels"].is_array())
        for (const auto& l : old["levels"])
            if (l.contains("shippedHint")) previous[l.value("level", 0)] = l["shippedHint"];
    return previous;
}

// How a whole solve went.
struct SolveRun {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    int failed = 0;    // levels with no robust stroke
    int badHints = 0;  // levels whose shipped hint is missing or loses too often
    long attempts = 0;
    double wallSeconds = 0.0;
};

// Solves one level: its report entry, and whether its shipped hint holds up.
nlohmann::ordered_json SolveOne(const CommandLine& cmd, const std::string& assets, int n,
                                const game::solver::Evaluator& evaluate,
                                const std::map<int, nlohmann::ordered_json>& previous, SolveRun& run) {
    const SolverOptions& opt = cmd.opt;
    std::string error;
    std::optional<LevelInfo> info = game::solver::ReadLevel(assets, n, &error);
    if (!info) {
        std::cerr << error << "\n";
        nlohmann::ordered_json j;
        j["level"] = n;
        j["robust"] = false;
        j["problem"] = error;
        ++run.failed;
        return j;
    }
    // When no shape of the families holds up, the search refines the level's own hint.
    SolverOptions levelOpt = opt;
    if (auto hint = ShippedHint(assets, n); hint && hint->size() >= 2) levelOpt.startStrokes = {*hint};
    auto progress = [](const std::string& m) { std::cerr << m << "\n"; };
    LevelResult r = game::solver::SolveLevel(*info, levelOpt, evaluate, progress);
    if (r.robust()) {
        std::fprintf(stderr,
                     "level %d: %s, %d points, won %d of %d seeds and %d of %d fresh ones; tap lost %d of %d; hint "
                     "%d stars; suggested numberPointStar %d (now %d); held out: won %d of %d\n",
                     n, r.chosen->candidate.family.c_str(), r.chosen->points, r.chosen->verifyWins, opt.seeds,
                     r.chosen->confirmWins, r.chosen->confirmRuns, r.tapLosses, opt.seeds, r.hintStars,
                     r.suggestedBudget, r.numberPointStar, r.heldOutWins, r.heldOutRuns);
    } else {
        std::fprintf(stderr, "level %d: no robust hint: %s\n", n, r.problem.c_str());
        ++run.failed;
    }
    if (cmd.writeHints && r.robust()) WriteHint(assets, r);
    nlohmann::ordered_json j = r.ToJson(opt);
    // The hint the game ships (just written, or kept), under the same seeds and the fresh ones. A
    // sturdier hint that is kept keeps the budget of the stroke it replaced.
    nlohmann::ordered_json shipped = nlohmann::ordered_json::object();
    if (auto it = previous.find(n); !cmd.writeHints && it != previous.end()) shipped = it->second;
    if (!MeasureShippedHint(assets, n, *info, opt, evaluate, cmd.writeHints, shipped)) ++run.badHints;
    if (!shipped.empty()) j["shippedHint"] = shipped;
    run.attempts += r.attempts;
    return j;
}

// Writes the report of a solve; false (after saying so) when it cannot.
bool WriteSolveReport(const CommandLine& cmd, int levelCount, const SolveRun& run, int workers, int workerFailures) {
    const SolverOptions& opt = cmd.opt;
    const double perSecond = run.wallSeconds > 0 ? run.attempts / run.wallSeconds : 0.0;
    nlohmann::ordered_json report;
    report["tool"] = "inkshield_solver";
    nlohmann::ordered_json o;
    o["seeds"] = opt.seeds;
    o["minWins"] = opt.minWins;
    o["minTapLosses"] = opt.minTapLosses;
    o["confirmSeeds"] = opt.confirmSeeds;
    o["confirmMinWins"] = opt.confirmMinWins;
    o["heldOutSeeds"] = opt.heldOutSeeds;
    o["screenSeeds"] = opt.screenSeeds;
    o["budget"] = opt.budget;
    o["quick"] = cmd.quick;
    if (!opt.families.empty()) o["families"] = opt.families;
    report["options"] = o;
    report["robustRule"] =
        "the stroke with the fewest points among those that win minWins of the seeds and then confirmMinWins of "
        "confirmSeeds fresh seeds; where no shape holds up, the search starts again from the level's hint (family "
        "\"hint\"), and the hint itself needs only minWins of the seeds, not having been picked from many";
    report["starBudgetRule"] =
        "numberPointStar is the smallest budget under which a line of 1.1 x the chosen stroke's points (rounded "
        "down) still earns three stars; longer lines earn two up to about 2.15 x - 2 points, then one, never zero";
    report["jobs"] = workers;
    report["attempts"] = run.attempts;
    report["wallSeconds"] = std::round(run.wallSeconds * 10.0) / 10.0;
    report["attemptsPerSecond"] = std::round(perSecond * 10.0) / 10.0;
    report["attemptsPerSecondPerWorker"] = std::round(perSecond / workers * 10.0) / 10.0;
    report["workerFailures"] = workerFailures;
    report["robustLevels"] = levelCount - run.failed;
    report["shippedHintsBelowMinWins"] = run.badHints;
    NoteHintRule(report);
    report["levels"] = run.levels;
    std::ofstream out(cmd.reportPath);
    out << report.dump(1) << "\n";
    if (!out) {
        std::cerr << "cannot write the report '" << cmd.reportPath << "'\n";
        return false;
    }
    std::cerr << "wrote " << cmd.reportPath << "\n";
    return true;
}

// The solver's own work: every level solved, its hint measured, the report written.
int Solve(const CommandLine& cmd, const std::string& assets, const std::vector<int>& levels,
          solver_tool::WorkerPool& pool, const game::solver::Evaluator& evaluate) {
    const std::map<int, nlohmann::ordered_json> previous = PreviousShippedHints(cmd.reportPath);
    const auto start = std::chrono::steady_clock::now();
    SolveRun run;
    for (int n : levels) run.levels.push_back(SolveOne(cmd, assets, n, evaluate, previous, run));
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perSecond = run.wallSeconds > 0 ? run.attempts / run.wallSeconds : 0.0;
    std::fprintf(stderr, "%ld attempts in %.1f s with %d workers: %.1f attempts/s, %.1f per worker\n", run.attempts,
                 run.wallSeconds, pool.size(), perSecond, perSecond / pool.size());
    if (!cmd.reportPath.empty() &&
        !WriteSolveReport(cmd, static_cast<int>(levels.size()), run, pool.size(), pool.failures()))
        return 1;
    return run.failed == 0 && run.badHints == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--worker") return solver_tool::RunWorker();

    CommandLine cmd;
    if (std::optional<int> exitCode = ReadCommandLine(argc, argv, cmd)) return *exitCode;
    const std::string assets = cmd.assetsDir.empty() ? game::solver::DefaultAssetsDir() : cmd.assetsDir;
    std::variant<std::vector<int>, int> levelsOrExit = LevelsToSolve(cmd, assets);
    if (const int* exitCode = std::get_if<int>(&levelsOrExit)) return *exitCode;
    const std::vector<int>& levels = std::get<std::vector<int>>(levelsOrExit);

    // The game's own log lines (its start-up, each level scene's load) are not
    // the solver's output.
    ink::Log::SetEcho(false);
    if (cmd.describe) {
        for (int n : levels) Describe(assets, n);
        return 0;
    }

    solver_tool::WorkerPool pool(SelfPath(argv[0]), cmd.jobs, cmd.assetsDir);
    game::solver::Evaluator evaluate = [&](const std::vector<game::AttemptSetup>& setups) { return pool.Play(setups); };
    if (!cmd.repertoirePath.empty()) return RepertoireReport(assets, levels, cmd.repertoirePath, cmd.opt, evaluate);
    if (cmd.checkHints || !cmd.checkReport.empty()) return Check(assets, levels, cmd.checkReport, cmd.opt, evaluate);
    if (cmd.sturdyHints) {
        if (cmd.reportPath.empty()) {
            std::cerr << "--sturdy-hints needs the --report to update\n";
            return 2;
        }
        return SturdyHints(assets, levels, cmd.reportPath, cmd.opt, evaluate, cmd.writeHints);
    }
    return Solve(cmd, assets, levels, pool, evaluate);
}

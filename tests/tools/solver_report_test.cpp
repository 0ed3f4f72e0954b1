// The solver's report beside the levels must describe the levels as shipped:
// every level is in it, its hint won the report's seeds and the fresh ones, a
// bare tap lost, and the level's ink budget is the one the solver's numbers
// give. A level or a hint changed without playing the solver again shows up
// here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/solver/star_budget.h"
#include "core/game_constant.h"
#include "shipped_levels.h"

namespace {

using nlohmann::json;

using testing_game::LoadJsonFile;

int BudgetOf(int n) {
    auto level = LoadJsonFile(std::string(INK_SOURCE_ASSETS) + "/Levels/Level" + std::to_string(n) + ".json");
    if (!level) return -1;
    for (const auto& c : (*level)["components"])
        if (c.value("type", "") == "Level") return c.value("numberPointStar", -1);
    return -1;
}

class SolverReport : public ::testing::Test {
  protected:
    void SetUp() override {
        report_ = LoadJsonFile(std::string(INK_SOURCE_ASSETS) + "/Levels/solver_report.json");
        ASSERT_TRUE(report_) << "assets/Levels/solver_report.json is missing or unreadable";
        ASSERT_TRUE(report_->contains("levels"));
        for (const auto& l : (*report_)["levels"]) levels_[l.value("level", 0)] = l;
    }
    std::optional<json> report_;
    std::map<int, json> levels_;
};

TEST_F(SolverReport, CoversEveryShippedLevelAndNoOther) {
    const std::vector<int> numbers = testing_game::ShippedLevelNumbers();
    const std::set<int> shipped(numbers.begin(), numbers.end());
    EXPECT_EQ(shipped.size(), 230u);
    for (int n : shipped) EXPECT_TRUE(levels_.count(n)) << "level " << n << " is not in the report";
    for (const auto& [n, l] : levels_) EXPECT_TRUE(shipped.count(n)) << "the report plays level " << n;
}

TEST_F(SolverReport, ShippedHintsWinAndTapsLose) {
    const int minWins = (*report_)["options"].value("minWins", 18);
    const int minTapLosses = (*report_)["options"].value("minTapLosses", 19);
    EXPECT_GE(minWins, 18);
    EXPECT_GE(minTapLosses, 19);
    for (const auto& [n, l] : levels_) {
        ASSERT_TRUE(l.contains("shippedHint")) << "level " << n << ": the report did not play its hint";
        const json& h = l["shippedHint"];
        EXPECT_EQ(h.value("seeds", 0), (*report_)["options"].value("seeds", -1)) << "level " << n;
        EXPECT_GE(h.value("wins", 0), minWins) << "level " << n;
        EXPECT_GE(h.value("tapLosses", 0), minTapLosses) << "level " << n;
    }
}

// Hints are sold for an advert: each must hold up under seeds that no choice
// of the solver was made with (the fresh seeds), not only under the seeds it
// chose by, and win every seed the level tests replay it under.
TEST_F(SolverReport, ShippedHintsWinTheFreshSeeds) {
    const json& o = (*report_)["options"];
    ASSERT_TRUE(o.contains("freshSeeds")) << "the report did not play the hints under fresh seeds";
    const auto fresh = o["freshSeeds"].get<std::vector<std::uint64_t>>();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1] - fresh[0] + 1, 100u);
    const int minWins = o.value("freshMinWins", 0);
    EXPECT_GE(minWins, 97);
    // No seeds the solver chooses by meet the fresh ones.
    auto meets = [&](const json& seeds) {
        const auto v = seeds.get<std::vector<std::uint64_t>>();
        if (v.empty()) return false;
        return *std::min_element(v.begin(), v.end()) <= fresh[1] && *std::max_element(v.begin(), v.end()) >= fresh[0];
    };
    ASSERT_TRUE(o.contains("hintPickSeeds"));
    EXPECT_FALSE(meets(o["hintPickSeeds"]));
    ASSERT_TRUE(o.contains("testSeeds"));
    EXPECT_FALSE(meets(o["testSeeds"]));
    for (const auto& [n, l] : levels_) {
        SCOPED_TRACE("level " + std::to_string(n));
        for (const char* key : {"seeds", "confirmSeeds", "screenSeeds", "heldOutSeeds"})
            if (l.contains(key)) EXPECT_FALSE(meets(l[key])) << key;
        const json& h = l["shippedHint"];
        EXPECT_EQ(h.value("freshSeeds", 0), 100);
        EXPECT_GE(h.value("freshWins", 0), minWins);
        EXPECT_TRUE(h.value("testSeedsWon", false)) << "the hint lost a seed the level tests play";
    }
    EXPECT_EQ((*report_).value("shippedHintsBelowFreshMinWins", -1), 0);
}

TEST_F(SolverReport, BudgetsComeFromTheSolversNumbers) {
    int stars = 0;
    for (const auto& [n, l] : levels_) {
        const int budget = BudgetOf(n);
        const int hintPoints = l["shippedHint"].value("points", 0);
        ASSERT_GT(hintPoints, 0) << "level " << n;
        if (l["shippedHint"].value("sturdier", false)) {
            // A sturdier hint replaced a shorter robust stroke: the budget keeps following the shorter one,
            // and the sturdier hint still earns three stars under it, or two where no sturdier shape does.
            const int shortest = l["shippedHint"].value("budgetPoints", 0);
            EXPECT_GT(shortest, 0) << "level " << n;
            EXPECT_LE(shortest, hintPoints) << "level " << n;
            EXPECT_EQ(budget, game::solver::SuggestNumberPointStar(shortest)) << "level " << n;
            EXPECT_GE(game::solver::StarsFor(hintPoints, budget), 2) << "level " << n << ": hint of " << hintPoints;
            stars += game::solver::StarsFor(hintPoints, budget);
            continue;
        }
        // The budget follows the shipped hint by the solver's rule; where the hint is the stroke the solver
        // chose, that is the budget it suggests. (A hint the solver refines from the level's own line may come
        // out a few points shorter on the next run; the budget stays with the hint that ships.)
        const int expected = game::solver::SuggestNumberPointStar(hintPoints);
        const json& chosen = l.value("chosen", json::object());
        if (l.value("robust", false) && chosen.value("points", -1) == hintPoints) {
            EXPECT_EQ(expected, l.value("suggestedNumberPointStar", -1)) << "level " << n;
        }
        EXPECT_EQ(budget, expected) << "level " << n;
        EXPECT_EQ(game::solver::StarsFor(hintPoints, budget), 3) << "level " << n << ": hint of " << hintPoints;
        stars += game::solver::StarsFor(hintPoints, budget);
    }
    EXPECT_GE(stars, game::GameConstant::STAR_REQUIRE.back() + 150) << "stars the hints reach";
}

}  // namespace

// The solver's report beside the levels must describe the levels as shipped:
// every level is in it, its hint won the report's seeds, a bare tap lost, and
// the level's ink budget is the one the solver's numbers give. A level or a
// hint changed without playing the solver again shows up here.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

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

TEST_F(SolverReport, BudgetsComeFromTheSolversNumbers) {
    int stars = 0;
    for (const auto& [n, l] : levels_) {
        const int budget = BudgetOf(n);
        const int hintPoints = l["shippedHint"].value("points", 0);
        ASSERT_GT(hintPoints, 0) << "level " << n;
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

// Proven before shared: a level is shared only when its creator's stroke
// wins at least 18 of the 20 replays, and it then earns the budget of that
// stroke; a level only a lucky seed wins, or that the stroke never wins, is
// refused with the reason.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/game_process.h"
#include "app/solver/star_budget.h"
#include "editor/level_builder.h"
#include "editor/proof.h"
#include "editor/proof_job.h"
#include "editor/share_code.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace {

using game::editor::Piece;
using game::editor::PieceKind;
using game::editor::SharedLevel;

class Proof : public ::testing::Test {
  protected:
    void SetUp() override {
        ink::Log::SetEcho(false);
        ink::Assets::SetRoot("");
    }
    void TearDown() override {
        game::editor::PlayShippedLevels();
        ink::Log::SetEcho(true);
    }
};

// A dog on wide ground and a hive high on the right. A roof just wider than
// the dog, low over it, keeps the bees off in a few replays only: whether
// they find the gaps at its sides is the luck of their random draws.
SharedLevel DogUnderAHive(std::vector<ink::Vec2> stroke) {
    SharedLevel l;
    Piece ground;
    ground.kind = PieceKind::Block;
    ground.position = {0.0f, -6.5f};
    ground.size = {10.0f, 5.0f};
    Piece dog;
    dog.kind = PieceKind::Dog;
    dog.position = {0.0f, -3.45f};
    Piece hive;
    hive.kind = PieceKind::Hive;
    hive.position = {2.6f, 3.6f};
    l.pieces = {ground, dog, hive};
    l.proof = std::move(stroke);
    return l;
}
const std::vector<ink::Vec2> kLuckyRoof = {{-1.0f, -3.2f}, {-1.0f, -2.6f}, {1.0f, -2.6f}, {1.0f, -3.2f}};

TEST_F(Proof, ALevelOnlyALuckySeedWinsIsRefused) {
    const SharedLevel level = DogUnderAHive(kLuckyRoof);
    const game::editor::ProofReport r = game::editor::ProveStroke(level, level.proof);
    EXPECT_FALSE(r.proven);
    EXPECT_GT(r.wins, 0) << "the fixture's roof should win some replays";
    EXPECT_LT(r.wins, game::editor::kProofMinWins);
    EXPECT_EQ(r.refusal, "your line won only " + std::to_string(r.wins) + " of " + std::to_string(r.played) +
                             " replays; a shared level must win 18 of 20, not only with luck");
    EXPECT_EQ(r.budget, 0);
}

TEST_F(Proof, ALevelItsCreatorNeverWonCannotBeShared) {
    const SharedLevel level = DogUnderAHive({});
    EXPECT_EQ(game::editor::ProveStroke(level, level.proof).refusal,
              "win the level yourself first: its winning line is what proves it");
    // A line far from the dog wins none of the replays.
    const std::vector<ink::Vec2> astray = {{-4.0f, 5.0f}, {-3.0f, 5.0f}};
    const game::editor::ProofReport r = game::editor::ProveStroke(level, astray);
    EXPECT_FALSE(r.proven);
    EXPECT_EQ(r.wins, 0);
    EXPECT_EQ(r.refusal, "your line did not win the level in any of the game's replays: win it first");
}

TEST_F(Proof, ASturdyStrokeProvesTheLevelAndSetsItsBudget) {
    std::string why;
    std::optional<SharedLevel> level = game::editor::SharedLevelOfShipped(1, &why);
    ASSERT_TRUE(level) << why;
    level->budget = 300;  // whatever the draft had: the proof sets it
    const game::editor::ProofReport r = game::editor::ProveStroke(*level, level->proof);
    ASSERT_TRUE(r.proven) << r.refusal;
    EXPECT_GE(r.wins, game::editor::kProofMinWins);
    EXPECT_GT(r.points, 2);
    // Three stars for a line as long as the creator's, and the tightest such budget.
    EXPECT_EQ(game::solver::StarsFor(r.points, r.budget), 3);
    EXPECT_LT(game::solver::StarsFor(r.points, r.budget - 1), 3);
    const SharedLevel shared = game::editor::ProvenLevel(*level, level->proof, r);
    EXPECT_EQ(shared.budget, r.budget);
    std::string refusal;
    const auto back = game::editor::DecodeShareCode(game::editor::EncodeShareCode(shared), &refusal);
    ASSERT_TRUE(back) << refusal;
    EXPECT_EQ(back->budget, r.budget);
    EXPECT_EQ(back->proof.size(), level->proof.size());
}

// The proof in the background: the game polls a copy of itself once a frame.
game::editor::ProofReport ProveInTheBackground(const SharedLevel& level, std::string* code) {
    std::string why;
    auto job = game::editor::ProofJob::Start(level, level.proof, INK_GAME_BINARY, &why);
    EXPECT_TRUE(job) << why;
    if (!job) return {};
    for (int frame = 0; frame < 60 * 120 && !job->Poll(); ++frame)
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    if (code) *code = job->code();
    return job->report();
}

TEST_F(Proof, RunsInTheBackgroundWithTheSameVerdict) {
    const SharedLevel lucky = DogUnderAHive(kLuckyRoof);
    const game::editor::ProofReport here = game::editor::ProveStroke(lucky, lucky.proof);
    std::string code;
    const game::editor::ProofReport there = ProveInTheBackground(lucky, &code);
    EXPECT_FALSE(there.proven);
    EXPECT_EQ(there.wins, here.wins);
    EXPECT_EQ(there.played, here.played);
    EXPECT_EQ(there.refusal, here.refusal);
    EXPECT_EQ(code, "");

    std::optional<SharedLevel> sturdy = game::editor::SharedLevelOfShipped(1);
    ASSERT_TRUE(sturdy);
    const game::editor::ProofReport proven = ProveInTheBackground(*sturdy, &code);
    ASSERT_TRUE(proven.proven) << proven.refusal;
    std::string refusal;
    const auto shared = game::editor::DecodeShareCode(code, &refusal);
    ASSERT_TRUE(shared) << refusal;
    EXPECT_EQ(shared->budget, proven.budget);
}

TEST(ProveCodeRun, RefusesALuckyLevelInOneLine) {
    const SharedLevel level = DogUnderAHive(kLuckyRoof);
    const std::string code = game::editor::PackCode(1, game::editor::LevelBytes(level));
    const auto run = testing_game::RunGame("--prove-code " + code);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_TRUE(run.json) << run.out;
    EXPECT_FALSE(run.json->at("proven").get<bool>());
    EXPECT_FALSE(run.json->contains("code"));
    EXPECT_EQ(run.err.rfind("inkshield: the level cannot be shared: your line won only ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

}  // namespace

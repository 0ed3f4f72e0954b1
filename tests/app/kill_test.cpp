// Wins of level 1 killed with SIGKILL while the game saves them: the saved
// progress must never be corrupt, never hold half a win (stars without their
// gold and unlock), and keep every write that had finished before.
//
// Two ways of killing: at the store's fault point, inside the commit of the
// win itself (every run is a kill mid-commit, however fast the machine), and
// at random moments just after the win is announced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 200;
constexpr int kParallel = 4;
// The kill lands this long after the win is announced in the log (the
// stars, unlock and gold are written right after it): spread over the
// whole save, including its disk flushes.
constexpr int kMaxKillDelayMicros = 3000;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct KilledRun {
    std::string dir;
    pid_t pid = -1;
    int delayMicros = 0;
    Clock::time_point winSeen{};
    bool winSeenYet = false;
    bool done = false;
    bool killed = false;
};

// `killInCommitOf`: the key whose commit the game kills itself in ("" none).
pid_t Spawn(const std::string& dir, const std::string& killInCommitOf = "") {
    std::vector<std::string> args = {INK_GAME_BINARY, "--headless", "--data-dir", dir,    "--seed",    "1",
                                     "--level",       "1",          "--draw",     "hint", "--seconds", "13"};
    if (!killInCommitOf.empty()) {
        args.push_back("--kill-in-commit-of");
        args.push_back(killInCommitOf);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The store of one run, read back as the next start of the game would.
struct Saved {
    bool integrityOk = false;
    int stars = -1, unlock = -1, gold = -1, currentLevel = -1, earlier = -1;
};

Saved ReadBack(const std::string& dir) {
    Saved s;
    ink::LogCapture capture;
    s.integrityOk = ink::Store::Open(dir) && capture.CountLevel(ink::LogLevel::Error) == 0;
    s.stars = ink::Store::GetInt("StarLevel1", 0);
    s.unlock = ink::Store::GetInt("UnlockLevel", 0);
    s.gold = ink::Store::GetInt("CURRENT_GOLD", 0);
    s.currentLevel = ink::Store::GetInt("CurrentLevel", -1);
    s.earlier = ink::Store::GetInt("Music", -1);
    ink::Store::Close();
    return s;
}

// A write finished in an earlier session of the game, in a fresh directory.
testing_game::ScratchDir DirWithAnEarlierWrite() {
    testing_game::ScratchDir dir("kill");
    EXPECT_TRUE(ink::Store::Open(dir.str()));
    ink::Store::SetInt("Music", 1);
    ink::Store::Close();
    return dir;
}

constexpr int kFaultRuns = 12;

TEST(KillWhileSaving, AKillInsideTheWinsCommitLeavesTheWholeBeforeState) {
    int killed = 0, before = 0, halfStates = 0, corrupt = 0;
    std::vector<testing_game::ScratchDir> scratches;
    std::vector<std::string> dirs;
    std::vector<pid_t> pids;
    for (int i = 0; i < kFaultRuns; ++i) {
        scratches.push_back(DirWithAnEarlierWrite());
        dirs.push_back(scratches.back().str());
        // The win's commit is the first that writes the level's stars.
        pids.push_back(Spawn(dirs.back(), "StarLevel1"));
        ASSERT_GT(pids.back(), 0);
    }
    for (int i = 0; i < kFaultRuns; ++i) {
        int status = 0;
        ::waitpid(pids[static_cast<std::size_t>(i)], &status, 0);
        const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        killed += wasKilled;
        EXPECT_TRUE(wasKilled) << dirs[static_cast<std::size_t>(i)] << ": the game was not killed in its commit";
        Saved s = ReadBack(dirs[static_cast<std::size_t>(i)]);
        corrupt += !s.integrityOk;
        const bool isBefore = s.stars == 0 && s.unlock == 0 && s.gold == 0 && s.currentLevel == 0 && s.earlier == 1;
        before += isBefore;
        const bool none = s.stars == 0 && s.unlock == 0 && s.gold == 0;
        halfStates += !none && !(s.stars >= 1 && s.unlock == 1 && s.gold == 50 * s.stars);
        EXPECT_TRUE(isBefore) << dirs[static_cast<std::size_t>(i)] << ": stars " << s.stars << ", unlock " << s.unlock
                              << ", gold " << s.gold << ", current level " << s.currentLevel << ", earlier write "
                              << s.earlier;
    }
    std::printf(
        "[ figures  ] %d runs killed inside the win's commit: %d killed, %d left the whole before-state, "
        "%d half states, %d corrupt\n",
        kFaultRuns, killed, before, halfStates, corrupt);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(halfStates, 0);
}

// The same run without the fault point saves the win: the kill above is
// what stops it.
TEST(KillWhileSaving, WithoutTheFaultPointTheSameRunSavesItsWin) {
    const testing_game::ScratchDir scratch = DirWithAnEarlierWrite();
    const std::string dir = scratch.str();
    const pid_t pid = Spawn(dir);
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Saved s = ReadBack(dir);
    EXPECT_TRUE(s.integrityOk);
    EXPECT_GE(s.stars, 1);
    EXPECT_EQ(s.unlock, 1);
    EXPECT_EQ(s.gold, 50 * s.stars);
    EXPECT_EQ(s.earlier, 1);
}

TEST(KillWhileSaving, AWinIsSavedWholeOrNotAtAllAndEarlierWritesStay) {
    std::mt19937 rng(20261225u);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicros);
    int killed = 0, exited = 0, halfStates = 0, wins = 0, corrupt = 0, lostEarlier = 0;
    std::vector<std::string> problems;
    for (int started = 0; started < kRuns;) {
        std::vector<testing_game::ScratchDir> scratches;
        std::vector<KilledRun> batch;
        for (int k = 0; k < kParallel && started < kRuns; ++k, ++started) {
            KilledRun r;
            scratches.push_back(DirWithAnEarlierWrite());
            r.dir = scratches.back().str();
            r.delayMicros = delay(rng);
            r.pid = Spawn(r.dir);
            ASSERT_GT(r.pid, 0);
            batch.push_back(std::move(r));
        }
        // A run takes well under a second; a machine loaded many times over
        // can stretch that a hundredfold.
        const auto deadline = Clock::now() + std::chrono::seconds(240);
        for (int left = static_cast<int>(batch.size()); left > 0 && Clock::now() < deadline;) {
            for (KilledRun& r : batch) {
                if (r.done) continue;
                int status = 0;
                if (!r.winSeenYet &&
                    ReadAll(fs::path(r.dir) / "inkshield.log").find("level_completed") != std::string::npos) {
                    r.winSeenYet = true;
                    r.winSeen = Clock::now();
                }
                if (r.winSeenYet && Clock::now() - r.winSeen >= std::chrono::microseconds(r.delayMicros)) {
                    ::kill(r.pid, SIGKILL);
                    ::waitpid(r.pid, &status, 0);
                } else if (::waitpid(r.pid, &status, WNOHANG) != r.pid) {
                    continue;
                }
                r.done = true;
                r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
                --left;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        for (KilledRun& r : batch) {
            if (!r.done) {
                ::kill(r.pid, SIGKILL);
                ::waitpid(r.pid, nullptr, 0);
                problems.push_back(r.dir + ": the game never announced its win");
                continue;
            }
            (r.killed ? killed : exited) += 1;
            Saved s = ReadBack(r.dir);
            if (!s.integrityOk) ++corrupt;
            if (s.earlier != 1 || s.currentLevel != 0) ++lostEarlier;
            const bool none = s.stars == 0 && s.unlock == 0 && s.gold == 0;
            const bool whole = s.stars >= 1 && s.stars <= 3 && s.unlock == 1 && s.gold == 50 * s.stars;
            if (whole) ++wins;
            if (!none && !whole) {
                ++halfStates;
                problems.push_back(r.dir + ": stars " + std::to_string(s.stars) + ", unlock " +
                                   std::to_string(s.unlock) + ", gold " + std::to_string(s.gold));
            }
        }
    }
    std::printf(
        "[ figures  ] %d runs, %d killed while saving, %d ran to the end, %d wins kept whole, %d half states, "
        "%d corrupt, %d lost earlier writes\n",
        kRuns, killed, exited, wins, halfStates, corrupt, lostEarlier);
    for (const auto& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(halfStates, 0);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(lostEarlier, 0);
    // The kills must land while the game runs. Whether a random kill lands
    // inside the sub-millisecond commit depends on the machine's speed: the
    // fault point above makes every one of its runs such a kill.
    EXPECT_GT(killed, kRuns * 3 / 4);
    EXPECT_GT(wins, 0);
}

}  // namespace

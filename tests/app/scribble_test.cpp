// A player scribbling on one spot for minutes: 20,000 finger moves that make
// one line folding over itself thousands of times. The game must commit it
// and play on with its memory bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scratch_dir.h"

extern char** environ;

namespace {

// The test process's resident-set limit: the game is stopped by the
// sanitizer runtime beyond it (and the peak is checked after the run too).
constexpr long kRssLimitMb = 900;

TEST(Scribble, TwentyThousandMovesOnOneSpotCommitAndPlayWithBoundedMemory) {
    const testing_game::ScratchDir scratch("scribble");
    const std::string dir = scratch.str();
    const std::string timeline = dir + "/scribble.json";
    constexpr int kMoves = 20000;
    constexpr float kFrame = 1.0f / 60.0f;
    {
        // Open sky left of level 1's dog, below the top bar: rows 0.5 units
        // wide drifting over half a unit.
        nlohmann::json events = nlohmann::json::array();
        const float x0 = -3.0f, y0 = 3.0f;
        events.push_back({{"t", 0.5}, {"down", {x0, y0}}});
        float t = 0.5f + 2 * kFrame;
        for (int i = 0; i < kMoves; ++i, t += kFrame) {
            const float x = x0 + (i % 2 ? 0.25f : -0.25f);
            const float y = y0 + 0.25f * std::sin(0.013f * static_cast<float>(i));
            events.push_back({{"t", t}, {"move", {x, y}}});
        }
        events.push_back({{"t", t + 4 * kFrame}, {"up", {x0, y0}}});
        std::ofstream(timeline) << events.dump();
        t += 10.0f;  // ten seconds of play after the release
        const std::string seconds = std::to_string(t);

        std::vector<std::string> args = {INK_GAME_BINARY, "--headless", "--data-dir", dir,      "--seed",    "1",
                                         "--level",       "1",          "--input",    timeline, "--seconds", seconds};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The environment with the resident-set limit added for the game.
        std::vector<std::string> env;
        std::string asan = "ASAN_OPTIONS=hard_rss_limit_mb=" + std::to_string(kRssLimitMb);
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("ASAN_OPTIONS=", 0) == 0)
                asan = v + ":hard_rss_limit_mb=" + std::to_string(kRssLimitMb);
            else
                env.push_back(v);
        }
        env.push_back(asan);
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);

        const std::string outFile = dir + "/out.json";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "the game died (signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                       << ")";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const long peakMb = usage.ru_maxrss / 1024;  // ru_maxrss is in kilobytes
        std::printf("[ figures  ] %d moves: peak resident set %ld MB\n", kMoves, peakMb);
        EXPECT_LT(peakMb, kRssLimitMb);

        std::ifstream in(outFile);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        auto j = nlohmann::json::parse(last, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << last;
        // The line was committed (play started and ended in a result) ...
        ASSERT_GE(j["results"].size(), 1u) << last;
        // ... with every point the meter counted, colliding as the area it covers.
        std::ifstream logIn(dir + "/inkshield.log");
        std::string logLine;
        long points = 0, pieces = 0;
        const std::string mark = "DrawingManager: a line of ";
        while (std::getline(logIn, logLine))
            if (auto at = logLine.find(mark); at != std::string::npos) {
                points = std::atol(logLine.c_str() + at + mark.size());
                if (auto open = logLine.find('('); open != std::string::npos)
                    pieces = std::atol(logLine.c_str() + open + 1);
            }
        std::printf("[ figures  ] %ld points, %ld pieces in the collision shape\n", points, pieces);
        EXPECT_GT(points, kMoves / 2);
        EXPECT_GT(pieces, 0);
        EXPECT_LE(pieces, 2000);
    }
}

}  // namespace

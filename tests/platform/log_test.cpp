/*
 * Checks how one logged line fares at its three destinations: the stderr echo, the appended file
 * and the in-memory captures. The file gets escaped text with repeats collapsed into a count,
 * while captures keep the raw text of every line. Echo level and file path are static settings of
 * Log that outlive a test, so a test that changes the echo puts back what it found, and one that
 * sets a file ends with SetFile(""). File contents are read only after that call.
 */
#include "platform/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Turns the stderr echo off for the scope and restores what it was.
class QuietLog {
  public:
    // The initializer reads the threshold before the body switches the echo off; the other order
    // would save the silenced state.
    QuietLog() : was_(Log::EchoFrom()) { Log::SetEcho(false); }
    // Restores the level and not just on or off: SetEcho(true) echoes info lines as well, so a
    // Warning threshold would not survive a plain bool.
    ~QuietLog() { Log::SetEchoFrom(was_); }

  private:
    // Empty when the echo was already off.
    std::optional<LogLevel> was_;
};

// Binary mode keeps the bytes as written, so escapes and line ends compare exactly. A file that
// cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LogTest, CaptureRecordsLevelAndTextOfEveryEntryPoint) {
    QuietLog quiet;
    LogCapture capture;
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    Log::Write(LogLevel::Warning, "written");
    // An empty text still counts as a line.
    Log::Write(LogLevel::Error, "");
    struct Expected {
        LogLevel level;
        const char* text;
    } expected[] = {{LogLevel::Info, "i"},
                    {LogLevel::Warning, "w"},
                    {LogLevel::Error, "e"},
                    {LogLevel::Warning, "written"},
                    {LogLevel::Error, ""}};
    // ASSERT, since the loop below would index past the end of a shorter capture.
    ASSERT_EQ(capture.Lines().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(capture.Lines()[i].level, expected[i].level) << i;
        EXPECT_EQ(capture.Lines()[i].text, expected[i].text) << i;
    }
    // One warning came through Warning() and one through Write().
    EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 2);
    EXPECT_EQ(capture.CountLevel(LogLevel::Info), 1);
}

TEST(LogTest, NestedCapturesEachSeeTheirOwnLifetime) {
    QuietLog quiet;
    LogCapture outer;
    Log::Info("before inner");
    {
        // The inner capture starts empty and does not take lines away from the outer one, so
        // "during inner" shows up in both.
        LogCapture inner;
        Log::Info("during inner");
        EXPECT_FALSE(inner.Contains("before inner"));
        EXPECT_TRUE(inner.Contains("during inner"));
        EXPECT_EQ(inner.Lines().size(), 1u);
    }
    Log::Info("after inner");
    ASSERT_EQ(outer.Lines().size(), 3u);
    EXPECT_EQ(outer.Lines()[0].text, "before inner");
    EXPECT_EQ(outer.Lines()[1].text, "during inner");
    EXPECT_EQ(outer.Lines()[2].text, "after inner");
}

TEST(LogTest, ContainsIsExactContainsSubstringIsNotCountCountsExactLines) {
    QuietLog quiet;
    LogCapture capture;
    Log::Info("apple pie");
    Log::Warning("apple");
    Log::Error("apple");
    EXPECT_TRUE(capture.Contains("apple"));
    EXPECT_TRUE(capture.Contains("apple pie"));
    EXPECT_FALSE(capture.Contains("app"));
    EXPECT_FALSE(capture.Contains("pie"));
    EXPECT_TRUE(capture.ContainsSubstring("pie"));
    EXPECT_TRUE(capture.ContainsSubstring("le p"));
    EXPECT_FALSE(capture.ContainsSubstring("cherry"));
    // Count compares whole lines and ignores the level: the warning and the error make 2, and
    // "apple pie" adds nothing.
    EXPECT_EQ(capture.Count("apple"), 2);
    EXPECT_EQ(capture.Count("apple pie"), 1);
    EXPECT_EQ(capture.Count("pie"), 0);
}

TEST(LogTest, EchoWritesTaggedLinesToStderrAndCanBeSwitchedOff) {
    const bool was = Log::IsEchoing();
    Log::SetEcho(true);
    testing::internal::CaptureStderr();
    Log::Info("hello");
    Log::Warning("careful");
    Log::Error("broken");
    // Switched off while stderr is still being captured, so a line that slipped through would
    // appear in err and fail the comparison.
    Log::SetEcho(false);
    Log::Error("not echoed");
    std::string err = testing::internal::GetCapturedStderr();
    Log::SetEcho(was);
    EXPECT_EQ(err, "[info] hello\n[warning] careful\n[error] broken\n");
}

// The game's setting: warnings and errors reach the terminal, info lines only
// the file; every line still reaches the file and the captures.
TEST(LogTest, EchoFromALevelLeavesTheLowerLinesToTheFile) {
    struct Case {
        std::optional<LogLevel> from;
        const char* echoed;
    };
    const Case cases[] = {
        {LogLevel::Info, "[info] i\n[warning] w\n[error] e\n"},
        {LogLevel::Warning, "[warning] w\n[error] e\n"},
        {LogLevel::Error, "[error] e\n"},
        {std::nullopt, ""},
    };
    const std::optional<LogLevel> was = Log::EchoFrom();
    const testing_game::ScratchDir dir("log-echo");
    int run = 0;
    for (const Case& c : cases) {
        // A file of its own for each case, echo-1.txt to echo-4.txt: SetFile appends, so a shared
        // file would also hold the lines of earlier cases.
        const fs::path file = dir / ("echo-" + std::to_string(++run) + ".txt");
        Log::SetFile(file.string());
        LogCapture capture;
        Log::SetEchoFrom(c.from);
        EXPECT_EQ(Log::IsEchoing(), c.from.has_value());
        testing::internal::CaptureStderr();
        Log::Info("i");
        Log::Warning("w");
        Log::Error("e");
        std::string err = testing::internal::GetCapturedStderr();
        // The settings go back before the checks, so the rest of the test runs with the echo it
        // started with.
        Log::SetEchoFrom(was);
        Log::SetFile("");
        EXPECT_EQ(err, c.echoed);
        EXPECT_EQ(ReadFile(file), "[info] i\n[warning] w\n[error] e\n");
        EXPECT_EQ(capture.Lines().size(), 3u);
    }
}

TEST(LogTest, SetFileAppendsEveryLineUntilCleared) {
    QuietLog quiet;
    const testing_game::ScratchDir dir("log");
    const fs::path path = dir / "log.txt";
    { std::ofstream(path) << "earlier run\n"; }
    // The temporary stream above is closed at the end of its statement, so "earlier run" is on
    // disk before the log opens the same file.
    Log::SetFile(path.string());
    Log::Info("one");
    Log::Error("two");
    Log::SetFile("");
    Log::Info("not in file");
    EXPECT_EQ(ReadFile(path), "earlier run\n[info] one\n[error] two\n");

    // Opening the same path a second time must append too, not truncate.
    Log::SetFile(path.string());
    Log::Warning("three");
    Log::SetFile("");
    EXPECT_EQ(ReadFile(path), "earlier run\n[info] one\n[error] two\n[warning] three\n");
}

// Text from outside the game (here a remote key) can neither start a line of
// its own in the log nor reach the terminal as a control sequence.
TEST(LogTest, ControlCharactersOfALineAreWrittenAsEscapes) {
    QuietLog quiet;
    const testing_game::ScratchDir dir("log-escapes");
    const fs::path path = dir / "log.txt";
    struct Case {
        // A std::string and not a C string, because one case holds a NUL byte in its middle.
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"Remote config x\n[error] Store: gone = 1", "Remote config x\\n[error] Store: gone = 1"},
        {"title \x1b]0;owned\x07 \x1b[2J", "title \\x1B]0;owned\\x07 \\x1B[2J"},
        {"cr\rtab\tdel\x7f nul" + std::string(1, '\0') + "end", "cr\\rtab\\tdel\\x7F nul\\x00end"},
        {"c1 \xc2\x9b"
         "31m and \xc2\x85 next",
         "c1 \\u009B31m and \\u0085 next"},
        {"bad \x9b\xff bytes", "bad \\x9B\\xFF bytes"},
        {"caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x90\x9d \\ \"quoted\"",
         "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x90\x9d \\ \"quoted\""},
    };
    std::string expected;
    Log::SetFile(path.string());
    LogCapture capture;
    for (const Case& c : cases) {
        Log::Warning(c.text);
        expected += "[warning] " + c.written + "\n";
        EXPECT_EQ(Log::Printable(c.text), c.written);
    }
    Log::SetFile("");
    EXPECT_EQ(ReadFile(path), expected);
    // What the game wrote is still what a test watching the log sees.
    ASSERT_EQ(capture.Lines().size(), std::size(cases));
    EXPECT_EQ(capture.Lines()[0].text, cases[0].text);
}

TEST(LogTest, ALineThatComesAgainAndAgainIsWrittenOnceWithItsCount) {
    QuietLog quiet;
    const testing_game::ScratchDir dir("log-repeat");
    const fs::path path = dir / "log.txt";
    Log::SetFile(path.string());
    LogCapture capture;
    // The first of the 100000 lines is written as it is and the other 99999 become one count line,
    // tagged with the same level and placed before the next different line.
    for (int i = 0; i < 100000; ++i) Log::Error("Asset error in 'Prefabs/Loop.json': cycle");
    Log::Info("next");
    Log::Info("next");
    // A different text ends the run of two "next" lines, so their count, 1, comes before it in the
    // file.
    Log::Info("other");
    Log::SetFile("");
    EXPECT_EQ(ReadFile(path),
              "[error] Asset error in 'Prefabs/Loop.json': cycle\n"
              "[error] (the line above came 99999 more times)\n"
              "[info] next\n"
              "[info] (the line above came 1 more time)\n"
              "[info] other\n");
    // What the game reads back from the log still sees every line.
    EXPECT_EQ(capture.Count("Asset error in 'Prefabs/Loop.json': cycle"), 100000);
}

TEST(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
    QuietLog quiet;
    LogCapture capture;
    const testing_game::ScratchDir dir("log-missing");
    const std::string path = (dir / "no-such-dir" / "log.txt").string();
    // The parent directory does not exist, so opening fails. The capture is already in place
    // because the failure is itself reported as a log line.
    Log::SetFile(path);
    Log::Info("still works");
    Log::SetFile("");
    EXPECT_TRUE(capture.Contains("Log: cannot open log file '" + path + "'"));
    EXPECT_TRUE(capture.Contains("still works"));
    EXPECT_FALSE(fs::exists(path));
}

TEST(LogTest, LinesFromManyThreadsAreAllRecorded) {
    QuietLog quiet;
    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string text = "thread " + std::to_string(t);
            // Levels alternate, so neighbouring lines of one thread share their text but not their
            // level.
            for (int i = 0; i < kLines; ++i) Log::Write(i % 2 ? LogLevel::Info : LogLevel::Warning, text);
        });
    }
    // Joined before the capture is read, so no thread is still adding lines.
    for (auto& th : threads) th.join();
    ASSERT_EQ(capture.Lines().size(), static_cast<size_t>(kThreads * kLines));
    // The total of 16000 could hide a line lost by one thread and doubled for another; 2000 for
    // each thread rules that out.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(capture.Count("thread " + std::to_string(t)), kLines) << t;
}

}  // namespace
}  // namespace ink

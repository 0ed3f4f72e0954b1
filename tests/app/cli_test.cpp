// The game's command line and headless outcome line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "case_names.h"
#include "game_process.h"
#include "meta/level_sheet.h"
#include "platform/log.h"
#include "platform/render/image_io.h"
#include "platform/store.h"

namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

// Runs the game binary as a shell would and checks what comes back: the exit status, the lines on
// standard error, the JSON outcome and the files left behind. Tables of refused arguments,
// impossible jobs and stores that cannot be written go through popen with only standard error
// kept; the other runs use RunGame and mostly read the outcome. Where a run needs different
// levels, a scratch assets directory links to the shipped files and changes only the Levels
// directory. The last test also calls the game's code in this process, to check the escaping of
// text and to fill a store that the binary then dumps.
struct BadArgs {
    const char* args;
};

void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.args; }

class BadCommandLine : public ::testing::TestWithParam<BadArgs> {};

TEST_P(BadCommandLine, GivesAOneLineUsageErrorAndFails) {
    // The order of the redirections matters: standard error is first joined to the pipe, then
    // standard output alone is dropped. The other way round both would go to /dev/null and err
    // would stay empty.
    std::string cmd = std::string(INK_GAME_BINARY) + " " + GetParam().args + " 2>&1 >/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string err;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) err += buf;
    int status = ::pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("usage: inkshield"), std::string::npos) << err;
}

// The rows pass through the shell, so the single quotes keep ' 5' and '$HOME' as written and ''
// gives an empty argument. Several sit just past an edge: 86401 is a day and one second,
// 18446744073709551616 is 2^64, 1e39 is a valid double but too large for a float, and 1e-50 would
// become 0 as one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(BadArgs{"--level 0"}, BadArgs{"--level 231"}, BadArgs{"--level x"}, BadArgs{"--draw line"},
                      BadArgs{"--draw hint --tap"}, BadArgs{"--seconds -1"}, BadArgs{"--at 3"}, BadArgs{"--bogus"},
                      BadArgs{"--input /no/such/file.json"},
                      // Spans of time that are no number of seconds a run can last.
                      BadArgs{"--seconds nan"}, BadArgs{"--seconds inf"}, BadArgs{"--seconds 1e39"},
                      BadArgs{"--seconds 1e308"}, BadArgs{"--seconds 1e-50"}, BadArgs{"--seconds 0"},
                      BadArgs{"--seconds 86401"}, BadArgs{"--seconds 5s"}, BadArgs{"--screenshot a.png --at nan"},
                      // Level numbers are decimal.
                      BadArgs{"--level 0x10"}, BadArgs{"--level 1e1"}, BadArgs{"--level ' 5'"},
                      // A reminder's id is digits and dashes, a digit first.
                      BadArgs{"--notify abc"}, BadArgs{"--notify ''"}, BadArgs{"--notify '1;x'"},
                      BadArgs{"--notify '1 2'"}, BadArgs{"--notify '$HOME'"},
                      // A contact sheet's levels are a list of levels that exist, for a sheet.
                      BadArgs{"--levels 1-3"}, BadArgs{"--contact-sheet s.png --levels 3-1"},
                      BadArgs{"--contact-sheet s.png --levels 0"}, BadArgs{"--contact-sheet s.png --levels 1-231"},
                      BadArgs{"--contact-sheet s.png --levels 1,,2"}, BadArgs{"--contact-sheet s.png --levels x"},
                      BadArgs{"--contact-sheet s.png --levels 99999999999"},
                      BadArgs{"--contact-sheet s.png --thumbnail 3 --screenshot t.png"},
                      // A seed is a 64-bit value in decimal digits.
                      BadArgs{"--seed -1"}, BadArgs{"--seed ''"}, BadArgs{"--seed 99999999999999999999"},
                      BadArgs{"--seed 18446744073709551616"}, BadArgs{"--seed 0x10"}, BadArgs{"--seed ' 5'"},
                      BadArgs{"--seed +5"}),
    testing_names::IndexedCaseName());

// What a run was asked to do and could not: one line on standard error that
// says so, and a failing exit status.
struct FailedRun {
    const char* args;
    // The text as it should be printed, that is after escaping, not as it was passed in.
    const char* says;
};

void PrintTo(const FailedRun& c, std::ostream* os) { *os << c.args; }

class RunThatCannotDoItsJob : public ::testing::TestWithParam<FailedRun> {};

TEST_P(RunThatCannotDoItsJob, SaysWhyInOneLineAndFails) {
    const ScratchDir dir("fail");
    // The row's arguments come last and are pasted in unquoted, so a row has to bring its own
    // shell quotes. One second keeps short those runs that do get as far as playing.
    std::string cmd = std::string(INK_GAME_BINARY) + " --headless --seconds 1 --data-dir " + dir.str() + " " +
                      GetParam().args + " 2>&1 >/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    // Error and warning lines of the log reach the terminal too ("[error] ..."):
    // the run's own verdict is the one line of its own.
    std::vector<std::string> lines;
    std::string all;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
        all += buf;
        // rfind with position 0 can match only at the start, so this drops lines that begin with
        // "[" and keeps those with a bracket further on. What is dropped still stands in `all` for
        // the failure message.
        if (std::string(buf).rfind("[", 0) != 0) lines.emplace_back(buf);
    }
    int status = ::pclose(p);
    // WEXITSTATUS means something only after a normal exit; a run ended by a signal has to fail
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // An ASSERT, because the checks below read lines[0].
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_EQ(lines[0].rfind("inkshield: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
}

// /dev/full can be opened, but writes to it fail for lack of space, so the error appears only when
// the picture is written. In the rows with printf the shell makes a real newline and a real escape
// character (octal 033, hex 1B), and the message must show them as the visible text \n and \x1B.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunThatCannotDoItsJob,
    ::testing::Values(
        FailedRun{"--scene Nope", "'Nope'"}, FailedRun{"--assets /nonexistent", "'/nonexistent'"},
        FailedRun{"--screenshot /nonexistent/dir/shot.png", "'/nonexistent/dir/shot.png'"},
        FailedRun{"--thumbnail 3 --screenshot /nonexistent/dir/t.png", "level 3"},
        FailedRun{"--contact-sheet /nonexistent/dir/sheet.png --levels 1", "'/nonexistent/dir/sheet.png'"},
        // A picture that cannot be written, even when only its last bytes fail.
        FailedRun{"--screenshot /dev/full", "could not write the screenshot '/dev/full'"},
        FailedRun{"--screenshot ''", "--screenshot needs the name"},
        FailedRun{"--thumbnail 3 --screenshot ''", "--screenshot needs the name"},
        // A name from outside cannot break the line or reach the terminal as a control.
        FailedRun{"--screenshot \"$(printf '/nonexistent/a\\nb\\033[2J.png')\"", "'/nonexistent/a\\nb\\x1B[2J.png'"},
        FailedRun{"--language \"$(printf 'Kl\\ningon')\"", "no language is called \"Kl\\ningon\""}),
    testing_names::CaseName());

// The two ends of the range: 2^64 - 1 and 0. The value one higher is among the refused command
// lines above.
TEST(HeadlessRun, TheLargestSeedIsASeed) {
    const std::string args = " --seconds 1 --level 1 --tap --data-dir ";
    const ScratchDir topDir("seed-top"), zeroDir("seed-zero");
    auto top = RunGame("--seed 18446744073709551615" + args + topDir.str());
    EXPECT_EQ(top.exitCode, 0) << top.err;
    ASSERT_TRUE(top.json) << top.out;
    auto zero = RunGame("--seed 0" + args + zeroDir.str());
    EXPECT_EQ(zero.exitCode, 0) << zero.err;
}

// A store that cannot be written is reported as what failed, in one line of
// the run's own, and the game plays on with its progress in memory.
struct StoreFault {
    // Becomes the test's name unchanged, so only letters, digits and underscores will do.
    const char* name;
    // Shell commands that spoil the data directory DIR before the run ("" = none).
    const char* prepare;
    bool privateMount;  // run inside a mount namespace of its own (for a small disk)
    const char* says;
};

void PrintTo(const StoreFault& c, std::ostream* os) { *os << c.name; }

class StoreThatCannotSave : public ::testing::TestWithParam<StoreFault> {};

TEST_P(StoreThatCannotSave, IsReportedAsWhatFailed) {
    const StoreFault& f = GetParam();
    const ScratchDir scratch("store-fault");
    const std::string dir = scratch.str();
    // The && starts the game only if the directory was spoiled as planned, so a failed mkfifo or
    // mount cannot pass for a working store.
    std::string run = "DIR=" + dir + "; " + f.prepare + " && " + INK_GAME_BINARY +
                      " --headless --seconds 1 --level 1 --tap --data-dir $DIR/data";
    if (f.privateMount) {
        // unshare -rm gives the command a user namespace in which it is root and a mount namespace
        // of its own, so it can mount a tmpfs without privileges and the mount goes away with it.
        // Some systems forbid this, hence the trial with `true` and the skip.
        if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no mount namespace can be made here for a small disk";
        // The whole command is wrapped in single quotes, so neither `prepare` nor the scratch path
        // may contain one. $DIR is left for the inner shell, which sets it first.
        run = "unshare -rm sh -c '" + run + "'";
    }
    FILE* p = ::popen((run + " 2>&1 >/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    std::string all;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) {
        all += buf;
        if (std::string(buf).rfind("[", 0) != 0) lines.emplace_back(buf);
    }
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    // The run itself succeeds, unlike the jobs above: losing the store costs the saved progress,
    // not the play.
    EXPECT_EQ(WEXITSTATUS(status), 0) << all;
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_EQ(lines[0].rfind("inkshield: progress cannot be saved: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(f.says), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("cannot be written"), std::string::npos) << lines[0];
}

// Fifo puts a named pipe where the database file belongs. FullDisk makes a disk of 64 KiB and
// pours up to 1000000 bytes into it; head is expected to fail when the space runs out, and the
// `true` after it keeps the && chain going to the game.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreThatCannotSave,
    ::testing::Values(StoreFault{"Fifo", "mkdir -p $DIR/data && mkfifo $DIR/data/inkshield.db", false,
                                 "cannot open database"},
                      StoreFault{"FullDisk",
                                 "mkdir -p $DIR && mount -t tmpfs -o size=64k tmpfs $DIR && mkdir $DIR/data && "
                                 "(head -c 1000000 /dev/zero > $DIR/fill 2>/dev/null; true)",
                                 true, "database or disk is full"}),
    [](const ::testing::TestParamInfo<StoreFault>& info) { return std::string(info.param.name); });

// An assets directory that is the shipped one except for level 3, whose file
// is cut off in the middle (as a designer's editor might leave it).
ScratchDir AssetsWithABrokenLevel3() {
    namespace fs = std::filesystem;
    // The links need absolute targets, because a relative one would be looked up from the link's
    // own directory. canonical gives that and throws if the directory does not exist.
    const fs::path shipped = fs::canonical(fs::path(INK_TEST_DATA) / ".." / ".." / "assets");
    ScratchDir scratch("broken-assets");
    const fs::path dir = scratch.path();
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Levels")
            fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    // A real directory, not a link: a link would lead to the shipped levels, and the changes below
    // would be made there.
    fs::create_directory(dir / "Levels");
    for (const auto& entry : fs::directory_iterator(shipped / "Levels"))
        if (entry.path().filename() != "Level3.json")
            fs::create_symlink(entry.path(), dir / "Levels" / entry.path().filename());
    // The loop above leaves Level3.json out for this line's sake: opening a link for writing would
    // follow it and overwrite the shipped file.
    std::ofstream(dir / "Levels" / "Level3.json") << "{\"name\": \"Level3\", \"components\": [{\"type\": \"Level\"";
    return scratch;
}

TEST(HeadlessRun, ABrokenLevelAssetShowsOnTheTerminalAndInfoLinesOnlyWhenAsked) {
    const ScratchDir assets = AssetsWithABrokenLevel3();
    const std::string args = "--assets " + assets.str() + " --level 3 --seconds 1 --data-dir ";
    const ScratchDir scratch("broken-level");
    const std::string dataDir = scratch.str();
    auto run = RunGame(args + dataDir);
    EXPECT_NE(run.err.find("[error] Asset error in 'Levels/Level3.json'"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[info]"), std::string::npos) << run.err;
    // The log file keeps every line.
    std::ifstream log(dataDir + "/inkshield.log");
    // istreambuf_iterator copies the characters as they are, spaces and newlines included. The
    // parentheses round the first argument keep the line from being parsed as the declaration of a
    // function.
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[error] Asset error in 'Levels/Level3.json'"), std::string::npos);
    EXPECT_NE(text.find("[info] "), std::string::npos);

    const ScratchDir echoDir("broken-level-echo");
    auto echoed = RunGame(args + echoDir.str(), "INK_LOG_ECHO=1");
    EXPECT_NE(echoed.err.find("[error] Asset error in 'Levels/Level3.json'"), std::string::npos) << echoed.err;
    EXPECT_NE(echoed.err.find("[info] "), std::string::npos) << echoed.err;
}

// An assets directory that is the shipped one with only these levels.
ScratchDir AssetsWithOnlyLevels(const std::vector<int>& levels) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::canonical(fs::path(INK_TEST_DATA) / ".." / ".." / "assets");
    ScratchDir scratch("few-levels");
    const fs::path dir = scratch.path();
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Levels")
            fs::create_directory_symlink(entry.path(), dir / entry.path().filename());
    fs::create_directory(dir / "Levels");
    for (const auto& entry : fs::directory_iterator(shipped / "Levels")) {
        const std::string name = entry.path().filename().string();
        // The whole file name is compared, so 5 keeps Level5.json and not Level50.json.
        const bool kept = std::any_of(levels.begin(), levels.end(),
                                      [&](int n) { return name == "Level" + std::to_string(n) + ".json"; });
        // Files whose names do not begin with "Level" are linked whatever the list says.
        if (kept || name.rfind("Level", 0) != 0) fs::create_symlink(entry.path(), dir / "Levels" / name);
    }
    return scratch;
}

// The size of a PNG file, or 0 x 0.
std::pair<int, int> PngSize(const std::string& file) {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    if (!ink::LoadPng(file, px, w, h)) return {0, 0};
    return {w, h};
}

TEST(ContactSheetRun, DrawsEveryLevelTheAssetsShipByDefault) {
    const ScratchDir scratch("sheet-default");
    const std::string dir = scratch.str();
    const std::string file = dir + "/sheet.png";
    // Two numbers with a gap, so a sheet that counted up from 1 instead of looking at the files
    // would come out with other cells.
    const std::vector<int> levels{5, 17};
    const ScratchDir assets = AssetsWithOnlyLevels(levels);
    auto run = RunGame("--assets " + assets.str() + " --data-dir " + dir + " --contact-sheet " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const game::LevelSheet::Layout layout = game::LevelSheet::Arrange(levels);
    ASSERT_EQ(layout.cells.size(), 2u);
    EXPECT_EQ(PngSize(file), std::make_pair(layout.width, layout.height));
}

TEST(ContactSheetRun, ALevelThatDoesNotLoadIsCrossedOutNamedAndFailsTheRun) {
    const ScratchDir scratch("sheet-broken");
    const std::string dir = scratch.str();
    const std::string file = dir + "/sheet.png";
    const ScratchDir assets = AssetsWithABrokenLevel3();
    auto run =
        RunGame("--assets " + assets.str() + " --data-dir " + dir + " --contact-sheet " + file + " --levels 2-4");
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("inkshield: level 3 could not be drawn"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("'" + file + "'"), std::string::npos) << run.err;
    // The other levels are still there to look at.
    const game::LevelSheet::Layout layout = game::LevelSheet::Arrange({2, 3, 4});
    EXPECT_EQ(PngSize(file), std::make_pair(layout.width, layout.height));
}

TEST(HeadlessRun, SameSeedAndInputPrintTheSameLine) {
    std::string base = " --seed 7 --level 1 --draw hint --seconds 6";
    // Two data directories, so the second run does not start from the progress the first one
    // saved.
    const ScratchDir dirA("det-a"), dirB("det-b");
    auto a = RunGame("--data-dir " + dirA.str() + base);
    auto b = RunGame("--data-dir " + dirB.str() + base);
    ASSERT_TRUE(a.json && b.json) << a.out << b.out;
    EXPECT_EQ(a.json->dump(), b.json->dump());
    // Makes sure the lines compared come from a level in full play, with a stroke drawn and bees
    // out; two runs that never started would also be equal.
    EXPECT_EQ((*a.json)["state"], "PLAYING");
    EXPECT_GT((*a.json)["points"].get<int>(), 2);
    EXPECT_GT((*a.json)["bees"].get<int>(), 0);
}

TEST(HeadlessRun, AWinStoresStarsGoldAndUnlock) {
    const ScratchDir scratch("win");
    std::string dir = scratch.str();
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 1 --draw hint --seconds 14 --dump-store");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_GE(j["results"].size(), 1u);
    ASSERT_EQ(j["results"][0]["result"], "won") << run.out;
    int stars = j["results"][0]["stars"];
    ASSERT_GE(stars, 1);
    ASSERT_LE(stars, 3);
    // A first win pays 50 gold per star and opens level 2.
    EXPECT_EQ(j["store"]["StarLevel1"], stars);
    // Three stars, for example, make 150, and the outcome line must report the same sum as the
    // store.
    EXPECT_EQ(j["store"]["CURRENT_GOLD"], 50 * stars);
    EXPECT_EQ(j["gold"], 50 * stars);
    // The value stored is the number of the level just won, 1, although level 2 is the one it
    // opens.
    EXPECT_EQ(j["store"]["UnlockLevel"], 1);
    EXPECT_EQ(j["state"], "FINISH");
}

TEST(HeadlessRun, ALostLevelReplaysItself) {
    const ScratchDir dir("lost");
    auto run = RunGame("--data-dir " + dir.str() + " --seed 1 --level 1 --tap --seconds 14");
    ASSERT_TRUE(run.json) << run.out;
    const auto& j = *run.json;
    ASSERT_GE(j["results"].size(), 1u);
    EXPECT_EQ(j["results"][0]["result"], "lost");
    // 3 s after the loss the level reloads: a fresh attempt at the same level.
    EXPECT_EQ(j["level"], 1);
    // The tap is not repeated after the reload, so the new attempt is still waiting for a stroke
    // when the run ends.
    EXPECT_EQ(j["state"], "DRAWING");
    EXPECT_EQ(j["scene"], "Level");
}

TEST(HeadlessRun, InputTimelineWithAWidgetTap) {
    const ScratchDir scratch("input");
    std::string dir = scratch.str();
    std::string file = dir + "/timeline.json";
    // The first tap hits empty sky and starts play at 0.5 s. A lost level reloads only 3 s after
    // the loss, so not before 3.5 s; the run ends at 3 s, and a fresh attempt by then has to be
    // the button's doing.
    std::ofstream(file) << R"([{"t": 0.5, "tapAt": [-3.4, 4.6]}, {"t": 1.0, "tap": "RetryButton"}])";
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 2 --input " + file + " --seconds 3");
    ASSERT_TRUE(run.json) << run.out;
    // The retry button reloads the level: a fresh attempt that has not started.
    EXPECT_EQ((*run.json)["level"], 2);
    EXPECT_EQ((*run.json)["state"], "DRAWING");
}

// A release where the hint button stood, once the button is hidden (always on
// level 1; on every level from the first touch on), starts play like a release
// anywhere else in the sky.
struct HiddenHintCase {
    int level;
    const char* timeline;
};

void PrintTo(const HiddenHintCase& c, std::ostream* os) { *os << "level " << c.level << " " << c.timeline; }

class HiddenHintButton : public ::testing::TestWithParam<HiddenHintCase> {};

TEST_P(HiddenHintButton, LeavesNoDeadSquareBehind) {
    const HiddenHintCase c = GetParam();
    const ScratchDir scratch("hidden-hint");
    std::string dir = scratch.str();
    std::string file = dir + "/timeline.json";
    std::ofstream(file) << c.timeline;
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level " + std::to_string(c.level) + " --input " + file +
                       " --seconds 2");
    ASSERT_TRUE(run.json) << run.out;
    // A release swallowed by the hidden button would leave the level in DRAWING.
    EXPECT_EQ((*run.json)["state"], "PLAYING") << run.out;
}

// On level 1 a plain tap is enough, as the button is never there. On level 2 the stroke begins
// away from the button, which hides it, and is released where it stood.
INSTANTIATE_TEST_SUITE_P(Releases, HiddenHintButton,
                         ::testing::Values(HiddenHintCase{1, R"([{"t": 0.5, "tapAt": [3.58, 5.92]}])"},
                                           HiddenHintCase{1, R"([{"t": 0.5, "tapAt": [3.1, 5.45]}])"},
                                           HiddenHintCase{
                                               2, R"([{"t": 0.5, "down": [2.2, 4.4]}, {"t": 0.6, "move": [2.6, 4.9]},
                                           {"t": 0.7, "move": [3.1, 5.4]}, {"t": 0.8, "move": [3.58, 5.92]},
                                           {"t": 0.9, "up": [3.58, 5.92]}])"}),
                         testing_names::IndexedCaseName());

}  // namespace

namespace {

TEST(DumpStore, InvalidUtf8IsEscapedNotFatal) {
    // Valid text passes unchanged, while each byte of an invalid sequence is written out by itself
    // as \x and two digits. "a\xFF" and "b" are separate literals because a hex escape takes in
    // all the hex digits that follow, b among them. The last case gives its length, 6, since a
    // plain literal would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9D", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x9D"},  // kept as it is
        {"a\xFF"
         "b",
         "a\\xFFb"},
        {"\xC3", "\\xC3"},                             // cut short
        {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
        {std::string("nul\0in", 6), std::string("nul\0in", 6)}};
    for (const auto& [in, out] : cases) EXPECT_EQ(game::EscapeInvalidUtf8(in), out);

    const ScratchDir scratch("utf8");
    const std::string dir = scratch.str();
    {
        // The block closes the store and ends the log capture before the binary opens the same
        // directory.
        ink::LogCapture quiet;
        ASSERT_TRUE(ink::Store::Open(dir));
        // Both the key and the value carry a bad byte, since both end up in the dumped JSON, which
        // must be valid UTF-8.
        ink::Store::SetString("name\xFF", "bad \xC3 text");
        ink::Store::SetInt("CURRENT_GOLD", 12);
        ink::Store::Close();
    }
    auto run = RunGame("--data-dir " + dir + " --seed 1 --level 1 --seconds 1 --dump-store");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.json) << run.out;
    EXPECT_EQ((*run.json)["store"]["name\\xFF"], "bad \\xC3 text");
    EXPECT_EQ((*run.json)["store"]["CURRENT_GOLD"], 12);
}

}  // namespace

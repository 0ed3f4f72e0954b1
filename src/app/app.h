// The game application: start-up, the frame loop (windowed or headless) and
// the command line used by players, level designers and tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct AppOptions {
    bool headless = false;
    bool dev = false;  // developer shortcuts
    // --notify ID: show the scheduled reminder ID on the desktop and exit
    // (what a fired reminder timer runs).
    std::optional<std::string> notifyReminder;
    // --restore-reminders: schedule the saved week of reminders again and
    // exit (what the desktop's log-in entry runs).
    bool restoreReminders = false;
    std::string dataDir;    // "" = the user's data directory
    std::string assetsDir;  // "" = beside the executable or the source tree
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<int> level;  // one-based
    std::string inputFile;
    bool drawHint = false;
    bool drawProof = false;  // --draw proof: the played code's proof stroke
    // --export-code N: print the share code of shipped level N and exit.
    std::optional<int> exportCode;
    // --play-code CODE: play the level of a share code; the player's own
    // progress is read (settings, language) but never written.
    std::optional<std::string> playCode;
    // --prove-code CODE: replay the code's proof stroke under the proof
    // seeds and print the verdict (and the proven level's code).
    std::optional<std::string> proveCode;
    bool tap = false;
    float seconds = 0.0f;  // 0 = run until quit (windowed) / until the script ends (headless)
    std::string screenshot;
    bool screenshotGiven = false;  // --screenshot was on the command line (with a name or not)
    std::optional<float> screenshotAt;
    bool dumpStore = false;
    std::string startScene;        // "" = the first scene of the build
    std::optional<int> thumbnail;  // write this level's picture to `screenshot` and exit
    // Write the contact sheet of these levels' pictures (empty: every level
    // shipped) to this PNG file and exit; always windowless.
    std::optional<std::string> contactSheet;
    std::vector<int> sheetLevels;
    std::string consent;  // "", "allow", "deny" or "ask": how the advert consent step goes
    std::optional<std::string> remoteConfigUrl;
    std::string language;  // "" = the saved or the system's language
    // The crash tests' fault point: the game kills itself inside the commit
    // of the first save that writes this key (see Store::KillInCommitOf).
    std::string killInCommitOf;
};

// Parses argv; on a bad command line prints a one-line usage error and
// returns nullopt with `exitCode` set.
std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int* exitCode);

// Runs the game; returns the process exit code. Headless runs print one JSON
// line with the outcome to standard output at exit.
int RunApp(const AppOptions& options);

// The JSON line of a headless run (exposed for tests).
std::string OutcomeJson(bool withStore);

// `bytes` with every byte that is not part of valid UTF-8 written as the
// four characters \xNN (hex), so that any stored key or text can be shown.
std::string EscapeInvalidUtf8(const std::string& bytes);

// Registers the game's scenes and start-up systems with the engine (idempotent).
void RegisterGame();

}  // namespace game

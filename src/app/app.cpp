#include "app/app.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "app/attempt.h"
#include "app/game_start.h"
#include "app/input_script.h"
#include "app/run_recorder.h"
#include "app/services_startup.h"
#include "core/game_constant.h"
#include "core/game_layers.h"
#include "core/level_numbers.h"
#include "core/toast_message.h"
#include "editor/level_builder.h"
#include "editor/proof.h"
#include "editor/share_code.h"
#include "hud/hint_drawing.h"
#include "level/game_controller.h"
#include "meta/level_sheet.h"
#include "meta/level_thumbnail.h"
#include "platform/assets.h"
#include "platform/audio/audio_device.h"
#include "platform/camera.h"
#include "platform/child_process.h"
#include "platform/engine.h"
#include "platform/host/page_probe.h"
#include "platform/host/screenshot.h"
#include "platform/host/window.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/main_loop.h"
#include "platform/notifications.h"
#include "platform/store.h"
#include "platform/system_reminders.h"
#include "platform/time.h"
#include "platform/ui/tween.h"
#include "platform/ui/widget_lookup.h"
#include "platform/utf8.h"
#include "platform/web.h"

namespace game {

namespace {

// On screen once at start-up when progress will not be kept, by why.
const ink::CodePhrase kProgressNotSavedNotice{"Notice/ProgressNotSaved", "Progress cannot be saved on this device"};
const ink::CodePhrase kOpenElsewhereNotice{"Notice/OpenElsewhere",
                                           "The game is open somewhere else: progress here is not saved"};
const ink::CodePhrase kSaveUnreadableNotice{"Notice/SaveUnreadable",
                                            "Your saved progress could not be loaded: nothing here is saved"};
// On screen when the player leaves while a save still waits for the file.
const ink::CodePhrase kStillSavingNotice{"Notice/StillSaving", "Still saving your progress..."};
// How long a quit waits for a save that waits for a busy file (real seconds).
constexpr float kQuitSaveWaitSeconds = 5.0f;

std::string Usage() {
    return "usage: inkshield [--headless] [--dev] [--data-dir DIR] [--assets DIR] [--seed N] [--level N] "
           "[--scene NAME] [--play-code CODE] [--export-code N] [--prove-code CODE] "
           "[--input FILE | --draw hint|proof | --tap] [--seconds S] [--screenshot FILE.png [--at T]] "
           "[--thumbnail N] [--contact-sheet FILE.png [--levels 1-10,15]] [--dump-store] [--consent allow|deny|ask] "
           "[--remote-config URL] [--language NAME] "
           "[--notify ID] [--restore-reminders]";
}

// Whole numbers in plain decimal only: "0x10" or "1e1" is a mistake, not 16 or 10.
const CLI::Validator kDecimal(
    [](std::string& text) -> std::string {
        std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (i == text.size()) return "expected a whole number in decimal digits, got '" + text + "'";
        for (; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9') return "expected a whole number in decimal digits, got '" + text + "'";
        return "";
    },
    "DECIMAL");

// A span of game time: finite, at most a day, and (when `positive`) above
// zero even once rounded to the float the clock counts in. NaN, infinities
// and values that round to 0 s or overflow a float are refused.
constexpr double kMaxRunSeconds = 24.0 * 60.0 * 60.0;
CLI::Validator GameSeconds(bool positive) {
    return CLI::Validator(
        [positive](std::string& text) -> std::string {
            const std::string want = std::string("expected a finite number of seconds ") +
                                     (positive ? "above 0" : "from 0") + " up to 86400, got '" + text + "'";
            char* end = nullptr;
            errno = 0;
            const double v = std::strtod(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v)) return want;
            if (v < 0.0 || v > kMaxRunSeconds || (positive && static_cast<float>(v) <= 0.0f)) return want;
            return "";
        },
        positive ? "SECONDS>0" : "SECONDS>=0");
}

// A seed is any 64-bit value, written in decimal digits: no sign, no
// spaces, nothing past 18446744073709551615 (which would wrap round).
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        const std::string want = "expected a whole number from 0 to 18446744073709551615, got '" + text + "'";
        if (text.empty() || text.size() > 20) return want;
        for (char c : text)
            if (c < '0' || c > '9') return want;
        if (text.size() == 20 && text > "18446744073709551615") return want;
        return "";
    },
    "SEED");

}  // namespace

std::optional<AppOptions> ParseCommandLine(int argc, char** argv, int* exitCode) {
    AppOptions o;
    CLI::App cli{"Inkshield: draw one line, shield the dog from the bees."};
    cli.add_flag("--headless", o.headless, "run without a window or sound, on a fixed 1/60 s frame clock");
    cli.add_option("--data-dir", o.dataDir, "where progress is stored");
    cli.add_flag("--dev", o.dev, "developer shortcuts: keypad plus wins the attempt in play");
    // Reminders a closed game shows (the desktop's, none in a browser).
    std::string notifyId;
    CLI::Option* notifyOpt = nullptr;
    if constexpr (ink::SystemReminders::kAvailable) {
        notifyOpt = cli.add_option("--notify", notifyId, "show the scheduled reminder ID on the desktop, then exit")
                        ->check(CLI::Validator(
                            [](std::string& text) -> std::string {
                                return ink::SystemReminders::IsReminderId(text)
                                           ? ""
                                           : "expected a reminder id (digits and dashes), got '" + text + "'";
                            },
                            "ID"));
        cli.add_flag("--restore-reminders", o.restoreReminders,
                     "schedule the saved week of reminders again (the desktop runs this at log-in), then exit");
    }
    cli.add_option("--assets", o.assetsDir, "the assets directory");
    auto* seedOpt = cli.add_option("--seed", o.seed, "seed of every random draw")->check(kSeed);
    int level = 0;
    auto* levelOpt = cli.add_option("--level", level, "start at this level (1-230)")
                         ->check(kDecimal)
                         ->check(CLI::Range(1, GameConstant::MAX_LEVEL));
    std::string draw;
    auto* inputOpt =
        cli.add_option("--input", o.inputFile, "a JSON timeline of pointer events")->check(CLI::ExistingFile);
    auto* drawOpt = cli.add_option("--draw", draw, "draw the level's hint stroke (hint), or the --play-code's proof")
                        ->check(CLI::IsMember({"hint", "proof"}));
    std::string playCode;
    auto* playOpt =
        cli.add_option("--play-code", playCode, "play the level of a share code (your own progress is left as it is)")
            ->excludes(levelOpt);
    // Tools of level makers and of the game itself (the proof runs in a
    // process of its own), so not where no process can be started.
    int exportLevel = 0;
    CLI::Option* exportOpt = nullptr;
    std::string proveCode;
    CLI::Option* proveOpt = nullptr;
    if constexpr (ink::ChildProcess::kAvailable) {
        exportOpt = cli.add_option("--export-code", exportLevel,
                                   "print the share code of shipped level N, its hint as the proof stroke, then exit")
                        ->check(kDecimal)
                        ->check(CLI::Range(1, GameConstant::MAX_LEVEL))
                        ->excludes(playOpt);
        proveOpt = cli.add_option("--prove-code", proveCode,
                                  "replay a code's winning stroke under 20 seeds; print whether it may be shared, "
                                  "with the code of the proven level, then exit")
                       ->excludes(playOpt)
                       ->excludes(exportOpt);
    }
    auto* tapOpt = cli.add_flag("--tap", o.tap, "tap once outside interface areas, half a second in");
    inputOpt->excludes(drawOpt)->excludes(tapOpt);
    drawOpt->excludes(tapOpt);
    cli.add_option("--seconds", o.seconds, "run this many seconds of game time, then exit")->check(GameSeconds(true));
    auto* shotOpt = cli.add_option("--screenshot", o.screenshot, "write the frame as PNG");
    float at = 0.0f;
    auto* atOpt = cli.add_option("--at", at, "game time of the screenshot (default: the end)")
                      ->check(GameSeconds(false))
                      ->needs(shotOpt);
    cli.add_flag("--dump-store", o.dumpStore, "print every stored key and value at exit");
    cli.add_option("--scene", o.startScene, "start in this scene");
    cli.add_option("--language", o.language, "play in this language (its name, e.g. Japanese); the choice is saved");
    int thumb = 0;
    auto* thumbOpt = cli.add_option("--thumbnail", thumb, "write the picture of level N to the --screenshot file")
                         ->check(kDecimal)
                         ->check(CLI::Range(1, GameConstant::MAX_LEVEL))
                         ->needs(shotOpt);
    std::string sheetFile;
    auto* sheetOpt = cli.add_option("--contact-sheet", sheetFile,
                                    "write the pictures of the --levels (default: every level shipped) on one PNG "
                                    "sheet, ten to a row, then exit")
                         ->excludes(thumbOpt)
                         ->excludes(shotOpt);
    std::string sheetLevels;
    cli.add_option("--levels", sheetLevels, "levels of the --contact-sheet, e.g. 1-40 or 1-10,15")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                return ParseLevelList(text)
                           ? ""
                           : "expected level numbers from 1 to " + std::to_string(GameConstant::MAX_LEVEL) +
                                 " and ranges like 1-10 or 1-10,15, got '" + text + "'";
            },
            "LEVELS"))
        ->needs(sheetOpt);
    cli.add_option("--consent", o.consent, "answer the advert consent step (allow, deny) or always ask")
        ->check(CLI::IsMember({"allow", "deny", "ask"}));
    std::string remoteUrl;
    auto* remoteOpt = cli.add_option("--remote-config", remoteUrl, "fetch the remote configuration from this address");
    // The crash tests' fault point: not a player's option, so not listed.
    cli.add_option("--kill-in-commit-of", o.killInCommitOf, "")->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        *exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        std::string msg = e.what();
        for (char& c : msg)
            if (c == '\n') c = ' ';
        std::cerr << "inkshield: " << ink::Log::Printable(msg) << "\n" << Usage() << "\n";
        *exitCode = 2;
        return std::nullopt;
    }
    o.seedGiven = seedOpt->count() > 0;
    o.screenshotGiven = shotOpt->count() > 0;
    if (notifyOpt && notifyOpt->count()) o.notifyReminder = notifyId;
    if (levelOpt->count()) o.level = level;
    o.drawHint = drawOpt->count() > 0 && draw == "hint";
    o.drawProof = drawOpt->count() > 0 && draw == "proof";
    if (o.drawProof && !playOpt->count()) {
        std::cerr << "inkshield: --draw proof draws the proof stroke of a --play-code\n" << Usage() << "\n";
        *exitCode = 2;
        return std::nullopt;
    }
    if (playOpt->count()) o.playCode = playCode;
    if (exportOpt && exportOpt->count()) o.exportCode = exportLevel;
    if (proveOpt && proveOpt->count()) o.proveCode = proveCode;
    if (atOpt->count()) o.screenshotAt = at;
    if (thumbOpt->count()) o.thumbnail = thumb;
    if (sheetOpt->count()) {
        o.contactSheet = sheetFile;
        // A picture for level designers: no window to show, no sound to play.
        o.headless = true;
        if (!sheetLevels.empty()) o.sheetLevels = ParseLevelList(sheetLevels).value_or(std::vector<int>{});
    }
    if (remoteOpt->count()) o.remoteConfigUrl = remoteUrl;
    return o;
}

std::string EscapeInvalidUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = ink::DecodeUtf8At(bytes, i).length;
        if (length == 0) {
            static const char* kHex = "0123456789ABCDEF";
            const auto c = static_cast<unsigned char>(bytes[i]);
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
            continue;
        }
        out.append(bytes, i, length);
        i += length;
    }
    return out;
}

std::string OutcomeJson(bool withStore) {
    nlohmann::ordered_json j = RunRecorder::Get().Snapshot();
    if (withStore) {
        nlohmann::ordered_json store = nlohmann::ordered_json::object();
        for (auto& [rawKey, v] : ink::Store::All()) {
            // Keys and texts may hold any bytes; the JSON line stays valid.
            const std::string key = EscapeInvalidUtf8(rawKey);
            switch (v.type) {
                case ink::Store::Value::Type::Int:
                    store[key] = v.i;
                    break;
                case ink::Store::Value::Type::Float:
                    store[key] = v.f;
                    break;
                case ink::Store::Value::Type::String:
                    store[key] = EscapeInvalidUtf8(v.s);
                    break;
            }
        }
        j["store"] = store;
    }
    return j.dump();
}

namespace {

// What the page that runs the game (and the browser test driving it) may ask
// (platform/host/page_probe.h): "state" (the outcome line with the store),
// "hint" (the current level's hint stroke in page pixels), "proof" (the same
// of a level opened from a code), "widget:NAME" (the page point of a widget or
// object, null when none is shown).
std::optional<std::string> AnswerPage(const std::string& q) {
    if (q == "state") return OutcomeJson(true);
    nlohmann::json answer = nullptr;
    if (q == "hint" && GameController::instance) {
        answer = nlohmann::json::array();
        if (ink::Camera* cam = ink::Camera::main())
            for (ink::Vec2 w : HintDrawing::StrokeOfLevel(GameController::instance->levelIndex + 1)) {
                answer.push_back(ink::PageProbe::ToPage(cam->WorldToScreenPoint(ink::Vec3{w, 0})));
            }
    } else if (q == "proof") {
        // The proof stroke of a level opened from a code, in page pixels.
        answer = nlohmann::json::array();
        if (ink::Camera* cam = ink::Camera::main())
            for (ink::Vec2 w : editor::PlayedProof())
                answer.push_back(ink::PageProbe::ToPage(cam->WorldToScreenPoint(ink::Vec3{w, 0})));
    } else if (q.rfind("widget:", 0) == 0) {
        if (auto c = ink::FindWidgetScreenCenter(q.substr(7))) answer = ink::PageProbe::ToPage(*c);
    } else if (q != "hint") {
        return std::nullopt;
    }
    return answer.dump();
}

}  // namespace

namespace {

// Everything one run of the game keeps between frames. On the desktop the
// loop of RunApp drives it; in a browser the page's animation frames do, so
// nothing of it may live on RunApp's stack.
struct Run {
    AppOptions o;
    std::unique_ptr<ink::Window> window;
    std::optional<InputScript> script;
    bool shotTaken = false;
    bool shotFailed = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    void TakeShot() {
        if (o.screenshot.empty() || shotTaken) return;
        shotTaken = true;
        if (!ink::RenderSceneToPng(o.screenshot, ink::Screen::kDesignWidth, ink::Screen::kDesignHeight)) {
            ink::Log::Error("Could not write the screenshot '" + o.screenshot + "'");
            shotFailed = true;
        }
    }

    // One frame; false once the run is over.
    bool Frame() {
        ink::Engine& engine = ink::Engine::Get();
        if (engine.quitRequested() && !StillSaving()) return false;
        if (o.seconds > 0.0f && ink::Time::time() >= o.seconds - 1e-4f) return false;
        // A headless run without --seconds ends once its input is played and
        // 30 s have passed on the timeline; one whose game clock stands still
        // for good (put away, an advert nobody closes) 30 s after its time.
        if (o.headless && (!script || script->finished()) && InputScript::Now() > std::max(o.seconds, 0.0f) + 30.0f)
            return false;
        auto now = std::chrono::steady_clock::now();
        float real = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(real);
        ink::Audio::Advance(ink::Time::unscaledDeltaTime());
        RunRecorder::Get().Observe();
        if (o.screenshotAt && ink::Time::time() >= *o.screenshotAt - 1e-4f) TakeShot();
        if (window) window->PaceFrame(now);
        return true;
    }

    // A player who leaves while a save waits for a busy file is told, and the
    // game keeps trying for a few seconds (frames go on; nothing blocks).
    std::optional<std::chrono::steady_clock::time_point> quitSaveDeadline;
    bool StillSaving() {
        if (ink::Store::PendingWrites() == 0) return false;
        const auto now = std::chrono::steady_clock::now();
        if (!quitSaveDeadline) {
            quitSaveDeadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<float>(kQuitSaveWaitSeconds));
            ink::Log::Warning("Saving: the player is leaving while changes to the saved progress wait (" +
                              std::to_string(ink::Store::PendingWrites()) + "); trying a few seconds more");
            if (ToastMessage* toast = ToastMessage::SpawnToast(kStillSavingNotice.Text()))
                toast->holdSeconds = kQuitSaveWaitSeconds;
        }
        return now < *quitSaveDeadline;
    }

    // A headless run has no display to wait for: in a browser it plays as
    // many frames as fit in a share of each animation frame, so the page
    // stays responsive and the run still ends soon.
    bool HeadlessBatch() {
        auto start = std::chrono::steady_clock::now();
        do {
            if (!Frame()) return false;
        } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(12));
        return true;
    }

    void Finish() {
        ink::PageProbe::SetWindow(nullptr);
        TakeShot();
        if (o.headless) std::cout << OutcomeJson(o.dumpStore) << std::endl;
        StopGame();
        ink::Notifications::Install(nullptr);
        // Closing tries a waiting save once more; what it cannot save it
        // reports as an error line.
        ink::Store::Close();
    }
};

}  // namespace

int RunApp(const AppOptions& o) {
    namespace fs = std::filesystem;
    // One line on standard error for each thing a run was asked to do and
    // could not: nothing of it is left to the log file alone.
    // (Names and paths in it come from outside: written as the log writes them.)
    auto failure = [](const std::string& what) { std::cerr << "inkshield: " << ink::Log::Printable(what) << "\n"; };
    std::error_code dirEc;
    if (!o.assetsDir.empty() && !fs::is_directory(o.assetsDir, dirEc)) {
        failure("the assets directory '" + o.assetsDir + "' does not exist or is not a directory");
        return 2;
    }
    if (o.screenshotGiven && o.screenshot.empty()) {
        failure("--screenshot needs the name of the PNG file to write");
        return 1;
    }
    if constexpr (ink::ChildProcess::kAvailable) {
        if (o.exportCode) {
            // A level designer's tool: reads the shipped assets, touches no data.
            ink::Assets::SetRoot(o.assetsDir);
            std::string why;
            std::optional<editor::SharedLevel> level = editor::SharedLevelOfShipped(*o.exportCode, &why);
            const std::string code = level ? editor::EncodeShareCode(*level, &why) : "";
            if (code.empty()) {
                failure(level ? "level " + std::to_string(*o.exportCode) + " cannot be shared: " + why : why);
                return 1;
            }
            std::cout << code << std::endl;
            return 0;
        }
        if (o.proveCode) {
            // Replays in a fresh engine each, with a store in memory: no data is
            // touched, and only warnings and errors reach the terminal.
            ink::Log::SetEchoFrom(ink::LogLevel::Warning);
            ink::Assets::SetRoot(o.assetsDir);
            std::string refusal;
            const std::optional<editor::SharedLevel> level = editor::DecodeShareCode(*o.proveCode, &refusal);
            if (!level) {
                failure(refusal);
                return 1;
            }
            const editor::ProofReport report = editor::ProveStroke(*level, level->proof);
            nlohmann::ordered_json verdict = {{"proven", report.proven}, {"wins", report.wins},
                                              {"played", report.played}, {"seeds", editor::kProofSeeds},
                                              {"points", report.points}, {"budget", report.budget}};
            if (report.proven)
                verdict["code"] = editor::EncodeShareCode(editor::ProvenLevel(*level, level->proof, report));
            std::cout << verdict.dump() << std::endl;
            if (!report.proven) failure("the level cannot be shared: " + report.refusal);
            return report.proven ? 0 : 1;
        }
    }
    // A code is read before anything else is done: one that is refused
    // changes nothing.
    std::optional<editor::SharedLevel> sharedLevel;
    if (o.playCode) {
        ink::Assets::SetRoot(o.assetsDir);
        std::string refusal;
        sharedLevel = editor::DecodeShareCode(*o.playCode, &refusal);
        if (!sharedLevel) {
            failure(refusal);
            return 1;
        }
    }
    std::string dataDir = o.dataDir.empty() ? ink::Store::DefaultDataDir() : o.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    ink::Log::StartRunLog(dataDir);

    ink::EngineConfig cfg;
    cfg.headless = o.headless;
    cfg.seed =
        o.seedGiven
            ? o.seed
            : (o.headless ? 0
                          : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    cfg.assetsDir = o.assetsDir;
    cfg.developer = o.dev;
    if constexpr (ink::SystemReminders::kAvailable) {
        if (o.notifyReminder) {
            // A reminder timer fired while the game was closed: show it and stop.
            ink::Assets::SetRoot(o.assetsDir);
            return ink::SystemReminders::ShowScheduled(dataDir, *o.notifyReminder) ? 0 : 1;
        }
        if (o.restoreReminders) {
            // A new session: its service manager has none of the timers of the last one.
            ink::Assets::SetRoot(o.assetsDir);
            ink::SystemReminders::RestoreScheduled(dataDir);
            return 0;
        }
    }
    GameStart gameStart;
    gameStart.engine = cfg;
    gameStart.storeOnDisk = true;
    gameStart.sound = !o.headless;
    StartGame(gameStart);
    ink::Engine& engine = ink::Engine::Get();
    if (!o.killInCommitOf.empty()) ink::Store::KillInCommitOf(o.killInCommitOf);
    std::string storeProblem;
    {
        // The store says what failed in its own error line (a full disk, a
        // file that is no database, a directory that cannot be written).
        ink::LogCapture storeLines;
        ink::Store::Open(dataDir);
        for (const ink::LogLine& line : storeLines.Lines())
            if (line.level == ink::LogLevel::Error && line.text.rfind("Store: ", 0) == 0)
                storeProblem = line.text.substr(7);
    }
    // Said once on standard error and once on screen (below): the player
    // plays on with what could be read, but nothing new will be kept.
    const ink::Store::Saving saving = ink::Store::SaveStatus();
    const bool progressKept = saving == ink::Store::Saving::Yes;
    if (saving == ink::Store::Saving::InUse) {
        failure("progress is not saved: another copy of the game is using the data directory '" + dataDir + "'");
    } else if (saving == ink::Store::Saving::Unreadable) {
        failure("progress is not saved: the saved progress could not be loaded, and is left as it is");
    } else if (!progressKept) {
        const bool dirWritable = ::access(dataDir.c_str(), W_OK) == 0;
        failure("progress cannot be saved: " + (!dirWritable || storeProblem.empty()
                                                    ? "the data directory '" + dataDir + "' cannot be written"
                                                    : storeProblem));
    }
    if (sharedLevel) {
        // A level someone sent: played with the player's settings, and
        // nothing of it (stars, gold, the level reached) is saved.
        const auto saved = ink::Store::All();
        ink::Store::Close();
        ink::Store::OpenInMemory();
        for (const auto& [key, v] : saved) {
            if (v.type == ink::Store::Value::Type::Int) ink::Store::SetInt(key, v.i);
            if (v.type == ink::Store::Value::Type::Float) ink::Store::SetFloat(key, v.f);
            if (v.type == ink::Store::Value::Type::String) ink::Store::SetString(key, v.s);
        }
    }
    // The saved language, else the system's (a headless run ignores the
    // machine's locale so that it reads the same everywhere), else English.
    ink::Localization::ChooseStartLanguage(o.headless ? std::vector<std::string>{}
                                                      : ink::Localization::SystemLocales());
    if (!o.language.empty()) {
        if (!ink::Localization::FindLanguage(o.language)) {
            failure("--language: no language is called \"" + o.language + "\"");
            return 2;
        }
        ink::Localization::SetCurrentLanguage(o.language);
    }

    // Reminders: the desktop's notification service and service manager in a
    // windowed run; headless runs keep them in memory and touch nothing.
    if (ink::SystemReminders::kAvailable && !o.headless) ink::SystemReminders::Install(dataDir);

    auto run = std::make_shared<Run>();
    run->o = o;
    if (!o.headless) {
        run->window = std::make_unique<ink::Window>();
        if (!run->window->Open("Inkshield")) {
            ink::Log::Error("Could not open the game window; run with --headless for a windowless run");
            return 1;
        }
    }

    if (o.thumbnail) {
        bool ok = LevelThumbnail::SavePng(*o.thumbnail, o.screenshot);
        if (!ok) {
            ink::Log::Error("Could not write the picture of level " + std::to_string(*o.thumbnail));
            failure("could not write the picture of level " + std::to_string(*o.thumbnail) + " to '" + o.screenshot +
                    "'");
        }
        StopGame();
        return ok ? 0 : 1;
    }
    if (o.contactSheet) {
        const std::vector<int> levels =
            o.sheetLevels.empty() ? ShippedLevelNumbers(ink::Assets::Root()) : o.sheetLevels;
        std::vector<int> undrawn;
        std::string error;
        const bool ok = LevelSheet::SavePng(levels, *o.contactSheet, &undrawn, &error);
        if (!ok) {
            failure(error);
        } else if (!undrawn.empty()) {
            std::string list;
            for (int n : undrawn) list += (list.empty() ? "" : ", ") + std::to_string(n);
            failure(std::string(undrawn.size() == 1 ? "level " : "levels ") + list +
                    " could not be drawn: crossed out on the sheet '" + *o.contactSheet + "'");
        }
        StopGame();
        return ok && undrawn.empty() ? 0 : 1;
    }
    if (o.level) ink::Store::SetInt(GameConstant::CURRENT_LEVEL, *o.level - 1);
    if (sharedLevel) {
        std::string why;
        if (!editor::PlaySharedLevel(*sharedLevel, &why)) {
            failure(why);
            engine.Shutdown();
            return 1;
        }
    }

    // The scripted input, if any.
    if (!o.inputFile.empty()) {
        std::string err;
        run->script = InputScript::Load(o.inputFile, &err);
        if (!run->script) {
            std::cerr << "inkshield: " << ink::Log::Printable(err) << "\n" << Usage() << "\n";
            return 2;
        }
    } else if (o.drawHint || o.drawProof || o.tap) {
        run->script = InputScript{};
        ScriptEvent e;
        e.t = 0.5f;
        if (o.drawHint || o.drawProof) {
            e.kind = ScriptEvent::Kind::Draw;
            e.name = o.drawHint ? "hint" : "proof";
        } else {
            e.kind = ScriptEvent::Kind::TapAt;
            e.pos = kBareTapPoint;
        }
        run->script->Add(e);
    }

    // A player's game opens on the splash; --level goes straight to that level.
    // A code opens after the splash, as a link does; a headless run (a test,
    // a level designer) goes straight to it.
    std::string start = !o.startScene.empty()                    ? o.startScene
                        : o.level || (sharedLevel && o.headless) ? "Level"
                                                                 : "Splash";
    if (!engine.HasScene(start)) {
        failure("there is no scene named '" + start + "'");
        StopGame();
        return 2;
    }
    if (!engine.LoadSceneNow(start)) return 1;
    StartServices({o.consent, o.level.has_value() || sharedLevel || !o.startScene.empty(), o.remoteConfigUrl});
    if (!progressKept) {
        const ink::CodePhrase& notice = saving == ink::Store::Saving::InUse        ? kOpenElsewhereNotice
                                        : saving == ink::Store::Saving::Unreadable ? kSaveUnreadableNotice
                                                                                   : kProgressNotSavedNotice;
        if (ToastMessage* toast = ToastMessage::SpawnToast(notice.Text())) toast->holdSeconds = 4.0f;
    }

    auto drawStroke = [](const std::string& what) -> std::vector<ink::Vec2> {
        if (what == "proof") return editor::PlayedProof();
        if (what != "hint" || !GameController::instance) return {};
        return HintDrawing::StrokeOfLevel(GameController::instance->levelIndex + 1);
    };
    if (sharedLevel) {
        // Leaving the level someone sent for any other screen ends the visit:
        // the player's own progress is opened again, before that screen
        // reads any of it.
        engine.onBeforeSceneSwitch = [dataDir](const std::string& next) {
            if (next == "Level" || GameController::playAsset.empty()) return;
            editor::PlayShippedLevels();
            ink::Store::Close();
            ink::Store::Open(dataDir);
        };
    }
    Run* r = run.get();
    engine.onPollDevice = [r, drawStroke] {
        if (r->window) r->window->PollEvents();
        if (r->script) r->script->Feed(InputScript::Now(), drawStroke);
    };
    if (r->window) engine.onRender = [r] { r->window->DrawFrame(); };
    ink::PageProbe::SetWindow(r->window.get());
    ink::PageProbe::SetAnswers(AnswerPage);

    // The loop's functions own the run: in a browser it outlives this call.
    ink::RunMainLoop([run] { return run->o.headless ? run->HeadlessBatch() : run->Frame(); }, [run] { run->Finish(); });
    if (run->shotFailed) {
        failure("could not write the screenshot '" + o.screenshot + "'");
        return 1;
    }
    // A run that was to play a level and had none to play did not do its job.
    if (o.headless && !RunRecorder::Get().unplayable().empty()) {
        const int level = RunRecorder::Get().unplayable().front();
        failure("level " + std::to_string(level) +
                " cannot be played: its asset is missing or refused (the log says why)");
        return 1;
    }
    return 0;
}

}  // namespace game

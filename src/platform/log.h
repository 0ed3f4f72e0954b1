// The game's log: one line per message (see Printable), echoed to stderr as "[info] text",
// "[warning] text" or "[error] text" and optionally appended to a file. The
// game echoes warnings and errors only (info lines stay in the file unless
// INK_LOG_ECHO is set), so a broken asset shows on the terminal. In a
// browser the echo goes to the page's console at the line's own level
// (console.info, console.warn, console.error).
// Tests watch it through LogCapture.
//
// Every function here may be called from any thread (lines are serialised by
// a mutex), although the game writes almost all of its lines from the main
// thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

namespace Log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Also appends every following line, in the stderr format, to this file
// (created if missing, flushed after each line). "" stops writing to a file.
// A file that cannot be opened is reported with an error line and ignored.
void SetFile(const std::string& path);
// Whether lines go to stderr: true echoes every line, false none. True at
// start-up. Headless tests switch it off.
void SetEcho(bool toStderr);
// Lines at `lowest` and above go to stderr; none when empty.
void SetEchoFrom(std::optional<LogLevel> lowest);
std::optional<LogLevel> EchoFrom();
// Whether any line goes to stderr.
bool IsEchoing();
// Where the game's own run writes its log: on the desktop to
// <dataDir>/inkshield.log, warnings and errors also to the terminal (every
// line with INK_LOG_ECHO set); in a browser every line to the page's
// console (its data folder holds only the store, copied to IndexedDB after
// every change).
void StartRunLog(const std::string& dataDir);

// "info", "warning" or "error".
const char* LevelName(LogLevel level);

// The text as the log writes it. Lines carry text from outside the game (a
// remote key, a file name, a stored value, a server's answer), so control
// characters are written as escapes: a newline or a carriage return would
// start a forged line of their own, a terminal's escape sequence would drive
// the terminal that shows the log. C0 controls and DEL become \n, \r, \t or
// \xNN, the C1 controls U+0080 to U+009F \u00NN, and bytes that are not UTF-8
// \xNN; everything else stays as it is. LogCapture records the text as given.
std::string Printable(std::string_view text);

}  // namespace Log

// While a LogCapture lives, every line written (from any thread) is also
// recorded in it. Captures nest: each one sees the lines written during its
// own lifetime. Read a capture's lines once the writers are done.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // True when some line's text equals `text` exactly.
    bool Contains(std::string_view text) const;
    // True when some line's text contains `text`.
    bool ContainsSubstring(std::string_view text) const;
    // Number of lines whose text equals `exactText`.
    int Count(std::string_view exactText) const;
    // Number of lines of this level.
    int CountLevel(LogLevel level) const;

  private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace ink

/*
 * Formats messages as escaped, level-tagged lines, sends them to the echo and to an optional file,
 * and hands the raw text to the live captures. Write locks the one mutex in LogState, then
 * EmitLocked either adds the line to a repeat count or passes it to WriteLineLocked. Functions
 * ending in Locked expect the caller to hold that mutex. It is not recursive, so code holding it
 * must not call Write or its level shorthands. A change of file or echo level first flushes the
 * pending count, so the count lands where its line went.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/utf8.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's console shows each line at its own level: info lines stay out
// of the warnings a portal or a player's developer tools count.
EM_JS(void, InkConsoleLine, (int level, const char* text, int length), {
    var line = UTF8ToString(text, length);
    if (level >= 2)
        console.error(line);
    else if (level == 1)
        console.warn(line);
    else
        console.info(line);
});
#endif

namespace ink {
namespace {

// Where an echoed line goes: stderr natively, the page's console in a browser.
void EchoLine(LogLevel level, const std::string& line) {
#ifdef __EMSCRIPTEN__
    // The console ends each line itself, so the trailing newline is dropped: "[info] hi\n" has 10
    // bytes and 9 are passed.
    const std::size_t length = !line.empty() && line.back() == '\n' ? line.size() - 1 : line.size();
    InkConsoleLine(static_cast<int>(level), line.data(), static_cast<int>(length));
#else
    (void)level;
    std::fwrite(line.data(), 1, line.size(), stderr);
#endif
}

struct LogState {
    std::mutex mutex;
    // Lowest level that is echoed; empty means no echo.
    std::optional<LogLevel> echoFrom = LogLevel::Info;
    std::FILE* file = nullptr;
    // Not owned: each capture adds itself when constructed and removes itself when destroyed,
    // under the mutex.
    std::vector<LogCapture*> captures;
    // A line that comes again and again (a broken asset read every frame) is
    // written once; the count of its repeats follows when another line comes.
    std::string lastLine;
    LogLevel lastLevel = LogLevel::Info;
    // Counts only the copies held back, not the first one, which was written.
    long long repeats = 0;
};

void FlushRepeatsLocked(LogState& s);

// Never destroyed, so lines written while statics are torn down at exit
// still find a valid log.
LogState& State() {
    static LogState* state = [] {
        auto* st = new LogState;
        // A count still pending at exit would otherwise be lost, as no further line comes to flush
        // it.
        std::atexit([] {
            LogState& s = State();
            std::lock_guard lock(s.mutex);
            FlushRepeatsLocked(s);
        });
        return st;
    }();
    return *state;
}

void WriteLineLocked(LogState& s, LogLevel level, const std::string& line) {
    // The level limits the echo only; the file gets lines of every level.
    if (s.echoFrom && level >= *s.echoFrom) EchoLine(level, line);
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fflush(s.file);
    }
}

void FlushRepeatsLocked(LogState& s) {
    if (s.repeats > 0) {
        // Goes straight to WriteLineLocked, so the note itself never becomes lastLine. A line that
        // came three times is written once, then noted as "2 more times".
        WriteLineLocked(s, s.lastLevel,
                        std::string("[") + Log::LevelName(s.lastLevel) + "] (the line above came " +
                            std::to_string(s.repeats) + " more time" + (s.repeats == 1 ? "" : "s") + ")\n");
    }
    s.repeats = 0;
    // With lastLine empty, the next line is written in full even if it equals the previous one, so
    // a newly set file never starts with a bare count.
    s.lastLine.clear();
}

// Writes one formatted line to stderr and the file; the caller holds the mutex.
void EmitLocked(LogState& s, LogLevel level, std::string_view text) {
    const bool echo = s.echoFrom && level >= *s.echoFrom;
    // A line with no destination leaves the repeat state alone, so it does not interrupt a run of
    // equal lines around it.
    if (!echo && !s.file) return;
    std::string line;
    // The longest tag, "[warning] ", plus the newline takes 11 bytes; escapes may still make the
    // string grow.
    line.reserve(text.size() + 12);
    line += '[';
    line += Log::LevelName(level);
    line += "] ";
    line += Log::Printable(text);
    line += '\n';
    // The tag is part of the comparison, so the same text at another level is not a repeat.
    if (!s.lastLine.empty() && line == s.lastLine) {
        ++s.repeats;
        return;
    }
    // Must run before lastLine and lastLevel are replaced: it reports on the old line, directly
    // below it.
    FlushRepeatsLocked(s);
    WriteLineLocked(s, level, line);
    s.lastLine = std::move(line);
    s.lastLevel = level;
}

}  // namespace

namespace Log {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string Printable(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto hex = [&](const char* prefix, unsigned value, int digits) {
        out += prefix;
        // Highest digit first: 0x9B with 4 digits gives 009B.
        for (int d = digits - 1; d >= 0; --d) out += kHex[(value >> (4 * d)) & 0xF];
    };
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8At(text, i);
        // Length 0 marks a byte that does not decode. Only that byte is escaped, and decoding
        // resumes at the next one, so the loop always advances.
        if (c.length == 0) {
            hex("\\x", static_cast<unsigned char>(text[i]), 2);
            ++i;
            continue;
        }
        if (c.codePoint == '\n') {
            out += "\\n";
        } else if (c.codePoint == '\r') {
            out += "\\r";
        } else if (c.codePoint == '\t') {
            out += "\\t";
        } else if (c.codePoint < 0x20 || c.codePoint == 0x7F) {
            hex("\\x", static_cast<unsigned>(c.codePoint), 2);
        } else if (c.codePoint >= 0x80 && c.codePoint <= 0x9F) {
            hex("\\u", static_cast<unsigned>(c.codePoint), 4);
        } else {
            out.append(text, i, c.length);
        }
        i += c.length;
    }
    return out;
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    EmitLocked(s, level, text);
    // Captures get every call, including repeats and lines that are neither echoed nor filed.
    for (LogCapture* capture : s.captures) capture->lines_.push_back(LogLine{level, std::string(text)});
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void SetFile(const std::string& path) {
    LogState& s = State();
    bool failed = false;
    {
        std::lock_guard lock(s.mutex);
        FlushRepeatsLocked(s);
        if (s.file) std::fclose(s.file);
        s.file = nullptr;
        if (!path.empty()) {
            s.file = std::fopen(path.c_str(), "a");
            failed = s.file == nullptr;
        }
    }
    // Reported after the lock's scope has closed, because Error locks the same mutex and would
    // deadlock inside it.
    if (failed) Error("Log: cannot open log file '" + path + "'");
}

void SetEcho(bool toStderr) { SetEchoFrom(toStderr ? std::optional<LogLevel>(LogLevel::Info) : std::nullopt); }

void StartRunLog(const std::string& dataDir) {
#ifdef __EMSCRIPTEN__
    (void)dataDir;
    SetEcho(true);
#else
    SetFile(dataDir + "/inkshield.log");
    // Only the variable's presence counts, so even "0" turns on the echo of info lines.
    SetEchoFrom(std::getenv("INK_LOG_ECHO") != nullptr ? LogLevel::Info : LogLevel::Warning);
#endif
}

void SetEchoFrom(std::optional<LogLevel> lowest) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    FlushRepeatsLocked(s);
    s.echoFrom = lowest;
}

std::optional<LogLevel> EchoFrom() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.echoFrom;
}

bool IsEchoing() { return EchoFrom().has_value(); }

}  // namespace Log

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Done under the mutex, so a Write on another thread cannot reach a capture that is already
    // gone.
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.text.find(text) != std::string::npos; });
}

// Compares with the raw text, without tag or escapes: after Error("x"), "x" counts 1 and "[error]
// x" counts 0.
int LogCapture::Count(std::string_view exactText) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == exactText; }));
}

// Matches this level exactly; errors are not included in a count of warnings.
int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.level == level; }));
}

}  // namespace ink

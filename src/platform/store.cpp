#include "platform/store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <locale>
#include <mutex>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "platform/file_sync.h"
#include "platform/log.h"

namespace ink {
namespace Store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "inkshield.db";

// One write waiting for the file, in the order the game made it.
struct Op {
    enum class Kind { Set, Add, Delete, DeleteAll } kind = Kind::Set;
    std::string key;
    Value value;                    // Set
    int delta = 0, lo = 0, hi = 0;  // Add
};

using SteadyClock = std::chrono::steady_clock;

// Retries of waiting writes: soon at first, then less and less often.
constexpr double kFirstRetrySeconds = 0.1;
constexpr double kLongestRetrySeconds = 2.0;
// Waiting for a busy file while the store opens (once, before play).
constexpr int kOpenBusyMs = 2000;

struct StoreState {
    std::mutex mutex;
    bool open = false;
    sqlite3* db = nullptr;  // null when running in memory
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* deleteAllStmt = nullptr;
    std::string path;
    std::string dir;  // as passed to Open, for a take-over in a browser
    Saving saving = Saving::InMemory;
    std::unordered_map<std::string, Value> values;
    // Keys whose stored value the game could not read: the file keeps it.
    std::unordered_set<std::string> held;
    std::unordered_set<std::string> warned;
    std::vector<Op> pending;  // writes not yet in the file
    int groupDepth = 0;       // nested Store::Group objects alive
    // Retrying waiting writes.
    SteadyClock::time_point nextRetry{};
    double retrySeconds = kFirstRetrySeconds;
    bool waitReported = false;
    std::string killKey;     // the crash tests' fault point
    bool killArmed = false;  // the transaction being committed writes killKey
};

// Never destroyed: a write from a static destructor at exit still works.
StoreState& State() {
    static StoreState* state = new StoreState;
    return *state;
}

bool FlushLocked(StoreState& s, int waitMs);

void CloseDb(StoreState& s) {
    for (sqlite3_stmt** stmt : {&s.setStmt, &s.getStmt, &s.deleteStmt, &s.deleteAllStmt}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// "1 change", "3 changes".
std::string Changes(size_t n) { return std::to_string(n) + (n == 1 ? " change" : " changes"); }

void CloseLocked(StoreState& s) {
    // Closing ends any group still open: what it holds is saved now.
    const int depth = s.groupDepth;
    s.groupDepth = 0;
    if (s.db && !s.pending.empty() && !FlushLocked(s, kOpenBusyMs)) {
        Log::Error("Store: " + Changes(s.pending.size()) +
                   " to the saved progress could not be saved before closing and are lost");
    }
    s.groupDepth = depth;
    CloseDb(s);
    FileSync::ReleaseDir();
    s.open = false;
    s.saving = Saving::InMemory;
    s.path.clear();
    s.values.clear();
    s.held.clear();
    s.warned.clear();
    s.pending.clear();
    s.waitReported = false;
    s.retrySeconds = kFirstRetrySeconds;
}

void OpenInMemoryLocked(StoreState& s) {
    CloseLocked(s);
    s.open = true;
}

// The fallback sets open, so the warning comes once and not on each access. Values kept this way
// are dropped by a later Open, which starts from an empty map.
void EnsureOpenLocked(StoreState& s) {
    if (s.open) return;
    Log::Warning("Store: used before Open; keeping progress in memory only");
    OpenInMemoryLocked(s);
}

// Corrupt lets Open move the file aside and try again; Failed leaves the file where it is and ends
// in memory-only mode.
enum class OpenResult { Ok, Corrupt, Failed };

// Expects an error code. The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB
// is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
OpenResult Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenResult::Corrupt : OpenResult::Failed;
}

// Runs one statement that needs no parameters; on failure sets *reason.
int Exec(sqlite3* db, const char* sql, std::string* reason) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) *reason = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return rc;
}

// SQLite's messages may run over several lines (an integrity report): the
// log keeps one line per message.
std::string OneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!out.empty() && out.back() != ' ') out += ";";
            if (out.empty() || out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

// First column of the first row of a query, or the error.
int QueryText(sqlite3* db, const char* sql, std::string* out, std::string* reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            // A query without rows counts as success with an empty text.
            out->clear();
            rc = SQLITE_OK;
        }
    }
    // The message is taken before the statement is finalized, while the failed call is still the
    // last one on this connection.
    if (rc != SQLITE_OK) *reason = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

// A text column with its exact length (keys and strings may hold any bytes).
std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    // The pointer is fetched before the size, so the size describes the same form of the data. The
    // size, not a zero byte, ends the string: a key of 'a', 0, 'b' keeps its three bytes.
    const void* data = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return data && size > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// Reads every row of the open database into `out`; false (with the reason)
// when a row cannot be read, keeping the rows read before it.
bool ReadRows(sqlite3* db, std::unordered_map<std::string, Value>* out, std::unordered_set<std::string>* held,
              std::string* reason, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        std::string key = ColumnBytes(stmt, 0);
        Value v;
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 n = sqlite3_column_int64(stmt, 1);
                v.type = Value::Type::Int;
                v.i = static_cast<int>(
                    std::clamp<sqlite3_int64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
                break;
            }
            case SQLITE_FLOAT:
                v.type = Value::Type::Float;
                v.f = static_cast<float>(sqlite3_column_double(stmt, 1));
                break;
            case SQLITE_TEXT:
                v.type = Value::Type::String;
                v.s = ColumnBytes(stmt, 1);
                break;
            default:
                // Kept as stored: the game's writes to it stay in memory.
                Log::Warning("Store: key '" + key + "' holds no integer, float or string; it is left as stored");
                if (held) held->insert(key);
                continue;
        }
        (*out)[std::move(key)] = std::move(v);
    }
    if (rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(db);
        *rcOut = rc;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool LoadValues(StoreState& s, std::string* reason, int* rcOut) {
    return ReadRows(s.db, &s.values, &s.held, reason, rcOut);
}

// A file path as an SQLite URI.
std::string UriOf(const std::string& path, const char* query) {
    std::string file;
    for (char c : path) {
        if (c == '%')
            file += "%25";
        else if (c == '?')
            file += "%3f";
        else if (c == '#')
            file += "%23";
        else
            file += c;
    }
    return "file:" + file + "?" + query;
}

// Every row that can still be read from a damaged database, without
// changing the file.
std::unordered_map<std::string, Value> Salvage(const std::string& path) {
    std::unordered_map<std::string, Value> rows;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        std::unordered_map<std::string, Value> read;
        if (sqlite3_open_v2(UriOf(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            std::string reason;
            int rc = SQLITE_OK;
            ReadRows(db, &read, nullptr, &reason, &rc);
        }
        sqlite3_close_v2(db);
        if (read.size() > rows.size()) rows = std::move(read);
    }
    return rows;
}

// The crash tests' fault point: SQLite calls this as it commits.
int CommitHook(void* state) {
    if (static_cast<StoreState*>(state)->killArmed) ::raise(SIGKILL);
    return 0;
}

// Opens the file at s.path, checks it and loads it into the mirror.
OpenResult TryOpen(StoreState& s, std::string* reason) {
    int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        CloseDb(s);
        s.values.clear();
        return Classify(code);
    };
    if (rc != SQLITE_OK) {
        *reason = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        return fail(rc);
    }
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, kOpenBusyMs);
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        // SQLite fell back to reading only: the file cannot be written.
        *reason = "the database file cannot be written";
        return fail(SQLITE_READONLY);
    }

    // The first read of the file: a file that is no database fails here.
    std::string mode;
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory and is copied to IndexedDB after
    // each commit: a rollback journal leaves the database as the one file to
    // copy (a WAL would keep changes in two more).
    if ((rc = QueryText(s.db, "PRAGMA journal_mode=DELETE", &mode, reason)) != SQLITE_OK) return fail(rc);
#else
    if ((rc = QueryText(s.db, "PRAGMA journal_mode=WAL", &mode, reason)) != SQLITE_OK) return fail(rc);
#endif
    if (mode != "wal" && mode != "delete") {
        // Some file systems cannot share memory for the WAL index; a rollback
        // journal is just as durable with synchronous=FULL.
        if ((rc = QueryText(s.db, "PRAGMA journal_mode=DELETE", &mode, reason)) != SQLITE_OK) return fail(rc);
    }
    if ((rc = Exec(s.db, "PRAGMA synchronous=FULL", reason)) != SQLITE_OK) return fail(rc);

    // integrity_check reports problems as rows; a single "ok" row means sound.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA integrity_check", -1, &check, nullptr);
    std::string firstProblem;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(check);
        if (rc != SQLITE_ROW) break;
        const unsigned char* text = sqlite3_column_text(check, 0);
        std::string row = text ? reinterpret_cast<const char*>(text) : "";
        if (row != "ok" && firstProblem.empty()) firstProblem = row;
    }
    if (rc != SQLITE_DONE) *reason = sqlite3_errmsg(s.db);
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE) return fail(rc);
    if (!firstProblem.empty()) {
        *reason = "integrity check failed: " + firstProblem;
        return fail(SQLITE_CORRUPT);
    }

    if ((rc = Exec(s.db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                   reason)) != SQLITE_OK)
        return fail(rc);
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&s.setStmt, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
        {&s.getStmt, "SELECT value FROM kv WHERE key = ?1"},
        {&s.deleteStmt, "DELETE FROM kv WHERE key = ?1"},
        {&s.deleteAllStmt, "DELETE FROM kv"},
    };
    for (auto& st : statements) {
        rc = sqlite3_prepare_v3(s.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = sqlite3_errmsg(s.db);
            return fail(rc);
        }
    }
    if (!LoadValues(s, reason, &rc)) return fail(rc);
    // From now on a busy file makes writes wait and retry from the frame
    // loop instead of holding up a frame.
    sqlite3_busy_timeout(s.db, 0);
    sqlite3_commit_hook(s.db, CommitHook, &s);
    return OpenResult::Ok;
}

// Loads the file at s.path without writing anything, for a data directory
// that cannot be written; the database is closed again once read.
bool TryOpenReadOnly(StoreState& s, std::string* reason) {
    // First as it is (a journal beside it is read too), then as a file that
    // nothing changes (read-only media, where SQLite cannot even lock it).
    const std::string uris[] = {UriOf(s.path, "mode=ro"), UriOf(s.path, "immutable=1")};
    for (const std::string& uri : uris) {
        int rc = sqlite3_open_v2(uri.c_str(), &s.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(s.db, 1);
            std::string table;
            rc = QueryText(s.db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'kv'", &table, reason);
            if (rc == SQLITE_OK && (table.empty() || LoadValues(s, reason, &rc))) {
                CloseDb(s);
                return true;
            }
        } else {
            *reason = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        }
        CloseDb(s);
        s.values.clear();
    }
    return false;
}

// Renames path, path-wal and path-shm to aside, aside-wal and aside-shm.
bool MoveAside(const std::string& path, std::string* aside, std::string* reason) {
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    *aside = base;
    std::error_code ec;
    // If the name is taken, base.2 is tried, then base.3. The -wal name is tested too, so that an
    // older set of files is not mixed with this one.
    for (int n = 2; fs::exists(*aside, ec) || fs::exists(*aside + "-wal", ec); ++n)
        *aside = base + "." + std::to_string(n);
    // The main file goes first: if it cannot be moved, nothing has changed and Open falls back to
    // memory.
    fs::rename(path, *aside, ec);
    if (ec) {
        *reason = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code sidecarEc;
        if (fs::exists(path + suffix, sidecarEc)) {
            fs::rename(path + suffix, *aside + suffix, sidecarEc);
            // A sidecar left at the old path would lie beside the new database of the same name,
            // so one that cannot be renamed is deleted.
            if (sidecarEc) fs::remove(path + suffix, sidecarEc);
        }
    }
    return true;
}

// Binds a value to parameter 2 of a write statement.
void BindValue(sqlite3_stmt* stmt, const Value& value) {
    switch (value.type) {
        case Value::Type::Int:
            sqlite3_bind_int(stmt, 2, value.i);
            break;
        case Value::Type::Float:
            sqlite3_bind_double(stmt, 2, value.f);
            break;
        case Value::Type::String:
            sqlite3_bind_text(stmt, 2, value.s.data(), static_cast<int>(value.s.size()), SQLITE_STATIC);
            break;
    }
}

// Runs a prepared statement to its end; SQLite's code.
int Step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// An integer read from the characters of a number ("5000", " 20.0 ", "1e3").
std::optional<double> NumberInText(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b < e && text[b] == '+') ++b;
    if (b == e) return std::nullopt;
    // Digits in the C locale's form, whatever the player's locale.
    std::istringstream in(text.substr(b, e - b));
    in.imbue(std::locale::classic());
    double d = 0.0;
    in >> d;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The value as an integer, when it is one whatever its type: integral
// floats and numeric text included; beyond the int range it is clamped.
std::optional<int> AsInt(const Value& v) {
    double d = 0.0;
    switch (v.type) {
        case Value::Type::Int:
            return v.i;
        case Value::Type::Float:
            d = v.f;
            break;
        case Value::Type::String: {
            std::optional<double> n = NumberInText(v.s);
            if (!n) return std::nullopt;
            d = *n;
            break;
        }
    }
    if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

std::optional<float> AsFloat(const Value& v) {
    switch (v.type) {
        case Value::Type::Int:
            return static_cast<float>(v.i);
        case Value::Type::Float:
            return v.f;
        case Value::Type::String:
            if (std::optional<double> n = NumberInText(v.s)) return static_cast<float>(*n);
            return std::nullopt;
    }
    return std::nullopt;
}

// What a stored value looks like in a log line: short, on one line.
std::string Shown(const Value& v) {
    switch (v.type) {
        case Value::Type::Int:
            return std::to_string(v.i);
        case Value::Type::Float: {
            std::ostringstream out;
            out << v.f;
            return out.str();
        }
        case Value::Type::String: {
            std::string text = OneLine(v.s);
            if (text.size() > 40) text = text.substr(0, 40) + "...";
            return "the text '" + text + "'";
        }
    }
    return "?";
}

// A read that could not use the stored value: warned once, and the key is
// held so that nothing the game derives from the default replaces it.
void Unreadable(StoreState& s, const std::string& key, const Value& v, const char* asked) {
    s.held.insert(key);
    if (!s.warned.insert(key).second) return;
    Log::Warning("Store: key '" + key + "' holds " + Shown(v) + ", which cannot be read as " + asked +
                 "; the game uses its default and the saved value is kept as it is");
}

// Changes to a held key: kept for the session, never written to the file.
void WarnHeldWrite(StoreState& s, const std::string& key) {
    if (!s.warned.insert(key + "\n(write)").second) return;
    Log::Warning("Store: key '" + key +
                 "' could not be read, so changes to it last only until the game quits and the saved value stays");
}

// Applies one waiting write inside the open transaction.
int ApplyLocked(StoreState& s, const Op& op, std::vector<std::pair<std::string, int>>* sums) {
    switch (op.kind) {
        case Op::Kind::Set:
            sqlite3_bind_text(s.setStmt, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
            BindValue(s.setStmt, op.value);
            return Step(s.setStmt);
        case Op::Kind::Delete:
            sqlite3_bind_text(s.deleteStmt, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
            return Step(s.deleteStmt);
        case Op::Kind::DeleteAll:
            return Step(s.deleteAllStmt);
        case Op::Kind::Add: {
            // The sum starts from what the file holds now, inside the
            // transaction that writes it.
            sqlite3_bind_text(s.getStmt, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
            int rc = sqlite3_step(s.getStmt);
            std::optional<int> stored = 0;
            if (rc == SQLITE_ROW) {
                Value v;
                switch (sqlite3_column_type(s.getStmt, 0)) {
                    case SQLITE_INTEGER: {
                        const sqlite3_int64 n = sqlite3_column_int64(s.getStmt, 0);
                        v.i = static_cast<int>(std::clamp<sqlite3_int64>(n, std::numeric_limits<int>::min(),
                                                                         std::numeric_limits<int>::max()));
                        break;
                    }
                    case SQLITE_FLOAT:
                        v.type = Value::Type::Float;
                        v.f = static_cast<float>(sqlite3_column_double(s.getStmt, 0));
                        break;
                    case SQLITE_TEXT:
                        v.type = Value::Type::String;
                        v.s = ColumnBytes(s.getStmt, 0);
                        break;
                    default:
                        v.type = Value::Type::String;
                        break;
                }
                stored = AsInt(v);
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
            sqlite3_reset(s.getStmt);
            sqlite3_clear_bindings(s.getStmt);
            if (rc != SQLITE_OK) return rc;
            if (!stored) return SQLITE_OK;  // written meanwhile as something unreadable: left as it is
            const long long sum = std::clamp<long long>(static_cast<long long>(*stored) + op.delta, op.lo, op.hi);
            Value v;
            v.i = static_cast<int>(sum);
            sqlite3_bind_text(s.setStmt, 1, op.key.data(), static_cast<int>(op.key.size()), SQLITE_STATIC);
            BindValue(s.setStmt, v);
            rc = Step(s.setStmt);
            if (rc == SQLITE_OK) sums->emplace_back(op.key, v.i);
            return rc;
        }
    }
    return SQLITE_MISUSE;
}

// Commits every waiting write in one transaction. On a busy file or a
// refused write nothing of it reaches the file; the writes wait for the
// next try.
bool FlushLocked(StoreState& s, int waitMs) {
    if (s.pending.empty()) return true;
    if (!s.db || s.groupDepth > 0) return false;
    sqlite3_busy_timeout(s.db, waitMs);
    std::string reason;
    int rc = Exec(s.db, "BEGIN IMMEDIATE", &reason);
    std::vector<std::pair<std::string, int>> sums;
    if (rc == SQLITE_OK) {
        bool armed = false;
        for (const Op& op : s.pending) {
            if ((rc = ApplyLocked(s, op, &sums)) != SQLITE_OK) {
                reason = sqlite3_errmsg(s.db);
                break;
            }
            armed = armed || (!s.killKey.empty() && op.key == s.killKey);
        }
        if (rc == SQLITE_OK) {
            s.killArmed = armed;
            rc = Exec(s.db, "COMMIT", &reason);
            s.killArmed = false;
        }
        if (rc != SQLITE_OK) {
            std::string ignored;
            if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK", &ignored);
        }
    }
    sqlite3_busy_timeout(s.db, 0);
    const auto now = SteadyClock::now();
    if (rc != SQLITE_OK) {
        if (!s.waitReported) {
            const int primary = rc & 0xff;
            const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
            Log::Error("Store: " +
                       std::string(busy ? "the saved progress is in use by another program"
                                        : "the saved progress cannot be written") +
                       " (" + OneLine(reason) + "); " + Changes(s.pending.size()) +
                       " kept waiting, to be saved together as soon as it can be written");
            s.waitReported = true;
        }
        s.nextRetry =
            now + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s.retrySeconds));
        s.retrySeconds = std::min(s.retrySeconds * 2.0, kLongestRetrySeconds);
        return false;
    }
    // The file is the truth for adjusted values (another program may have
    // changed them); every other waiting value is already in the mirror.
    for (const auto& [key, value] : sums) {
        Value v;
        v.i = value;
        s.values[key] = v;
    }
    if (s.waitReported) Log::Info("Store: the waiting changes are saved");
    s.pending.clear();
    s.waitReported = false;
    s.retrySeconds = kFirstRetrySeconds;
    FileSync::Request();  // a browser copies the committed file back to IndexedDB
    return true;
}

// Queues a write for the file and tries it at once outside a group.
void QueueLocked(StoreState& s, Op op) {
    if (!s.db) return;
    s.pending.push_back(std::move(op));
    // While earlier writes wait for a retry, later ones join them: they
    // reach the file together, in order.
    if (s.pending.size() > 1 && s.waitReported && SteadyClock::now() < s.nextRetry) return;
    FlushLocked(s, 0);
}

void SetLocked(const std::string& key, Value value) {
    StoreState& s = State();
    EnsureOpenLocked(s);
    if (s.held.count(key)) {
        WarnHeldWrite(s, key);
    } else {
        Op op;
        op.key = key;
        op.value = value;
        QueueLocked(s, std::move(op));
    }
    s.values[key] = std::move(value);
}

// The pointer leads into the map, so use it only while the mutex is held; the getters copy the
// value out before they unlock.
const Value* FindLocked(StoreState& s, const std::string& key) {
    EnsureOpenLocked(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

// Whether the file is in use by another copy, as a message.
const char* InUseWhy() {
#ifdef __EMSCRIPTEN__
    return "the game is open in another tab or window";
#else
    return "another copy of the game is running with the same data directory";
#endif
}

bool OpenLocked(StoreState& s, const std::string& dataDir) {
    CloseLocked(s);
    const std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    s.dir = dataDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    s.path = dir + "/" + kFileName;
    // Saved progress that can be read but not written is still shown.
    // A copy that finds the directory in use and no file in it yet has
    // nothing to show: it starts from nothing, still without writing.
    auto openReadOnly = [&](const std::string& why, Saving saving) {
        std::error_code existsEc;
        std::string readReason;
        const bool missing = saving == Saving::InUse && !fs::exists(s.path, existsEc);
        if (missing || (fs::is_regular_file(s.path, existsEc) && TryOpenReadOnly(s, &readReason))) {
            Log::Error("Store: cannot write to '" + s.path + "' (" + why +
                       "); saved progress is shown, new progress lasts only until the game quits");
            s.path.clear();
            s.open = true;
            s.saving = saving;
            return true;
        }
        return false;
    };
    if (ec) {
        if (openReadOnly(ec.message(), Saving::ReadOnly)) return false;
        Log::Error("Store: cannot create data directory '" + dir + "' (" + ec.message() +
                   "); keeping progress in memory only");
        OpenInMemoryLocked(s);
        return false;
    }
    switch (FileSync::ClaimDir(dir)) {
        case FileSync::Claim::Owned:
            break;
        case FileSync::Claim::InUse:
            if (openReadOnly(InUseWhy(), Saving::InUse)) return false;
            Log::Error("Store: " + std::string(InUseWhy()) + "; keeping progress in memory only");
            OpenInMemoryLocked(s);
            s.saving = Saving::InUse;
            return false;
        case FileSync::Claim::Unreadable:
            // Whatever is stored stays as it is: writing a fresh file would
            // replace it.
            Log::Error(
                "Store: the saved progress could not be loaded; it is left as it is and this visit's progress "
                "is kept in memory only");
            OpenInMemoryLocked(s);
            s.saving = Saving::Unreadable;
            return false;
    }
    // A directory that cannot be written cannot hold the journal either.
    if (::access(dir.c_str(), W_OK) != 0) {
        const std::string why = std::strerror(errno);
        if (openReadOnly(why, Saving::ReadOnly)) return false;
    }
    std::string reason;
    OpenResult result = TryOpen(s, &reason);
    if (result == OpenResult::Failed && openReadOnly(reason, Saving::ReadOnly)) return false;
    std::unordered_map<std::string, Value> salvaged;
    if (result == OpenResult::Corrupt) {
        // Rows that can still be read are the player's progress: they go
        // into the fresh file before the damaged one is set aside.
        salvaged = Salvage(s.path);
        std::string aside, moveReason;
        if (MoveAside(s.path, &aside, &moveReason)) {
            Log::Error("Store: database '" + s.path + "' is unreadable (" + OneLine(reason) + "); moved aside to '" +
                       aside + "', " +
                       (salvaged.empty() ? std::string("starting fresh")
                                         : "starting fresh with the " + std::to_string(salvaged.size()) +
                                               " saved values that could still be read"));
            result = TryOpen(s, &reason);
        } else {
            reason = OneLine(reason) + "; cannot move it aside: " + moveReason;
        }
    }
    if (result != OpenResult::Ok) {
        Log::Error("Store: cannot open database '" + s.path + "' (" + OneLine(reason) +
                   "); keeping progress in memory only");
        OpenInMemoryLocked(s);
        return false;
    }
    s.open = true;
    s.saving = Saving::Yes;
    if (!salvaged.empty()) {
        // In key order, so the fresh file is the same on every run.
        std::vector<std::pair<std::string, Value>> rows(salvaged.begin(), salvaged.end());
        std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto& [key, value] : rows) {
            Op op;
            op.key = key;
            op.value = value;
            s.pending.push_back(std::move(op));
            s.values[key] = std::move(value);
        }
        FlushLocked(s, kOpenBusyMs);
    }
    return true;
}

}  // namespace

bool Open(const std::string& dataDir) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return OpenLocked(s, dataDir);
}

void OpenInMemory() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    OpenInMemoryLocked(s);
}

// Nothing needs flushing, as each write was committed when it was made. A later read or write of a
// key starts an empty memory-only store.
void Close() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool CanSave() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return s.open && s.db != nullptr;
}

Saving SaveStatus() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return s.open && s.db ? Saving::Yes : s.saving;
}

bool IsOpen() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return s.open;
}

// Looks at db and not at open, so memory-only mode gives an empty path.
std::string Path() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return s.db ? s.path : std::string();
}

int GetInt(const std::string& key, int def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    if (!v) return def;
    if (std::optional<int> i = AsInt(*v)) return *i;
    Unreadable(s, key, *v, "a whole number");
    return def;
}

float GetFloat(const std::string& key, float def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    if (!v) return def;
    if (std::optional<float> f = AsFloat(*v)) return *f;
    Unreadable(s, key, *v, "a number");
    return def;
}

std::string GetString(const std::string& key, const std::string& def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    if (!v) return def;
    if (v->type == Value::Type::String) return v->s;
    Unreadable(s, key, *v, "text");
    return def;
}

void SetInt(const std::string& key, int value) {
    std::lock_guard lock(State().mutex);
    Value v;
    v.type = Value::Type::Int;
    v.i = value;
    SetLocked(key, std::move(v));
}

void SetInts(const std::vector<std::pair<std::string, int>>& values) {
    Group together;
    for (const auto& [key, value] : values) SetInt(key, value);
}

int AddInt(const std::string& key, int delta, int lo, int hi) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    const Value* v = FindLocked(s, key);
    std::optional<int> now = v ? AsInt(*v) : std::optional<int>(0);
    if (!now) {
        Unreadable(s, key, *v, "a whole number");
        now = 0;
    }
    Value sum;
    sum.i = static_cast<int>(std::clamp<long long>(static_cast<long long>(*now) + delta, lo, hi));
    // The game sees its sum at once; a commit replaces it with the file's.
    s.values[key] = std::move(sum);
    if (s.held.count(key)) {
        WarnHeldWrite(s, key);
    } else {
        Op op;
        op.kind = Op::Kind::Add;
        op.key = key;
        op.delta = delta;
        op.lo = lo;
        op.hi = hi;
        QueueLocked(s, std::move(op));
    }
    return s.values[key].i;
}

void SetFloat(const std::string& key, float value) {
    std::lock_guard lock(State().mutex);
    // SQLite stores a NaN as NULL, which LoadValues ignores, so the key would vanish at the next
    // start. Infinities pass.
    if (std::isnan(value)) {
        Log::Warning("Store: SetFloat('" + key + "') refused a NaN; the previous value stays");
        return;
    }
    Value v;
    v.type = Value::Type::Float;
    v.f = value;
    SetLocked(key, std::move(v));
}

void SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    Value v;
    v.type = Value::Type::String;
    v.s = value;
    SetLocked(key, std::move(v));
}

// True for a value of any type, so a getter of another type may still return its default.
bool HasKey(const std::string& key) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return FindLocked(s, key) != nullptr;
}

void DeleteKey(const std::string& key) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    Op op;
    op.kind = Op::Kind::Delete;
    op.key = key;
    QueueLocked(s, std::move(op));
    s.values.erase(key);
    s.held.erase(key);
}

void DeleteAll() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    Op op;
    op.kind = Op::Kind::DeleteAll;
    QueueLocked(s, std::move(op));
    s.values.clear();
    s.held.clear();
}

std::vector<std::pair<std::string, Value>> All() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    std::vector<std::pair<std::string, Value>> all(s.values.begin(), s.values.end());
    // The map has no useful order; sorting by key makes the result the same for the same contents.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

Group::Group() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    ++s.groupDepth;
}

Group::~Group() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    if (--s.groupDepth == 0) FlushLocked(s, 0);
}

void Poll() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    if (FileSync::TakeOverReady() && s.open && !s.db) {
        // The page that owned the save has closed and this one has loaded
        // what it saved: from now on this page saves.
        Log::Info("Store: the other page has closed; this one keeps the progress now");
        const std::string dir = s.dir;
        OpenLocked(s, dir);
        return;
    }
    if (s.pending.empty() || !s.db || SteadyClock::now() < s.nextRetry) return;
    FlushLocked(s, 0);
}

bool Flush(int waitMs) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return FlushLocked(s, waitMs);
}

int PendingWrites() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.pending.size());
}

void KillInCommitOf(const std::string& key) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    s.killKey = key;
}

std::string DefaultDataDir() {
    // In a browser: the folder the page keeps in IndexedDB.
    if (std::string kept = FileSync::PersistentDir(); !kept.empty()) return kept;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is skipped: with "data" there and HOME=/home/me, the result is
    // /home/me/.local/share/inkshield.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/inkshield";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/inkshield";
    return "./inkshield-data";
}

}  // namespace Store
}  // namespace ink

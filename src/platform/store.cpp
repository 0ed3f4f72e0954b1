/*
 * Keeps typed key-value pairs in a SQLite table and mirrors them in a map in memory. Open loads
 * the table into the map; from then on reads are served from the map alone, while a write goes to
 * the database first and to the map second. When no file can be opened, or a key is used before
 * Open, the same map works without a database and its contents last only until it is closed.
 * Functions that touch this state lock its one mutex and then call helpers that expect it to be
 * held.
 */
#include "platform/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/file_sync.h"
#include "platform/log.h"

namespace ink {
namespace Store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "inkshield.db";

struct StoreState {
    std::mutex mutex;
    // True in memory-only mode as well: it says that the map may be used, not that a file stands
    // behind it.
    bool open = false;
    sqlite3* db = nullptr;  // null when running in memory
    sqlite3_stmt* setStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* deleteAllStmt = nullptr;
    std::string path;
    std::unordered_map<std::string, Value> values;
};

// Never destroyed: a write from a static destructor at exit still works.
StoreState& State() {
    static StoreState* state = new StoreState;
    return *state;
}

// Statements go before the connection they belong to. SQLite accepts null in these calls, so this
// also cleans up an open that stopped halfway, and may run twice.
void CloseDb(StoreState& s) {
    sqlite3_finalize(s.setStmt);
    sqlite3_finalize(s.deleteStmt);
    sqlite3_finalize(s.deleteAllStmt);
    s.setStmt = s.deleteStmt = s.deleteAllStmt = nullptr;
    if (s.db) sqlite3_close_v2(s.db);
    s.db = nullptr;
}

// Emptying the map matters: LoadValues only adds rows, so keys of the previous store would
// otherwise show up in the next one.
void CloseLocked(StoreState& s) {
    CloseDb(s);
    s.open = false;
    s.path.clear();
    s.values.clear();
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

// On failure the map may be partly filled; TryOpen empties it again through its fail helper.
bool LoadValues(StoreState& s, std::string* reason, int* rcOut) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "SELECT key, value FROM kv", -1, &stmt, nullptr);
    // SQLITE_OK lets the first step run after a good prepare, SQLITE_ROW the following ones. A
    // failed prepare skips the loop and is reported below.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) break;
        std::string key = ColumnBytes(stmt, 0);
        Value v;
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 n = sqlite3_column_int64(stmt, 1);
                v.type = Value::Type::Int;
                // SQLite integers have 64 bits, so a stored 3000000000 loads as 2147483647 instead
                // of wrapping to a negative number.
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
                Log::Warning("Store: key '" + key + "' holds no integer, float or string; ignored");
                // Continues the row loop, not the switch: the row stays in the database but gets
                // no entry in the map.
                continue;
        }
        s.values[std::move(key)] = std::move(v);
    }
    if (rc != SQLITE_DONE) {
        *reason = sqlite3_errmsg(s.db);
        *rcOut = rc;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Opens the file at s.path, checks it and loads it into the mirror.
OpenResult TryOpen(StoreState& s, std::string* reason) {
    int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Each failure leaves no connection, no statements and an empty map, so Open can call TryOpen
    // again. The path is kept for MoveAside and the log. Set *reason before calling this, because
    // the message belongs to the connection closed here.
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
    // Waits up to 2000 ms for another connection's lock before giving up with a busy error, which
    // Classify turns into Failed, not Corrupt.
    sqlite3_busy_timeout(s.db, 2000);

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
    // Reads on to SQLITE_DONE, because any other end means the check itself failed; only the first
    // problem is kept for the log.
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
        // The query itself succeeded, so rc holds no error here; the code is given by hand to make
        // Open move the file aside.
        return fail(SQLITE_CORRUPT);
    }

    // The value column has no declared type, so SQLite keeps the type that was bound: a float 1.0
    // comes back as a float, not as an integer, and LoadValues can restore the type from it.
    if ((rc = Exec(s.db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                   reason)) != SQLITE_OK)
        return fail(rc);
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&s.setStmt, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)"},
        {&s.deleteStmt, "DELETE FROM kv WHERE key = ?1"},
        {&s.deleteAllStmt, "DELETE FROM kv"},
    };
    // The table must exist by now, or these would not prepare. If one fails, the earlier ones are
    // finalized by fail.
    for (auto& st : statements) {
        rc = sqlite3_prepare_v3(s.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
        if (rc != SQLITE_OK) {
            *reason = sqlite3_errmsg(s.db);
            return fail(rc);
        }
    }
    if (!LoadValues(s, reason, &rc)) return fail(rc);
    return OpenResult::Ok;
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

// Runs a prepared write statement; key and optional value are bound.
void RunWrite(StoreState& s, sqlite3_stmt* stmt, const std::string* key, const Value* value, const char* what) {
    // In memory-only mode there is nothing to write; the caller still changes the map.
    if (!s.db || !stmt) return;
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so key and value must stay
    // unchanged until the bindings are cleared below.
    if (key) sqlite3_bind_text(stmt, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
    if (value) {
        switch (value->type) {
            case Value::Type::Int:
                sqlite3_bind_int(stmt, 2, value->i);
                break;
            case Value::Type::Float:
                sqlite3_bind_double(stmt, 2, value->f);
                break;
            case Value::Type::String:
                sqlite3_bind_text(stmt, 2, value->s.data(), static_cast<int>(value->s.size()), SQLITE_STATIC);
                break;
        }
    }
    // No transaction is opened around the step, so each successful write is a commit of its own.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("Store: cannot ") + what + (key ? " '" + *key + "'" : std::string()) + " (" +
                   sqlite3_errmsg(s.db) + "); the change lasts only until the game quits");
    } else {
        FileSync::Request();  // a browser copies the committed file back to IndexedDB
    }
    // Needed after success and failure alike: the statement is reused by the next write, and the
    // bound pointers must not outlive the caller's strings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// The database write comes first because value is moved into the map afterwards. The map changes
// even if that write fails, so the running game sees the new value.
void SetLocked(const std::string& key, Value value) {
    StoreState& s = State();
    EnsureOpenLocked(s);
    RunWrite(s, s.setStmt, &key, &value, "save");
    s.values[key] = std::move(value);
}

// The pointer leads into the map, so use it only while the mutex is held; the getters copy the
// value out before they unlock.
const Value* FindLocked(StoreState& s, const std::string& key) {
    EnsureOpenLocked(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &it->second;
}

}  // namespace

// Replaces whatever store was open. False still leaves a usable store, but one in memory only.
bool Open(const std::string& dataDir) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    const std::string dir = dataDir.empty() ? std::string(".") : dataDir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        Log::Error("Store: cannot create data directory '" + dir + "' (" + ec.message() +
                   "); keeping progress in memory only");
        OpenInMemoryLocked(s);
        return false;
    }
    s.path = dir + "/" + kFileName;
    std::string reason;
    OpenResult result = TryOpen(s, &reason);
    if (result == OpenResult::Corrupt) {
        std::string aside, moveReason;
        if (MoveAside(s.path, &aside, &moveReason)) {
            Log::Error("Store: database '" + s.path + "' is unreadable (" + reason + "); moved aside to '" + aside +
                       "', starting fresh");
            // Only one retry: if the fresh file fails as well, whatever the result, the store goes
            // to memory.
            result = TryOpen(s, &reason);
        } else {
            reason += "; cannot move it aside: " + moveReason;
        }
    }
    if (result != OpenResult::Ok) {
        // Logged before the fallback, which clears s.path.
        Log::Error("Store: cannot open database '" + s.path + "' (" + reason + "); keeping progress in memory only");
        OpenInMemoryLocked(s);
        return false;
    }
    s.open = true;
    return true;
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

// The stored type must match exactly: a key saved with SetFloat gives def here, and nothing is
// converted. The other getters follow the same rule.
int GetInt(const std::string& key, int def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    return v && v->type == Value::Type::Int ? v->i : def;
}

float GetFloat(const std::string& key, float def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    return v && v->type == Value::Type::Float ? v->f : def;
}

std::string GetString(const std::string& key, const std::string& def) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    const Value* v = FindLocked(s, key);
    return v && v->type == Value::Type::String ? v->s : def;
}

void SetInt(const std::string& key, int value) {
    std::lock_guard lock(State().mutex);
    Value v;
    v.type = Value::Type::Int;
    v.i = value;
    SetLocked(key, std::move(v));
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

// Deleting an absent key is no error: the statement matches no row and still ends in SQLITE_DONE.
void DeleteKey(const std::string& key) {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    RunWrite(s, s.deleteStmt, &key, nullptr, "delete");
    s.values.erase(key);
}

void DeleteAll() {
    StoreState& s = State();
    std::lock_guard lock(s.mutex);
    EnsureOpenLocked(s);
    RunWrite(s, s.deleteAllStmt, nullptr, nullptr, "delete all keys");
    s.values.clear();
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

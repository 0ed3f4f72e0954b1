// The persistent key-value store that holds all of the player's progress:
// integers, floats and strings under string keys.
//
// Durability: writes are committed SQLite transactions (WAL journal,
// synchronous=FULL), so a write that has reached the file survives the
// process being killed at any moment. Writes that belong together (the stars,
// unlock and gold of one win) are grouped with a Store::Group: they reach the
// file together when the outermost group ends, or not at all.
//
// Waiting writes: when the file is busy (another program holds its write
// lock) or refuses a write (a full disk), the changes wait, in order, and the
// whole batch is tried again from the frame loop (Poll) until it commits as
// one transaction. Nothing blocks a frame for it, nothing is ever saved
// piecewise, and reads see the waiting changes at once. PendingWrites says
// how many are still waiting (the game tells the player when they leave).
//
// Adjustments: AddInt adds to what the file holds when the write commits,
// inside the same transaction, so a balance is never written back from an
// old copy held in memory.
//
// One copy at a time: Open claims the data directory for this copy of the
// game (FileSync::ClaimDir). A second copy (another window, another browser
// tab) shows the saved progress read-only and keeps its own changes in memory.
//
// Speed: the whole table is mirrored in memory when the store opens; reads
// come from the mirror.
//
// Types: a number is read as the number it is, whatever it was stored as: an
// integer, a float with no fraction (20.0) or numeric text ("5000") all read
// as integers; integers and numeric text read as floats. A value that cannot
// be read as asked (text that is no number, 2.5 read as an integer, a number
// read as text) gives the caller's default with one warning line, and the key
// is then held: the game's later changes to it last only for the session and
// the file keeps the value as stored, so a default never overwrites progress
// that a newer game or a person could still read. DeleteKey and DeleteAll
// remove held keys too.
//
// Failures never throw. A database that can be read but not written (a
// read-only data directory or file system) is loaded read-only: progress is
// shown, changes last until the process ends, and an error line says so. A
// database that cannot be opened or created at all leaves the store running
// in memory (progress lasts until the process ends) with an error line. A
// damaged database whose rows can still be read has every readable row copied
// into a fresh file before the damaged one is moved aside; one that cannot be
// read at all is moved aside and a fresh one started. Using the store before
// Open behaves like OpenInMemory (with a warning).
//
// All functions are safe to call from any thread; calls are serialised.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ink {
namespace Store {

// Opens (creating directories and file as needed) dataDir + "/inkshield.db",
// closing any store already open. "" means the current directory. Returns
// false when progress cannot be saved: the store then runs on what could be
// read (read-only), or in memory, and an error line says why.
bool Open(const std::string& dataDir);
// An empty store with no file (tests, or when there is nowhere to save).
void OpenInMemory();
// Closes the database and forgets the in-memory values.
void Close();
bool IsOpen();
// Whether writes reach a file: false when running in memory, and when the
// data directory can be read but not written (saved progress is then loaded
// read-only and shown, and new progress lasts until the game quits).
bool CanSave();
// Why progress is or is not being kept.
enum class Saving {
    Yes,         // writes reach the file
    ReadOnly,    // the data directory or file cannot be written
    InUse,       // another copy of the game owns the data directory
    Unreadable,  // the saved progress could not be loaded (a browser's storage failed): nothing is written
                 // over it
    InMemory,    // no file at all (OpenInMemory, or nothing could be opened or created)
};
Saving SaveStatus();
// Path of the database file; "" when running in memory or closed.
std::string Path();

int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");

void SetInt(const std::string& key, int value);
// Several integers in one committed transaction: after a kill either all of
// them are stored or none.
void SetInts(const std::vector<std::pair<std::string, int>>& values);
// Adds `delta` to the integer under `key` (missing: 0) and clamps the sum to
// lo..hi. The sum is made inside the transaction that commits it, from what
// the file holds then, so two adjustments never lose one another. Returns
// the value the game sees from now on.
int AddInt(const std::string& key, int delta, int lo, int hi);
// A NaN is refused (warning line, previous value kept): SQLite cannot store it.
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);

bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void DeleteAll();

struct Value {
    enum class Type { Int, Float, String } type = Type::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;
};
// Every key with its value, sorted by key (byte order).
std::vector<std::pair<std::string, Value>> All();

// Groups every write made while it lives (on any thread: the store is one
// database) into one transaction, committed when the outermost group ends.
// Groups nest; an inner group only joins the outer one. Reads inside a group
// see its writes at once. Killed before the end, the file keeps none of them.
class Group {
  public:
    Group();
    ~Group();
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
};

// Tries the waiting writes again when their retry is due (the frame loop
// calls it once a frame; it never waits for the file). In a browser it also
// takes over the save when the page that owned it has closed.
void Poll();
// Tries the waiting writes now, waiting up to `waitMs` for a busy file;
// true when nothing is left waiting.
bool Flush(int waitMs = 0);
// How many writes wait for the file (0 when all are saved).
int PendingWrites();

// A fault point for the crash tests: the process kills itself (SIGKILL)
// inside the commit of the first transaction that writes `key`, after SQLite
// has begun committing it. "" disarms it.
void KillInCommitOf(const std::string& key);

// $XDG_DATA_HOME/inkshield when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/inkshield, else "./inkshield-data". In a browser: the
// folder the page keeps in IndexedDB (FileSync::PersistentDir).
std::string DefaultDataDir();

}  // namespace Store
}  // namespace ink

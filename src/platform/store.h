// The persistent key-value store that holds all of the player's progress:
// integers, floats and strings under string keys.
//
// Durability: every Set/Delete is its own committed SQLite transaction
// (WAL journal, synchronous=FULL), so a write that has returned survives the
// process being killed at any moment.
// Speed: the whole table is mirrored in memory when the store opens; reads
// come from the mirror, writes go to SQLite first and then to the mirror.
//
// Types: a key holds one value of one type, the type of its last Set. Reading
// it as another type returns the caller's default (GetInt of a float key, a
// string "12" read with GetInt, ...): values are never converted.
//
// Failures never throw. A database that cannot be opened or created leaves the
// store running in memory (progress lasts until the process ends) with an
// error line; a corrupt database is moved aside and a fresh one started. A
// write that SQLite refuses is logged and still kept in memory for the session.
// Using the store before Open behaves like OpenInMemory (with a warning).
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
// false only when no database could be opened; the store then runs in memory
// and an error line says why.
bool Open(const std::string& dataDir);
// An empty store with no file (tests, or when there is nowhere to save).
void OpenInMemory();
// Closes the database and forgets the in-memory values.
void Close();
bool IsOpen();
// Path of the database file; "" when running in memory or closed.
std::string Path();

int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");

void SetInt(const std::string& key, int value);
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

// $XDG_DATA_HOME/inkshield when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/inkshield, else "./inkshield-data". In a browser: the
// folder the page keeps in IndexedDB (FileSync::PersistentDir).
std::string DefaultDataDir();

}  // namespace Store
}  // namespace ink

// Keeping the saved files when the platform's file system does not, and
// letting one copy of the game at a time own them.
//
// A browser gives the game a file system in memory: the page mounts the
// game's data folder on IndexedDB and loads it before the game starts (see
// web/pre.js). Every change to a saved file must then be copied back, which
// Request asks for; the page also copies back when it is hidden or closed.
// On the desktop files are already on disk and Request does nothing.
//
// Ownership: two copies of the game writing one save would each write back
// what they hold and erase the other's progress. ClaimDir gives the data
// folder to one copy at a time: on the desktop an exclusive lock on a file in
// the folder (held until ReleaseDir or the process ends, so a killed game
// never leaves it locked), in a browser the page's Web Lock, taken before the
// game starts. A page that waited gets the save when the owning page closes:
// it then reloads the folder from IndexedDB and TakeOverReady says so once.
#pragma once

#include <string>

namespace ink {
namespace FileSync {

// The folder the page keeps in IndexedDB ("" outside a browser, or when the
// page could not mount it: progress then lasts for the visit only).
std::string PersistentDir();
// Asks for the persistent folder to be written back soon. Requests made
// while a write-back runs are folded into one more write-back after it.
void Request();
// How many times Request was called (tests and logs).
int RequestCount();

enum class Claim {
    Owned,       // this copy may write the folder
    InUse,       // another copy of the game owns it
    Unreadable,  // the page could not load the saved files: writing would erase them
};
// Claims `dir` for this copy (releasing any folder claimed before). A folder
// where no lock can be made (read-only media) counts as owned: nobody can
// write it anyway.
Claim ClaimDir(const std::string& dir);
void ReleaseDir();
// True once after the page that owned the save closed and this page, which
// waited, has reloaded the saved files and owns them now.
bool TakeOverReady();
// Asks the browser to keep the saved progress under storage pressure (once
// per visit; nothing outside a browser).
void KeepProgress();

}  // namespace FileSync
}  // namespace ink

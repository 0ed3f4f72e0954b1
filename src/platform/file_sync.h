// Keeping the saved files when the platform's file system does not.
//
// A browser gives the game a file system in memory: the page mounts the
// game's data folder on IndexedDB and loads it before the game starts (see
// web/pre.js). Every change to a saved file must then be copied back, which
// Request asks for; the page also copies back when it is hidden or closed.
// On the desktop files are already on disk and these do nothing.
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

}  // namespace FileSync
}  // namespace ink

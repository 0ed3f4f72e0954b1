/*
 * Keeps two process-wide switches, both off at first; setting one only stores it, for others to
 * read and apply.
 */
#include "platform/application.h"

namespace ink::Application {
namespace {
bool g_runInBackground = false;
bool g_neverSleep = false;
}  // namespace

void SetRunInBackground(bool run) { g_runInBackground = run; }
bool runInBackground() { return g_runInBackground; }
void SetNeverSleep(bool neverSleep) { g_neverSleep = neverSleep; }
bool neverSleep() { return g_neverSleep; }

}  // namespace ink::Application

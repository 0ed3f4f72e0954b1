// The reminders that reach a player while the game is closed. On the
// desktop they are the desktop's notification service and the user's
// service manager (platform/desktop_notifications.h): timers that run this
// very binary with this data directory and these assets, and an autostart
// entry that schedules the saved week again at log-in. A browser page shows
// none (its game keeps the week in memory, as a headless run does).
#pragma once

#include <string>

namespace ink::SystemReminders {

// Whether this build has them, and so takes --notify and --restore-reminders
// (a constant, so that a build without them carries none of their code).
#ifdef __EMSCRIPTEN__
inline constexpr bool kAvailable = false;
#else
inline constexpr bool kAvailable = true;
#endif
// A reminder id as the timers pass it (digits and dashes).
bool IsReminderId(const std::string& text);

// --notify ID: a timer fired while the game was closed; shows that reminder
// of the installation of `dataDir`. False when it could not be shown.
bool ShowScheduled(const std::string& dataDir, const std::string& id);
// --restore-reminders: a new session's service manager has none of the last
// one's timers; starts those of the saved week again.
void RestoreScheduled(const std::string& dataDir);
// A windowed run: the system's reminders become the game's notification
// service (platform/notifications.h); nothing when there are none.
void Install(const std::string& dataDir);

}  // namespace ink::SystemReminders

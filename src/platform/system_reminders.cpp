/*
 * Turns a data directory into one set of desktop notification options and hands it to the desktop
 * code to show a single reminder, restart the saved timers or install the service. All three paths
 * build their options through OptionsFor, so they agree on the reminders file and the unit prefix.
 * In a browser build the same functions do nothing or return false.
 */
#include "platform/system_reminders.h"

#ifndef __EMSCRIPTEN__
#include <cstdlib>
#include <filesystem>

#include "platform/assets.h"
#include "platform/desktop_notifications.h"
#include "platform/notifications.h"
#endif

namespace ink::SystemReminders {

#ifdef __EMSCRIPTEN__

bool IsReminderId(const std::string&) { return false; }
bool ShowScheduled(const std::string&, const std::string&) { return false; }
void RestoreScheduled(const std::string&) {}
void Install(const std::string&) {}

#else

namespace {

// The desktop reminders of this installation.
DesktopNotificationOptions OptionsFor(const std::string& dataDir) {
    namespace fs = std::filesystem;
    DesktopNotificationOptions d;
    std::error_code ec;
    // Absolute: the timer runs the notifier from the service manager's folder.
    const std::string data = fs::absolute(dataDir, ec).lexically_normal().string();
    const std::string assets = fs::absolute(Assets::Root(), ec).lexically_normal().string();
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    // `ec` holds the result of the latest call alone, so this tests the link read, not the two
    // paths above; if it failed, both commands keep their defaults.
    if (!ec && !self.empty()) {
        d.notifierCommand = {self, "--data-dir", data, "--assets", assets, "--notify"};
        d.restoreCommand = {self, "--data-dir", data, "--assets", assets, "--restore-reminders"};
    }
    d.iconDir = assets + "/Notifications";
    d.remindersFile = data + "/reminders.json";
    // This data directory's timers only: another one's rebuild leaves them be.
    d.unitPrefix = DesktopNotifications::UnitPrefixFor(data);
    // The desktop's autostart folder (XDG): the week is scheduled again at log-in.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An unset, empty or relative XDG_CONFIG_HOME falls through to HOME: "conf" with HOME=/home/a
    // gives /home/a/.config/autostart.
    if (config && fs::path(config).is_absolute())
        d.autostartDir = std::string(config) + "/autostart";
    else if (home && fs::path(home).is_absolute())
        d.autostartDir = std::string(home) + "/.config/autostart";
    return d;
}

}  // namespace

bool IsReminderId(const std::string& text) { return DesktopNotifications::IsReminderId(text); }

bool ShowScheduled(const std::string& dataDir, const std::string& id) {
    return ShowScheduledReminder(OptionsFor(dataDir), id);
}

void RestoreScheduled(const std::string& dataDir) {
    if (auto desktop = DesktopNotifications::Connect(OptionsFor(dataDir))) desktop->RestoreScheduled();
}

void Install(const std::string& dataDir) {
    // Ownership moves to Notifications; when Connect returns null, nothing is installed.
    if (auto desktop = DesktopNotifications::Connect(OptionsFor(dataDir))) Notifications::Install(std::move(desktop));
}

#endif

}  // namespace ink::SystemReminders

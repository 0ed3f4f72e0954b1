// DesktopNotifications: the game's reminders on a Linux desktop.
//
// A notification due now is shown at once through the freedesktop
// notification service (org.freedesktop.Notifications on the session bus).
// A later one becomes a transient systemd user timer (StartTransientUnit of
// org.freedesktop.systemd1 on the same bus, no shell involved) whose service
// runs the game's own notifier (`inkshield ... --notify ID`) at the local
// wall time, so reminders fire while the game is closed and keep their wall
// time across daylight-saving changes. The timer's command carries only the
// reminder's id (digits and dashes): the texts wait in the reminders file
// of the data directory, so nothing of a text ever reaches a command line,
// and a reminder cancelled meanwhile finds no entry and shows nothing.
// Every unit is named with one prefix, so CancelAll stops exactly the game's
// own timers; the file also lists the notifications shown (with the bus and
// the service that showed them), so CancelAll closes the ones the notifier
// showed while the game was closed, and never another program's.
//
// Transient timers end with the user's session: after a log-out or a restart
// they are gone while the reminders file still lists them. So the first
// timer of a run also writes an autostart entry of the desktop
// (autostartDir, XDG's ~/.config/autostart) that runs `inkshield ...
// --restore-reminders` at the next log-in: RestoreScheduled starts a timer
// again for every listed reminder still ahead and gives a reminder that came
// due meanwhile (missed, or its display failed) one late showing.
//
// A display that fails (no notification service yet) keeps the reminder in
// the file and ends the notifier with a failure, so the service manager runs
// it again a few minutes later (Restart=on-failure); a reminder late by the
// gap between two reminders or more is dropped, since the next one is due.
//
// The unit prefix names the data directory (UnitPrefixFor): two installs or
// data directories of the same user each rebuild and cancel only their own
// timers.
//
// Where no user service manager answers on the bus, nothing is scheduled and
// one log line says so; the game plays on. Failures are logged, never thrown.
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/notifications.h"

struct sd_bus;

namespace ink {

struct DesktopNotificationOptions {
    std::string busAddress;                          // "" = the user's session bus
    std::string appName = "Inkshield";               // shown by the notification service
    std::string desktopEntry = "inkshield";          // lets the desktop apply the player's per-app setting
    std::string unitPrefix = "inkshield-reminder-";  // every timer and service of the game
    std::vector<std::string> notifierCommand;        // argv of the notifier; the reminder's id is appended
    std::string iconDir;                             // holds icon_small.png and icon_large.png
    std::string remindersFile;                       // scheduled texts by id, and the shown notifications
    std::vector<std::string> restoreCommand;         // argv run at log-in to schedule the week again
    std::string autostartDir;                        // the desktop's autostart folder; "" = no entry
};

// A reminder late by this much or more is not shown any more: the next one
// of the week is due by then.
inline constexpr std::chrono::hours kReminderGiveUp{11};

class DesktopNotifications : public NotificationService {
  public:
    // Null (and one log line) when the bus cannot be reached.
    static std::unique_ptr<DesktopNotifications> Connect(DesktopNotificationOptions options);
    ~DesktopNotifications() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAll() override;
    void Schedule(const LocalNotification& notification) override;

    // Shows a notification at once; its id, or 0 when the service refused.
    std::uint32_t ShowNow(const std::string& title, const std::string& text, const std::string& smallIcon,
                          const std::string& largeIcon, NotificationImportance importance);
    // Whether a user service manager answers on the bus.
    bool HasServiceManager();
    // The game's units the service manager holds (timers and services).
    std::vector<std::string> OwnUnits();
    // The OnCalendar expression of a local wall time: "2026-12-25 08:00:00".
    static std::string OnCalendarTime(LocalTime t);
    // Whether `text` can be a reminder's id: 1 to 40 digits and dashes, a
    // digit first.
    static bool IsReminderId(const std::string& text);
    // "inkshield-reminder-" and 16 hex digits naming `dataDir` (its absolute
    // path as given), then a dash: the same directory always gets the same.
    static std::string UnitPrefixFor(const std::string& dataDir);
    // The autostart entry's file: autostartDir + "/" + the unit prefix
    // without its dash + ".desktop"; "" without an autostart folder.
    std::string AutostartFile() const;

    // At log-in: starts a timer again for each reminder of the file still
    // ahead that has none, shows once the one that came due less than
    // kReminderGiveUp ago, and drops the older ones. The number of timers
    // started.
    int RestoreScheduled();

  private:
    DesktopNotifications(sd_bus* bus, DesktopNotificationOptions options);
    std::string IconPath(const std::string& name) const;
    bool StartTimer(const std::string& unitBase, const std::string& id, LocalTime fireTime);
    void WriteAutostartEntry();

    sd_bus* bus_ = nullptr;
    DesktopNotificationOptions options_;
    std::vector<NotificationChannel> channels_;
    bool noManagerLogged_ = false;
    bool autostartWritten_ = false;
};

// The notifier of a fired timer: shows the reminder `id` of the reminders
// file on the session bus, once, and records it as shown. True when it was
// shown, is no longer scheduled (cancelled meanwhile: nothing is shown) or is
// too late to show (dropped); false when the id is malformed or the
// notification service did not show it (the reminder stays in the file for
// the next try).
bool ShowScheduledReminder(const DesktopNotificationOptions& options, const std::string& id);

}  // namespace ink

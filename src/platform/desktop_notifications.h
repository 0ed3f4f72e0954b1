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
// Where no user service manager answers on the bus, nothing is scheduled and
// one log line says so; the game plays on. Failures are logged, never thrown.
// Main thread only.
#pragma once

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
};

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

  private:
    DesktopNotifications(sd_bus* bus, DesktopNotificationOptions options);
    std::string IconPath(const std::string& name) const;
    bool StartTimer(const std::string& unitBase, const std::string& id, const LocalNotification& n);

    sd_bus* bus_ = nullptr;
    DesktopNotificationOptions options_;
    std::vector<NotificationChannel> channels_;
    bool noManagerLogged_ = false;
};

// The notifier of a fired timer: shows the reminder `id` of the reminders
// file on the session bus, once, and records it as shown. True when it was
// shown or is no longer scheduled (cancelled meanwhile: nothing is shown);
// false when the id is malformed or the service cannot be reached.
bool ShowScheduledReminder(const DesktopNotificationOptions& options, const std::string& id);

}  // namespace ink

// Local notifications: reminders the device shows at a local date and time,
// also while the game is closed.
//
// The game reaches the device's notification service only through
// Notifications::Service(): register a channel, cancel everything the game
// scheduled or showed, schedule one notification. Two services exist:
//  - RecordingNotifications keeps the schedule in memory (tests, headless
//    runs, machines without a session bus);
//  - DesktopNotifications (platform/desktop_notifications.h) shows them
//    through the freedesktop notification service and schedules them as
//    systemd user timers, so they fire while the game is closed.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/local_clock.h"

namespace ink {

// The levels of a phone's notification channels (4 = high: shown as a banner).
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    std::string group;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<long> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;  // names of the game's icon images ("icon_small")
    std::string largeIcon;
    std::string channelId;
    LocalTime fireTime;  // local wall time
};

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Every notification of the game, scheduled or already shown.
    virtual void CancelAll() = 0;
    virtual void Schedule(const LocalNotification& notification) = 0;
};

// Keeps the schedule in memory.
class RecordingNotifications : public NotificationService {
  public:
    void RegisterChannel(const NotificationChannel& channel) override;
    void CancelAll() override;
    void Schedule(const LocalNotification& notification) override;

    std::vector<NotificationChannel> channels;  // registered, in order (one per id)
    std::vector<LocalNotification> scheduled;   // since the last CancelAll
    int cancelCount = 0;
};

namespace Notifications {

// The service in use: a RecordingNotifications until one is installed.
NotificationService& Service();
// Installs a service (null: a fresh RecordingNotifications).
void Install(std::unique_ptr<NotificationService> service);
// The recording service, when it is the one in use; else null.
RecordingNotifications* Recording();

}  // namespace Notifications
}  // namespace ink

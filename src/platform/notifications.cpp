/*
 * Records channels and notifications in memory, and holds the one service in use, a recorder until
 * Install swaps it.
 */
#include "platform/notifications.h"

#include <algorithm>

namespace ink {

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(channels.begin(), channels.end(), same);
    // A known id is overwritten in place, so the order of first registration stays.
    if (it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
}

void RecordingNotifications::CancelAll() {
    scheduled.clear();
    ++cancelCount;
}

void RecordingNotifications::Schedule(const LocalNotification& notification) { scheduled.push_back(notification); }

namespace Notifications {
namespace {
// Never null, since Install turns null into a new recorder; Service relies on this when it
// dereferences.
std::unique_ptr<NotificationService>& Slot() {
    static std::unique_ptr<NotificationService> service = std::make_unique<RecordingNotifications>();
    return service;
}
}  // namespace

NotificationService& Service() { return *Slot(); }

void Install(std::unique_ptr<NotificationService> service) {
    // The assignment destroys the previous service, so references obtained from Service earlier
    // dangle.
    Slot() = service ? std::move(service) : std::make_unique<RecordingNotifications>();
}

RecordingNotifications* Recording() { return dynamic_cast<RecordingNotifications*>(Slot().get()); }

}  // namespace Notifications
}  // namespace ink

/*
 * Rebuilds the reminders from nothing each time SetupNotification runs: it cancels what is there,
 * walks kCount time slots from FirstFireTime and passes each slot that has a title and a text to
 * SendNotification. Start, a pause and a quit all lead to this same rebuild, so the slots are
 * counted from the latest of them. Start registers the channel first, because every notification
 * names it by kChannelId.
 */
#include "services/push_notification.h"

#include <chrono>

#include "platform/assets.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "services/kiro_mobile_utils.h"

namespace game {

INK_COMPONENT(PushNotification, "PushNotification") {
    r.Field("weekdayTitle", &PushNotification::weekdayTitle);
    r.Field("weekdayDescribe", &PushNotification::weekdayDescribe);
    r.Field("weekendTitle", &PushNotification::weekendTitle);
    r.Field("weekendDescribe", &PushNotification::weekendDescribe);
    r.Method("SetupNotification", &PushNotification::SetupNotification);
}

namespace {

using std::chrono::hours;

// Entry d of a list in the player's language: the phrase "Reminders/" +
// list + (d + 1) + part ("Reminders/Weekday3Title") when the language
// translates it, else the text the scene authored.
std::string InLanguage(const char* list, std::size_t d, const char* part, const std::string& authored) {
    const std::string term = std::string("Reminders/") + list + std::to_string(d + 1) + part;
    const ink::Translation* t = ink::Localization::Translate(term);
    // An empty translation counts as a missing one, so a blank phrase does not produce a blank
    // reminder.
    return t && !t->text.empty() ? t->text : authored;
}

// Shuffles indices, not texts, so that a title and its description stay paired by their common
// index. A length of 0 gives an empty order.
std::vector<int> ShuffledOrder(std::size_t n) {
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    KiroMobileUtils::Shuffle(order);
    return order;
}

}  // namespace

// Without this the object would go with its scene, and later pauses and quits would no longer
// rebuild the reminders.
void PushNotification::Awake() { gameObject()->DontDestroyOnLoad(); }

void PushNotification::Start() {
    RegisterChannel();
    SetupNotification();
}

void PushNotification::OnApplicationPause(bool paused) {
    if (paused) SetupNotification();
}

void PushNotification::OnApplicationQuit() { SetupNotification(); }

void PushNotification::RegisterChannel() {
    ink::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = ink::NotificationImportance::High;
    ink::Notifications::Service().RegisterChannel(channel);
}

// The result is later than `now` in each branch: 07:59 gives 08:00, 08:00 gives 19:00, and 19:00
// gives midnight + 32 h, which is 08:00 tomorrow.
ink::LocalTime PushNotification::FirstFireTime(ink::LocalTime now) {
    const ink::LocalTime midnight = ink::LocalClock::Midnight(now);
    const int h = ink::LocalClock::Split(now).hour;
    if (h < 8) return midnight + hours(8);
    if (h <= 18) return midnight + hours(19);
    return midnight + hours(32);
}

void PushNotification::SetupNotification() {
    // Must come before scheduling, or each rebuild would add its slots on top of those of the one
    // before.
    ink::Notifications::Service().CancelAll();
    ink::LocalTime t = FirstFireTime(ink::LocalClock::Now());
    const std::vector<int> weekday = ShuffledOrder(weekdayTitle.size());
    const std::vector<int> weekend = ShuffledOrder(weekendTitle.size());
    std::size_t wd = 0, we = 0;
    for (int j = 0; j < kCount; ++j) {
        const ink::LocalTime at = t;
        // Advanced before the skips below, so a skipped slot still uses up its time. Two steps
        // make 24 h; the last slot (j = 13) lies 6 * 24 + 11 = 155 h after the first.
        t += hours(j % 2 == 0 ? 11 : 13);
        // A list shorter than its share of slots starts again in the same order: three titles go
        // out as 0, 1, 2, 0, and so on.
        if (wd >= weekday.size()) wd = 0;
        if (we >= weekend.size()) we = 0;
        const bool weekendDay = ink::LocalClock::IsWeekend(at);
        const std::vector<int>& order = weekendDay ? weekend : weekday;
        const std::vector<std::string>& titles = weekendDay ? weekendTitle : weekdayTitle;
        const std::vector<std::string>& bodies = weekendDay ? weekendDescribe : weekdayDescribe;
        // A reference, so that the increment below moves only the list this slot draws from.
        std::size_t& next = weekendDay ? we : wd;
        if (order.empty()) {
            ink::Log::Warning(std::string("PushNotification: no ") + (weekendDay ? "weekend" : "weekday") +
                              " title for the notification at " + ink::LocalClock::Format(at) + "; skipped");
            continue;
        }
        const auto d = static_cast<std::size_t>(order[next]);
        ++next;
        // The order was built from the titles, so `d` is a valid title index, but the description
        // list may be shorter.
        if (d >= bodies.size()) {
            ink::Log::Warning(std::string("PushNotification: the ") + (weekendDay ? "weekend" : "weekday") +
                              " title \"" + titles[d] + "\" has no text; the notification at " +
                              ink::LocalClock::Format(at) + " is skipped");
            continue;
        }
        const char* list = weekendDay ? "Weekend" : "Weekday";
        const std::string title = InLanguage(list, d, "Title", titles[d]);
        const std::string text = InLanguage(list, d, "Text", bodies[d]);
        ink::Log::Info("Send notification " + title + " - " + text + " Time: " + ink::LocalClock::Format(at));
        SendNotification(title, text, at);
    }
}

void PushNotification::SendNotification(const std::string& title, const std::string& text, ink::LocalTime date) {
    ink::LocalNotification n;
    n.title = title;
    n.text = text;
    n.smallIcon = kSmallIcon;
    n.largeIcon = kLargeIcon;
    n.fireTime = date;
    n.channelId = kChannelId;
    ink::Notifications::Service().Schedule(n);
}

}  // namespace game

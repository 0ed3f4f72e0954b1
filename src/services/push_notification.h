// PushNotification: keeps a week of reminders scheduled on the device. At the
// first frame, whenever the game goes to the background and when it quits it
// cancels every reminder it scheduled or showed before and schedules 14 new
// ones, two a day, alternately 11 h and 13 h apart from the first fire time
// (today 08:00 before 8 o'clock, today 19:00 until 18:59, else tomorrow
// 08:00), with texts drawn in one shuffled order per rebuild from the weekday
// or the weekend lists.
//
// Designers: place one on an object of the first scene (the splash); it
// survives scene changes. The four lists are its content: entry i of a
// description list belongs to entry i of its title list. A notification
// whose list lacks an entry is skipped and logged. The texts go out in the
// player's language at the time of the rebuild: entry i of the weekday
// lists is the phrase "Reminders/Weekday<i+1>Title" / "...Text" (weekend:
// "Reminders/Weekend<i+1>..."), the authored text where a language lacks it.
#pragma once

#include <string>
#include <vector>

#include "platform/local_clock.h"
#include "platform/object.h"

namespace game {

class PushNotification : public ink::Component {
  public:
    const char* TypeName() const override { return "PushNotification"; }

    static constexpr const char* kChannelId = "channel_id";
    static constexpr const char* kSmallIcon = "icon_small";
    static constexpr const char* kLargeIcon = "icon_large";
    static constexpr int kCount = 14;  // a week, two a day

    std::vector<std::string> weekdayTitle;
    std::vector<std::string> weekdayDescribe;
    std::vector<std::string> weekendTitle;
    std::vector<std::string> weekendDescribe;

    void RegisterChannel();
    void SetupNotification();
    void SendNotification(const std::string& title, const std::string& text, ink::LocalTime date);

    // The first fire time for a start at `now`.
    static ink::LocalTime FirstFireTime(ink::LocalTime now);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace game

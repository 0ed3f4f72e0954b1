// The week of reminders: first fire times, the 11 h / 13 h rhythm, weekday and
// weekend texts, rebuilds on pause and quit, broken content, and the channel.
#include "services/push_notification.h"
#include "game_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/notifications.h"
#include "platform/scene.h"

namespace game {
namespace {

using ink::LocalClock::Make;

// Builds the week of reminders at a pinned local time and reads back what reached the recording
// notification backend. Place sets the clock, adds the component, fills its text lists and runs
// one frame, in which the channel is registered and the schedule is built. Tests then look at the
// recorder through Scheduled and Times, or trigger further rebuilds by pausing, quitting or
// calling SetupNotification. The clock, the recorder and the current language live outside the
// fixture's object, so they are put back after use.
class PushNotificationTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameStart start;
        // A fixed seed makes the shuffled text order the same on each run.
        start.engine.seed = 5;
        StartTheGame(start);
        // The tests count from here: after one Place they expect a cancelCount of 1 and, with
        // complete texts, 14 reminders.
        ink::Notifications::Install(nullptr);
    }
    void TearDown() override {
        ink::LocalClock::SetForTests(std::nullopt);
        // The game stops before the recorder is replaced, so whatever the stop still schedules
        // doesn't reach the next test.
        StopTheGame();
        ink::Notifications::Install(nullptr);
    }
    // A reminder object with `weekday` and `weekend` text pairs, started at `now`.
    PushNotification* Place(ink::LocalTime now, int weekday = 7, int weekend = 4) {
        // Set before the frame below, because the first fire time is worked out from the current
        // hour.
        ink::LocalClock::SetForTests(now);
        auto* p = ink::Engine::Get().scene().CreateObject("PushNotification")->AddComponent<PushNotification>();
        // A title and its text end in the same number, which lets tests match the pair after
        // shuffling. One test compares just the last character, so it needs fewer than eleven
        // entries in a list.
        for (int i = 0; i < weekday; ++i) {
            p->weekdayTitle.push_back("wd title " + std::to_string(i));
            p->weekdayDescribe.push_back("wd text " + std::to_string(i));
        }
        for (int i = 0; i < weekend; ++i) {
            p->weekendTitle.push_back("we title " + std::to_string(i));
            p->weekendDescribe.push_back("we text " + std::to_string(i));
        }
        ink::Engine::Get().Frame();  // first frame: channel and schedule
        return p;
    }
    // A reference to the recorder's own list: a rebuild changes what it shows.
    static const std::vector<ink::LocalNotification>& Scheduled() { return ink::Notifications::Recording()->scheduled; }
    // Copies the fire times as text, so a result can be kept and compared after a later rebuild.
    static std::vector<std::string> Times() {
        std::vector<std::string> out;
        for (const auto& n : Scheduled()) out.push_back(ink::LocalClock::Format(n.fireTime));
        return out;
    }
};

struct FirstCase {
    int hour, minute;
    const char* first;
};

// Wednesday 23 December 2026.
TEST_F(PushNotificationTest, TheFirstReminderFollowsTheHourOfTheStart) {
    // The cases sit on both sides of each border. A start at exactly 08:00 or 19:00 already counts
    // for the next slot: 07:59 gives 08:00 today, 08:00 gives 19:00, and 19:00 gives 08:00
    // tomorrow.
    const FirstCase cases[] = {{0, 0, "2026-12-23 08:00:00"},  {7, 59, "2026-12-23 08:00:00"},
                               {8, 0, "2026-12-23 19:00:00"},  {18, 59, "2026-12-23 19:00:00"},
                               {19, 0, "2026-12-24 08:00:00"}, {23, 59, "2026-12-24 08:00:00"}};
    for (const FirstCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hour << ":" << c.minute);
        // FirstFireTime takes the time as an argument, so this needs neither a reminder object nor
        // a pinned clock.
        EXPECT_EQ(ink::LocalClock::Format(PushNotification::FirstFireTime(Make(2026, 12, 23, c.hour, c.minute))),
                  c.first);
    }
}

TEST_F(PushNotificationTest, FourteenRemindersAlternateElevenAndThirteenHours) {
    // One minute before eight the first reminder is at 08:00. Eleven hours lead to 19:00 and
    // thirteen more to 08:00 the next day, so each pair fills 24 hours.
    Place(Make(2026, 12, 23, 7, 59));
    ASSERT_EQ(Scheduled().size(), 14u);
    const std::vector<std::string> times = Times();
    for (int day = 0; day < 7; ++day) {
        char morning[32], evening[32];
        std::snprintf(morning, sizeof morning, "2026-12-%02d 08:00:00", 23 + day);
        std::snprintf(evening, sizeof evening, "2026-12-%02d 19:00:00", 23 + day);
        // Even indexes hold the mornings and odd ones the evenings; day 6 gives entries 12 and 13,
        // both on 29 December.
        EXPECT_EQ(times[static_cast<std::size_t>(2 * day)], morning);
        EXPECT_EQ(times[static_cast<std::size_t>(2 * day + 1)], evening);
    }
    for (const auto& n : Scheduled()) {
        EXPECT_EQ(n.channelId, "channel_id");
        EXPECT_EQ(n.smallIcon, "icon_small");
        EXPECT_EQ(n.largeIcon, "icon_large");
    }
}

TEST_F(PushNotificationTest, StartedInTheEveningTheyFallAtSevenInTheEveningAndSixInTheMorning) {
    Place(Make(2026, 12, 23, 12, 0));
    const std::vector<std::string> t = Times();
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0], "2026-12-23 19:00:00");
    // The eleven hour step comes first whatever the starting hour, so from 19:00 the morning
    // reminder falls at 06:00, not 08:00.
    EXPECT_EQ(t[1], "2026-12-24 06:00:00");
    EXPECT_EQ(t[2], "2026-12-24 19:00:00");
    // Thirteen steps after the first reminder: seven of 11 h and six of 13 h make 155 h, or 6 days
    // and 11 hours after 23 December 19:00.
    EXPECT_EQ(t[13], "2026-12-30 06:00:00");
}

// Friday 25 December 2026, 20:00: Saturday and Sunday take weekend texts,
// Monday on weekday texts; each list in one shuffled order, from the front
// again when it runs out.
TEST_F(PushNotificationTest, WeekendDaysTakeWeekendTextsInOneShuffledOrderWithWrapAround) {
    // Three weekend entries for four weekend reminders, and seven weekday entries for ten, make
    // both lists run out and start again.
    Place(Make(2026, 12, 25, 20, 0), 7, 3);
    ASSERT_EQ(Scheduled().size(), 14u);
    std::vector<std::string> weekday, weekend;
    for (const auto& n : Scheduled()) {
        const bool isWeekend = ink::LocalClock::IsWeekend(n.fireTime);
        // Place starts each title with "we" or "wd", so two characters tell which list it came
        // from.
        const std::string list = n.title.substr(0, 2);
        EXPECT_EQ(list, isWeekend ? "we" : "wd") << ink::LocalClock::Format(n.fireTime);
        // each body belongs to its title
        EXPECT_EQ(n.text.substr(n.text.size() - 1), n.title.substr(n.title.size() - 1));
        (isWeekend ? weekend : weekday).push_back(n.title);
    }
    EXPECT_EQ(ink::LocalClock::Format(Scheduled()[0].fireTime), "2026-12-26 08:00:00");
    ASSERT_EQ(weekend.size(), 4u);  // Saturday and Sunday, twice each
    ASSERT_EQ(weekday.size(), 10u);
    // Entries 0 to 3 are Saturday and Sunday, morning and evening; entry 4 is Monday at 08:00.
    EXPECT_TRUE(ink::LocalClock::IsWeekend(Scheduled()[3].fireTime));
    EXPECT_FALSE(ink::LocalClock::IsWeekend(Scheduled()[4].fireTime));
    // The first pass uses every entry once; the rest repeats that order.
    std::vector<std::string> firstWeekday(weekday.begin(), weekday.begin() + 7);
    std::sort(firstWeekday.begin(), firstWeekday.end());
    // After sorting, equal titles would stand side by side, and std::unique would then return an
    // earlier end.
    EXPECT_EQ(std::unique(firstWeekday.begin(), firstWeekday.end()), firstWeekday.end());
    for (std::size_t i = 7; i < weekday.size(); ++i) EXPECT_EQ(weekday[i], weekday[i - 7]);
    // With three entries the fourth weekend reminder is back at the first one.
    EXPECT_EQ(weekend[3], weekend[0]);
    EXPECT_NE(weekend[1], weekend[0]);
}

TEST_F(PushNotificationTest, AOneEntryWeekendListServesEveryWeekendReminder) {
    Place(Make(2026, 12, 25, 20, 0), 7, 1);
    // Each of the four weekend reminders wraps round to the same entry; the count guards against a
    // loop that checked nothing.
    int weekendCount = 0;
    for (const auto& n : Scheduled())
        if (ink::LocalClock::IsWeekend(n.fireTime)) {
            ++weekendCount;
            EXPECT_EQ(n.title, "we title 0");
            EXPECT_EQ(n.text, "we text 0");
        }
    EXPECT_EQ(weekendCount, 4);
}

TEST_F(PushNotificationTest, GoingToTheBackgroundRebuildsAndComingBackSchedulesNothing) {
    Place(Make(2026, 12, 23, 10, 0));
    ink::RecordingNotifications* rec = ink::Notifications::Recording();
    // Building the schedule cancels the old one first, so cancelCount counts rebuilds: 1 after
    // Place, 2 after the first pause, 3 after the second and 4 after quitting.
    ASSERT_EQ(rec->cancelCount, 1);
    // To the background, back, and to the background again.
    ink::Engine::Get().SetPaused(true);
    EXPECT_EQ(rec->cancelCount, 2);
    // Times copies the values; the reference from Scheduled would compare the list with itself.
    const std::vector<std::string> before = Times();
    ink::Engine::Get().SetPaused(false);
    EXPECT_EQ(rec->cancelCount, 2) << "coming back rebuilds nothing";
    EXPECT_EQ(Times(), before);
    ink::Engine::Get().SetPaused(true);
    EXPECT_EQ(rec->scheduled.size(), 14u) << "each rebuild cancels the one before";
    EXPECT_EQ(rec->cancelCount, 3);
    ink::Engine::Get().RequestQuit();  // the game quits: told at the end of the frame
    ink::Engine::Get().Frame();
    // The game is still paused from the step above, and quitting rebuilds all the same.
    EXPECT_EQ(rec->cancelCount, 4);
    EXPECT_EQ(rec->scheduled.size(), 14u);
}

// Europe's clocks go forward on 29 March 2026: the reminders keep their wall times.
TEST_F(PushNotificationTest, ADaylightSavingChangeKeepsTheWallTimes) {
    const char* tz = std::getenv("TZ");
    // Copied at once, because the pointer from getenv may no longer hold after setenv.
    const std::string old = tz ? tz : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    Place(Make(2026, 3, 27, 9, 0));
    // Times are formatted while the Berlin zone is still in force.
    const std::vector<std::string> t = Times();
    // The zone goes back before the first assertion, since a failing ASSERT leaves the function
    // and would pass Berlin on to later tests. An unset TZ is not the same as an empty one, hence
    // the two branches.
    if (tz)
        ::setenv("TZ", old.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(t.size(), 14u);
    EXPECT_EQ(t[0], "2026-03-27 19:00:00");
    // Only ten real hours pass between 28 March 19:00 and this reminder, as the clock jumps from
    // 02:00 to 03:00. Adding 11 h in seconds would give 07:00.
    EXPECT_EQ(t[3], "2026-03-29 06:00:00");
    EXPECT_EQ(t[4], "2026-03-29 19:00:00");
    EXPECT_EQ(t[5], "2026-03-30 06:00:00");
    EXPECT_EQ(t[13], "2026-04-03 06:00:00");
}

TEST_F(PushNotificationTest, EveryReminderIsLoggedWithItsTexts) {
    // Opened before Place, whose frame writes the lines looked for.
    ink::LogCapture log;
    Place(Make(2026, 12, 23, 12, 0), 1, 1);
    // With one entry in each list the shuffle has no say, and the time in the line makes it
    // unique.
    EXPECT_EQ(log.Count("Send notification wd title 0 - wd text 0 Time: 2026-12-23 19:00:00"), 1);
    EXPECT_EQ(log.Count("Send notification we title 0 - we text 0 Time: 2026-12-26 19:00:00"), 1);
    EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 0);
}

// Broken content skips the reminders that lack an entry and says so.
TEST_F(PushNotificationTest, ContentThatLacksAnEntrySkipsThoseRemindersAndLogsThem) {
    {
        ink::LogCapture log;
        Place(Make(2026, 12, 25, 20, 0), 0, 2);
        EXPECT_EQ(Scheduled().size(), 4u) << "the weekend ones only";
        // Ten of the 14 reminders fall on weekdays and find an empty list, with one warning each;
        // the other four share two weekend entries.
        EXPECT_EQ(log.CountLevel(ink::LogLevel::Warning), 10);
    }
    {
        ink::LogCapture log;
        PushNotification* p = Place(Make(2026, 12, 25, 20, 0), 3, 2);
        p->weekdayDescribe.pop_back();  // "wd title 2" loses its text
        // Rebuilds directly, now that the lists no longer match in length.
        p->SetupNotification();
        for (const auto& n : Scheduled()) EXPECT_NE(n.title, "wd title 2");
        EXPECT_GT(log.CountLevel(ink::LogLevel::Warning), 0);
        EXPECT_LT(Scheduled().size(), 14u);
        // Ten weekday reminders go round three entries, so the broken one is due three times, or
        // four if the shuffle puts it first: 14 - 4 = 10 remain at the least.
        EXPECT_GE(Scheduled().size(), 10u);
    }
}

// The player's language at the rebuild: each entry's phrase, and the
// authored text for an entry no language translates.
TEST_F(PushNotificationTest, TheTextsGoOutInThePlayersLanguage) {
    ASSERT_TRUE(ink::Localization::EnsureLoaded());
    ink::Localization::SetCurrentLanguage("German");
    std::map<std::string, std::string> german;  // title -> text
    for (const char* list : {"Weekday", "Weekend"})
        for (int i = 1;; ++i) {
            const std::string term = std::string("Reminders/") + list + std::to_string(i);
            const ink::Translation* title = ink::Localization::Translate(term + "Title", "German");
            const ink::Translation* text = ink::Localization::Translate(term + "Text", "German");
            if (!title) break;
            ASSERT_TRUE(text) << term;
            german[title->text] = text->text;
        }
    // Shows that the phrases were found at all, and that no two pairs share a German title, which
    // the map would merge.
    ASSERT_EQ(german.size(), 11u) << "7 weekday and 4 weekend pairs";
    // Eight weekday entries: the eighth has no phrase and keeps its own text.
    Place(Make(2026, 12, 25, 20, 0), 8, 4);
    ASSERT_EQ(Scheduled().size(), 14u);
    int authored = 0;
    for (const auto& n : Scheduled()) {
        // Entries count from 0 and phrases from 1: title 7 would need the phrase Weekday8, which
        // doesn't exist.
        if (n.title == "wd title 7") {
            EXPECT_EQ(n.text, "wd text 7");
            ++authored;
            continue;
        }
        ASSERT_TRUE(german.count(n.title)) << n.title;
        EXPECT_EQ(n.text, german[n.title]);
    }
    // Ten weekday reminders over eight entries use each one at least once, and the first two in
    // the shuffled order twice.
    EXPECT_GE(authored, 1);
    ink::Localization::Reset();
}

// The shipped reminders: the splash scene's lists are the English phrases,
// in order, and every language translates each one.
TEST_F(PushNotificationTest, TheShippedTextsArePhrasesOfEveryLanguage) {
    std::ifstream in(std::string(INK_SOURCE_ASSETS) + "/Scenes/Splash.json");
    // Parsing without exceptions turns a missing or broken file into a discarded value, which the
    // next assertion catches.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(scene.is_object());
    const nlohmann::json* reminders = nullptr;
    // Looks at the scene's top-level objects only, not at their children. The pointer kept from
    // here refers into `scene`.
    for (const nlohmann::json& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (const nlohmann::json& c : o["components"])
            if (c.value("type", "") == "PushNotification") reminders = &c;
    }
    ASSERT_NE(reminders, nullptr) << "the splash has no PushNotification";
    ASSERT_TRUE(ink::Localization::EnsureLoaded());
    struct List {
        const char *titles, *bodies, *kind;
        std::size_t atLeast;
    };
    for (const List& l : {List{"weekdayTitle", "weekdayDescribe", "Weekday", 7},
                          List{"weekendTitle", "weekendDescribe", "Weekend", 4}}) {
        const auto titles = (*reminders)[l.titles].get<std::vector<std::string>>();
        const auto bodies = (*reminders)[l.bodies].get<std::vector<std::string>>();
        // A lower bound, so the scene may gain reminders, but each new one needs its phrases in
        // every language.
        ASSERT_GE(titles.size(), l.atLeast);
        ASSERT_EQ(bodies.size(), titles.size());
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const std::string term = std::string("Reminders/") + l.kind + std::to_string(i + 1);
            for (const ink::LanguageEntry& lang : ink::Localization::Languages()) {
                SCOPED_TRACE(term + " in " + lang.name);
                const ink::Translation* title = ink::Localization::Translate(term + "Title", lang.name);
                const ink::Translation* body = ink::Localization::Translate(term + "Text", lang.name);
                // An ASSERT, not an EXPECT, because the lines below dereference both pointers.
                ASSERT_TRUE(title && body);
                EXPECT_FALSE(title->text.empty() || body->text.empty());
                // Only the English phrases can be compared with the scene, as its lists are
                // written in English.
                if (lang.name == "English") {
                    EXPECT_EQ(title->text, titles[i]);
                    EXPECT_EQ(body->text, bodies[i]);
                }
            }
        }
    }
    ink::Localization::Reset();
}

TEST_F(PushNotificationTest, TheChannelIsRegisteredOnceWithItsFields) {
    Place(Make(2026, 12, 23, 12, 0));
    const auto& channels = ink::Notifications::Recording()->channels;
    ASSERT_EQ(channels.size(), 1u);
    // The id that each reminder carries as channelId; Android shows no notification for a channel
    // that was not registered.
    EXPECT_EQ(channels[0].id, "channel_id");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "Generic notifications");
    EXPECT_EQ(channels[0].importance, ink::NotificationImportance::High);
    EXPECT_FALSE(channels[0].canBypassDnd || channels[0].canShowBadge || channels[0].enableLights ||
                 channels[0].enableVibration);
    EXPECT_EQ(channels[0].lockScreenVisibility, ink::LockScreenVisibility::Private);
}

}  // namespace
}  // namespace game

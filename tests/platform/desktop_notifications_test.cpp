// The desktop's reminders over D-Bus, on a private session bus started for
// the test: a notification due now reaches the notification service, later
// ones become timers of the user's service manager, and cancel-all removes
// exactly the game's own. The notification service and the service manager
// are small stand-ins served by the test on that bus; where no dbus-daemon
// can be started the tests are skipped.
#include "platform/desktop_notifications.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fake_desktop_bus.h"
#include "platform/log.h"
#include "scratch_dir.h"

namespace ink {
namespace {

using testing_bus::FakeDesktop;
using testing_bus::PrivateBus;
using testing_bus::Shown;
using testing_bus::Unit;

// Each test gets its own private bus and scratch directory, so no timer, notification or reminders
// file passes from one test to the next. The desktop and the service under test are locals of the
// test body, so they are gone before the fixture lets go of the bus they are connected to.
class DesktopNotificationsTest : public ::testing::Test {
  protected:
    // A skip here keeps the test body from running, so the tests may use bus_ without checking it
    // again.
    void SetUp() override {
        bus_ = std::make_unique<PrivateBus>();
        if (!bus_->ok()) GTEST_SKIP() << "no dbus-daemon could be started for a private session bus";
        // The echo level is read before the echo is switched off; the other way round, TearDown
        // would put back the silenced state.
        echo_ = Log::EchoFrom();
        Log::SetEcho(false);
    }
    void TearDown() override {
        // The set time is static state of LocalClock, not of the fixture. Left in place it would
        // reach later tests in the same program, such as the user manager test at the end, which
        // counts 24 hours on from Now().
        LocalClock::SetForTests(std::nullopt);
        Log::SetEchoFrom(echo_);
    }
    // The options shared by the tests. The autostart directory and the restore command stay unset;
    // only the log-out test fills them in. A test that needs two services or a changed setting
    // alters its own copy.
    DesktopNotificationOptions Options() const {
        DesktopNotificationOptions o;
        o.busAddress = bus_->address();
        // This prefix is 19 characters long. The tests rely on that when they cut an id out of a
        // unit name with substr(19, size - 19 - 6), the 6 being the length of ".timer".
        o.unitPrefix = "inkshield-reminder-";
        // The reminder's id is added after these words as the last argument. The "$HOME" is
        // literal text inside a path, put there to show that nothing on the way to the command
        // expands it.
        o.notifierCommand = {"/opt/inkshield/inkshield", "--data-dir", "/home/p$HOME/data", "--notify"};
        o.iconDir = "/opt/inkshield/assets/Notifications";
        o.remindersFile = (dir_ / "reminders.json").string();
        return o;
    }
    // Reads the file anew at each call, so a test sees what the service or the notifier has
    // written since. Parsing does not throw: a missing or damaged file gives a discarded value,
    // for which is_object() is false.
    nlohmann::json Reminders() const {
        std::ifstream in(dir_ / "reminders.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    static LocalNotification At(LocalTime t, const std::string& title) {
        LocalNotification n;
        n.title = title;
        n.text = title + " text";
        n.smallIcon = "icon_small";
        n.largeIcon = "icon_large";
        n.channelId = "channel_id";
        n.fireTime = t;
        return n;
    }
    std::unique_ptr<PrivateBus> bus_;
    const testing_game::ScratchDir scratch_{"dbus"};
    // Set from scratch_, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    const std::filesystem::path dir_ = scratch_.path();
    std::optional<LogLevel> echo_;
};

TEST_F(DesktopNotificationsTest, ANotificationForNowReachesTheNotificationService) {
    // The second argument decides whether the fake desktop also serves a user service manager. It
    // is false only in the test that runs without one.
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 8, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    NotificationChannel channel;
    channel.id = "channel_id";
    channel.importance = NotificationImportance::High;
    service->RegisterChannel(channel);
    // The fire time equals the set clock to the second, the edge case: a time that is not later
    // than now is shown at once and does not become a timer.
    service->Schedule(At(LocalClock::Make(2026, 12, 25, 8, 0), "Now"));
    const std::vector<Shown> shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Inkshield");
    EXPECT_EQ(shown[0].title, "Now");
    EXPECT_EQ(shown[0].body, "Now text");
    // The notification carries bare icon names; the service makes them full paths from iconDir,
    // the name and ".png".
    EXPECT_EQ(shown[0].icon, "/opt/inkshield/assets/Notifications/icon_small.png");
    EXPECT_EQ(shown[0].image, "/opt/inkshield/assets/Notifications/icon_large.png");
    // Urgency 1 is "normal" in the desktop notification specification, where 2 is "critical": a
    // channel of high importance still does not make a reminder critical.
    EXPECT_EQ(shown[0].urgency, 1);
    EXPECT_EQ(desktop.units().size(), 1u) << "no timer for a notification due now";
    // Cancel-all closes it again.
    service->CancelAll();
    ASSERT_EQ(desktop.closed().size(), 1u);
    // 101 is the id the fake service gave to the notification shown above, so the close went to
    // that very one.
    EXPECT_EQ(desktop.closed()[0], 101u);
}

TEST_F(DesktopNotificationsTest, FourteenTimersAtTheirWallTimesAndCancelAllRemovesExactlyTheGamesOwn) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    // The increment of j runs before the step is chosen, so the first step is 11 hours: 19:00,
    // then 06:00, then 13 hours on to 19:00 again. The 14th time comes after seven steps of 11 and
    // six of 13, 155 hours in all, which is 2027-01-01 06:00.
    LocalTime t = LocalClock::Make(2026, 12, 25, 19, 0);
    for (int j = 0; j < 14; ++j, t += std::chrono::hours(j % 2 == 1 ? 11 : 13))
        service->Schedule(At(t, "R" + std::to_string(j) + " $HOME"));
    std::vector<Unit> units = desktop.units();
    // 14 timers and one unit of another program, which the fake manager holds from the start at
    // index 0. Reminder j is therefore units[j + 1], and the loop below starts at 1 and compares
    // with i - 1.
    ASSERT_EQ(units.size(), 15u);
    EXPECT_EQ(units[1].calendar, "2026-12-25 19:00:00");
    EXPECT_EQ(units[2].calendar, "2026-12-26 06:00:00");
    EXPECT_EQ(units[14].calendar, "2027-01-01 06:00:00");
    const nlohmann::json file = Reminders();
    ASSERT_TRUE(file.is_object());
    for (std::size_t i = 1; i < units.size(); ++i) {
        const std::string& name = units[i].name;
        ASSERT_EQ(name.rfind("inkshield-reminder-", 0), 0u) << name;
        ASSERT_EQ(name.substr(name.size() - 6), ".timer");
        // Takes off the 19 characters of the prefix and the 6 of ".timer"; what is left is the id
        // that keys the reminders file and ends the command.
        const std::string id = name.substr(19, name.size() - 19 - 6);
        EXPECT_TRUE(DesktopNotifications::IsReminderId(id)) << id;
        EXPECT_EQ(units[i].execPath, "/opt/inkshield/inkshield");
        // Only the id reaches the command; a dollar sign is not expanded.
        const std::vector<std::string> argv{"/opt/inkshield/inkshield", "--data-dir", "/home/p$$HOME/data", "--notify",
                                            id};
        // The path's single dollar sign is doubled because systemd expands variables in a command
        // line and reads "$$" as one plain "$".
        EXPECT_EQ(units[i].argv, argv);
        // The texts wait in the reminders file.
        ASSERT_TRUE(file["scheduled"].contains(id)) << id;
        // The title never passes through a command line, so its dollar sign is stored as it is,
        // not doubled.
        EXPECT_EQ(file["scheduled"][id]["title"], "R" + std::to_string(i - 1) + " $HOME");
        EXPECT_EQ(file["scheduled"][id]["text"], "R" + std::to_string(i - 1) + " $HOME text");
    }
    EXPECT_EQ(service->OwnUnits().size(), 14u);
    service->CancelAll();
    units = desktop.units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].name, "other-app-reminder.timer");
    EXPECT_TRUE(desktop.shown().empty());
    // The default lets the check hold whether cancel-all leaves an empty "scheduled" object or
    // takes the key out.
    EXPECT_TRUE(Reminders().value("scheduled", nlohmann::json::object()).empty());
}

TEST_F(DesktopNotificationsTest, WithoutAUserServiceManagerNothingIsScheduledAndOneLineSaysSo) {
    FakeDesktop desktop(bus_->address(), false);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    // The capture starts after Connect, so the message counted below comes from the calls that
    // follow: three schedules and a cancel-all, four failures that must give one line between
    // them.
    LogCapture log;
    for (int j = 0; j < 3; ++j) service->Schedule(At(LocalClock::Make(2026, 12, 26, 8 + j, 0), "Later"));
    service->CancelAll();
    EXPECT_EQ(log.Count("Notifications: no user service manager on the session bus; reminders are not scheduled"), 1);
    EXPECT_TRUE(desktop.shown().empty());
}

// What a fired timer runs: the reminder of its id, once; a cancelled one
// shows nothing; a malformed id is refused before anything is read.
TEST_F(DesktopNotificationsTest, TheNotifierShowsItsScheduledReminderOnceAndCancelAllClosesIt) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    DesktopNotificationOptions o = Options();
    auto service = DesktopNotifications::Connect(o);
    ASSERT_TRUE(service);
    service->Schedule(At(LocalClock::Make(2026, 12, 25, 19, 0), "Come back!"));
    service->Schedule(At(LocalClock::Make(2026, 12, 26, 8, 0), "Second"));
    ASSERT_EQ(desktop.units().size(), 3u);
    // Asks the desktop for its units at each call, so both ids have to be taken before cancel-all
    // removes the timers. Index 0 is the other program's unit.
    auto idOf = [&](std::size_t unit) {
        const std::string name = desktop.units()[unit].name;
        return name.substr(19, name.size() - 19 - 6);
    };
    const std::string first = idOf(1), second = idOf(2);

    // The notifier is a free function that gets the options and an id but not the service, as a
    // separate process would; the reminder reaches it through the reminders file. The clock still
    // says 10:00, nine hours before the fire time, so being early does not hold a reminder back.
    ASSERT_TRUE(ShowScheduledReminder(o, first));
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].title, "Come back!");
    EXPECT_EQ(desktop.shown()[0].body, "Come back! text");
    EXPECT_EQ(desktop.shown()[0].icon, "/opt/inkshield/assets/Notifications/icon_small.png");
    EXPECT_TRUE(ShowScheduledReminder(o, first)) << "a second firing is not an error";
    EXPECT_EQ(desktop.shown().size(), 1u) << "but it shows nothing";

    LogCapture log;
    EXPECT_FALSE(ShowScheduledReminder(o, "--data-dir"));
    EXPECT_FALSE(ShowScheduledReminder(o, "../../x"));
    EXPECT_FALSE(ShowScheduledReminder(o, ""));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_EQ(desktop.shown().size(), 1u);

    // The notification to close was shown by the notifier, not by this service object. Its id has
    // to come from what the notifier recorded, as the service itself has shown nothing.
    service->CancelAll();
    ASSERT_EQ(desktop.closed().size(), 1u);
    EXPECT_EQ(desktop.closed()[0], 101u);
    // A well-formed id with no reminder behind it counts as success, in contrast to the malformed
    // ids above, which return false.
    EXPECT_TRUE(ShowScheduledReminder(o, second));
    EXPECT_EQ(desktop.shown().size(), 1u) << "a cancelled reminder stays unseen";
    service->CancelAll();
    EXPECT_EQ(desktop.closed().size(), 1u) << "a closed notification is closed once";
}

// Notification ids belong to the service that gave them: after the service
// changed (a new session), old ids may be another program's and stay open.
TEST_F(DesktopNotificationsTest, CancelAllClosesOnlyWhatTheRunningServiceShowedForTheGame) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    {
        // Two records that must not be closed: one names another service in "by", the other has no
        // "by" at all. Id 101 is also the first number the fake service gives out, so a match on
        // the number alone would close the wrong notification.
        std::ofstream out(dir_ / "reminders.json");
        out << R"({"shown": [{"by": "0123456789abcdef0123456789abcdef/:1.999", "id": 101}, {"id": 102}]})";
    }
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    service->CancelAll();
    EXPECT_TRUE(desktop.closed().empty());
    // The records are dropped although nothing was closed, so they are not looked at again by
    // later calls.
    EXPECT_TRUE(Reminders().value("shown", nlohmann::json::array()).empty());
    // A damaged file is started again, with one warning.
    {
        std::ofstream out(dir_ / "reminders.json");
        out << "{not json";
    }
    LogCapture log;
    service->CancelAll();
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(Reminders().is_object());
}

// A log-out or a restart ends the transient timers; the log-in entry the
// game wrote runs the restore, which starts them again from the reminders
// file, shows once the one that came due while away, and drops older ones.
TEST_F(DesktopNotificationsTest, TheWeekSurvivesALogOutThroughTheLogInEntry) {
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    DesktopNotificationOptions o = Options();
    o.autostartDir = (dir_ / "autostart").string();
    // The second path holds the characters that are hard to quote. In the Exec line its "$"
    // becomes two backslashes and "$", its quote two backslashes and a quote, and "%" becomes
    // "%%". The single backslash is doubled for the quoted argument and doubled again for the
    // entry's own escapes, which makes four. The space in the first path needs only the quotes.
    o.restoreCommand = {"/opt/ink shield/inkshield", "--data-dir", "/home/p$HOME/da\"ta%1\\x", "--restore-reminders"};
    std::vector<std::string> ids;
    {
        FakeDesktop desktop(bus_->address(), true);
        ASSERT_TRUE(desktop.ready());
        auto service = DesktopNotifications::Connect(o);
        ASSERT_TRUE(service);
        service->Schedule(At(LocalClock::Make(2026, 12, 25, 19, 0), "Tonight"));
        service->Schedule(At(LocalClock::Make(2026, 12, 26, 8, 0), "Tomorrow"));
        service->Schedule(At(LocalClock::Make(2026, 12, 26, 19, 0), "Tomorrow night"));
        // Skips the other program's unit and keeps the ids in the order of scheduling, so ids[0]
        // is tonight's and ids[2] tomorrow night's.
        for (const Unit& u : desktop.units())
            if (u.name.rfind("inkshield-reminder-", 0) == 0) {
                ids.push_back(u.name.substr(19, u.name.size() - 19 - 6));
                EXPECT_EQ(u.restart, "on-failure") << "a failed display is tried again";
            }
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(service->AutostartFile(), (dir_ / "autostart" / "inkshield-reminder.desktop").string());
    }
    // The first desktop ended with its block and took the timers with it. The entry and the
    // reminders file are on disk and carry over to the sessions below.
    std::ifstream in(dir_ / "autostart" / "inkshield-reminder.desktop");
    std::stringstream entry;
    entry << in.rdbuf();
    // Each argument quoted, '"', '$' and '\' escaped, '%' doubled, and the
    // backslashes of the entry's own escapes doubled again.
    EXPECT_NE(entry.str().find("\nExec=\"/opt/ink shield/inkshield\" \"--data-dir\" "
                               "\"/home/p\\\\$HOME/da\\\\\"ta%%1\\\\\\\\x\" \"--restore-reminders\"\n"),
              std::string::npos)
        << entry.str();
    // TryExec holds a plain path and not a command line, so the space in it stands without quotes.
    EXPECT_NE(entry.str().find("\nTryExec=/opt/ink shield/inkshield\n"), std::string::npos) << entry.str();
    EXPECT_EQ(entry.str().rfind("[Desktop Entry]\nType=Application\n", 0), 0u);

    // A new session an hour after tonight's reminder was due: none of the
    // game's timers are left.
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 20, 0));
    {
        FakeDesktop desktop(bus_->address(), true);
        ASSERT_TRUE(desktop.ready());
        ASSERT_EQ(desktop.units().size(), 1u);
        auto service = DesktopNotifications::Connect(o);
        ASSERT_TRUE(service);
        // The result counts the timers started again. Tonight's reminder, an hour overdue, is
        // shown instead and is not part of the 2.
        EXPECT_EQ(service->RestoreScheduled(), 2);
        std::vector<Unit> units = desktop.units();
        ASSERT_EQ(units.size(), 3u);
        // Restored timers keep their old ids; with new ones the command's last argument would no
        // longer match the keys in the reminders file.
        EXPECT_EQ(units[1].name, "inkshield-reminder-" + ids[1] + ".timer");
        EXPECT_EQ(units[1].calendar, "2026-12-26 08:00:00");
        EXPECT_EQ(units[2].name, "inkshield-reminder-" + ids[2] + ".timer");
        EXPECT_EQ(units[2].calendar, "2026-12-26 19:00:00");
        EXPECT_EQ(units[2].argv.back(), ids[2]);
        // The one missed while away, once and late.
        ASSERT_EQ(desktop.shown().size(), 1u);
        EXPECT_EQ(desktop.shown()[0].title, "Tonight");
        EXPECT_FALSE(Reminders()["scheduled"].contains(ids[0]));
        // A second run (a second log-in entry, a lingering manager) starts no twins.
        EXPECT_EQ(service->RestoreScheduled(), 0);
        EXPECT_EQ(desktop.units().size(), 3u);
        EXPECT_EQ(desktop.shown().size(), 1u);
    }
    // Away for longer than the gap between two reminders: both passed, and
    // none of them is shown.
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 27, 8, 30));
    {
        FakeDesktop desktop(bus_->address(), true);
        ASSERT_TRUE(desktop.ready());
        auto service = DesktopNotifications::Connect(o);
        ASSERT_TRUE(service);
        // At 08:30 on the 27th the two reminders are 24.5 and 13.5 hours late. Both are dropped
        // from the file, where the one that was an hour late in the session before was still
        // shown.
        EXPECT_EQ(service->RestoreScheduled(), 0);
        EXPECT_EQ(desktop.units().size(), 1u);
        EXPECT_TRUE(desktop.shown().empty());
        EXPECT_TRUE(Reminders().value("scheduled", nlohmann::json::object()).empty());
    }
}

// A fired timer whose display fails keeps its reminder for the next try;
// once the next reminder is due it gives up.
TEST_F(DesktopNotificationsTest, AReminderWhoseDisplayFailedIsKeptForTheNextTry) {
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    const DesktopNotificationOptions o = Options();
    std::string id;
    {
        FakeDesktop desktop(bus_->address(), true);
        ASSERT_TRUE(desktop.ready());
        auto service = DesktopNotifications::Connect(o);
        ASSERT_TRUE(service);
        service->Schedule(At(LocalClock::Make(2026, 12, 25, 19, 0), "Tonight"));
        service->Schedule(At(LocalClock::Make(2026, 12, 26, 8, 0), "Tomorrow"));
        const std::string name = desktop.units()[1].name;
        id = name.substr(19, name.size() - 19 - 6);
    }
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 19, 0));
    // No notification service on the bus at 19:00.
    EXPECT_FALSE(ShowScheduledReminder(o, id));
    ASSERT_TRUE(Reminders()["scheduled"].contains(id)) << "kept for the next try";
    // Five minutes later the service is back.
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 19, 5));
    {
        FakeDesktop desktop(bus_->address(), true);
        ASSERT_TRUE(desktop.ready());
        EXPECT_TRUE(ShowScheduledReminder(o, id));
        ASSERT_EQ(desktop.shown().size(), 1u);
        EXPECT_EQ(desktop.shown()[0].title, "Tonight");
        EXPECT_FALSE(Reminders()["scheduled"].contains(id));
    }
    // Tomorrow's fails until the evening, 11 hours late: dropped unseen.
    const auto scheduled = Reminders()["scheduled"];
    ASSERT_EQ(scheduled.size(), 1u);
    // The key is read from a named copy. Reminders() returns a temporary, and an iterator into
    // that would outlive its object.
    const std::string tomorrow = scheduled.begin().key();
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 26, 8, 0));
    EXPECT_FALSE(ShowScheduledReminder(o, tomorrow));
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 26, 19, 0));
    // Started only now, because the try at 08:00 had to find no notification service. At 19:00 the
    // service is there, so lateness alone keeps the reminder unseen.
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    // Giving up returns true, unlike the failed try at 08:00: there is nothing left to try again.
    EXPECT_TRUE(ShowScheduledReminder(o, tomorrow));
    EXPECT_TRUE(desktop.shown().empty());
    EXPECT_TRUE(Reminders()["scheduled"].empty());
}

// Two data directories of one player (two installs, a test copy): each
// rebuild stops its own timers only.
TEST_F(DesktopNotificationsTest, OneDataDirectorysRebuildLeavesAnothersTimersAlone) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    // The two services share one bus and one manager and differ in the unit prefix and the
    // reminders file. The fire times below are the same for both, so a timer's name is what tells
    // its owner.
    DesktopNotificationOptions a = Options(), b = Options();
    a.unitPrefix = DesktopNotifications::UnitPrefixFor("/home/p/.local/share/inkshield");
    b.unitPrefix = DesktopNotifications::UnitPrefixFor("/home/p/games/inkshield-data");
    b.remindersFile = (dir_ / "b.json").string();
    ASSERT_NE(a.unitPrefix, b.unitPrefix);
    auto first = DesktopNotifications::Connect(a);
    auto second = DesktopNotifications::Connect(b);
    ASSERT_TRUE(first && second);
    for (int j = 0; j < 2; ++j) {
        first->Schedule(At(LocalClock::Make(2026, 12, 26, 8 + j, 0), "A"));
        second->Schedule(At(LocalClock::Make(2026, 12, 26, 8 + j, 0), "B"));
    }
    // Two timers for each service and the other program's unit.
    ASSERT_EQ(desktop.units().size(), 5u);
    first->CancelAll();
    std::vector<Unit> left = desktop.units();
    ASSERT_EQ(left.size(), 3u);
    for (std::size_t i = 1; i < left.size(); ++i) EXPECT_EQ(left[i].name.rfind(b.unitPrefix, 0), 0u) << left[i].name;
    EXPECT_EQ(second->OwnUnits().size(), 2u);
    EXPECT_TRUE(first->OwnUnits().empty());
}

TEST(DesktopNotificationsUnitPrefix, NamesTheDataDirectoryTheSameEveryTime) {
    const std::string p = DesktopNotifications::UnitPrefixFor("/home/p/.local/share/inkshield");
    EXPECT_EQ(p, DesktopNotifications::UnitPrefixFor("/home/p/.local/share/inkshield"));
    // The 19 characters of the common prefix, 16 hex digits for a 64-bit hash at 4 bits a digit,
    // and the closing dash.
    ASSERT_EQ(p.size(), 19u + 16u + 1u);
    EXPECT_EQ(p.rfind("inkshield-reminder-", 0), 0u);
    EXPECT_EQ(p.back(), '-');
    // The cast matters because isxdigit is undefined for a negative char, which a plain char can
    // be.
    for (char c : p.substr(19, 16)) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << p;
    // 64-bit FNV-1a of the empty path is its offset basis.
    EXPECT_EQ(DesktopNotifications::UnitPrefixFor(""), "inkshield-reminder-cbf29ce484222325-");
    EXPECT_NE(p, DesktopNotifications::UnitPrefixFor("/home/p/.local/share/inkshield2"));
}

TEST(DesktopNotificationsIds, AreDigitsAndDashesOnly) {
    // Digits and dashes alone are not enough. "-1" is refused for its leading dash, with which it
    // would look like an option on the notifier's command line, and the last case, all digits, is
    // refused for its length of 41 characters.
    const std::pair<const char*, bool> cases[] = {
        {"1766650000-4242-1", true},
        {"7", true},
        {"", false},
        {"--help", false},
        {"12 3", false},
        {"1;rm -rf /", false},
        {"$HOME", false},
        {"-1", false},
        {"12345678901234567890123456789012345678901", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(DesktopNotifications::IsReminderId(text), ok) << text;
}

TEST(DesktopNotificationsCalendar, IsTheLocalWallTime) {
    // Both dates are days on which European clocks change. In Central Europe 02:30 on 25 October
    // comes twice, yet the text has the wall time as given, with no zone or offset; systemd reads
    // such a time as local.
    EXPECT_EQ(DesktopNotifications::OnCalendarTime(LocalClock::Make(2026, 3, 29, 8, 0)), "2026-03-29 08:00:00");
    EXPECT_EQ(DesktopNotifications::OnCalendarTime(LocalClock::Make(2026, 10, 25, 2, 30)), "2026-10-25 02:30:00");
}

// The user's own service manager, where one runs: 14 real timers, and
// cancel-all removes exactly those. Containers usually have none.
TEST(DesktopNotificationsUserManager, SchedulesFourteenTimersAndCancelAllRemovesThem) {
    // Asks first whether a manager is there, so that a machine without one skips the test and does
    // not fail it. The probe uses a connection of its own, closed before the service connects.
    sd_bus* probe = nullptr;
    if (sd_bus_open_user(&probe) < 0) GTEST_SKIP() << "no user session bus here (no systemd --user session)";
    sd_bus_error err = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int has = 0;
    // A question to the bus itself, not to systemd. If the call fails, has stays 0 and the test is
    // skipped.
    int r = sd_bus_call_method(probe, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &err, &reply, "s", "org.freedesktop.systemd1");
    // The "b" type of sd-bus writes an int, so has must not be a bool. The value is read before
    // the reply is released.
    if (r >= 0) sd_bus_message_read(reply, "b", &has);
    sd_bus_message_unref(reply);
    sd_bus_error_free(&err);
    sd_bus_flush_close_unref(probe);
    if (!has) GTEST_SKIP() << "no user service manager (systemd --user) answers on the session bus";

    const testing_game::ScratchDir dir("user");
    DesktopNotificationOptions o;
    // The process id keeps two runs at the same time apart, since cancel-all picks units by
    // prefix. The "test-" part also keeps the names away from those of UnitPrefixFor, which go on
    // with hex digits.
    o.unitPrefix = "inkshield-reminder-test-" + std::to_string(::getpid()) + "-";
    // Harmless if a timer should be left behind and fire.
    o.notifierCommand = {"/bin/true"};
    o.remindersFile = (dir / "reminders.json").string();
    auto service = DesktopNotifications::Connect(o);
    ASSERT_TRUE(service);
    // The first timer is a day away, so none comes due while the test runs.
    LocalTime t = LocalClock::Now() + std::chrono::hours(24);
    for (int j = 0; j < 14; ++j, t += std::chrono::hours(j % 2 == 1 ? 11 : 13)) {
        LocalNotification n;
        n.title = "Test reminder";
        n.fireTime = t;
        service->Schedule(n);
    }
    // Lists are taken before and after, and the checks come last. A fatal check placed before
    // CancelAll could leave the test with real timers still in the user's session.
    const std::vector<std::string> units = service->OwnUnits();
    service->CancelAll();
    const std::vector<std::string> after = service->OwnUnits();
    int timers = 0;
    // Counts only names that end in ".timer", in case the list holds units of another kind. The
    // size is checked first because size() - 6 would wrap around for a shorter name and make
    // substr throw.
    for (const std::string& u : units) timers += u.size() > 6 && u.substr(u.size() - 6) == ".timer";
    EXPECT_EQ(timers, 14);
    EXPECT_TRUE(after.empty());
}

}  // namespace
}  // namespace ink

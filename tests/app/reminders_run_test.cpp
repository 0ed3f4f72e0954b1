// The week of reminders in a real run: a headless game schedules them in
// memory from its first scene, and the notifier a fired timer runs shows
// only what is still scheduled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game_process.h"
#include "platform/fake_desktop_bus.h"

namespace {

using testing_game::RunGame;
using testing_game::ScratchDir;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(RemindersRun, AHeadlessGameSchedulesAWeekFromTheSplashAndTouchesNoDesktop) {
    const ScratchDir scratch("reminders");
    const std::string dir = scratch.str();
    const auto r = RunGame("--seconds 1 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string log = ReadAll(std::filesystem::path(dir) / "inkshield.log");
    EXPECT_EQ(CountOf(log, "Send notification "), 14) << log;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "reminders.json"))
        << "a headless run keeps its reminders in memory";
}

// A timer that fires after its reminder was cancelled (or for an id the
// data folder never held) shows nothing and succeeds; with a reminder due
// and no session bus it fails and says so.
TEST(RemindersRun, TheNotifierShowsOnlyWhatIsStillScheduled) {
    const ScratchDir scratch("notifier");
    const std::string dir = scratch.str();
    const std::string noBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir + "/no-bus";
    auto r = RunGame("--data-dir " + dir + " --notify 1766650000-42-1", noBus);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    {
        std::ofstream out(std::filesystem::path(dir) / "reminders.json");
        out << R"({"scheduled": {"1766650000-42-1": {"title": "The bees are back!", "text": "Draw a shield!"}}})";
    }
    r = RunGame("--data-dir " + dir + " --notify 1766650000-42-2", noBus);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    r = RunGame("--data-dir " + dir + " --notify 1766650000-42-1", noBus);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no session bus"), std::string::npos) << r.err;
}

// The whole road of a fired timer: the game's own binary, run as the timer
// runs it, shows the reminder on the session bus's notification service.
TEST(RemindersRun, AFiredTimerShowsItsReminderOnTheSessionBus) {
    testing_bus::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon could be started for a private session bus";
    testing_bus::FakeDesktop desktop(bus.address(), true);
    ASSERT_TRUE(desktop.ready());
    const ScratchDir scratch("fired");
    const std::string dir = scratch.str();
    {
        std::ofstream out(std::filesystem::path(dir) / "reminders.json");
        out << R"({"scheduled": {"1766650000-42-7": {"title": "Weekend buzz!", "text": "The dog is counting on you.",)"
               R"( "smallIcon": "icon_small", "largeIcon": "icon_large", "urgency": 1}}})";
    }
    const std::string env = "DBUS_SESSION_BUS_ADDRESS='" + bus.address() + "'";
    auto r = RunGame("--data-dir " + dir + " --notify 1766650000-42-7", env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Inkshield");
    EXPECT_EQ(shown[0].title, "Weekend buzz!");
    EXPECT_EQ(shown[0].body, "The dog is counting on you.");
    EXPECT_NE(shown[0].icon.find("/Notifications/icon_small.png"), std::string::npos) << shown[0].icon;
    EXPECT_TRUE(std::filesystem::exists(shown[0].icon)) << shown[0].icon;
    EXPECT_TRUE(std::filesystem::exists(shown[0].image)) << shown[0].image;
    // Fired once: a second run of the same timer shows nothing more.
    r = RunGame("--data-dir " + dir + " --notify 1766650000-42-7", env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(desktop.shown().size(), 1u);
}

}  // namespace

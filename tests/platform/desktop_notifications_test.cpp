// The desktop's reminders over D-Bus, on a private session bus started for
// the test: a notification due now reaches the notification service, later
// ones become timers of the user's service manager, and cancel-all removes
// exactly the game's own. The notification service and the service manager
// are small stand-ins served by the test on that bus; where no dbus-daemon
// can be started the tests are skipped.
#include "platform/desktop_notifications.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <systemd/sd-bus.h>

#include <fnmatch.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace ink {
namespace {

// A dbus-daemon of our own, for the length of a test.
class PrivateBus {
  public:
    PrivateBus() {
        pipe_ = ::popen("dbus-daemon --session --nofork --nopidfile --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!pipe_) return;
        char line[512];
        if (std::fgets(line, sizeof line, pipe_)) address_ = Trim(line);
        if (std::fgets(line, sizeof line, pipe_)) pid_ = std::atoi(line);
    }
    ~PrivateBus() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        if (pipe_) ::pclose(pipe_);
    }
    bool ok() const { return !address_.empty() && pid_ > 0; }
    const std::string& address() const { return address_; }

  private:
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    FILE* pipe_ = nullptr;
    std::string address_;
    int pid_ = 0;
};

struct Shown {
    std::string app, icon, title, body, image;
    int urgency = -1;
};
struct Unit {
    std::string name, calendar, execPath;
    std::vector<std::string> argv;
};

// org.freedesktop.Notifications and org.freedesktop.systemd1 as far as the
// game uses them, served on a thread.
class FakeDesktop {
  public:
    explicit FakeDesktop(const std::string& address, bool withManager) : withManager_(withManager) {
        if (sd_bus_new(&bus_) < 0) return;
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        if (sd_bus_start(bus_) < 0) return;
        static const sd_bus_vtable notify[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeDesktop::OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("CloseNotification", "u", "", &FakeDesktop::OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        static const sd_bus_vtable manager[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("StartTransientUnit", "ssa(sv)a(sa(sv))", "o", &FakeDesktop::OnStart,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("ListUnitsByPatterns", "asas", "a(ssssssouso)", &FakeDesktop::OnList,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("StopUnit", "ss", "o", &FakeDesktop::OnStop, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                 notify, this);
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0);
        if (withManager_) {
            sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                                     manager, this);
            sd_bus_request_name(bus_, "org.freedesktop.systemd1", 0);
            // Someone else's timer, which cancel-all must leave alone.
            units_.push_back({"other-app-reminder.timer", "2026-12-25 08:00:00", "", {}});
        }
        ready_ = true;
        thread_ = std::thread([this] {
            while (!stop_) {
                int r = sd_bus_process(bus_, nullptr);
                if (r > 0) continue;
                if (r < 0) break;
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~FakeDesktop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }

    std::vector<Shown> shown() {
        std::lock_guard l(m_);
        return shown_;
    }
    std::vector<std::uint32_t> closed() {
        std::lock_guard l(m_);
        return closed_;
    }
    std::vector<Unit> units() {
        std::lock_guard l(m_);
        return units_;
    }

  private:
    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        Shown s;
        const char *app, *icon, *title, *body;
        std::uint32_t replaces = 0;
        sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &body);
        s.app = app, s.icon = icon, s.title = title, s.body = body;
        sd_bus_message_skip(m, "as");
        sd_bus_message_enter_container(m, 'a', "{sv}");
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            const std::string k = key;
            if (k == "image-path") {
                const char* v = nullptr;
                sd_bus_message_read(m, "v", "s", &v);
                s.image = v;
            } else if (k == "urgency") {
                std::uint8_t u = 0;
                sd_bus_message_read(m, "v", "y", &u);
                s.urgency = u;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        std::uint32_t id;
        {
            std::lock_guard l(d->m_);
            d->shown_.push_back(s);
            id = static_cast<std::uint32_t>(d->shown_.size()) + 100;
        }
        return sd_bus_reply_method_return(m, "u", id);
    }
    static int OnClose(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        std::uint32_t id = 0;
        sd_bus_message_read(m, "u", &id);
        std::lock_guard l(d->m_);
        d->closed_.push_back(id);
        return sd_bus_reply_method_return(m, "");
    }
    static int OnStart(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        Unit u;
        const char *name, *mode;
        sd_bus_message_read(m, "ss", &name, &mode);
        u.name = name;
        sd_bus_message_enter_container(m, 'a', "(sv)");
        while (sd_bus_message_enter_container(m, 'r', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            if (std::string(key) == "TimersCalendar") {
                sd_bus_message_enter_container(m, 'v', "a(ss)");
                sd_bus_message_enter_container(m, 'a', "(ss)");
                const char *base, *spec;
                while (sd_bus_message_read(m, "(ss)", &base, &spec) > 0) u.calendar = spec;
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
        sd_bus_message_enter_container(m, 'a', "(sa(sv))");
        while (sd_bus_message_enter_container(m, 'r', "sa(sv)") > 0) {
            const char* service = nullptr;
            sd_bus_message_read(m, "s", &service);
            sd_bus_message_enter_container(m, 'a', "(sv)");
            while (sd_bus_message_enter_container(m, 'r', "sv") > 0) {
                const char* key = nullptr;
                sd_bus_message_read(m, "s", &key);
                if (std::string(key) == "ExecStart") {
                    sd_bus_message_enter_container(m, 'v', "a(sasb)");
                    sd_bus_message_enter_container(m, 'a', "(sasb)");
                    sd_bus_message_enter_container(m, 'r', "sasb");
                    const char* path = nullptr;
                    sd_bus_message_read(m, "s", &path);
                    u.execPath = path;
                    char** argv = nullptr;
                    sd_bus_message_read_strv(m, &argv);
                    for (char** a = argv; a && *a; ++a) {
                        u.argv.emplace_back(*a);
                        free(*a);
                    }
                    free(argv);
                    int ignore = 0;
                    sd_bus_message_read(m, "b", &ignore);
                    sd_bus_message_exit_container(m);
                    sd_bus_message_exit_container(m);
                    sd_bus_message_exit_container(m);
                } else {
                    sd_bus_message_skip(m, "v");
                }
                sd_bus_message_exit_container(m);
            }
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        }
        {
            std::lock_guard l(d->m_);
            d->units_.push_back(u);
        }
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
    }
    static int OnList(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        char** states = nullptr;
        char** patterns = nullptr;
        sd_bus_message_read_strv(m, &states);
        sd_bus_message_read_strv(m, &patterns);
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(m, &reply);
        sd_bus_message_open_container(reply, 'a', "(ssssssouso)");
        {
            std::lock_guard l(d->m_);
            for (const Unit& u : d->units_) {
                bool match = !patterns || !patterns[0];
                for (char** p = patterns; p && *p; ++p) match = match || fnmatch(*p, u.name.c_str(), 0) == 0;
                if (match)
                    sd_bus_message_append(reply, "(ssssssouso)", u.name.c_str(), "reminder", "loaded", "active",
                                          "waiting", "", "/org/freedesktop/systemd1/unit/x", 0u, "", "/");
            }
        }
        sd_bus_message_close_container(reply);
        for (char** p = states; p && *p; ++p) free(*p);
        for (char** p = patterns; p && *p; ++p) free(*p);
        free(states);
        free(patterns);
        int r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }
    static int OnStop(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        const char *name, *mode;
        sd_bus_message_read(m, "ss", &name, &mode);
        {
            std::lock_guard l(d->m_);
            std::erase_if(d->units_, [&](const Unit& u) { return u.name == name; });
        }
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
    }

    sd_bus* bus_ = nullptr;
    bool withManager_ = false;
    bool ready_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<Shown> shown_;
    std::vector<std::uint32_t> closed_;
    std::vector<Unit> units_;
};

class DesktopNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bus_ = std::make_unique<PrivateBus>();
        if (!bus_->ok()) GTEST_SKIP() << "no dbus-daemon could be started for a private session bus";
        dir_ = std::filesystem::temp_directory_path() / ("inkshield-dbus-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        echo_ = Log::EchoFrom();
        Log::SetEcho(false);
    }
    void TearDown() override {
        LocalClock::SetForTests(std::nullopt);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        Log::SetEchoFrom(echo_);
    }
    DesktopNotificationOptions Options() const {
        DesktopNotificationOptions o;
        o.busAddress = bus_->address();
        o.unitPrefix = "inkshield-reminder-";
        o.notifierCommand = {"/opt/inkshield/inkshield", "--notify"};
        o.iconDir = "/opt/inkshield/assets/Notifications";
        o.shownIdsFile = (dir_ / "shown").string();
        return o;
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
    std::filesystem::path dir_;
    std::optional<LogLevel> echo_;
};

TEST_F(DesktopNotificationsTest, ANotificationForNowReachesTheNotificationService) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 8, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    NotificationChannel channel;
    channel.id = "channel_id";
    channel.importance = NotificationImportance::High;
    service->RegisterChannel(channel);
    service->Schedule(At(LocalClock::Make(2026, 12, 25, 8, 0), "Now"));
    const std::vector<Shown> shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].app, "Inkshield");
    EXPECT_EQ(shown[0].title, "Now");
    EXPECT_EQ(shown[0].body, "Now text");
    EXPECT_EQ(shown[0].icon, "/opt/inkshield/assets/Notifications/icon_small.png");
    EXPECT_EQ(shown[0].image, "/opt/inkshield/assets/Notifications/icon_large.png");
    EXPECT_EQ(shown[0].urgency, 1);
    EXPECT_TRUE(desktop.units().size() == 1) << "no timer for a notification due now";
    // Cancel-all closes it again.
    service->CancelAll();
    ASSERT_EQ(desktop.closed().size(), 1u);
    EXPECT_EQ(desktop.closed()[0], 101u);
}

TEST_F(DesktopNotificationsTest, FourteenTimersAtTheirWallTimesAndCancelAllRemovesExactlyTheGamesOwn) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    LocalTime t = LocalClock::Make(2026, 12, 25, 19, 0);
    for (int j = 0; j < 14; ++j, t += std::chrono::hours(j % 2 == 1 ? 11 : 13))
        service->Schedule(At(t, "R" + std::to_string(j)));
    std::vector<Unit> units = desktop.units();
    ASSERT_EQ(units.size(), 15u);
    EXPECT_EQ(units[1].calendar, "2026-12-25 19:00:00");
    EXPECT_EQ(units[2].calendar, "2026-12-26 06:00:00");
    for (std::size_t i = 1; i < units.size(); ++i) {
        EXPECT_EQ(units[i].name.rfind("inkshield-reminder-", 0), 0u) << units[i].name;
        EXPECT_EQ(units[i].name.substr(units[i].name.size() - 6), ".timer");
        EXPECT_EQ(units[i].execPath, "/opt/inkshield/inkshield");
        const std::vector<std::string> argv{"/opt/inkshield/inkshield", "--notify", "R" + std::to_string(i - 1),
                                            "--notify-body", "R" + std::to_string(i - 1) + " text"};
        EXPECT_EQ(units[i].argv, argv);
    }
    EXPECT_EQ(service->OwnUnits().size(), 14u);
    service->CancelAll();
    units = desktop.units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].name, "other-app-reminder.timer");
    EXPECT_TRUE(desktop.shown().empty());
}

TEST_F(DesktopNotificationsTest, WithoutAUserServiceManagerNothingIsScheduledAndOneLineSaysSo) {
    FakeDesktop desktop(bus_->address(), false);
    ASSERT_TRUE(desktop.ready());
    LocalClock::SetForTests(LocalClock::Make(2026, 12, 25, 10, 0));
    auto service = DesktopNotifications::Connect(Options());
    ASSERT_TRUE(service);
    LogCapture log;
    for (int j = 0; j < 3; ++j) service->Schedule(At(LocalClock::Make(2026, 12, 26, 8 + j, 0), "Later"));
    service->CancelAll();
    EXPECT_EQ(log.Count("Notifications: no user service manager on the session bus; reminders are not scheduled"), 1);
    EXPECT_TRUE(desktop.shown().empty());
}

TEST_F(DesktopNotificationsTest, TheNotifierOfAFiredTimerShowsItsNotificationAndCancelAllClosesIt) {
    FakeDesktop desktop(bus_->address(), true);
    ASSERT_TRUE(desktop.ready());
    DesktopNotificationOptions o = Options();
    ASSERT_TRUE(ShowDesktopNotification(o, "Come back!", "The bees are restless."));
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].title, "Come back!");
    auto service = DesktopNotifications::Connect(o);
    ASSERT_TRUE(service);
    service->CancelAll();
    ASSERT_EQ(desktop.closed().size(), 1u);
    EXPECT_EQ(desktop.closed()[0], 101u);
    service->CancelAll();
    EXPECT_EQ(desktop.closed().size(), 1u) << "a closed notification is closed once";
}

TEST(DesktopNotificationsCalendar, IsTheLocalWallTime) {
    EXPECT_EQ(DesktopNotifications::CalendarSpec(LocalClock::Make(2026, 3, 29, 8, 0)), "2026-03-29 08:00:00");
}

}  // namespace
}  // namespace ink

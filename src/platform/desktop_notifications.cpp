#include "platform/desktop_notifications.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace ink {
namespace {

constexpr const char* kNotifyName = "org.freedesktop.Notifications";
constexpr const char* kNotifyPath = "/org/freedesktop/Notifications";
constexpr const char* kManagerName = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerIface = "org.freedesktop.systemd1.Manager";
constexpr std::uint64_t kCallTimeoutUsec = 3'000'000;  // a bus call that hangs longer fails

// Frees an sd-bus message or error at the end of a scope.
struct Message {
    sd_bus_message* m = nullptr;
    ~Message() { sd_bus_message_unref(m); }
};
struct Error {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~Error() { sd_bus_error_free(&e); }
    std::string Text(int r) const {
        if (e.message) return e.message;
        return std::string("error ") + std::to_string(-r);
    }
};

sd_bus* OpenBus(const std::string& address, std::string* why) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else {
        r = sd_bus_new(&bus);
        if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0) r = sd_bus_start(bus);
    }
    if (r < 0) {
        *why = "error " + std::to_string(-r);
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// urgency hint of the freedesktop service: 0 low, 1 normal (a banner), 2 critical
std::uint8_t Urgency(NotificationImportance importance) {
    return importance >= NotificationImportance::Default ? 1 : 0;
}

std::uint32_t Notify(sd_bus* bus, const DesktopNotificationOptions& o, const std::string& title,
                     const std::string& text, const std::string& iconPath, const std::string& imagePath,
                     std::uint8_t urgency) {
    Message m, reply;
    Error err;
    int r = sd_bus_message_new_method_call(bus, &m.m, kNotifyName, kNotifyPath, kNotifyName, "Notify");
    if (r >= 0)
        r = sd_bus_message_append(m.m, "susss", o.appName.c_str(), 0u, iconPath.c_str(), title.c_str(), text.c_str());
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 0);
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "{sv}");
    if (r >= 0 && !imagePath.empty()) r = sd_bus_message_append(m.m, "{sv}", "image-path", "s", imagePath.c_str());
    if (r >= 0) r = sd_bus_message_append(m.m, "{sv}", "urgency", "y", urgency);
    if (r >= 0) r = sd_bus_message_append(m.m, "{sv}", "desktop-entry", "s", o.desktopEntry.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m.m);
    if (r >= 0) r = sd_bus_message_append(m.m, "i", -1);
    if (r >= 0) r = sd_bus_call(bus, m.m, kCallTimeoutUsec, &err.e, &reply.m);
    std::uint32_t id = 0;
    if (r >= 0) r = sd_bus_message_read(reply.m, "u", &id);
    if (r < 0) {
        Log::Warning("Notifications: the notification service did not show \"" + title + "\": " + err.Text(r));
        return 0;
    }
    return id;
}

void AppendShownId(const std::string& file, std::uint32_t id) {
    if (file.empty() || id == 0) return;
    std::ofstream out(file, std::ios::app);
    out << id << "\n";
}

}  // namespace

std::unique_ptr<DesktopNotifications> DesktopNotifications::Connect(DesktopNotificationOptions options) {
    std::string why;
    sd_bus* bus = OpenBus(options.busAddress, &why);
    if (!bus) {
        Log::Info("Notifications: no session bus (" + why + "); reminders stay off");
        return nullptr;
    }
    return std::unique_ptr<DesktopNotifications>(new DesktopNotifications(bus, std::move(options)));
}

DesktopNotifications::DesktopNotifications(sd_bus* bus, DesktopNotificationOptions options)
    : bus_(bus), options_(std::move(options)) {}

DesktopNotifications::~DesktopNotifications() { sd_bus_flush_close_unref(bus_); }

std::string DesktopNotifications::IconPath(const std::string& name) const {
    if (name.empty() || options_.iconDir.empty()) return {};
    return options_.iconDir + "/" + name + ".png";
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // The freedesktop service has no channels: the game keeps their settings
    // (the importance becomes the urgency of its notifications).
    for (NotificationChannel& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

std::string DesktopNotifications::CalendarSpec(LocalTime t) { return LocalClock::Format(t); }

bool DesktopNotifications::HasServiceManager() {
    Message reply;
    Error err;
    int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &err.e, &reply.m, "s", kManagerName);
    int has = 0;
    if (r >= 0) r = sd_bus_message_read(reply.m, "b", &has);
    return r >= 0 && has;
}

std::vector<std::string> DesktopNotifications::OwnUnits() {
    std::vector<std::string> out;
    Message m, reply;
    Error err;
    const std::string pattern = options_.unitPrefix + "*";
    int r =
        sd_bus_message_new_method_call(bus_, &m.m, kManagerName, kManagerPath, kManagerIface, "ListUnitsByPatterns");
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 0);
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 1, pattern.c_str());
    if (r >= 0) r = sd_bus_call(bus_, m.m, kCallTimeoutUsec, &err.e, &reply.m);
    if (r >= 0) r = sd_bus_message_enter_container(reply.m, 'a', "(ssssssouso)");
    while (r >= 0) {
        const char *name = nullptr, *s1, *s2, *s3, *s4, *s5, *s6, *s7, *s8;
        std::uint32_t job = 0;
        r = sd_bus_message_read(reply.m, "(ssssssouso)", &name, &s1, &s2, &s3, &s4, &s5, &s6, &job, &s7, &s8);
        if (r <= 0) break;
        // The pattern is the manager's; the prefix is checked here too.
        if (std::string(name).rfind(options_.unitPrefix, 0) == 0) out.emplace_back(name);
    }
    if (r < 0) Log::Warning("Notifications: cannot list the reminder timers: " + err.Text(r));
    return out;
}

void DesktopNotifications::CancelAll() {
    // Shown ones: every id this game (or its notifier) showed and did not close yet.
    if (!options_.shownIdsFile.empty()) {
        std::ifstream in(options_.shownIdsFile);
        std::uint32_t id = 0;
        while (in >> id) {
            Error err;
            sd_bus_call_method(bus_, kNotifyName, kNotifyPath, kNotifyName, "CloseNotification", &err.e, nullptr, "u",
                               id);
        }
        in.close();
        std::ofstream(options_.shownIdsFile, std::ios::trunc);
    }
    if (!HasServiceManager()) return;
    for (const std::string& unit : OwnUnits()) {
        Error err;
        int r = sd_bus_call_method(bus_, kManagerName, kManagerPath, kManagerIface, "StopUnit", &err.e, nullptr, "ss",
                                   unit.c_str(), "replace");
        if (r < 0) Log::Warning("Notifications: cannot stop " + unit + ": " + err.Text(r));
    }
}

void DesktopNotifications::RememberShown(std::uint32_t id) { AppendShownId(options_.shownIdsFile, id); }

std::uint32_t DesktopNotifications::ShowNow(const std::string& title, const std::string& text,
                                            const std::string& smallIcon, const std::string& largeIcon,
                                            NotificationImportance importance) {
    std::uint32_t id =
        Notify(bus_, options_, title, text, IconPath(smallIcon), IconPath(largeIcon), Urgency(importance));
    RememberShown(id);
    return id;
}

bool DesktopNotifications::StartTimer(const std::string& unitBase, const LocalNotification& n) {
    const std::string timer = unitBase + ".timer", service = unitBase + ".service";
    const std::string spec = CalendarSpec(n.fireTime);
    std::vector<std::string> argv = options_.notifierCommand;
    argv.push_back(n.title);
    argv.push_back("--notify-body");
    argv.push_back(n.text);
    std::vector<const char*> cargv;
    for (const std::string& a : argv) cargv.push_back(a.c_str());
    cargv.push_back(nullptr);

    Message m, reply;
    Error err;
    int r = sd_bus_message_new_method_call(bus_, &m.m, kManagerName, kManagerPath, kManagerIface, "StartTransientUnit");
    if (r >= 0) r = sd_bus_message_append(m.m, "ss", timer.c_str(), "fail");
    // The timer: once, at the local wall time, gone after it fired.
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "(sv)");
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "Description", "s", "Inkshield reminder");
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "TimersCalendar", "a(ss)", 1, "OnCalendar", spec.c_str());
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "RemainAfterElapse", "b", 0);
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "AccuracyUSec", "t", std::uint64_t{1'000'000});
    if (r >= 0) r = sd_bus_message_close_container(m.m);
    // Its service: the notifier, run directly (no shell).
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "(sa(sv))");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'r', "sa(sv)");
    if (r >= 0) r = sd_bus_message_append(m.m, "s", service.c_str());
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "(sv)");
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "Description", "s", "Inkshield reminder");
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "CollectMode", "s", "inactive-or-failed");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'r', "sv");
    if (r >= 0) r = sd_bus_message_append(m.m, "s", "ExecStart");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'v', "a(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'r', "sasb");
    if (r >= 0) r = sd_bus_message_append(m.m, "s", cargv[0]);
    if (r >= 0) r = sd_bus_message_append_strv(m.m, const_cast<char**>(cargv.data()));
    if (r >= 0) r = sd_bus_message_append(m.m, "b", 0);
    for (int i = 0; i < 4 && r >= 0; ++i) r = sd_bus_message_close_container(m.m);  // r, a, v, r
    for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(m.m);  // a(sv), r, a
    if (r >= 0) r = sd_bus_call(bus_, m.m, kCallTimeoutUsec, &err.e, &reply.m);
    if (r < 0) {
        Log::Warning("Notifications: cannot schedule " + timer + " at " + spec + ": " + err.Text(r));
        return false;
    }
    return true;
}

void DesktopNotifications::Schedule(const LocalNotification& n) {
    NotificationImportance importance = NotificationImportance::Default;
    for (const NotificationChannel& c : channels_)
        if (c.id == n.channelId) importance = c.importance;
    if (n.fireTime <= LocalClock::Now()) {
        ShowNow(n.title, n.text, n.smallIcon, n.largeIcon, importance);
        return;
    }
    if (options_.notifierCommand.empty()) return;
    if (!HasServiceManager()) {
        if (!noManagerLogged_)
            Log::Info("Notifications: no user service manager on the session bus; reminders are not scheduled");
        noManagerLogged_ = true;
        return;
    }
    // Unique per run and per notification: the run's start in seconds and a serial.
    static const long long runStamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    char base[96];
    std::snprintf(base, sizeof base, "%s%lld-%d", options_.unitPrefix.c_str(), runStamp, ++serial_);
    StartTimer(base, n);
}

bool ShowDesktopNotification(const DesktopNotificationOptions& options, const std::string& title,
                             const std::string& text) {
    std::string why;
    sd_bus* bus = OpenBus(options.busAddress, &why);
    if (!bus) {
        Log::Error("Notifications: no session bus (" + why + ")");
        return false;
    }
    auto path = [&](const char* name) {
        return options.iconDir.empty() ? std::string() : options.iconDir + "/" + name + ".png";
    };
    std::uint32_t id = Notify(bus, options, title, text, path("icon_small"), path("icon_large"), 1);
    AppendShownId(options.shownIdsFile, id);
    sd_bus_flush_close_unref(bus);
    return id != 0;
}

}  // namespace ink

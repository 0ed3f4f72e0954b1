#include "platform/desktop_notifications.h"

#include <systemd/sd-bus.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/file_read.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace ink {
namespace {

// The notification service uses the same string as bus name and as interface name, so this
// constant is passed for both.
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
    // Prefers the message the other side sent. Without one, `r` is a negative errno, so -r prints
    // the usual positive number.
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
        // A bus at a given address is set up by hand. The address and the client flag must be set
        // before the start, because the flag makes sd-bus introduce itself to the bus daemon,
        // which other calls depend on.
        r = sd_bus_new(&bus);
        if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
        if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0) r = sd_bus_start(bus);
    }
    if (r < 0) {
        *why = "error " + std::to_string(-r);
        // Also reached when no bus object was created; sd-bus accepts null here.
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// urgency hint of the freedesktop service: 0 low, 1 normal (a banner), 2 critical
std::uint8_t Urgency(NotificationImportance importance) {
    // Yields 0 or 1, so nothing the game shows or schedules is sent as critical.
    return importance >= NotificationImportance::Default ? 1 : 0;
}

// Builds and sends one Notify call and returns the service's id for it, or 0 after a logged
// failure. `r` carries the first negative result past the remaining steps, so a single check at
// the end covers them all.
std::uint32_t Notify(sd_bus* bus, const DesktopNotificationOptions& o, const std::string& title,
                     const std::string& text, const std::string& iconPath, const std::string& imagePath,
                     std::uint8_t urgency) {
    Message m, reply;
    Error err;
    int r = sd_bus_message_new_method_call(bus, &m.m, kNotifyName, kNotifyPath, kNotifyName, "Notify");
    if (r >= 0)
        r = sd_bus_message_append(m.m, "susss", o.appName.c_str(), 0u, iconPath.c_str(), title.c_str(), text.c_str());
    // An empty list of actions: the notification gets no buttons.
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 0);
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "{sv}");
    // The hints are a dictionary of variants, so the image can simply be left out when there is no
    // path for it.
    if (r >= 0 && !imagePath.empty()) r = sd_bus_message_append(m.m, "{sv}", "image-path", "s", imagePath.c_str());
    if (r >= 0) r = sd_bus_message_append(m.m, "{sv}", "urgency", "y", urgency);
    if (r >= 0) r = sd_bus_message_append(m.m, "{sv}", "desktop-entry", "s", o.desktopEntry.c_str());
    if (r >= 0) r = sd_bus_message_close_container(m.m);
    // An expiry of -1 leaves the display time to the service.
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

// The image of an icon name ("icon_small"): a plain name, never a path.
std::string IconFile(const DesktopNotificationOptions& o, const std::string& name) {
    if (name.empty() || o.iconDir.empty()) return {};
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
    return o.iconDir + "/" + name + ".png";
}

// The bus and the notification service that showed a notification: its ids
// mean something only to that service ("<bus id>/<unique name>"; "" when it
// cannot be told).
std::string ServiceIdentity(sd_bus* bus) {
    sd_id128_t busId{};
    if (sd_bus_get_bus_id(bus, &busId) < 0) return {};
    Message reply;
    Error err;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "GetNameOwner", &err.e, &reply.m, "s", kNotifyName);
    const char* owner = nullptr;
    if (r >= 0) r = sd_bus_message_read(reply.m, "s", &owner);
    if (r < 0 || !owner) return {};
    char hex[SD_ID128_STRING_MAX];
    // `owner` points into the reply, so the text is built here, before `reply` is freed on return.
    // The unique name changes when the service restarts, which makes the ids recorded under the
    // old one stop matching.
    return std::string(sd_id128_to_string(busId, hex)) + "/" + owner;
}

// The reminders file: {"scheduled": {id: {title, text, smallIcon, largeIcon,
// urgency}}, "shown": [{"by": identity, "id": n}]}. A missing or damaged
// file reads as empty (a damaged one is logged).
// A week of reminders and the record of the ones shown take a few kilobytes.
constexpr std::uintmax_t kMaxRemindersFileBytes = 1u << 20;

nlohmann::json ReadReminders(const std::string& file) {
    nlohmann::json j = nlohmann::json::object();
    if (file.empty()) return j;
    std::string text, why;
    if (!ReadRegularFile(file, kMaxRemindersFileBytes, text, &why)) {
        if (why != "no such file")
            Log::Warning("Notifications: " + file + " cannot be read (" + why + "); it is started again");
        return j;
    }
    const nlohmann::json read = ParseJsonText(text).value_or(nlohmann::json());
    if (!read.is_object()) {
        Log::Warning("Notifications: " + file + " is not a reminders file; it is started again");
        return j;
    }
    if (read.contains("scheduled") && read["scheduled"].is_object()) j["scheduled"] = read["scheduled"];
    if (read.contains("shown") && read["shown"].is_array()) j["shown"] = read["shown"];
    return j;
}

// Written whole to a file beside it, then renamed over it: a reader never
// sees half a file.
void WriteReminders(const std::string& file, const nlohmann::json& j) {
    if (file.empty()) return;
    const std::string tmp = file + ".tmp";
    {
        // The block closes the stream before the rename, so the buffered text is in the temporary
        // file by the time it takes the real name.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump();
        if (!out) {
            Log::Warning("Notifications: cannot write " + tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) Log::Warning("Notifications: cannot write " + file + ": " + ec.message());
}

void RecordShown(const std::string& file, const std::string& identity, std::uint32_t id) {
    // An id of 0 means Notify failed, and there is nothing to close later.
    if (file.empty() || id == 0) return;
    nlohmann::json j = ReadReminders(file);
    // A missing "shown" starts as null and becomes an array at the first push_back. The id is
    // stored as an unsigned number, the type CancelAll looks for.
    j["shown"].push_back({{"by", identity}, {"id", id}});
    WriteReminders(file, j);
}

// systemd replaces $NAME and ${NAME} in a command's arguments; "$$" is a
// dollar sign.
std::string EscapeForExec(const std::string& arg) {
    std::string out;
    for (char c : arg) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

// A failed display is tried again this long after (the notifier's service
// restarts on failure).
constexpr std::uint64_t kRetryUsec = 300'000'000;

// One argument of a desktop entry's Exec key: quoted, with a backslash before
// '"', '`', '$' and '\\' and '%' doubled (the Exec rules), then every
// backslash written twice (the escapes of the entry's string values). None
// for an argument with a control character, which no entry can hold.
std::optional<std::string> ExecArgument(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string out;
    for (char c : quoted) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

// The reminder's fire time as the file keeps it; none when absent or unreadable.
std::optional<LocalTime> FireTimeOf(const nlohmann::json& reminder) {
    if (!reminder.is_object() || !reminder.contains("at") || !reminder["at"].is_string()) return std::nullopt;
    return LocalClock::Parse(reminder["at"].get<std::string>());
}

}  // namespace

std::string DesktopNotifications::UnitPrefixFor(const std::string& dataDir) {
    // 64-bit FNV-1a: short, and the same for a directory in every version.
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : dataDir) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string("inkshield-reminder-") + hex + "-";
}

std::string DesktopNotifications::AutostartFile() const {
    if (options_.autostartDir.empty()) return {};
    std::string name = options_.unitPrefix;
    if (!name.empty() && name.back() == '-') name.pop_back();
    return options_.autostartDir + "/" + name + ".desktop";
}

void DesktopNotifications::WriteAutostartEntry() {
    if (autostartWritten_) return;
    autostartWritten_ = true;
    const std::string file = AutostartFile();
    if (file.empty() || options_.restoreCommand.empty()) return;
    std::string exec;
    for (const std::string& a : options_.restoreCommand) {
        const std::optional<std::string> q = ExecArgument(a);
        if (!q) {
            Log::Warning("Notifications: the log-in entry cannot name \"" + a + "\"; reminders end with this session");
            return;
        }
        exec += (exec.empty() ? "" : " ") + *q;
    }
    std::string tryExec;
    for (char c : options_.restoreCommand[0]) {
        tryExec += c;
        if (c == '\\') tryExec += '\\';
    }
    std::string entry = "[Desktop Entry]\nType=Application\nName=Inkshield reminders\n";
    entry += "Comment=Schedules the week of Inkshield reminders again after a log-in\n";
    entry += "Exec=" + exec + "\n";
    entry += "TryExec=" + tryExec + "\n";
    entry += "NoDisplay=true\nTerminal=false\nX-GNOME-Autostart-Phase=Application\n";
    std::string old, why;
    if (ReadRegularFile(file, kMaxRemindersFileBytes, old, &why) && old == entry) return;
    std::error_code ec;
    std::filesystem::create_directories(options_.autostartDir, ec);
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << entry;
        if (!out) {
            Log::Warning("Notifications: cannot write " + tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) Log::Warning("Notifications: cannot write " + file + ": " + ec.message());
}

std::unique_ptr<DesktopNotifications> DesktopNotifications::Connect(DesktopNotificationOptions options) {
    std::string why;
    sd_bus* bus = OpenBus(options.busAddress, &why);
    if (!bus) {
        Log::Info("Notifications: no session bus (" + why + "); reminders stay off");
        return nullptr;
    }
    // The new object takes over the bus and releases it in its destructor. Without a bus the
    // caller gets null instead of an object.
    return std::unique_ptr<DesktopNotifications>(new DesktopNotifications(bus, std::move(options)));
}

DesktopNotifications::DesktopNotifications(sd_bus* bus, DesktopNotificationOptions options)
    : bus_(bus), options_(std::move(options)) {}

// Flushes first, so messages still queued are sent before the connection closes.
DesktopNotifications::~DesktopNotifications() { sd_bus_flush_close_unref(bus_); }

std::string DesktopNotifications::IconPath(const std::string& name) const { return IconFile(options_, name); }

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

std::string DesktopNotifications::OnCalendarTime(LocalTime t) { return LocalClock::Format(t); }

// Asks the bus daemon whether systemd's name has an owner right now. A failed call counts as no
// manager, so callers skip the timers.
bool DesktopNotifications::HasServiceManager() {
    Message reply;
    Error err;
    int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &err.e, &reply.m, "s", kManagerName);
    // sd-bus writes a boolean as an int, so a `bool` here would be too small.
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
    // The first list filters by unit state, and empty means every state. The second holds the name
    // patterns.
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 0);
    if (r >= 0) r = sd_bus_message_append(m.m, "as", 1, pattern.c_str());
    if (r >= 0) r = sd_bus_call(bus_, m.m, kCallTimeoutUsec, &err.e, &reply.m);
    if (r >= 0) r = sd_bus_message_enter_container(reply.m, 'a', "(ssssssouso)");
    while (r >= 0) {
        const char *name = nullptr, *s1, *s2, *s3, *s4, *s5, *s6, *s7, *s8;
        std::uint32_t job = 0;
        // Every field of the unit record must be read to reach the next one, though just the name
        // is used. The read returns 0 at the end of the array, which ends the loop without an
        // error.
        r = sd_bus_message_read(reply.m, "(ssssssouso)", &name, &s1, &s2, &s3, &s4, &s5, &s6, &job, &s7, &s8);
        if (r <= 0) break;
        // The pattern is the manager's; the prefix is checked here too.
        if (std::string(name).rfind(options_.unitPrefix, 0) == 0) out.emplace_back(name);
    }
    if (r < 0) Log::Warning("Notifications: cannot list the reminder timers: " + err.Text(r));
    return out;
}

void DesktopNotifications::CancelAll() {
    // Shown ones: every notification this game (or its notifier) showed on
    // the service that runs now; ids of a service gone since mean nothing.
    nlohmann::json reminders = ReadReminders(options_.remindersFile);
    if (reminders.contains("shown")) {
        const std::string identity = ServiceIdentity(bus_);
        for (const nlohmann::json& s : reminders["shown"]) {
            // Skips entries without a usable id, so one damaged record does not keep the others
            // from being closed.
            if (!s.is_object() || !s.contains("id") || !s["id"].is_number_unsigned()) continue;
            // Ids are small numbers that a restarted service can hand out again, so closing one of
            // another identity could hit a different program's notification. If the identity
            // cannot be told, none are closed.
            if (identity.empty() || s.value("by", "") != identity) continue;
            Error err;
            sd_bus_call_method(bus_, kNotifyName, kNotifyPath, kNotifyName, "CloseNotification", &err.e, nullptr, "u",
                               s["id"].get<std::uint32_t>());
        }
    }
    // Scheduled ones: their texts go first, so a timer that fires while it
    // is being stopped finds nothing to show.
    if (!options_.remindersFile.empty()) WriteReminders(options_.remindersFile, nlohmann::json::object());
    if (!HasServiceManager()) return;
    // The prefix matches timers and the services they started alike, so a notifier that is already
    // running is stopped too.
    for (const std::string& unit : OwnUnits()) {
        Error err;
        int r = sd_bus_call_method(bus_, kManagerName, kManagerPath, kManagerIface, "StopUnit", &err.e, nullptr, "ss",
                                   unit.c_str(), "replace");
        if (r < 0) Log::Warning("Notifications: cannot stop " + unit + ": " + err.Text(r));
    }
}

std::uint32_t DesktopNotifications::ShowNow(const std::string& title, const std::string& text,
                                            const std::string& smallIcon, const std::string& largeIcon,
                                            NotificationImportance importance) {
    std::uint32_t id =
        Notify(bus_, options_, title, text, IconPath(smallIcon), IconPath(largeIcon), Urgency(importance));
    RecordShown(options_.remindersFile, ServiceIdentity(bus_), id);
    return id;
}

// Accepts the form Schedule produces, such as "1700000000-4242-1": digits and dashes, at most 40
// characters. ShowScheduledReminder checks its id with this before using it.
bool DesktopNotifications::IsReminderId(const std::string& text) {
    // Starts with a digit: never read as an option of the command line.
    if (text.empty() || text.size() > 40 || text[0] < '0' || text[0] > '9') return false;
    for (char c : text)
        if (!(c >= '0' && c <= '9') && c != '-') return false;
    return true;
}

bool DesktopNotifications::StartTimer(const std::string& unitBase, const std::string& id, LocalTime fireTime) {
    const std::string timer = unitBase + ".timer", service = unitBase + ".service";
    const std::string calendar = OnCalendarTime(fireTime);
    std::vector<std::string> argv;
    for (const std::string& a : options_.notifierCommand) argv.push_back(EscapeForExec(a));
    argv.push_back(id);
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
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "TimersCalendar", "a(ss)", 1, "OnCalendar", calendar.c_str());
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
    // A display that failed (no notification service yet) is tried again.
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "Restart", "s", "on-failure");
    if (r >= 0) r = sd_bus_message_append(m.m, "(sv)", "RestartUSec", "t", kRetryUsec);
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'r', "sv");
    if (r >= 0) r = sd_bus_message_append(m.m, "s", "ExecStart");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'v', "a(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'a', "(sasb)");
    if (r >= 0) r = sd_bus_message_open_container(m.m, 'r', "sasb");
    // The program's path is taken as it is; only the arguments are expanded.
    if (r >= 0) r = sd_bus_message_append(m.m, "s", options_.notifierCommand[0].c_str());
    if (r >= 0) r = sd_bus_message_append_strv(m.m, const_cast<char**>(cargv.data()));
    if (r >= 0) r = sd_bus_message_append(m.m, "b", 0);
    for (int i = 0; i < 4 && r >= 0; ++i) r = sd_bus_message_close_container(m.m);  // r, a, v, r
    for (int i = 0; i < 3 && r >= 0; ++i) r = sd_bus_message_close_container(m.m);  // a(sv), r, a
    if (r >= 0) r = sd_bus_call(bus_, m.m, kCallTimeoutUsec, &err.e, &reply.m);
    if (r < 0) {
        Log::Warning("Notifications: cannot schedule " + timer + " at " + calendar + ": " + err.Text(r));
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
    if (options_.notifierCommand.empty() || options_.remindersFile.empty()) return;
    if (!HasServiceManager()) {
        if (!noManagerLogged_)
            Log::Info("Notifications: no user service manager on the session bus; reminders are not scheduled");
        noManagerLogged_ = true;
        return;
    }
    // Unique across runs and processes: the first use's time in seconds, the
    // process and a serial.
    static const long long stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    static int serial = 0;
    const std::string id =
        std::to_string(stamp) + "-" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++serial);
    // The texts first: the timer must find them when it fires.
    nlohmann::json reminders = ReadReminders(options_.remindersFile);
    reminders["scheduled"][id] = {{"title", n.title},
                                  {"text", n.text},
                                  {"smallIcon", n.smallIcon},
                                  {"largeIcon", n.largeIcon},
                                  {"urgency", Urgency(importance)},
                                  {"at", LocalClock::Format(n.fireTime)}};
    WriteReminders(options_.remindersFile, reminders);
    if (!StartTimer(options_.unitPrefix + id, id, n.fireTime)) {
        reminders["scheduled"].erase(id);
        WriteReminders(options_.remindersFile, reminders);
        return;
    }
    WriteAutostartEntry();
}

int DesktopNotifications::RestoreScheduled() {
    const nlohmann::json reminders = ReadReminders(options_.remindersFile);
    if (!reminders.contains("scheduled") || reminders["scheduled"].empty()) return 0;
    if (!HasServiceManager()) {
        Log::Info("Notifications: no user service manager on the session bus; reminders are not scheduled");
        return 0;
    }
    const std::vector<std::string> running = OwnUnits();
    const LocalTime now = LocalClock::Now();
    int started = 0;
    std::vector<std::string> due, dropped;
    for (const auto& [id, reminder] : reminders["scheduled"].items()) {
        const std::optional<LocalTime> at = FireTimeOf(reminder);
        if (!IsReminderId(id) || !at) {
            dropped.push_back(id);
        } else if (*at > now) {
            const std::string unit = options_.unitPrefix + id;
            if (std::find(running.begin(), running.end(), unit + ".timer") != running.end()) continue;
            started += StartTimer(unit, id, *at) ? 1 : 0;
        } else if (now - *at < kReminderGiveUp) {
            due.push_back(id);
        } else {
            dropped.push_back(id);
        }
    }
    if (!dropped.empty()) {
        nlohmann::json j = ReadReminders(options_.remindersFile);
        for (const std::string& id : dropped) j["scheduled"].erase(id);
        WriteReminders(options_.remindersFile, j);
        Log::Info("Notifications: " + std::to_string(dropped.size()) + " reminder(s) passed while away; dropped");
    }
    // Missed while away, or its display failed: shown once, late.
    for (const std::string& id : due) ShowScheduledReminder(options_, id);
    Log::Info("Notifications: " + std::to_string(started) + " reminder timer(s) started again");
    return started;
}

bool ShowScheduledReminder(const DesktopNotificationOptions& options, const std::string& id) {
    if (!DesktopNotifications::IsReminderId(id)) {
        Log::Error("Notifications: \"" + id + "\" is not a reminder");
        return false;
    }
    nlohmann::json reminders = ReadReminders(options.remindersFile);
    if (!reminders.contains("scheduled") || !reminders["scheduled"].contains(id) ||
        !reminders["scheduled"][id].is_object()) {
        Log::Info("Notifications: reminder " + id + " is no longer scheduled");
        return true;
    }
    const nlohmann::json r = reminders["scheduled"][id];
    const std::optional<LocalTime> at = FireTimeOf(r);
    if (at && LocalClock::Now() - *at >= kReminderGiveUp) {
        // The next reminder is due by now: this one would only crowd it.
        reminders["scheduled"].erase(id);
        WriteReminders(options.remindersFile, reminders);
        Log::Info("Notifications: reminder " + id + " is too late to show; dropped");
        return true;
    }
    std::string why;
    sd_bus* bus = OpenBus(options.busAddress, &why);
    if (!bus) {
        Log::Error("Notifications: no session bus (" + why + ")");
        return false;
    }
    auto text = [&](const char* key) {
        return r.contains(key) && r[key].is_string() ? r[key].get<std::string>() : std::string();
    };
    const std::uint8_t urgency = r.contains("urgency") && r["urgency"].is_number_unsigned()
                                     ? static_cast<std::uint8_t>(std::min(2u, r["urgency"].get<unsigned>()))
                                     : 1;
    const std::uint32_t shown = Notify(bus, options, text("title"), text("text"), IconFile(options, text("smallIcon")),
                                       IconFile(options, text("largeIcon")), urgency);
    // Shown once: it leaves the schedule and joins the shown ones. One the
    // service did not show stays for the next try.
    if (shown != 0) {
        reminders = ReadReminders(options.remindersFile);
        if (reminders.contains("scheduled")) reminders["scheduled"].erase(id);
        reminders["shown"].push_back({{"by", ServiceIdentity(bus)}, {"id", shown}});
        WriteReminders(options.remindersFile, reminders);
    }
    sd_bus_flush_close_unref(bus);
    return shown != 0;
}

}  // namespace ink

// A private session bus for tests, and small stand-ins for the desktop's
// notification service (org.freedesktop.Notifications) and the user's
// service manager (org.freedesktop.systemd1) as far as the game uses them,
// served on a thread of the test.
#pragma once

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_bus {

// A dbus-daemon of our own, for the length of a test: started directly (no
// shell), its address read from a pipe.
class PrivateBus {
  public:
    // Every failure on the way leaves address_ empty or pid_ at 0, which callers see through ok().
    // Nothing is thrown.
    PrivateBus() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The daemon's standard output becomes the write end of the pipe, and --print-address=1
        // makes it write its address there.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // --nofork keeps the daemon in the process that was spawned, so pid_ is the one to signal
        // and reap later. The casts are needed because argv takes non-const pointers.
        char* argv[] = {const_cast<char*>("dbus-daemon"),       const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"),          const_cast<char*>("--nopidfile"),
                        const_cast<char*>("--print-address=1"), nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (pid_ > 0) {
            // Reading blocks until the daemon has printed its address. The parent's copy of the
            // write end is closed by now, so a daemon that exits without printing gives end of
            // file and not an endless wait.
            FILE* in = ::fdopen(fds[0], "r");
            char line[512];
            if (in && std::fgets(line, sizeof line, in)) address_ = Trim(line);
            // Closing the stream closes the read end of the pipe with it.
            if (in) std::fclose(in);
        } else {
            ::close(fds[0]);
        }
    }
    // Waiting after the signal reaps the child, so no zombie is left and the daemon is gone before
    // the test goes on.
    ~PrivateBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Both parts are needed: a daemon that started but printed nothing has a pid and no address.
    bool ok() const { return !address_.empty() && pid_ > 0; }
    const std::string& address() const { return address_; }

  private:
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    // 0 means no daemon. The destructor must not signal in that case, since kill with pid 0
    // reaches the caller's whole process group.
    pid_t pid_ = 0;
    std::string address_;
};

struct Shown {
    std::string app, icon, title, body, image;
    // Stays at -1 when the notification carried no urgency hint, so a test can tell that from an
    // urgency of 0.
    int urgency = -1;
};
// One StartTransientUnit call as a flat record: the name and calendar come from the timer, the
// command and restart setting from the service sent along with it.
struct Unit {
    std::string name, calendar, execPath;
    std::vector<std::string> argv;
    std::string restart;  // the service's Restart= ("" when not set)
};

// org.freedesktop.Notifications and org.freedesktop.systemd1 as far as the
// game uses them, served on a thread.
class FakeDesktop {
  public:
    // Connects, registers the objects, takes the names and then starts the thread. An early return
    // leaves ready_ false and no thread running. Without withManager the systemd name is not
    // requested, which gives a desktop that has no service manager.
    explicit FakeDesktop(const std::string& address, bool withManager) : withManager_(withManager) {
        if (sd_bus_new(&bus_) < 0) return;
        sd_bus_set_address(bus_, address.c_str());
        // Makes sd_bus_start introduce itself to the daemon, without which the connection could
        // not own a name.
        sd_bus_set_bus_client(bus_, 1);
        if (sd_bus_start(bus_) < 0) return;
        // Static because sd-bus keeps pointing to the table instead of copying it. The this passed
        // on registration comes back to the handlers as self.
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
        // Requested after the object is in place, so a client that finds the name also finds the
        // methods.
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0);
        if (withManager_) {
            sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/systemd1", "org.freedesktop.systemd1.Manager",
                                     manager, this);
            sd_bus_request_name(bus_, "org.freedesktop.systemd1", 0);
            // Someone else's timer, which cancel-all must leave alone.
            units_.push_back({"other-app-reminder.timer", "2026-12-25 08:00:00", "", {}, ""});
        }
        // Written before the thread starts and not changed afterwards, so it needs no lock.
        ready_ = true;
        // From here until the join in the destructor, bus_ is used by this thread alone, because
        // an sd-bus connection must not be used from two threads at once.
        thread_ = std::thread([this] {
            while (!stop_) {
                int r = sd_bus_process(bus_, nullptr);
                // A positive result means something was handled and more may be queued, so waiting
                // begins only once the queue is empty.
                if (r > 0) continue;
                if (r < 0) break;
                // The limit is in microseconds. At 50 ms it bounds how long an idle thread takes
                // to notice stop_.
                sd_bus_wait(bus_, 50'000);
            }
        });
    }
    ~FakeDesktop() {
        stop_ = true;
        // The join must come before the connection is released, since the thread still uses it.
        // There is no thread to join when the constructor returned early.
        if (thread_.joinable()) thread_.join();
        sd_bus_flush_close_unref(bus_);
    }
    bool ready() const { return ready_; }

    // The three getters return copies made under the lock, so a test can go through the result
    // while the thread records further calls.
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
        // A message is read strictly in the order of its signature, so replaces has to be read
        // even though it is not used. A replacing notification is recorded as a further entry.
        sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &body);
        // The pointers refer to memory of the message, so the text is copied into strings that
        // outlive it.
        s.app = app, s.icon = icon, s.title = title, s.body = body;
        sd_bus_message_skip(m, "as");
        sd_bus_message_enter_container(m, 'a', "{sv}");
        // Entering returns 0 at the end of the array, which ends the loop. Each pass must consume
        // the value, by reading or skipping it, before it can leave the entry.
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
            // The id follows from the count under the same lock: the first notification gets 101,
            // the second 102. A test can therefore tell which one a later close refers to.
            id = static_cast<std::uint32_t>(d->shown_.size()) + 100;
        }
        return sd_bus_reply_method_return(m, "u", id);
    }
    static int OnClose(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        std::uint32_t id = 0;
        sd_bus_message_read(m, "u", &id);
        std::lock_guard l(d->m_);
        // Only the id is noted. The notification stays in shown_, so a test can still inspect it
        // after it was closed.
        d->closed_.push_back(id);
        return sd_bus_reply_method_return(m, "");
    }
    // The message holds name, mode, the timer's own properties and then a list of further units
    // with theirs. Both levels are walked in turn and gathered in one Unit, which is stored once
    // the whole message has been read.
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
                // Each pair holds the kind of timer and its calendar expression. Only the
                // expression is kept, and the last one wins if there are several.
                const char *base, *when;
                while (sd_bus_message_read(m, "(ss)", &base, &when) > 0) u.calendar = when;
                // Leaves the array and then the variant around it. Every container entered has to
                // be left again in reverse order.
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
                    // Enters the first command of the list. Its fields are the path, the arguments
                    // and a flag.
                    sd_bus_message_enter_container(m, 'r', "sasb");
                    const char* path = nullptr;
                    sd_bus_message_read(m, "s", &path);
                    u.execPath = path;
                    // sd_bus_message_read_strv allocates both the array and the strings in it, so
                    // each string is freed after copying and the array at the end.
                    char** argv = nullptr;
                    sd_bus_message_read_strv(m, &argv);
                    for (char** a = argv; a && *a; ++a) {
                        u.argv.emplace_back(*a);
                        free(*a);
                    }
                    free(argv);
                    // sd-bus stores a boolean as an int, so a C++ bool would be too small here.
                    int ignore = 0;
                    sd_bus_message_read(m, "b", &ignore);
                    sd_bus_message_exit_container(m);
                    sd_bus_message_exit_container(m);
                    sd_bus_message_exit_container(m);
                } else if (std::string(key) == "Restart") {
                    const char* restart = nullptr;
                    sd_bus_message_read(m, "v", "s", &restart);
                    if (restart) u.restart = restart;
                } else {
                    sd_bus_message_skip(m, "v");
                }
                sd_bus_message_exit_container(m);
            }
            sd_bus_message_exit_container(m);
            sd_bus_message_exit_container(m);
        }
        {
            // Locked just for the insertion. The parsing above works on locals and does not hold
            // up a test that reads units().
            std::lock_guard l(d->m_);
            d->units_.push_back(u);
        }
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
    }
    static int OnList(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        char** states = nullptr;
        char** patterns = nullptr;
        // The states come first in the message and have to be read to reach the patterns. They do
        // not filter the reply.
        sd_bus_message_read_strv(m, &states);
        sd_bus_message_read_strv(m, &patterns);
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(m, &reply);
        sd_bus_message_open_container(reply, 'a', "(ssssssouso)");
        {
            std::lock_guard l(d->m_);
            for (const Unit& u : d->units_) {
                // No patterns means every unit matches, whether the list came back as null or as
                // an array without entries.
                bool match = !patterns || !patterns[0];
                // Shell-style matching, one hit being enough: "other-app-*" would match
                // "other-app-reminder.timer".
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
        // Sending takes its own reference, so the one from creating the reply is given up here.
        sd_bus_message_unref(reply);
        return r;
    }
    static int OnStop(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* d = static_cast<FakeDesktop*>(self);
        const char *name, *mode;
        sd_bus_message_read(m, "ss", &name, &mode);
        {
            std::lock_guard l(d->m_);
            // Removes by exact name, not by pattern. An unknown name changes nothing and still
            // gets a job path as reply.
            std::erase_if(d->units_, [&](const Unit& u) { return u.name == name; });
        }
        return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
    }

    sd_bus* bus_ = nullptr;
    bool withManager_ = false;
    bool ready_ = false;
    // Atomic because the destructor sets it while the thread is reading it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards the three vectors below, which the bus thread fills and the test reads.
    std::mutex m_;
    std::vector<Shown> shown_;
    std::vector<std::uint32_t> closed_;
    std::vector<Unit> units_;
};

}  // namespace testing_bus

/*
 * Reaches the device through one mutex-guarded state that is built on first use. Vibrate and
 * HasRumble share a single search for a haptic device, whose outcome, found or not, is remembered
 * until Shutdown clears it. OpenUrl checks the address, copies its settings under the lock, and
 * only after releasing it hands the address to the hook, the browser or a newly started program.
 * The model name and device identifier are read from the system on each call and touch no shared
 * state.
 */
#include "platform/system.h"

#include <sys/utsname.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/log.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp so that the opener
// inherits the game's environment, such as its display settings.
extern char** environ;

namespace ink {
namespace System {

namespace {

struct State {
    std::mutex mutex;
    // Atomic because VibrateCount reads it without taking the mutex.
    std::atomic<int> vibrations{0};
    bool hapticProbed = false;
    // Remembers a successful SDL_InitSubSystem even when no device was found, so that Shutdown
    // balances it with exactly one quit.
    bool hapticSubsystem = false;
    SDL_Haptic* haptic = nullptr;
    std::function<bool(const std::string&)> urlHook;
    std::string opener;
};

State& St() {
    static State s;
    return s;
}

const char* DefaultOpener() {
#if defined(__APPLE__)
    return "open";
#else
    return "xdg-open";
#endif
}

// Opens the first rumble-capable haptic device, once. Caller holds the mutex.
void ProbeHaptic(State& s) {
    if (s.hapticProbed) return;
    // Set before the attempt, so a failure is remembered too and later calls don't search again. A
    // device plugged in afterwards is found only once Shutdown has reset the flag.
    s.hapticProbed = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    s.hapticSubsystem = true;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        // A device that opens but cannot rumble is closed and the search goes on. The one that is
        // kept stays open until Shutdown.
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            s.haptic = h;
            return;
        }
        SDL_HapticClose(h);
    }
}

}  // namespace

void Vibrate() {
    State& s = St();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.vibrations.fetch_add(1);
#ifdef __EMSCRIPTEN__
    // A phone's browser vibrates through the page (where it allows it).
    if (EM_ASM_INT({ return navigator.vibrate && navigator.vibrate(120) ? 1 : 0; }) != 0) return;
#else
    ProbeHaptic(s);
    // With no device, or when playing fails, control falls through to the log line.
    if (s.haptic && SDL_HapticRumblePlay(s.haptic, 0.6f, 120) == 0) return;
#endif
    Log::Info("Vibrate");
}

int VibrateCount() { return St().vibrations.load(); }

bool HasRumble() {
    State& s = St();
    std::lock_guard<std::mutex> lock(s.mutex);
    ProbeHaptic(s);
    return s.haptic != nullptr;
}

bool IsOpenableUrl(const std::string& url) {
    // The empty test must come first: front() of an empty string is undefined.
    if (url.empty() || url.front() == '-') return false;
    // Read as unsigned so that UTF-8 bytes pass. Where char is signed, 0xC3 would be -61 and count
    // as a control character.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        // Logs only the length, since the rejected text may hold control characters.
        Log::Warning("Not opening a malformed address (" + std::to_string(url.size()) + " bytes)");
        return false;
    }
    std::function<bool(const std::string&)> hook;
    std::string program;
    {
        State& s = St();
        std::lock_guard<std::mutex> lock(s.mutex);
        // Copied here and used after the lock is released, so a hook may itself call OpenUrl or
        // SetOpenUrlHook without deadlocking on this non-recursive mutex.
        hook = s.urlHook;
        program = s.opener.empty() ? DefaultOpener() : s.opener;
    }
    Log::Info("Opening " + url);
    if (hook) return hook(url);
#ifdef __EMSCRIPTEN__
    // The browser opens it in a new tab (SDL's opener does window.open).
    (void)program;
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
#else

    // By convention argv starts with the program's own name and ends with a null pointer. The
    // pointers borrow from program and url, which both outlive the spawn call.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself instead of setting errno. Success says only
    // that the process started; the opener's exit status is never reported.
    if (err != 0) {
        Log::Warning("Could not start " + program + " to open " + url);
        return false;
    }
    // Reap the opener when it exits, without holding up the game.
    std::thread([pid] {
        // An exited child stays a zombie until it is waited for. The wait is repeated when a
        // signal interrupts it, and pid is captured by value because OpenUrl has returned by then.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

void SetOpenUrlHook(std::function<bool(const std::string&)> hook) {
    State& s = St();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.urlHook = std::move(hook);
}

void SetUrlOpener(const std::string& program) {
    State& s = St();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.opener = program;
}

std::string PackageIdentifier() {
#ifdef INK_PACKAGE_ID
    return INK_PACKAGE_ID;
#else
    return "com.inkshield.game";
#endif
}

void Shutdown() {
    State& s = St();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The device has to be closed before its subsystem quits. Clearing the flags lets a later
    // Vibrate search again; the count, hook and opener are kept.
    if (s.haptic) SDL_HapticClose(s.haptic);
    s.haptic = nullptr;
    if (s.hapticSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    s.hapticSubsystem = false;
    s.hapticProbed = false;
}

std::string DeviceModel() {
    struct utsname u {};
    if (::uname(&u) != 0) return "Unknown";
    return std::string(u.sysname) + " " + u.machine;
}

std::string DeviceUniqueIdentifier() {
    std::string id;
    // The first file that yields a non-empty first line wins; if neither does, id ends up empty.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, id) && !id.empty()) break;
        id.clear();
    }
    if (id.empty()) return "";
    // Two 64-bit FNV-1a hashes (different offsets) of the id, as hexadecimal.
    auto fnv = [&](std::uint64_t h) {
        for (unsigned char c : id) {
            // FNV-1a mixes the byte in before multiplying. The product wraps modulo 2^64, which is
            // well defined for unsigned integers.
            h ^= c;
            h *= 1099511628211ull;
        }
        return h;
    };
    // Two hashes of 16 digits plus the terminating zero. The %016 padding keeps leading zeros, so
    // the length is always 32.
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(fnv(14695981039346656037ull)),
                  static_cast<unsigned long long>(fnv(1469598103934665603ull ^ 0x5bd1e995ull)));
    return buf;
}

}  // namespace System
}  // namespace ink

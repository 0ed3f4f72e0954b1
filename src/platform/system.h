// The device services the game asks of the phone or desktop it runs on:
// a short vibration and opening a web address in the system's browser.
#pragma once

#include <functional>
#include <string>

namespace ink {
namespace System {

// A short rumble (strength 0.6, 120 ms) on the first haptic device; with no
// haptic device the log gets the line "Vibrate" instead. Every call counts.
void Vibrate();
int VibrateCount();
// True when a rumble-capable haptic device was found (asked on first use).
bool HasRumble();

// Opens the address with the desktop's opener (xdg-open on Linux, open on
// macOS), passing it as one argument to the program, never through a shell;
// in a browser, in a new tab through SDL's opener.
// Refuses (false, with a warning) an empty address, one with control
// characters, or one starting with '-' (it would read as an option).
// True when the opener was started.
bool OpenUrl(const std::string& url);
// When set, OpenUrl hands valid addresses to the hook instead of starting a
// program (headless and test runs); its result is OpenUrl's result. An empty
// function removes the hook.
void SetOpenUrlHook(std::function<bool(const std::string&)> hook);
// The opener program, looked up on PATH; "" restores the platform default.
void SetUrlOpener(const std::string& program);
// True when the address is one OpenUrl would pass on.
bool IsOpenableUrl(const std::string& url);

// The application's package identifier ("com.inkshield.game"), as the
// phone's store knows it.
std::string PackageIdentifier();
// The device's model name ("Linux x86_64" on a desktop: system and machine).
std::string DeviceModel();
// A stable identifier of this device that reveals nothing about it: a hash
// (32 hexadecimal digits) of the system's machine id, "" when there is none.
std::string DeviceUniqueIdentifier();

// Closes the haptic device if one was opened.
void Shutdown();

}  // namespace System
}  // namespace ink

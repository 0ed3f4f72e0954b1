// KiroMobileUtils: small stateless helpers of the screens and services:
// gold formatting and parsing, list shuffling, and what the game needs to
// know about the device (network reachability, platform name, version).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/local_clock.h"
#include "platform/random.h"

namespace game {

class KiroMobileUtils {
  public:
    // The number with its digits in groups of three separated by the current
    // language's group mark ("," when there is no language), no decimals:
    // 1234567 → "1,234,567" (English), "1.234.567" (German), "1 234 567"
    // (French, with a no-break space); -1000 → "-1,000".
    static std::string FormatNumber(int value);
    static std::string FormatNumber(int value, const std::string& separator);

    // Reads a gold label back: every "," and "." and every no-break space
    // (U+00A0, U+202F: the group marks FormatNumber writes) is removed and the
    // rest is read as a 32-bit decimal integer (surrounding white space and
    // one sign allowed). Anything else (an ordinary space or an apostrophe
    // between digits), an empty text or a number out of range gives 0.
    static int ParseCoin(const std::string& value);

    // Shuffles in place: for n from the length down to 2, swap entry n - 1
    // with a uniformly drawn entry 0..n-1.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        for (std::size_t n = list.size(); n >= 2; --n) {
            int k = ink::Random::Range(0, static_cast<int>(n) - 1);
            std::swap(list[static_cast<std::size_t>(k)], list[n - 1]);
        }
    }

    // Whether the device can reach the network. A desktop build has no
    // reachability service and reports true; tests and the offline switch
    // of a platform layer set it.
    static bool IsNetworkReachable() { return networkReachable_; }
    static void SetNetworkReachable(bool reachable) { networkReachable_ = reachable; }

    // The day of the last daily reward, stored under "LastDayReward" (0 when
    // none was stored).
    static int LastDayReward();
    static void SetLastDayReward(int day);
    // Midnight of the day after `current`.
    static ink::LocalTime CalculateTomorrow(ink::LocalTime current);
    // Whether at least `distanceDay` whole days lie between the midnight of the
    // date stored under `key` (as ink::LocalClock::Format writes it) and
    // today's midnight. True when nothing is stored, and when the stored text
    // is not a date (it is logged: a damaged value never locks a reward away).
    // `online` has no effect.
    static bool CheckDayWithKey(const std::string& key, int distanceDay, bool online = false);

    // Name of the running platform: "Android", "LinuxPlayer", "WindowsPlayer"
    // or "OSXPlayer".
    static std::string PlatformName();
    // The application's version string.
    static std::string AppVersion();

    // Fetches a text: the body of a GET of `url` (decoded as UTF-8; a body
    // that is not valid UTF-8 counts as no text), or "" when `url` is empty or
    // the request fails. An empty text is replaced by the asset at
    // `textAssetDefault` when one is given. `action` gets the text from a
    // later frame. The request gives up after kWebTimeoutSeconds.
    static void AsyncGetDataFromUrl(const std::string& url, const std::string& textAssetDefault,
                                    std::function<void(const std::string&)> action);
    static constexpr float kWebTimeoutSeconds = 10.0f;
    static constexpr std::size_t kMaxTextBytes = 1024 * 1024;
    // Whether the text is well-formed UTF-8.
    static bool IsValidUtf8(const std::string& text);

  private:
    static inline bool networkReachable_ = true;
};

}  // namespace game

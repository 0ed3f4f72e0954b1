/*
 * Logs the broken condition with its place in the source, then aborts; it never returns.
 */
#include "platform/invariant.h"

#include <cstdlib>
#include <string>

#include "platform/log.h"

namespace ink {

void InvariantBroken(const char* what, const char* file, int line) {
    Log::Error(std::string("Invariant broken at ") + file + ":" + std::to_string(line) + ": " + what);
    std::abort();
}

}  // namespace ink

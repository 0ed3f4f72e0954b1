// Reading a whole file that the game did not write itself (assets, input
// timelines, fonts): only a regular file, and only up to a cap. A path may
// lead anywhere (a link to /dev/zero would grow without end, a named pipe
// would block the game for ever), so the file is opened without waiting
// (O_NONBLOCK), the opened descriptor is examined (fstat: what was opened,
// not what the path named a moment before) and anything that is not a
// regular file, or is larger than the cap, is refused before a byte is read.
// A file that grows while it is read is refused too: never more than the cap
// is held.
#pragma once

#include <cstdint>
#include <string>

namespace ink {

// The whole of `path` in `out`; false with `why` (if given) set to one short
// reason ("no such file", "not a regular file", "larger than 8 MB", ...).
bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& out, std::string* why = nullptr);

// A size as people say it: "64 MB", "512 KB", "100 bytes".
std::string SizeText(std::uintmax_t bytes);

}  // namespace ink

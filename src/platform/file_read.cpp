#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ink {
namespace {

// Closes the descriptor however the read ends.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string ErrnoText(int e) { return e == ENOENT ? "no such file" : std::strerror(e); }

}  // namespace

std::string SizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKilo = 1024, kMega = kKilo * 1024;
    if (bytes >= kMega && bytes % kMega == 0) return std::to_string(bytes / kMega) + " MB";
    if (bytes >= kKilo && bytes % kKilo == 0) return std::to_string(bytes / kKilo) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, std::string& out, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        out.clear();
        return false;
    };
    // O_NONBLOCK: opening a named pipe that nobody writes to returns at once
    // instead of waiting for a writer (a regular file ignores the flag).
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return fail(ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) return fail("larger than " + SizeText(maxBytes));
    out.assign(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            // More than the file held when it was opened: it grew since. It
            // may grow up to the cap, never past it.
            if (got > maxBytes) return fail("larger than " + SizeText(maxBytes));
            out.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes + 1, got + 64 * 1024)));
        }
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ErrnoText(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

}  // namespace ink

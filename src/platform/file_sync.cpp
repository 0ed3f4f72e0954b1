#include "platform/file_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace ink {
namespace FileSync {

namespace {
int g_requests = 0;
}

#ifdef __EMSCRIPTEN__

// The page's side (web/pre.js) sets Module.inkPersistentDir once the folder
// is mounted and loaded, Module.inkSaveOwner / inkSaveLoadFailed once it knows
// whether this page owns the save, and Module.inkPersist queues the
// write-back.
EM_JS(int, InkPersistentDirLength, (),
      { return Module.inkPersistentDir ? lengthBytesUTF8(Module.inkPersistentDir) : 0; });
EM_JS(void, InkPersistentDirCopy, (char* out, int size), { stringToUTF8(Module.inkPersistentDir, out, size); });
EM_JS(void, InkPersist, (), {
    if (Module.inkPersist) Module.inkPersist();
});
// 0 owned, 1 another page owns the save, 2 the saved files could not be read.
EM_JS(int, InkSaveClaim, (), {
    if (Module.inkSaveLoadFailed) return 2;
    return Module.inkSaveOwner == false ? 1 : 0;  // only ever true or false
});
EM_JS(int, InkTakeOverReady, (), {
    if (!Module.inkSaveTakenOver) return 0;
    Module.inkSaveTakenOver = false;
    return 1;
});
EM_JS(void, InkKeepProgress, (), {
    if (Module.inkKeepProgress) Module.inkKeepProgress();
});

std::string PersistentDir() {
    int n = InkPersistentDirLength();
    if (n <= 0) return {};
    std::string dir(static_cast<std::size_t>(n) + 1, '\0');
    InkPersistentDirCopy(dir.data(), n + 1);
    dir.resize(static_cast<std::size_t>(n));
    return dir;
}

void Request() {
    ++g_requests;
    InkPersist();
}

Claim ClaimDir(const std::string& dir) {
    // Only the folder the page keeps is shared with other pages.
    if (dir != PersistentDir()) return Claim::Owned;
    switch (InkSaveClaim()) {
        case 1:
            return Claim::InUse;
        case 2:
            return Claim::Unreadable;
        default:
            return Claim::Owned;
    }
}

void ReleaseDir() {}

bool TakeOverReady() { return InkTakeOverReady() != 0; }

void KeepProgress() { InkKeepProgress(); }

#else

namespace {
int g_lockFd = -1;
}

std::string PersistentDir() { return {}; }

void Request() { ++g_requests; }

Claim ClaimDir(const std::string& dir) {
    ReleaseDir();
    const std::string path = (dir.empty() ? std::string(".") : dir) + "/inkshield.lock";
    // Close-on-exec: a program the game starts never inherits the claim.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Claim::Owned;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Claim::InUse : Claim::Owned;
    }
    g_lockFd = fd;
    return Claim::Owned;
}

void ReleaseDir() {
    if (g_lockFd < 0) return;
    ::close(g_lockFd);  // closing the only descriptor releases the lock
    g_lockFd = -1;
}

bool TakeOverReady() { return false; }

void KeepProgress() {}

#endif

int RequestCount() { return g_requests; }

}  // namespace FileSync
}  // namespace ink

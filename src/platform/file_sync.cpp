#include "platform/file_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ink {
namespace FileSync {

namespace {
int g_requests = 0;
}

#ifdef __EMSCRIPTEN__

// The page's side (web/pre.js) sets Module.inkPersistentDir once the folder
// is mounted and loaded, and Module.inkPersist queues the write-back.
EM_JS(int, InkPersistentDirLength, (),
      { return Module.inkPersistentDir ? lengthBytesUTF8(Module.inkPersistentDir) : 0; });
EM_JS(void, InkPersistentDirCopy, (char* out, int size), { stringToUTF8(Module.inkPersistentDir, out, size); });
EM_JS(void, InkPersist, (), {
    if (Module.inkPersist) Module.inkPersist();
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

#else

std::string PersistentDir() { return {}; }

void Request() { ++g_requests; }

#endif

int RequestCount() { return g_requests; }

}  // namespace FileSync
}  // namespace ink

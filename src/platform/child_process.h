// A program the game runs beside itself (the replays that prove a level a
// player made), whose standard output it reads without ever waiting, so the
// game goes on drawing frames meanwhile. Desktop only: a browser page starts
// no processes, and Start says so.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ink {

class ChildProcess {
  public:
    // Whether this build can start processes at all (a constant, so that a
    // build without them carries none of the code that would).
#ifdef __EMSCRIPTEN__
    static constexpr bool kAvailable = false;
#else
    static constexpr bool kAvailable = true;
#endif

    // Starts argv[0] (a path, not looked up) with the arguments given, its
    // standard output read by the game (up to `maxOutputBytes`; the rest is
    // read and dropped), its standard input and error on /dev/null. Null
    // (with `why`) when it cannot be started.
    static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv, std::size_t maxOutputBytes,
                                               std::string* why = nullptr);
    // A child still running is ended (SIGKILL) and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads what the child has written so far; true once it has ended and
    // everything it wrote is read. Never blocks.
    bool Poll();
    bool finished() const { return finished_; }
    // The exit status once finished (a child ended by a signal: -1).
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }
    bool outputCut() const { return cut_; }

  private:
    ChildProcess() = default;
    void Drain();
    pid_t pid_ = -1;
    int fd_ = -1;
    std::size_t max_ = 0;
    std::string output_;
    bool cut_ = false;
    bool eof_ = false;
    bool reaped_ = false;
    bool finished_ = false;
    int exitCode_ = -1;
};

}  // namespace ink

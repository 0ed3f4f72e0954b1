// Worker processes for the level solver: each is this executable started
// again with --worker, so every attempt runs with its own game singletons.
// The parent writes one attempt per line (JSON) to a worker's stdin and reads
// one outcome per line from its stdout.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "app/attempt.h"

namespace solver_tool {

// The worker's side: reads attempts from stdin until it closes, answers on
// the stdout it was started with (anything else the game prints goes to
// /dev/null). Returns the exit code.
int RunWorker();

class WorkerPool {
  public:
    // Starts `jobs` workers running `exe --worker`. Attempts that name no
    // assets folder are played from `assetsDir` ("" = the game's own).
    WorkerPool(const std::string& exe, int jobs, std::string assetsDir = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Plays the attempts over all workers; outcomes in the same order. A
    // worker that dies is replaced and its attempt played again (twice at
    // most; after that the attempt counts as not ended).
    std::vector<game::AttemptOutcome> Play(const std::vector<game::AttemptSetup>& setups);
    int size() const { return static_cast<int>(workers_.size()); }
    long failures() const { return failures_; }

  private:
    struct Worker {
        pid_t pid = -1;
        int toChild = -1;
        int fromChild = -1;
        std::string buffer;
        long job = -1;  // index of the attempt in flight, -1 when idle
    };
    bool Start(Worker& w);
    void Stop(Worker& w);
    std::string exe_;
    std::string assetsDir_;
    std::vector<Worker> workers_;
    long failures_ = 0;
};

}  // namespace solver_tool

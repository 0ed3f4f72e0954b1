/*
 * Runs solver attempts in parallel child processes, with the parent and worker ends of the line
 * protocol side by side. Play hands each idle worker one attempt, tagged with its index in the
 * input, then polls the pipes and files each answer under the index it carries. Start and Stop own
 * the pipes and process of a worker slot, and both dispatch and loss handling use them to replace
 * a dead worker in place. RunWorker is the loop on the other end.
 */
#include "worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/solver/attempt_codec.h"
#include "platform/log.h"

namespace solver_tool {

using Json = nlohmann::json;

using game::solver::AttemptFromJson;
using game::solver::AttemptToJson;
using game::solver::OutcomeFromJson;
using game::solver::OutcomeToJson;

namespace {

// A pipe may take only part of the data, so this resumes where the last write ended: if 4096 of
// 10000 bytes go out, the next call offers the remaining 5904.
bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int RunWorker() {
    // Answers go out on the original stdout; whatever the game itself might
    // print is sent to /dev/null so it cannot break a line of the protocol.
    const int answer = ::dup(STDOUT_FILENO);
    if (answer < 0) return 2;
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ink::Log::SetEcho(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty()) continue;
        // With exceptions turned off, a malformed line yields a discarded value, which ends the
        // worker with code 3.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) return 3;
        const long id = j.value("id", -1L);
        game::AttemptOutcome o = game::PlayAttempt(AttemptFromJson(j));
        if (!WriteAll(answer, OutcomeToJson(o, id).dump() + "\n")) return 4;
    }
    return 0;
}

// Ignoring SIGPIPE turns a write to a dead worker into a failed WriteAll that dispatch can handle,
// instead of ending the process. A slot whose Start fails here keeps pid -1, and dispatch tries it
// again.
WorkerPool::WorkerPool(const std::string& exe, int jobs, std::string assetsDir)
    : exe_(exe), assetsDir_(std::move(assetsDir)) {
    ::signal(SIGPIPE, SIG_IGN);
    workers_.resize(static_cast<std::size_t>(std::max(1, jobs)));
    for (Worker& w : workers_) Start(w);
}

WorkerPool::~WorkerPool() {
    for (Worker& w : workers_) Stop(w);
}

bool WorkerPool::Start(Worker& w) {
    int in[2], out[2];
    if (::pipe(in) != 0) return false;
    if (::pipe(out) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        // The child must drop its copy of in[1]: while it held a write end of its own stdin, it
        // would never see end of input.
        for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
        // Pipes of earlier workers must not stay open in this one.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        ::execl(exe_.c_str(), exe_.c_str(), "--worker", static_cast<char*>(nullptr));
        // Reached only if exec fails. _Exit skips the exit handlers and stream flushing inherited
        // from the parent, which then sees the pipe close.
        std::_Exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::fcntl(in[1], F_SETFD, FD_CLOEXEC);
    ::fcntl(out[0], F_SETFD, FD_CLOEXEC);
    w.pid = pid;
    w.toChild = in[1];
    w.fromChild = out[0];
    w.buffer.clear();
    w.job = -1;
    return true;
}

void WorkerPool::Stop(Worker& w) {
    // Closing the pipe comes before waitpid because end of input is what makes an idle worker
    // leave its loop; waiting first would block forever.
    if (w.toChild >= 0) ::close(w.toChild);
    if (w.fromChild >= 0) ::close(w.fromChild);
    if (w.pid > 0) {
        int status = 0;
        ::waitpid(w.pid, &status, 0);
    }
    w = Worker{};
}

std::vector<game::AttemptOutcome> WorkerPool::Play(const std::vector<game::AttemptSetup>& setups) {
    std::vector<game::AttemptOutcome> out(setups.size());
    std::vector<int> tries(setups.size(), 0);
    std::deque<long> queue;
    for (long i = 0; i < static_cast<long>(setups.size()); ++i) queue.push_back(i);
    std::size_t done = 0;

    // Gives a worker at most one attempt; the loop repeats only after a failed write. That attempt
    // returns to the front of the queue without using up one of its tries.
    auto dispatch = [&](Worker& w) {
        while (w.job < 0 && !queue.empty()) {
            const long job = queue.front();
            queue.pop_front();
            if (w.pid <= 0 && !Start(w)) {
                queue.push_front(job);
                return;
            }
            game::AttemptSetup setup = setups[static_cast<std::size_t>(job)];
            if (setup.assetsDir.empty()) setup.assetsDir = assetsDir_;
            if (WriteAll(w.toChild, AttemptToJson(setup, job).dump() + "\n")) {
                w.job = job;
            } else {
                queue.push_front(job);
                Stop(w);
                ++failures_;
                if (!Start(w)) return;
            }
        }
    };
    auto lost = [&](Worker& w) {
        const long job = w.job;
        Stop(w);
        ++failures_;
        if (job >= 0) {
            // Losses one and two requeue the attempt; the third records a default outcome and
            // counts it as done, so Play can finish.
            if (++tries[static_cast<std::size_t>(job)] <= 2) {
                queue.push_front(job);
            } else {
                out[static_cast<std::size_t>(job)] = game::AttemptOutcome{};
                ++done;
            }
        }
        Start(w);
    };

    while (done < setups.size()) {
        for (Worker& w : workers_) dispatch(w);
        std::vector<pollfd> fds;
        std::vector<Worker*> who;
        for (Worker& w : workers_) {
            if (w.job < 0 || w.fromChild < 0) continue;
            fds.push_back({w.fromChild, POLLIN, 0});
            who.push_back(&w);
        }
        // Each unfinished attempt is either queued or in flight, so with nothing to poll the rest
        // are all in the queue.
        if (fds.empty()) {
            // Nothing in flight and no worker could start: give up on the rest.
            for (long job : queue) out[static_cast<std::size_t>(job)] = game::AttemptOutcome{};
            done += queue.size();
            queue.clear();
            break;
        }
        int n = ::poll(fds.data(), fds.size(), -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *who[k];
            char buf[4096];
            ssize_t got = ::read(w.fromChild, buf, sizeof buf);
            if (got < 0 && errno == EINTR) continue;
            // Zero bytes means the worker closed its end. Restarting it changes only this slot,
            // which appears once in fds, so the remaining entries stay valid.
            if (got <= 0) {
                lost(w);
                continue;
            }
            w.buffer.append(buf, static_cast<std::size_t>(got));
            std::size_t nl;
            // A read can end mid-line; the unfinished tail stays in the buffer until later reads
            // complete it.
            while ((nl = w.buffer.find('\n')) != std::string::npos) {
                const std::string line = w.buffer.substr(0, nl);
                w.buffer.erase(0, nl + 1);
                Json j = Json::parse(line, nullptr, false);
                const long id = j.is_discarded() ? -1 : j.value("id", -1L);
                // The test for a negative id matters once the worker is idle: job is then -1 and
                // would match an unreadable line's -1, indexing out of range.
                if (id != w.job || id < 0) continue;
                out[static_cast<std::size_t>(id)] = OutcomeFromJson(j);
                w.job = -1;
                ++done;
            }
        }
    }
    return out;
}

}  // namespace solver_tool

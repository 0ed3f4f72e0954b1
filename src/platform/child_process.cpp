/*
 * Runs a program with its standard output on a pipe and collects that output without blocking.
 * Start spawns the child and hands over the pipe's read end; repeated Poll calls drain it and
 * check for exit. The object owns both descriptor and process, so destroying it early kills and
 * reaps the child. In a browser build Start just reports failure.
 */
#include "platform/child_process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace ink {

#ifdef __EMSCRIPTEN__

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>&, std::size_t, std::string* why) {
    if (why) *why = "a browser page cannot start a process";
    return nullptr;
}
ChildProcess::~ChildProcess() = default;
bool ChildProcess::Poll() { return finished_; }

#else

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, std::size_t maxOutputBytes,
                                                  std::string* why) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<ChildProcess> {
        if (why) *why = what + " (" + std::strerror(errno) + ")";
        return nullptr;
    };
    if (argv.empty()) {
        if (why) *why = "no program to start";
        return nullptr;
    }
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the dup2 copy on descriptor 1
    // lacks the flag and survives. The parent must also close its write end, or the read would
    // never reach end of file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail("no pipe for the child's output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int err = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (err != 0) {
        ::close(pipeFds[0]);
        // posix_spawn returns its error instead of setting errno, which fail reads.
        errno = err;
        return fail("cannot start '" + argv[0] + "'");
    }
    ::fcntl(pipeFds[0], F_SETFL, ::fcntl(pipeFds[0], F_GETFL) | O_NONBLOCK);
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->pid_ = pid;
    child->fd_ = pipeFds[0];
    child->max_ = maxOutputBytes;
    return child;
}

ChildProcess::~ChildProcess() {
    if (fd_ >= 0) ::close(fd_);
    // Once reaped, the pid may belong to another process, so it must not be signalled.
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void ChildProcess::Drain() {
    char buf[4096];
    while (!eof_) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            // With max_ 10 and 8 bytes stored, a read of 5 keeps 2 and sets cut_. Reading
            // continues past the limit so the child never stalls on a full pipe.
            const std::size_t room = max_ > output_.size() ? max_ - output_.size() : 0;
            output_.append(buf, std::min(room, static_cast<std::size_t>(n)));
            if (static_cast<std::size_t>(n) > room) cut_ = true;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            eof_ = true;
        } else if (errno != EINTR) {
            return;  // nothing more for now
        }
    }
}

bool ChildProcess::Poll() {
    if (finished_) return true;
    Drain();
    if (!reaped_) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // The child may have written between the first Drain and its exit.
            Drain();  // what it wrote last
        } else if (r < 0 && errno != EINTR) {
            reaped_ = true;
        }
    }
    // Exit alone is not enough: a process that inherited the pipe can hold it open and still
    // write.
    finished_ = reaped_ && eof_;
    return finished_;
}

#endif

}  // namespace ink

#pragma once
// A forked copy of the test program that runs one function and reports ints
// back through a pipe, so a test can kill it with SIGKILL at a chosen moment.
//
// The child shares the test's memory as it was at the fork but none of its
// threads: in the body use only the code under test and plain system calls.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace engine::test {

class ChildProcess {
public:
    /// Forks and runs `body(reportFd)` in the child, which then exits.
    explicit ChildProcess(const std::function<void(int reportFd)>& body) {
        int ends[2];
        if (pipe(ends) != 0) return;
        pid_ = fork();
        if (pid_ < 0) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        if (pid_ == 0) {
            close(ends[0]);
            body(ends[1]);
            _exit(0);  // skips the test program's exit handlers and leak checks
        }
        close(ends[1]);
        readFd_ = ends[0];
    }
    ~ChildProcess() {
        Kill();
        if (readFd_ >= 0) close(readFd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// True when the fork worked.
    bool Started() const { return pid_ > 0 && readFd_ >= 0; }

    /// Child side: sends one value to the parent.
    static void Report(int reportFd, int value) {
        [[maybe_unused]] ssize_t written = write(reportFd, &value, sizeof value);
    }
    /// Waits for the next value; false once the child is gone and every value was read.
    bool ReadReport(int& value) {
        ssize_t got = 0;
        do {
            got = read(readFd_, &value, sizeof value);
        } while (got < 0 && errno == EINTR);
        return got == ssize_t(sizeof value);
    }
    /// Ends the child at once, as a crash would, and waits until it is gone.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
};

}  // namespace engine::test

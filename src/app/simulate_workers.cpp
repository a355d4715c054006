#include "app/simulate_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/log/log.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

/// One run being played in a process of its own.
struct Worker {
    std::size_t slot = 0;  // index of the plan
    pid_t pid = -1;
    int fd = -1;  // read end of the pipe the worker writes its record into
    Clock::time_point started;
    std::string received;
};

void WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t now = write(fd, text.data() + written, text.size() - written);
        if (now < 0 && errno == EINTR) continue;
        if (now <= 0) return;
        written += std::size_t(now);
    }
}

[[noreturn]] void WorkerMain(int fd, const RunPlan& plan, const RunBody& body) {
    engine::Log::SetStderrEnabled(false);  // a study's thousands of runs would bury the terminal
    int code = 0;
    try {
        WriteAll(fd, ToJson(body(plan)).dump() + "\n");
    } catch (...) {
        code = 1;  // nothing written: the coordinator reports the run as crashed
    }
    _exit(code);  // skips the exit handlers of the program it was forked from
}

RunRecord Failed(const RunPlan& plan, RunStatus status, std::string detail) {
    RunRecord run;
    run.plan = plan;
    run.status = status;
    run.detail = std::move(detail);
    return run;
}

std::string DeathOf(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return fmt::format("killed by signal {} ({})", signal, strsignal(signal));
    }
    if (WIFEXITED(status))
        return fmt::format("its worker exited with code {} without a result", WEXITSTATUS(status));
    return "its worker ended without a result";
}

/// The order in which the plans start: every 16th in turn. A study's skills rise with the
/// run index, and with them the time a run takes; mixed, the long runs do not all come
/// last (leaving workers idle at the end) and the rate seen early tells the time left.
std::vector<std::size_t> StartingOrder(std::size_t count) {
    constexpr std::size_t kStride = 16;
    std::vector<std::size_t> order;
    order.reserve(count);
    for (std::size_t first = 0; first < std::min(kStride, count); ++first)
        for (std::size_t slot = first; slot < count; slot += kStride) order.push_back(slot);
    return order;
}

class Coordinator {
public:
    Coordinator(const std::vector<RunPlan>& plans, const WorkerSettings& settings, const RunBody& body,
                RunListener& listener)
        : plans_(plans),
          settings_(settings),
          body_(body),
          listener_(listener),
          records_(plans.size()),
          order_(StartingOrder(plans.size())) {}

    std::vector<RunRecord> Play() {
        while (done_ < plans_.size()) {
            while (int(running_.size()) < std::max(settings_.jobs, 1) && next_ < order_.size())
                Start(order_[next_++]);
            Wait();
            StopOverdue();
            listener_.Tick();
        }
        return std::move(records_);
    }

private:
    void Start(std::size_t slot) {
        const RunPlan& plan = plans_[slot];
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return End(slot, Failed(plan, RunStatus::Crashed, "no pipe for a worker"));
        const pid_t pid = fork();
        if (pid < 0) {
            close(ends[0]);
            close(ends[1]);
            return End(slot, Failed(plan, RunStatus::Crashed,
                                    fmt::format("no worker could be started: {}", std::strerror(errno))));
        }
        if (pid == 0) {
            close(ends[0]);
            WorkerMain(ends[1], plan, body_);
        }
        close(ends[1]);
        running_.push_back(Worker{slot, pid, ends[0], Clock::now(), {}});
        listener_.RunStarted(plan, int(pid));
    }

    // Until some worker has written or ended, a deadline passes, or it is time to tick.
    void Wait() {
        if (running_.empty()) return;
        std::vector<pollfd> fds;
        fds.reserve(running_.size());
        for (const Worker& worker : running_) fds.push_back({worker.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), WaitMilliseconds()) <= 0) return;  // timeout or a signal
        std::vector<std::size_t> ended;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents != 0 && !Receive(running_[i])) ended.push_back(i);
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) Finish(*it);
    }

    int WaitMilliseconds() const {
        double wait = 0.2;
        const Clock::time_point now = Clock::now();
        for (const Worker& worker : running_)
            wait = std::min(
                wait, settings_.runTimeLimit - std::chrono::duration<double>(now - worker.started).count());
        return std::max(1, int(wait * 1000));
    }

    // False once the worker has closed its end.
    static bool Receive(Worker& worker) {
        char buffer[16384];
        const ssize_t got = read(worker.fd, buffer, sizeof buffer);
        if (got < 0) return errno == EINTR || errno == EAGAIN;
        if (got == 0) return false;
        worker.received.append(buffer, std::size_t(got));
        return true;
    }

    void Finish(std::size_t at) {
        Worker worker = std::move(running_[at]);
        running_.erase(running_.begin() + std::ptrdiff_t(at));
        close(worker.fd);
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        const RunPlan& plan = plans_[worker.slot];
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || worker.received.empty())
            return End(worker.slot, Failed(plan, RunStatus::Crashed, DeathOf(status)));
        try {
            RunRecord run = RunFromJson(nlohmann::json::parse(worker.received));
            run.plan = plan;  // the plan is the coordinator's; the worker only plays it
            End(worker.slot, std::move(run));
        } catch (const std::exception& error) {
            End(worker.slot,
                Failed(plan, RunStatus::Crashed, fmt::format("its result was unreadable: {}", error.what())));
        }
    }

    void StopOverdue() {
        const Clock::time_point now = Clock::now();
        for (std::size_t i = running_.size(); i-- > 0;) {
            Worker& worker = running_[i];
            if (std::chrono::duration<double>(now - worker.started).count() < settings_.runTimeLimit)
                continue;
            kill(worker.pid, SIGKILL);
            while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
            close(worker.fd);
            const std::size_t slot = worker.slot;
            running_.erase(running_.begin() + std::ptrdiff_t(i));
            End(slot,
                Failed(plans_[slot], RunStatus::Hung,
                       fmt::format("stopped after the run time limit of {} s", settings_.runTimeLimit)));
        }
    }

    void End(std::size_t slot, RunRecord run) {
        records_[slot] = std::move(run);
        ++done_;
        listener_.RunEnded(records_[slot]);
    }

    const std::vector<RunPlan>& plans_;
    const WorkerSettings& settings_;
    const RunBody& body_;
    RunListener& listener_;
    std::vector<RunRecord> records_;
    std::vector<std::size_t> order_;
    std::vector<Worker> running_;
    std::size_t next_ = 0, done_ = 0;
};

}  // namespace

std::vector<RunRecord> PlayInWorkers(const std::vector<RunPlan>& plans, const WorkerSettings& settings,
                                     const RunBody& body, RunListener& listener) {
    return Coordinator(plans, settings, body, listener).Play();
}

}  // namespace app

/*
 * Counts finished runs and reports them on one stream, in a form chosen once by whether that
 * stream is a terminal. RunEnded updates the counts and prints any failure before it calls Show,
 * which Tick calls too; Show limits its own output, so both may be called often. Finish comes last
 * and prints the totals.
 */
#include "app/simulate_progress.h"

#include <fmt/core.h>
#include <unistd.h>

#include "app/simulate_output.h"

namespace app {

// `settings` is kept by reference and must outlive this object.
StudyProgress::StudyProgress(int total, const StudySettings& settings, std::string contentFlag,
                             std::FILE* out)
    : total_(total),
      settings_(settings),
      contentFlag_(std::move(contentFlag)),
      out_(out),
      terminal_(isatty(fileno(out)) != 0) {}

double StudyProgress::RunsPerSecond() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    return seconds > 0 ? done_ / seconds : 0;
}

void StudyProgress::RunEnded(const RunRecord& run) {
    ++done_;
    if (run.status != RunStatus::Played) {
        ++failed_;
        // Wipes the bar so the failure starts on a clean line; a later Show draws the bar again
        // below it.
        if (terminal_) fmt::print(out_, "\r\033[K");
        std::string replay = ReplayCommand(settings_, run);
        // The flag goes between the program name and its subcommand, so this relies on
        // ReplayCommand starting with "bladeroute " and on the flag bringing its own trailing
        // space.
        if (!contentFlag_.empty()) replay.insert(std::string_view("bladeroute ").size(), contentFlag_);
        fmt::print(out_, "simulate: run {} (seed {}, skill {:.3f}) {}: {}\n  replay: {}\n", run.plan.index,
                   run.plan.seed, run.plan.skill, RunStatusName(run.status), run.detail, replay);
    }
    Show(false);
}

void StudyProgress::Tick() { Show(false); }

void StudyProgress::Show(bool force) {
    const Clock::time_point now = Clock::now();
    const double rate = RunsPerSecond();
    // Rounded to the nearest second: 10 runs left at 4 per second is 2.5, shown as 3. Until a run
    // has ended the rate is 0 and so is the estimate.
    const int left = rate > 0 ? int((total_ - done_) / rate + 0.5) : 0;
    if (terminal_) {
        // At most about ten redraws a second, except for the forced one from Finish.
        if (!force && now - shownAt_ < std::chrono::milliseconds(100)) return;
        constexpr int kWidth = 30;
        const int filled = total_ > 0 ? kWidth * done_ / total_ : kWidth;
        fmt::print(out_, "\r\033[K[{}{}] {}/{} runs  {:.1f} runs/s  {}:{:02} left", std::string(filled, '#'),
                   std::string(kWidth - filled, '.'), done_, total_, rate, left / 60, left % 60);
    } else {
        const int tenth = total_ > 0 ? 10 * done_ / total_ : 10;
        // With 40 runs, 4 to 7 done are all tenth 1, so one line is printed for them. The stored
        // tenth starts at 0, which keeps quiet until the first tenth is reached.
        if (!force && tenth == shownTenth_) return;
        shownTenth_ = tenth;
        fmt::print(out_, "simulate: {}/{} runs, {:.1f} runs/s, {} s left\n", done_, total_, rate, left);
    }
    shownAt_ = now;
    std::fflush(out_);
}

void StudyProgress::Finish() {
    if (terminal_) {
        Show(true);
        fmt::print(out_, "\n");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    fmt::print(out_, "simulate: {} runs in {:.1f} s ({:.1f} runs/s), {} crashed or hung\n", done_, seconds,
               RunsPerSecond(), failed_);
    std::fflush(out_);
}

}  // namespace app

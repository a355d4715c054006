#pragma once
// How a study shows its progress on stderr: a bar redrawn in place on a
// terminal (runs done, runs per second, time left), a plain line every ten
// percent otherwise; and, as they happen, the runs that crashed or hung with
// the command that plays them again.

#include <chrono>
#include <cstdio>
#include <string>

#include "app/simulate_plan.h"
#include "app/simulate_workers.h"

namespace app {

class StudyProgress final : public RunListener {
public:
    /// `total` runs to come; `contentFlag` is put before the command of a replay line
    /// ("--content DIR "), empty for the default content.
    StudyProgress(int total, const StudySettings& settings, std::string contentFlag, std::FILE* out);

    void RunEnded(const RunRecord& run) override;
    void Tick() override;
    /// Ends the bar's line and says how long the study took.
    void Finish();

    int done() const { return done_; }
    int failed() const { return failed_; }
    double RunsPerSecond() const;

private:
    void Show(bool force);

    using Clock = std::chrono::steady_clock;
    int total_;
    const StudySettings& settings_;
    std::string contentFlag_;
    std::FILE* out_;
    bool terminal_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point shownAt_{};
    int done_ = 0, failed_ = 0, shownTenth_ = 0;
};

}  // namespace app

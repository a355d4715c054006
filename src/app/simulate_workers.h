#pragma once
// Plays a study's runs in worker processes: each run in a process forked for
// it alone, at most `jobs` at a time. A run shares nothing with another (the
// game's process-wide state is born and dies with its process), so results
// never depend on how many run at once. A worker that dies is reported as a
// crashed run and one that takes too long is stopped and reported as hung;
// either way the study goes on with the next run.

#include <functional>
#include <vector>

#include "app/simulate_plan.h"
#include "app/simulate_record.h"

namespace app {

/// Hears how the runs go, as the coordinating process sees them.
class RunListener {
public:
    virtual ~RunListener() = default;
    /// `plan` is being played in process `pid`.
    virtual void RunStarted(const RunPlan& /*plan*/, int /*pid*/) {}
    /// `run` is over: played, crashed or hung.
    virtual void RunEnded(const RunRecord& /*run*/) {}
    /// Called at least five times a second while runs are going (a progress display).
    virtual void Tick() {}
};

struct WorkerSettings {
    int jobs = 1;              ///< runs played at once, at least 1
    double runTimeLimit = 60;  ///< wall s a run may take before it is stopped as hung
};

/// What a worker does with its plan; runs in the forked process.
using RunBody = std::function<RunRecord(const RunPlan&)>;

/// Plays every plan through `body` in a process of its own; the records come back in plan order.
std::vector<RunRecord> PlayInWorkers(const std::vector<RunPlan>& plans, const WorkerSettings& settings,
                                     const RunBody& body, RunListener& listener);

}  // namespace app

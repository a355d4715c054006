// A balance study's runs per second with one worker process and with one per
// core (eight at most). The one-worker study is the baseline; the ratio of
// the two is the parallel speed-up, which should reach 0.8 of the workers
// used. Wall time is what counts here (the work is in the workers, not in
// this process), and on a machine busy with other work the speed-up shows
// that work too: say the load beside the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "app/game_content.h"
#include "app/simulate_command.h"
#include "app/simulate_run.h"
#include "app/simulate_workers.h"
#include "common/figures.h"
#include "platform/log/log.h"

namespace {

constexpr int kRuns = 96;
constexpr int kLevels = 5;

int ParallelJobs() { return std::min(app::AvailableCores(), 8); }

std::map<int, std::vector<double>>& StudySeconds() {
    static std::map<int, std::vector<double>> seconds;  // by job count, one entry per study
    return seconds;
}

void Study(benchmark::State& state) {
    const int jobs = int(state.range(0));
    app::StudySettings settings;
    settings.runs = kRuns;
    settings.levels = kLevels;
    const std::vector<app::RunPlan> plans = app::PlanShard(settings);
    app::RunSettings run;
    run.content = app::DefaultContentRoot();
    run.levels = kLevels;
    app::WorkerSettings workers;
    workers.jobs = jobs;
    workers.runTimeLimit = 600;
    app::RunListener quiet;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const std::vector<app::RunRecord> records = app::PlayInWorkers(
            plans, workers, [&run](const app::RunPlan& plan) { return app::PlayRun(plan, run); }, quiet);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        state.SetIterationTime(seconds);
        StudySeconds()[jobs].push_back(seconds);
        for (const app::RunRecord& record : records)
            if (record.status != app::RunStatus::Played) state.SkipWithError("a run crashed or hung");
    }
    state.counters["runs_per_s"] =
        benchmark::Counter(double(kRuns) * double(state.iterations()), benchmark::Counter::kIsRate);
}

double MedianSeconds(int jobs) {
    std::vector<double> seconds = StudySeconds()[jobs];
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    BENCHMARK(Study)->Arg(1)->Arg(ParallelJobs())->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    bench::RunBenchmarks(argc, argv);
    const int jobs = ParallelJobs();
    const double one = MedianSeconds(1), parallel = MedianSeconds(jobs);
    if (one <= 0 || parallel <= 0) return 1;
    fmt::print("runs per second: {:.1f} with 1 job, {:.1f} with {} jobs ({} runs of {} levels)\n",
               kRuns / one, kRuns / parallel, jobs, kRuns, kLevels);
    bench::PrintFigure(fmt::format("parallel_speedup_{}_jobs", jobs), one / parallel, bench::Goal::AtLeast,
                       0.8 * jobs);
    return 0;
}

#pragma once
// Shared main of every bench program: runs the registered benchmarks with the
// console reporter, keeps each run's time per iteration, then prints one line
// per goal, computed from that same run:
//   figure: NAME = VALUE (goal <= TARGET)

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

/// CPU time per iteration of every benchmark of the run, by its full name. The
/// hot paths measured are single-threaded, and CPU time keeps a ratio honest on
/// a machine that is busy with other work, where wall time counts the waits.
class Results {
public:
    /// Nanoseconds per iteration of the benchmark named `name` (0 when it did not run).
    double NanosPerIteration(std::string_view name) const {
        auto found = nanos_.find(std::string(name));
        return found == nanos_.end() ? 0.0 : found->second;
    }
    /// How many times slower `subject` ran than `baseline` (0 when either is missing).
    double Ratio(std::string_view subject, std::string_view baseline) const {
        double below = NanosPerIteration(baseline);
        return below > 0 ? NanosPerIteration(subject) / below : 0.0;
    }
    void Record(const std::string& name, double nanos) { nanos_[name] = nanos; }

private:
    std::map<std::string, double> nanos_;
};

enum class Goal { AtMost, AtLeast };

/// Prints a figure line; the value is shown with three significant decimals.
inline void PrintFigure(std::string_view name, double value, Goal goal, double target) {
    fmt::print("figure: {} = {:.3f} (goal {} {})\n", name, value, goal == Goal::AtMost ? "<=" : ">=", target);
}

namespace detail {
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(Results& results) : ConsoleReporter(OO_None), results_(results) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double nanos = run.GetAdjustedCPUTime() * TimeUnitFactor(run.time_unit);
            // With repetitions the median stands for the benchmark: one slow
            // repetition on a busy machine does not move the figure.
            if (run.run_type == Run::RT_Iteration)
                results_.Record(run.benchmark_name(), nanos);
            else if (run.aggregate_name == "median")
                results_.Record(run.run_name.str(), nanos);
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double TimeUnitFactor(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
    Results& results_;
};
}  // namespace detail

/// Runs every registered benchmark; returns the results for the figures.
/// Unless the command line says otherwise, each benchmark runs seven times in
/// random interleaving with the others and its median counts, so the subject
/// and its baseline meet the same moments of a busy machine.
inline Results RunBenchmarks(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool repetitionsGiven = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).starts_with("--benchmark_repetitions");
    });
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    if (!repetitionsGiven) args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    Results results;
    detail::CollectingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return results;
}

}  // namespace bench

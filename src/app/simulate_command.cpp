/*
 * Plays a balance study, or merges the outputs of its shards into one. RunSimulate checks content
 * and settings, plans its shard, hands the runs to worker processes and writes what they return.
 * RunSimulateMerge reads such outputs back, checks that they form one complete study and writes it
 * through the same Write. In both, a failed write decides the exit code before failed runs do.
 */
#include "app/simulate_command.h"

#include <fmt/core.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <thread>

#include "app/exit_codes.h"
#include "app/game_content.h"
#include "app/simulate_output.h"
#include "app/simulate_progress.h"
#include "app/simulate_run.h"
#include "platform/content/content_files.h"
#include "platform/replay/content_fingerprint.h"

namespace app {
namespace {

// The whole text must be a number, so "0.5x" and an empty text fail. The negated range test also
// turns away NaN, for which both comparisons are false. `skill` changes only on success.
bool ReadSkill(std::string_view text, float& skill) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1)) return false;
    skill = float(value);
    return true;
}

// `value` may be set even when the result is false: "12x" stores 12 and then fails on the rest.
// Callers therefore read into a scratch object.
bool ReadWhole(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

/// One hash over every content file's hash, so two outputs tell whether they played the same content.
std::string ContentHash(const std::string& root) {
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a 64
    // Each byte is xored in before the multiplication, so the result depends on the order of the
    // bytes and of the files.
    auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 0x100000001b3ull; };
    for (const engine::ContentFileHash& file : engine::FingerprintContent(engine::FolderContentFiles(root))) {
        for (char c : file.path) mix(static_cast<unsigned char>(c));
        // The zero byte ends the path, so its last characters cannot run into the bytes of the
        // file's hash.
        mix(0);
        // Shifting takes the lowest byte first on any machine, so shards played on machines of
        // different byte order still agree on the content.
        for (int shift = 0; shift < 64; shift += 8) mix(static_cast<unsigned char>(file.hash >> shift));
    }
    return fmt::format("{:016x}", hash);
}

/// Sends every run's news to the progress display and to the caller's listener, if any.
class BothListeners final : public RunListener {
public:
    // Keeps a reference and a plain pointer, so both listeners must outlive this object. `other`
    // may be null.
    BothListeners(StudyProgress& progress, RunListener* other) : progress_(progress), other_(other) {}
    void RunStarted(const RunPlan& plan, int pid) override {
        if (other_) other_->RunStarted(plan, pid);
    }
    void RunEnded(const RunRecord& run) override {
        progress_.RunEnded(run);
        if (other_) other_->RunEnded(run);
    }
    void Tick() override {
        progress_.Tick();
        if (other_) other_->Tick();
    }

private:
    StudyProgress& progress_;
    RunListener* other_;
};

// Workers and shards deliver runs in no order that can be relied on here; the merge needs them by
// index for its completeness check.
void SortByRun(std::vector<RunRecord>& runs) {
    std::sort(runs.begin(), runs.end(),
              [](const RunRecord& a, const RunRecord& b) { return a.plan.index < b.plan.index; });
}

// Gives back the exit code so that a caller can report and leave in one return statement.
int Refuse(const std::string& message) {
    fmt::print(stderr, "simulate: {}\n", message);
    return kExitBadInput;
}

// `quiet` silences only the table and the list of files; a failed write is still reported on
// stderr.
int Write(const StudyResults& study, const std::string& out, bool quiet) {
    if (std::string error; !WriteStudy(study, out, error)) {
        fmt::print(stderr, "simulate: {}\n", error);
        return kExitNotSaved;
    }
    if (!quiet) {
        PrintSummaryTable(study, stdout);
        fmt::print(
            "results in {}: summary.csv, balance.csv, levels.csv, runs.csv, {}, win_rate.svg, balance.svg\n",
            out, kStudyFile);
    }
    return kExitFinished;
}

/// One line when some run logged errors (broken content, most often), with the first of them.
void SayLoggedErrors(const std::vector<RunRecord>& runs) {
    const RunRecord* first = nullptr;
    int count = 0;
    for (const RunRecord& run : runs)
        if (run.logErrors > 0) {
            if (!first) first = &run;
            ++count;
        }
    if (first)
        fmt::print(stderr, "simulate: {} of {} runs logged errors (see runs.csv); run {} first: {}\n", count,
                   runs.size(), first->plan.index, first->firstError);
}

bool AnyFailed(const std::vector<RunRecord>& runs) {
    return std::any_of(runs.begin(), runs.end(),
                       [](const RunRecord& run) { return run.status != RunStatus::Played; });
}

/// Empty when `other` is a shard of the same study as `first`, else what differs.
std::string Difference(const StudySettings& first, const StudySettings& other) {
    if (first.runs != other.runs) return "--runs";
    if (first.levels != other.levels) return "--levels";
    // Exact comparison works because shards of one study store the same bounds, rounded the same
    // way.
    if (first.skill.min != other.skill.min || first.skill.max != other.skill.max) return "--skill";
    if (first.bands != other.bands) return "--bands";
    if (first.seed != other.seed) return "--seed";
    if (first.levelTimeLimit != other.levelTimeLimit) return "--time-limit";
    if (!(first.playSettings == other.playSettings)) return "--ads or --shop";
    if (first.content != other.content) return "the content";
    // Only the count is compared, since the index is what tells the shards apart.
    if (first.shard.count != other.shard.count) return "the number of shards";
    return {};
}

}  // namespace

// "0.2..0.8" has its dots at 3, so the halves are the text before 3 and the text from 5 on. A
// single "0.5" gives a range whose two ends are both 0.5.
bool ParseSkillRange(const std::string& text, SkillRange& range) {
    const std::size_t dots = text.find("..");
    SkillRange read;
    if (dots == std::string::npos) {
        if (!ReadSkill(text, read.min)) return false;
        read.max = read.min;
    } else if (!ReadSkill(std::string_view(text).substr(0, dots), read.min) ||
               !ReadSkill(std::string_view(text).substr(dots + 2), read.max) || read.max < read.min) {
        return false;
    }
    range = read;
    return true;
}

// "2/4" reads as index 2 of 4. "1/2/3" fails because "2/3" is not a whole number, and "1/0" fails
// because the index exceeds the count. `shard` is left alone on failure.
bool ParseShard(const std::string& text, Shard& shard) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return false;
    Shard read;
    if (!ReadWhole(std::string_view(text).substr(0, slash), read.index) ||
        !ReadWhole(std::string_view(text).substr(slash + 1), read.count) || read.index < 1 ||
        read.index > read.count)
        return false;
    shard = read;
    return true;
}

// The affinity mask counts only the cores this process may be scheduled on, which can be fewer
// than the machine has. The fallback may report 0 for unknown, hence the minimum of 1.
int AvailableCores() {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(CPU_COUNT(&cpus), 1);
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

int RunSimulate(const SimulateOptions& options) {
    const std::string root = options.content.empty() ? DefaultContentRoot() : options.content;
    if (!std::filesystem::is_regular_file(std::filesystem::path(root) / "build_list.json"))
        return Refuse(fmt::format("no content in {} (build_list.json is missing)", root));
    StudySettings settings = options.study;
    if (std::string why; !CheckPlaySettings(settings.playSettings, why)) return Refuse(why);
    // Must be set before the settings are copied into the results: the merge compares this hash to
    // tell whether shards played the same content.
    settings.content = ContentHash(root);

    RunSettings run;
    run.content = root;
    run.levels = settings.levels;
    run.levelTimeLimit = settings.levelTimeLimit;
    run.playSettings = settings.playSettings;
    WorkerSettings workers;
    workers.jobs = options.jobs > 0 ? options.jobs : AvailableCores();
    // A limit of zero or less picks the default, which grows with the study: 20 levels give 30 +
    // 200 = 230 seconds a run.
    workers.runTimeLimit = options.runTimeLimit > 0 ? options.runTimeLimit : 30.0 + 10.0 * settings.levels;

    const std::vector<RunPlan> plans = PlanShard(settings);
    const std::string contentFlag =
        root == DefaultContentRoot() ? std::string() : fmt::format("--content {} ", root);
    StudyProgress progress(int(plans.size()), settings, contentFlag, stderr);
    BothListeners listeners(progress, options.listener);
    // The lambda refers to the local `run`, so that must stay alive and unchanged while the
    // workers play.
    StudyResults study{
        settings, PlayInWorkers(
                      plans, workers, [&run](const RunPlan& plan) { return PlayRun(plan, run); }, listeners)};
    progress.Finish();
    SayLoggedErrors(study.runs);
    // Results are written before failed runs are looked at, so a study with crashed runs still
    // leaves its files behind.
    const int written = Write(study, options.out, options.quiet);
    if (written != kExitFinished) return written;
    return AnyFailed(study.runs) ? kExitTimedOut : kExitFinished;
}

int RunSimulateMerge(const std::vector<std::string>& folders, const std::string& out, bool quiet) {
    if (folders.empty()) return Refuse("merge needs the output folders of the shards");
    StudyResults merged;
    std::map<int, std::string> shards;  // shard index -> the folder that holds it
    for (const std::string& folder : folders) {
        StudyResults part;
        if (std::string error; !ReadStudy(folder, part, error)) return Refuse(error);
        // The first folder sets the settings that every later one is held against.
        if (shards.empty()) {
            merged.settings = part.settings;
        } else if (const std::string differs = Difference(merged.settings, part.settings); !differs.empty()) {
            return Refuse(fmt::format("{} is not a shard of the same study as {}: {} differs", folder,
                                      folders.front(), differs));
        }
        // try_emplace leaves an existing entry as it is, so on a duplicate `it->second` still
        // names the folder that came first.
        if (auto [it, added] = shards.try_emplace(part.settings.shard.index, folder); !added)
            return Refuse(fmt::format("shard {} is given twice: {} and {}", ShardName(part.settings.shard),
                                      it->second, folder));
        for (RunRecord& run : part.runs) {
            // Checks each run against its shard's own part of the plan and the study's size before
            // it is taken over.
            if (!InShard(part.settings.shard, run.plan.index) || run.plan.index >= part.settings.runs)
                return Refuse(fmt::format("{}: run {} does not belong to shard {}", folder, run.plan.index,
                                          ShardName(part.settings.shard)));
            merged.runs.push_back(std::move(run));
        }
    }
    // Shards count from 1. With shards 1/3 and 3/3 given, this stops at index 2 and names 2/3.
    for (int index = 1; index <= merged.settings.shard.count; ++index)
        if (!shards.count(index))
            return Refuse(
                fmt::format("shard {} is missing", ShardName({index, merged.settings.shard.count})));
    SortByRun(merged.runs);
    // Once sorted, run i must sit at position i. Indices 0, 1, 3 stop the loop at position 2, and
    // a list that is too short stops it at its end.
    for (int index = 0; index < merged.settings.runs; ++index)
        if (index >= int(merged.runs.size()) || merged.runs[std::size_t(index)].plan.index != index)
            return Refuse(fmt::format("run {} is in no shard (or in one twice)", index));
    // Finds what the loop lets through, a repeat of the last run: in a study of three runs,
    // indices 0, 1, 2, 2 pass every position but make four records.
    if (int(merged.runs.size()) != merged.settings.runs)
        return Refuse("the shards hold more runs than the study has");
    // The merged output no longer stands for one part, so the index and count taken from the first
    // folder are replaced by the defaults.
    merged.settings.shard = Shard{};
    const int written = Write(merged, out, quiet);
    if (written != kExitFinished) return written;
    return AnyFailed(merged.runs) ? kExitTimedOut : kExitFinished;
}

}  // namespace app

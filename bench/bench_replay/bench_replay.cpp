// A replay of five levels against the run it was recorded from: the recorded
// run (`play --record` on a fresh save file: the autoplay player looks at
// every frame, the save commits to SQLite, the recording hashes the state)
// is the baseline the replay (snapshot in memory, recorded input, the same
// state hashed and compared) must keep up with. Also the size of the file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "app/play_command.h"
#include "app/replay_command.h"
#include "common/figures.h"
#include "platform/log/log.h"

namespace {

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "bench_replay";
const std::string kReplay = (kFolder / "five.replay").string();
const std::string kSave = (kFolder / "save.db").string();

int RecordFiveLevels() {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(kSave + suffix, ignored);
    app::PlayOptions options;
    options.save = kSave;
    options.levels = 5;
    options.quiet = true;
    options.record = kReplay;
    return app::RunPlay(options);
}

void RecordedRun(benchmark::State& state) {
    for (auto _ : state)
        if (RecordFiveLevels() != 0) state.SkipWithError("the recorded run failed");
}
BENCHMARK(RecordedRun)->Unit(benchmark::kMillisecond);

void Replay(benchmark::State& state) {
    app::ReplayOptions options;
    options.file = kReplay;
    options.quiet = true;
    for (auto _ : state)
        if (app::RunReplay(options) != app::kReplayMatches) state.SkipWithError("the replay did not match");
}
BENCHMARK(Replay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::create_directories(kFolder);
    if (RecordFiveLevels() != 0) {
        std::fprintf(stderr, "bench_replay: the five levels could not be recorded\n");
        return 1;
    }
    const double bytes = double(std::filesystem::file_size(kReplay));
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("replay_over_recorded_run", results.Ratio("Replay", "RecordedRun"),
                       bench::Goal::AtMost, 1.0);
    bench::PrintFigure("replay_bytes_five_levels", bytes, bench::Goal::AtMost, 256 * 1024);
    std::error_code ignored;
    std::filesystem::remove_all(kFolder, ignored);
    return 0;
}

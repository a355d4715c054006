// The preference store on the frame: a write must cost about what a plain
// hash map insert costs, because the game writes keys whenever it likes and
// the disk is touched only by the end-of-frame write-back.

#include <unistd.h>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/figures.h"
#include "platform/prefs/preference_store.h"

namespace {

constexpr const char* kIntKey = "Money";
constexpr const char* kStringKey = "SavedBlade";
const std::string kBlade = "Katana_blade_with_a_long_name";

std::string ScratchSavePath() {
    return (std::filesystem::temp_directory_path() / ("bench-prefs-" + std::to_string(getpid()) + ".db"))
        .string();
}

struct ScratchSave {
    std::string path = ScratchSavePath();
    std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenFile(path);
    ~ScratchSave() {
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
};

void SetOnTheFrame(benchmark::State& state) {
    ScratchSave save;
    int money = 0;
    for (auto _ : state) {
        save.store->SetInt(kIntKey, ++money);
        save.store->SetString(kStringKey, kBlade);
    }
    save.store->Commit();
}
BENCHMARK(SetOnTheFrame);

void PlainHashMapInsert(benchmark::State& state) {
    std::unordered_map<std::string, int> ints;
    std::unordered_map<std::string, std::string> strings;
    int money = 0;
    for (auto _ : state) {
        ints[kIntKey] = ++money;
        strings[kStringKey] = kBlade;
        benchmark::DoNotOptimize(ints);
        benchmark::DoNotOptimize(strings);
    }
}
BENCHMARK(PlainHashMapInsert);

// One frame's write-back with `state.range(0)` keys changed in it.
void EndOfFrameWriteBack(benchmark::State& state) {
    ScratchSave save;
    std::vector<std::string> keys;
    for (int i = 0; i < state.range(0); ++i) keys.push_back("Key" + std::to_string(i));
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const std::string& key : keys) save.store->SetInt(key, value);
        save.store->Commit();
    }
}
BENCHMARK(EndOfFrameWriteBack)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("set_int_and_string_vs_unordered_map",
                       results.Ratio("SetOnTheFrame", "PlainHashMapInsert"), bench::Goal::AtMost, 1.5);
    return 0;
}

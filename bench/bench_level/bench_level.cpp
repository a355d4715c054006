// The frames of an autoplay run of the third level, start button to the tap
// that leaves its level-end window (the heads-up display on screen all along,
// the window's reward and needle at the end): the cost of each frame step
// (median and 99th percentile) and the heap calls made in each, counted by a
// malloc hook. Frames near a cut (the sword's hit, a frame in which the slicer
// made pieces, the pieces set free, the defeat) or near the level's end (the
// win that opens the window, the move to the next level) may allocate; every
// other frame should not. Where a quiet frame does allocate,
// the first few distinct call stacks are printed, so the code can be found.

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/play_session.h"
#include "common/figures.h"
#include "common/heap_calls.h"
#include "core/observer.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/slicer/slicer_system.h"
#include "progression/game_constants.h"

namespace {

// Stacks of allocations in frames that should make none, gathered without
// allocating: fixed tables of return addresses. The frame's own table is
// filled while `recording` and kept only if the frame ends without a cut.
constexpr int kStackDepth = 16;
constexpr int kStacks = 64;
struct Stack {
    void* frames[kStackDepth];
    int depth;
    long count;
};
struct StackTable {
    Stack stacks[kStacks];
    int used = 0;

    void Add(void* const* frames, int depth, long count) {
        for (int i = 0; i < used; ++i)
            if (stacks[i].depth == depth &&
                std::memcmp(stacks[i].frames, frames, sizeof(void*) * std::size_t(depth)) == 0) {
                stacks[i].count += count;
                return;
            }
        if (used == kStacks) return;
        std::memcpy(stacks[used].frames, frames, sizeof(void*) * std::size_t(depth));
        stacks[used].depth = depth;
        stacks[used].count = count;
        ++used;
    }
    void AddAll(const StackTable& other) {
        for (int i = 0; i < other.used; ++i)
            Add(other.stacks[i].frames, other.stacks[i].depth, other.stacks[i].count);
    }
};
StackTable quietStacks;  // of every quiet frame of the traced run
StackTable frameStacks;  // of the frame being stepped
bool recording = false;
thread_local bool inHook = false;

void Record() {
    if (!recording || inHook) return;
    inHook = true;
    void* frames[kStackDepth];
    const int depth = backtrace(frames, kStackDepth);
    frameStacks.Add(frames, depth, 1);
    inHook = false;
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCutWindow = 4;  // frames from a hit or a release during which a cut may still allocate

/// Times each frame step and counts its heap calls; remembers which frames had a cut nearby.
class FrameLog : public app::FrameWatcher {
public:
    struct Frame {
        double micros;
        long heapCalls;
        bool nearCut;
    };
    std::vector<Frame> frames;
    int lastCutFrame = -1000;  // index of the latest frame with a cut event
    bool recordQuietStacks = false;

    explicit FrameLog(const engine::SlicerSystem* slicer) : slicer_(slicer) { frames.reserve(1 << 16); }
    void BeforeStep() override {
        // A quiet frame so far: record where it allocates (the hook allocates nothing itself).
        recording = recordQuietStacks && int(frames.size()) - lastCutFrame > kCutWindow;
        frameStacks.used = 0;
        heapBefore_ = bench::HeapCalls();
        cutsBefore_ = slicer_ ? slicer_->cutsMade() : 0;
        start_ = Clock::now();
    }
    void AfterStep() override {
        const double micros = std::chrono::duration<double, std::micro>(Clock::now() - start_).count();
        const long calls = bench::HeapCalls() - heapBefore_;
        if (slicer_ && slicer_->cutsMade() != cutsBefore_) MarkCut();
        if (recording) quietStacks.AddAll(frameStacks);
        recording = false;
        frames.push_back({micros, calls, cutThisFrame_});
        cutThisFrame_ = false;
    }
    /// The frame being stepped had a cut event (the game raises them inside the step).
    void MarkCut() {
        recording = false;  // near a cut: what this frame allocated is not a quiet frame's
        cutThisFrame_ = true;
        lastCutFrame = int(frames.size());
    }
    void Finish() {
        // Frames within the window after a marked frame count as near a cut too.
        int since = 1000;
        for (Frame& frame : frames) {
            since = frame.nearCut ? 0 : since + 1;
            if (since <= kCutWindow) frame.nearCut = true;
        }
    }

private:
    const engine::SlicerSystem* slicer_;
    std::uint64_t cutsBefore_ = 0;
    long heapBefore_ = 0;
    bool cutThisFrame_ = false;
    Clock::time_point start_;
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5));
    return values[index];
}

struct RunFigures {
    double median = 0, p99 = 0, quietP99 = 0, quietAllocationsPerFrame = 0, allAllocationsPerFrame = 0;
    long frames = 0, quietFrames = 0, quietFramesAllocating = 0;
};

struct Run {
    std::vector<FrameLog::Frame> frames;
    bool won = false;
};

/// One run of level 3 from its start screen until it gives way to the next level, on a
/// save that stands at level 3.
Run RunLevel3(bool recordStacks) {
    auto save = engine::PreferenceStore::InMemory();
    save->SetInt(game::GameConstants::PrefsCurrentScene, 2);
    save->SetInt(game::GameConstants::PrefsCurrentUILevel, 3);
    app::SessionSettings settings;
    settings.seed = 3;
    app::PlaySession session(*save, settings);
    Run run;
    if (!session.ok() || !session.WaitForLevel()) return run;
    FrameLog log(session.world().GetSystem<engine::SlicerSystem>());
    log.recordQuietStacks = recordStacks;
    game::Observer* hub = session.hub();
    std::vector<engine::Subscription> cuts;
    cuts.push_back(hub->OnSwordHit.Add([&](glm::vec3) { log.MarkCut(); }));
    cuts.push_back(hub->OnEnemyDefeated.Add([&] { log.MarkCut(); }));
    std::vector<game::SliceableRagdollParent*> bodies;
    session.world().FindObjectsOfType(bodies);
    for (game::SliceableRagdollParent* body : bodies) {
        cuts.push_back(body->OnStartedSlice.Add([&] { log.MarkCut(); }));
        cuts.push_back(body->OnSliced.Add([&] { log.MarkCut(); }));
    }
    cuts.push_back(hub->OnWinLevel.Add([&] {
        run.won = true;
        log.MarkCut();
    }));
    cuts.push_back(hub->OnLoadNextScene.Add([&] { log.MarkCut(); }));
    session.AddFrameWatcher(&log);
    // Up to the frame that loads the next level: the window's frames are the level's too.
    const engine::SceneManager& scenes = session.world().sceneManager();
    const int activation = scenes.activations();
    for (int frame = 0; frame < 60 * 90 && scenes.activations() == activation; ++frame) session.Step();
    session.RemoveFrameWatcher(&log);
    log.Finish();
    run.frames = std::move(log.frames);
    return run;
}

/// The same level played again gives the same frames (one seed, a fixed
/// step): frame by frame, the median cost over the runs is that frame's cost
/// without what other processes of the machine took from it, and a frame
/// allocates if it did in any run. Runs that differ fall back to the first.
std::vector<FrameLog::Frame> Combine(const std::vector<Run>& runs) {
    std::vector<FrameLog::Frame> frames = runs.front().frames;
    for (const Run& run : runs)
        if (run.frames.size() != frames.size()) return frames;
    std::vector<double> costs(runs.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const FrameLog::Frame& frame = runs[r].frames[f];
            costs[r] = frame.micros;
            frames[f].heapCalls = std::max(frames[f].heapCalls, frame.heapCalls);
            frames[f].nearCut = frames[f].nearCut || frame.nearCut;
        }
        std::nth_element(costs.begin(), costs.begin() + std::ptrdiff_t(costs.size() / 2), costs.end());
        frames[f].micros = costs[costs.size() / 2];
    }
    return frames;
}

RunFigures Summarize(const std::vector<FrameLog::Frame>& frames) {
    RunFigures figures;
    std::vector<double> costs, quietCosts;
    long quietCalls = 0, allCalls = 0;
    for (const FrameLog::Frame& frame : frames) {
        costs.push_back(frame.micros);
        allCalls += frame.heapCalls;
        if (frame.nearCut) continue;
        ++figures.quietFrames;
        quietCosts.push_back(frame.micros);
        quietCalls += frame.heapCalls;
        if (frame.heapCalls > 0) ++figures.quietFramesAllocating;
    }
    figures.frames = long(frames.size());
    figures.median = Percentile(costs, 0.5);
    figures.p99 = Percentile(costs, 0.99);
    figures.quietP99 = Percentile(quietCosts, 0.99);
    figures.quietAllocationsPerFrame =
        figures.quietFrames ? double(quietCalls) / double(figures.quietFrames) : 0;
    figures.allAllocationsPerFrame = figures.frames ? double(allCalls) / double(figures.frames) : 0;
    return figures;
}

}  // namespace

int main() {
    bench::onHeapCall = Record;
    engine::Log::SetStderrEnabled(false);
    RunLevel3(false);  // warm: first-use tables, the content cache of the process, the page cache
    // Timing runs without the stack recorder.
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(RunLevel3(false));
    const RunFigures run = Summarize(Combine(runs));
    const bool won = std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.won; });
    const RunFigures traced = Summarize(RunLevel3(true).frames);
    engine::Log::SetStderrEnabled(true);

    fmt::print("level 3: {} frames to the next level ({}), {} without a cut nearby, {} of them allocating\n",
               run.frames, won ? "won" : "NOT WON", run.quietFrames, run.quietFramesAllocating);
    fmt::print(
        "frame cost: median {:.1f} us, p99 {:.1f} us (p99 of the frames without a cut {:.1f} us); "
        "heap calls per frame, all frames: {:.2f}\n",
        run.median, run.p99, run.quietP99, run.allAllocationsPerFrame);
    bench::PrintFigure("level_frame_median_us", run.median, bench::Goal::AtMost, 16667);
    bench::PrintFigure("level_frame_p99_over_median", run.median > 0 ? run.p99 / run.median : 0,
                       bench::Goal::AtMost, 1.5);
    bench::PrintFigure("level_quiet_frame_allocations", run.quietAllocationsPerFrame, bench::Goal::AtMost, 0);
    if (quietStacks.used > 0) {
        fmt::print("allocating call stacks in frames without a cut ({} frames of the traced run):\n",
                   traced.quietFramesAllocating);
        for (int i = 0; i < quietStacks.used; ++i) {
            fmt::print("-- stack {} ({} calls)\n", i + 1, quietStacks.stacks[i].count);
            std::fflush(stdout);
            backtrace_symbols_fd(quietStacks.stacks[i].frames, std::min(quietStacks.stacks[i].depth, 9), 1);
        }
    }
    return 0;
}

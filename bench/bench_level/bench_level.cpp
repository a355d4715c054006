// The frames of autoplay runs of the third level, start button to the tap that
// leaves its level-end window (the heads-up display on screen all along, the
// window's reward and needle at the end), and of the stress arena (thirty
// enemies released at once) to its win or loss, and of the first boss level to
// its win: the cost of each frame step as a share of the 16.67 ms a 60 Hz
// display gives a frame (99th percentile and worst), and the heap calls made in
// each, counted by a malloc hook. Frames near a cut (the sword's hit, a frame in
// which the slicer made pieces or had a cut on its worker, the pieces set free,
// the defeat, a robot's laser blown up, the robot's defeat, whose breakable copy
// comes from its pool two seconds later) or near the level's end (the win that
// opens the window, the loss, the move to the next level) may allocate; every
// other frame should not. Where a quiet frame does allocate, the first few
// distinct call stacks are printed, so the code can be found.

#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/play_session.h"
#include "boss/boss_robot.h"
#include "boss/robo_laser_health.h"
#include "common/call_stacks.h"
#include "common/figures.h"
#include "common/heap_calls.h"
#include "core/observer.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "platform/content/content.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/slicer/slicer_system.h"
#include "progression/game_constants.h"

namespace {

// Stacks of allocations in frames that should make none. The frame's own table
// is filled while `recording` and kept only if the frame ends without a cut.
constexpr int kStackDepth = 16;
bench::CallStackTable quietStacks;  // of every quiet frame of the traced run
bench::CallStackTable frameStacks;  // of the frame being stepped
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
constexpr double kDisplayFrameMicros = 1e6 / 60;  // one frame of a 60 Hz display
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
    /// Asked after each step: a change that no event reports made this frame one of a cut's.
    std::function<bool()> cutSeenAfterStep;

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
        // A cut handed to the slicer's worker is made there while frames go on
        // (it lands two frames after it was asked for): those frames are the cut's.
        if (slicer_ && (slicer_->cutsMade() != cutsBefore_ || slicer_->pending() > 0)) MarkCut();
        if (cutSeenAfterStep && cutSeenAfterStep()) MarkCut();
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
    double median = 0, p99 = 0, worst = 0, quietP99 = 0, quietAllocationsPerFrame = 0,
           allAllocationsPerFrame = 0;
    long worstFrame = 0;  ///< index of the worst frame, to tell play from the next level's load
    long frames = 0, quietFrames = 0, quietFramesAllocating = 0;
};

struct Run {
    std::vector<FrameLog::Frame> frames;
    bool won = false;
    bool lost = false;  ///< the player died and the level was given up
};

/// A level measured: the scene and how the run gets there.
struct Level {
    const char* name;    ///< as the report calls it
    const char* scene;   ///< the scene played
    int storedIndex;     ///< the save's level; the scene is put up in its place when it differs
    double gameSeconds;  ///< the run ends after this much game time at most
    bool toNextLevel;    ///< on through the level-end window to the next level's load; else up to the win
};

/// One run of `level` from its start screen to its end (or the end of its time).
Run RunLevel(const Level& level, bool recordStacks) {
    auto save = engine::PreferenceStore::InMemory();
    save->SetInt(game::GameConstants::PrefsCurrentScene, level.storedIndex);
    save->SetInt(game::GameConstants::PrefsCurrentUILevel, level.storedIndex + 1);
    app::SessionSettings settings;
    settings.seed = 3;
    app::PlaySession session(*save, settings);
    Run run;
    if (!session.ok() || !session.WaitForLevel()) return run;
    if (session.world().activeScene().name() != level.scene) {
        // A scene outside the build list and the level sequence, put up in the stored level's place.
        engine::SceneManager& scenes = session.world().sceneManager();
        if (scenes.BuildIndexOf(level.scene) < 0)
            scenes.AddToBuildList(level.scene, session.content().BuilderFor(level.scene));
        scenes.LoadScene(level.scene);
        for (int frame = 0; frame < 60 && session.world().activeScene().name() != level.scene; ++frame)
            session.Step();
        if (session.world().activeScene().name() != level.scene) return run;
    }
    // The level's first frame runs every component's Start: it ends the load, and is not measured.
    session.Step();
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
    std::vector<game::RoboLaserHealth*> lasers;
    session.world().FindObjectsOfType(lasers, true);
    for (game::RoboLaserHealth* laser : lasers) cuts.push_back(laser->OnExploded.Add([&] { log.MarkCut(); }));
    engine::Handle<game::BossRobot> robot = session.world().FindObjectOfType<game::BossRobot>();
    if (robot) cuts.push_back(robot->OnDefeated.Add([&] { log.MarkCut(); }));
    cuts.push_back(hub->OnWinLevel.Add([&] {
        run.won = true;
        log.MarkCut();
    }));
    cuts.push_back(hub->OnLoseLevel.Add([&] {
        run.lost = true;
        log.MarkCut();
    }));
    cuts.push_back(hub->OnLoadNextScene.Add([&] { log.MarkCut(); }));
    // The robot's breakable copy comes from its pool two seconds after the defeat: an event too.
    bool copyUp = false;
    log.cutSeenAfterStep = [&] {
        if (!robot || copyUp || !robot->BreakableCopy()) return false;
        copyUp = true;
        return true;
    };
    session.AddFrameWatcher(&log);
    // With a level sequence the window's frames are the level's too, up to the
    // frame that loads the next level; without one the run ends at the win or
    // the loss (nothing restarts such a scene, and a lost level is no more play).
    const engine::SceneManager& scenes = session.world().sceneManager();
    const int activation = scenes.activations();
    const auto over = [&] {
        return level.toNextLevel ? scenes.activations() != activation : run.won || run.lost;
    };
    const int frames = int(level.gameSeconds * 60);
    for (int frame = 0; frame < frames && !over(); ++frame) session.Step();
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
    if (!costs.empty()) {
        const auto worst = std::max_element(costs.begin(), costs.end());
        figures.worst = *worst;
        figures.worstFrame = long(worst - costs.begin());
    }
    figures.quietP99 = Percentile(quietCosts, 0.99);
    figures.quietAllocationsPerFrame =
        figures.quietFrames ? double(quietCalls) / double(figures.quietFrames) : 0;
    figures.allAllocationsPerFrame = figures.frames ? double(allCalls) / double(figures.frames) : 0;
    return figures;
}

/// Times `level` over five runs (after one to warm up), traces one for its stacks, prints its figures.
RunFigures Measure(const Level& level) {
    engine::Log::SetStderrEnabled(false);
    RunLevel(level, false);  // warm: first-use tables, the content cache of the process, the page cache
    // Timing runs without the stack recorder.
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i) runs.push_back(RunLevel(level, false));
    const RunFigures run = Summarize(Combine(runs));
    const bool won = std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.won; });
    const bool lost = std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.lost; });
    quietStacks.used = 0;
    const RunFigures traced = Summarize(RunLevel(level, true).frames);
    engine::Log::SetStderrEnabled(true);

    fmt::print("{}: {} frames ({}), {} without a cut nearby, {} of them allocating\n", level.name, run.frames,
               won    ? "won"
               : lost ? "lost"
                      : "not won in its time",
               run.quietFrames, run.quietFramesAllocating);
    fmt::print(
        "frame cost: median {:.1f} us, p99 {:.1f} us, worst {:.1f} us in frame {} of {} (p99 of the frames "
        "without a cut {:.1f} us); heap calls per frame, all frames: {:.2f}\n",
        run.median, run.p99, run.worst, run.worstFrame + 1, run.frames, run.quietP99,
        run.allAllocationsPerFrame);
    if (quietStacks.used > 0) {
        fmt::print("allocating call stacks in frames without a cut ({} frames of the traced run):\n",
                   traced.quietFramesAllocating);
        std::fflush(stdout);
        quietStacks.Print(9);
    }
    return run;
}

}  // namespace

int main() {
    bench::onHeapCall = Record;
    const Level levels[] = {{"level 3", "Level3", 2, 90, true},
                            {"stress arena", "StressArena", 0, 40, false},
                            {"boss level", "BossLevel1", 10, 60, false}};
    std::vector<RunFigures> measured;
    for (const Level& level : levels) measured.push_back(Measure(level));
    // Each goal holds on every level measured: its figure is the worst level's.
    double p99Share = 0, worstShare = 0, quietAllocations = 0;
    for (const RunFigures& run : measured) {
        p99Share = std::max(p99Share, run.p99 / kDisplayFrameMicros);
        worstShare = std::max(worstShare, run.worst / kDisplayFrameMicros);
        quietAllocations = std::max(quietAllocations, run.quietAllocationsPerFrame);
    }
    bench::PrintFigure("level_frame_median_us", measured.front().median, bench::Goal::AtMost, 16667);
    bench::PrintFigure("level_frame_p99_share", p99Share, bench::Goal::AtMost, 0.01);
    bench::PrintFigure("level_worst_frame_share", worstShare, bench::Goal::AtMost, 0.05);
    bench::PrintFigure("level_quiet_frame_allocations", quietAllocations, bench::Goal::AtMost, 0);
    return 0;
}

// Level 3 played by the autoplay player with the window's renderer attached,
// drawn offscreen by Mesa's software rasteriser: frames per second at the
// window's default 540 × 960 and at the full 1080 × 1920, and the heap calls
// rendering adds to a frame. The baseline is the same run headless: one seed
// and a fixed step make the two runs the same frames, so frame by frame the
// difference is what drawing costs and what it allocates.
// The heap calls are split into those the GL driver makes (Mesa allocates in
// its draw calls) and ours. With --stacks the allocating call stacks of
// rendered frames are printed.

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string_view>
#include <vector>

#include "app/game_view.h"
#include "app/play_session.h"
#include "common/call_stacks.h"
#include "common/figures.h"
#include "common/heap_calls.h"
#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "progression/game_constants.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFramesPerSecond = 60;
constexpr int kFrames = 60 * 20;  // the level's first 20 seconds: the start, the walk, the first fight

struct Frame {
    double micros;  // wall time of the step, drawing included, finished by the GPU
    long heapCalls;
    int triangles;  // drawn in the scene
};

// Call stacks of rendered frames' heap calls for --stacks, ours and the driver's apart.
bench::CallStackTable ownStacks, driverStacks;
bool recording = false;
bool classifying = false;
std::atomic<long> driverCalls{0}, ownCalls{0};  // heap calls of rendered frames, inside the GL driver and not
thread_local bool inHook = false;

/// True when a frame of the stack lies in the GL driver (Mesa, its LLVM, the GL and EGL loaders).
bool InDriver(void* const* frames, int depth) {
    for (int i = 0; i < depth; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        const std::string_view file = info.dli_fname;
        for (std::string_view library :
             {"_dri.so", "libgallium", "libLLVM", "libGLX", "libEGL", "libglapi", "libGL"})
            if (file.find(library) != std::string_view::npos) return true;
    }
    return false;
}

void RecordStack() {
    if (!(recording || classifying) || inHook) return;
    inHook = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    const bool inDriver = InDriver(frames, depth);
    if (classifying) ++(inDriver ? driverCalls : ownCalls);
    // The innermost two are this hook and malloc.
    if (recording && depth > 2) (inDriver ? driverStacks : ownStacks).Add(frames + 2, depth - 2, 1);
    inHook = false;
}

void PrintStacks() {
    fmt::print("heap calls of rendered frames made by our code:\n");
    std::fflush(stdout);
    ownStacks.Print(12);
    fmt::print("heap calls of rendered frames made inside the GL driver:\n");
    std::fflush(stdout);
    driverStacks.Print(bench::CallStack::kDepth);
}

/// The first kFrames frames of level 3 from its start screen; drawn at `size` unless it is zero.
std::vector<Frame> PlayLevel3(glm::ivec2 size, bool recordStacks = false, bool classify = false) {
    auto save = engine::PreferenceStore::InMemory();
    save->SetInt(game::GameConstants::PrefsCurrentScene, 2);
    save->SetInt(game::GameConstants::PrefsCurrentUILevel, 3);
    app::SessionSettings settings;
    settings.seed = 3;
    app::PlaySession session(*save, settings);
    std::vector<Frame> frames;
    frames.reserve(kFrames);
    if (!session.ok()) return frames;
    std::unique_ptr<app::GameView> view;
    if (size.x > 0) {
        engine::WindowSettings window;
        window.offscreen = true;
        window.width = size.x;
        window.height = size.y;
        std::string error;
        view = app::GameView::Open(session.world(), window, error);
        if (!view) {
            fmt::print(stderr, "bench_render: {}\n", error);
            return frames;
        }
    }
    if (!session.WaitForLevel()) return frames;
    for (int i = 0; i < kFrames; ++i) {
        recording = recordStacks && i >= kFramesPerSecond;
        classifying = classify && i >= kFramesPerSecond;
        const long heapBefore = bench::HeapCalls();
        const Clock::time_point start = Clock::now();
        session.Step();
        if (view) glFinish();  // the picture is done, as the window's swap waits for it
        frames.push_back({std::chrono::duration<double, std::micro>(Clock::now() - start).count(),
                          bench::HeapCalls() - heapBefore,
                          view ? view->renderer().sceneStats().triangles : 0});
        recording = classifying = false;
    }
    if (recordStacks) PrintStacks();  // while the driver is still loaded, so its frames have names
    return frames;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MedianFrameMicros(const std::vector<Frame>& frames) {
    std::vector<double> micros;
    for (const Frame& frame : frames) micros.push_back(frame.micros);
    return Median(micros);
}

/// Heap calls per frame that drawing adds, after the first second (shaders, fonts and buffers are made then).
double RenderHeapCallsPerFrame(const std::vector<Frame>& headless, const std::vector<Frame>& drawn) {
    if (headless.size() != drawn.size() || drawn.size() <= std::size_t(kFramesPerSecond)) return -1;
    long added = 0;
    for (std::size_t i = kFramesPerSecond; i < drawn.size(); ++i)
        added += std::max(0L, drawn[i].heapCalls - headless[i].heapCalls);
    return double(added) / double(drawn.size() - kFramesPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
    const bool printStacks = argc > 1 && std::string_view(argv[1]) == "--stacks";
    bench::onHeapCall = RecordStack;
    engine::Log::SetStderrEnabled(false);
    if (printStacks) {  // where drawing allocates, and nothing else
        PlayLevel3({540, 960}, true);
        return 0;
    }
    PlayLevel3({540, 960});  // warm: shader cache, fonts, content cache of the process
    const std::vector<Frame> headless = PlayLevel3({0, 0});
    std::vector<double> small, large;
    std::vector<Frame> drawn;
    for (int run = 0; run < 2; ++run) {
        drawn = PlayLevel3({540, 960});
        small.push_back(MedianFrameMicros(drawn));
        large.push_back(MedianFrameMicros(PlayLevel3({1080, 1920})));
    }
    // Who makes the heap calls of rendered frames: the GL driver, or the game and our renderer.
    const std::vector<Frame> classified = PlayLevel3({540, 960}, false, true);
    engine::Log::SetStderrEnabled(true);

    const double headlessMicros = MedianFrameMicros(headless);
    const double smallMicros = Median(small), largeMicros = Median(large);
    const double heapCalls = RenderHeapCallsPerFrame(headless, drawn);
    long allCalls = 0, gameCalls = 0;
    for (std::size_t i = kFramesPerSecond; i < drawn.size(); ++i) allCalls += drawn[i].heapCalls;
    for (std::size_t i = kFramesPerSecond; i < headless.size(); ++i) gameCalls += headless[i].heapCalls;
    const double counted =
        classified.size() > std::size_t(kFramesPerSecond) ? double(classified.size() - kFramesPerSecond) : 1;
    // Outside the driver a rendered frame makes the game's calls and whatever our drawing adds.
    const double ownDrawing = std::max(0.0, double(ownCalls - gameCalls)) / counted;
    fmt::print(
        "level 3, {} frames: median frame headless {:.0f} us, drawn at 540x960 {:.0f} us, at 1080x1920 "
        "{:.0f} us\n",
        drawn.size(), headlessMicros, smallMicros, largeMicros);
    fmt::print("heap calls per frame after the first second: {:.2f} drawn, of which drawing adds {:.2f}\n",
               drawn.size() > std::size_t(kFramesPerSecond)
                   ? double(allCalls) / double(drawn.size() - kFramesPerSecond)
                   : 0.0,
               heapCalls);
    long triangles = 0;
    for (std::size_t i = kFramesPerSecond; i < drawn.size(); ++i) triangles += drawn[i].triangles;
    fmt::print(
        "of a rendered frame's heap calls, {:.2f} are made inside the GL driver (Mesa llvmpipe), {:.2f} by "
        "our drawing; the scene draws {:.0f} triangles a frame\n",
        double(driverCalls) / counted, ownDrawing, double(triangles) / counted);
    bench::PrintFigure("window_fps_540x960", smallMicros > 0 ? 1e6 / smallMicros : 0, bench::Goal::AtLeast,
                       60);
    bench::PrintFigure("window_fps_1080x1920", largeMicros > 0 ? 1e6 / largeMicros : 0, bench::Goal::AtLeast,
                       30);
    bench::PrintFigure("render_heap_calls_per_frame", heapCalls, bench::Goal::AtMost, 0);
    bench::PrintFigure("render_heap_calls_per_frame_outside_driver", ownDrawing, bench::Goal::AtMost, 0);
    return 0;
}

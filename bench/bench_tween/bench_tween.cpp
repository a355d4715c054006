// Updating 64,000 float tweens against the plain loop that eases and lerps
// the same arrays, and the allocations made while tweens update.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "common/figures.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"

namespace {

std::atomic<long> allocations{0};

constexpr int kTweens = 64000;
constexpr float kDt = 1.0f / 60;
constexpr float kDuration = 1e6f;  // long enough that no tween ends while measured
constexpr engine::Ease kEase = engine::Ease::OutQuad;

// The arrays both loops write: start, end and the current values.
struct Values {
    std::vector<float> from = std::vector<float>(kTweens), to = std::vector<float>(kTweens),
                       value = std::vector<float>(kTweens), elapsed = std::vector<float>(kTweens),
                       invDuration = std::vector<float>(kTweens, 1 / kDuration);
    Values() {
        for (int i = 0; i < kTweens; ++i) to[std::size_t(i)] = float(i % 97);
    }
};

// The honest baseline: per value its own clock, the same ease function, a lerp.
void BM_PlainEaseAndLerp(benchmark::State& state) {
    Values v;
    engine::Ease ease = kEase;
    benchmark::DoNotOptimize(ease);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kTweens; ++i) {
            v.elapsed[i] += kDt;
            const float t = v.elapsed[i] * v.invDuration[i];
            v.value[i] = v.from[i] + (v.to[i] - v.from[i]) * engine::EaseValue(ease, t);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainEaseAndLerp);

struct TweenWorld {
    engine::World world;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world);
    engine::GameObject& owner = world.CreateObject("Owner");
    Values v;
    TweenWorld() {
        for (int i = 0; i < kTweens; ++i)
            tweens.Float(v.value[std::size_t(i)], v.to[std::size_t(i)], kDuration, owner).SetEase(kEase);
    }
};

void BM_TweenEngineFloats(benchmark::State& state) {
    TweenWorld w;
    w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);  // warm: every tween has started
    const long before = allocations.load();
    for (auto _ : state) {
        w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(allocations.load() - before);
}
BENCHMARK(BM_TweenEngineFloats);

// Tweens that hand their value to a setter, for comparison (no goal).
void BM_TweenEngineSetters(benchmark::State& state) {
    engine::World world;
    auto& tweens = engine::TweenEngine::Of(world);
    auto& owner = world.CreateObject("Owner");
    Values v;
    for (int i = 0; i < kTweens; ++i) {
        float* out = &v.value[std::size_t(i)];
        tweens
            .Float(
                0, v.to[std::size_t(i)], kDuration, [out](float x) { *out = x; }, &owner)
            .SetEase(kEase);
    }
    for (auto _ : state) {
        tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TweenEngineSetters);

long AllocationsWhileUpdating() {
    TweenWorld w;
    w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
    const long before = allocations.load();
    for (int frame = 0; frame < 100; ++frame) w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
    return allocations.load() - before;
}

}  // namespace

// Replacing the global allocator counts every allocation of the program; g++
// cannot see that these operators belong together and warns about the pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("tween_update_ratio", results.Ratio("BM_TweenEngineFloats", "BM_PlainEaseAndLerp"),
                       bench::Goal::AtMost, 1.3);
    bench::PrintFigure("tween_update_allocations", double(AllocationsWhileUpdating()), bench::Goal::AtMost,
                       0);
    return 0;
}

// Updating 64,000 float tweens against the plain loop that eases and lerps
// the same arrays, and the allocations made while tweens update.

#include <vector>

#include "common/figures.h"
#include "common/heap_calls.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"

namespace {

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
    const long before = bench::HeapCalls();
    for (auto _ : state) {
        w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = double(bench::HeapCalls() - before);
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
    const long before = bench::HeapCalls();
    for (int frame = 0; frame < 100; ++frame) w.tweens.Update(engine::UpdatePhase::Late, kDt, kDt);
    return bench::HeapCalls() - before;
}

}  // namespace

int main(int argc, char** argv) {
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("tween_update_ratio", results.Ratio("BM_TweenEngineFloats", "BM_PlainEaseAndLerp"),
                       bench::Goal::AtMost, 1.3);
    bench::PrintFigure("tween_update_allocations", double(AllocationsWhileUpdating()), bench::Goal::AtMost,
                       0);
    return 0;
}

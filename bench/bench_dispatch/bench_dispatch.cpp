// One frame's dispatch (the per-frame pass, then the late pass) over 10,000
// components of four types, two ways:
//   Floor:   loops over the same objects in the same order, one plain indirect call each;
//   Lists:   UpdateManager's walk of the shared update list (the game's way).
// Each component does the same small piece of work, so only the dispatch differs.
#include <memory>
#include <vector>

#include "common/figures.h"
#include "common/heap_calls.h"
#include "core/mono_cached.h"
#include "core/update_manager.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace {

constexpr int kComponents = 10000;

// Counts every allocation of the process, so a frame can prove it made none.

float sink = 0;  // the work of every component lands here

// ---------------------------------------------------------------- the game's way

template <int Kind>
class Cached : public game::MonoCached {
    ENGINE_COMPONENT(Cached)
public:
    float value = float(Kind);
    void CustomUpdate() override { sink += value * float(Kind + 1); }
};

// ---------------------------------------------------------------- the floor

struct Plain {
    virtual ~Plain() = default;
    virtual void Tick() = 0;
    virtual void LateTick() = 0;
};
template <int Kind>
struct PlainKind final : Plain {
    float value = float(Kind);
    void Tick() override { sink += value * float(Kind + 1); }
    // Nothing to do late, like most of the game's components; declared per kind
    // so the compiler cannot guess the target and skip the indirect call.
    void LateTick() override {}
};

template <template <int> class Kind, class Add>
void AddFour(int index, Add&& add) {
    switch (index % 4) {
        case 0:
            add(Kind<0>{});
            break;
        case 1:
            add(Kind<1>{});
            break;
        case 2:
            add(Kind<2>{});
            break;
        default:
            add(Kind<3>{});
            break;
    }
}

/// A world whose scene holds `kComponents` objects with one listed component each.
struct Units {
    engine::World world;
    Units() {
        for (int i = 0; i < kComponents; ++i) {
            engine::GameObject& object = world.CreateObject("Unit");
            AddFour<Cached>(i, [&](auto prototype) { object.AddComponent<decltype(prototype)>(); });
        }
        world.time().SetTimeScale(0);  // no physics steps: a frame is its per-frame and late calls
        world.Step();                  // every component started
    }
};

void Floor(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kComponents; ++i)
        AddFour<PlainKind>(
            i, [&](auto prototype) { objects.push_back(std::make_unique<decltype(prototype)>()); });
    std::vector<Plain*> order;
    for (auto& object : objects) order.push_back(object.get());
    for (auto _ : state) {
        for (Plain* object : order) object->Tick();
        for (Plain* object : order) object->LateTick();
        benchmark::DoNotOptimize(sink);
    }
}

long listFrameAllocations = -1;

void Lists(benchmark::State& state) {
    Units units;
    game::UpdateManager& manager =
        units.world.CreateObject("UpdateManager").AddComponent<game::UpdateManager>();
    auto frame = [&manager] {
        manager.Update();
        manager.LateUpdate();
    };
    frame();  // warm
    const long before = bench::HeapCalls();
    frame();
    listFrameAllocations = bench::HeapCalls() - before;
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(sink);
    }
}

BENCHMARK(Floor);
BENCHMARK(Lists);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    const bench::Results results = bench::RunBenchmarks(argc, argv);
    bench::PrintFigure("dispatch_lists_vs_floor", results.Ratio("Lists", "Floor"), bench::Goal::AtMost, 1.15);
    bench::PrintFigure("dispatch_allocations_per_frame", double(listFrameAllocations), bench::Goal::AtMost,
                       0);
    return 0;
}

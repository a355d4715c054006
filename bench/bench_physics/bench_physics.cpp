// The physics step of a 100-body scene (eight humanoid ragdolls and twelve
// crates falling onto a ground box): our full step (transform sync, the
// Bullet step, the contact diff and its delivery) against the bare Bullet
// step of the same scene, in the same binary. Then the same scene once it
// has come to rest, as the pieces of a level lie on the ground for most of
// it, with a blade beside the pile switched off and on like a sword's
// collider between strokes; and the heap calls of our steps in both.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/figures.h"
#include "common/heap_calls.h"
#include "common/humanoid/humanoid_ragdoll.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

constexpr int kSteps = 150;  // three seconds: falling, piling up, settling
constexpr float kDt = 0.02f;
// Many short repetitions, randomly interleaved by the shared main: both
// steps meet the same moments of a busy machine, and the median of each
// leaves out the repetitions another process slowed down.
constexpr double kRepetitionSeconds = 0.25;
constexpr int kRepetitions = 31;
constexpr int kSettleSteps = 2000;  // forty seconds: the pile has come to rest and fallen asleep
constexpr int kStrokeSteps = 10;    // the resting scene's blade is switched over this often

/// Listens to contacts the way game components do, so delivery is measured too.
class ContactCounter : public Component {
    ENGINE_COMPONENT(ContactCounter)
public:
    int count = 0;
    void OnCollisionEnter(const Collision&) override { ++count; }
    void OnCollisionStay(const Collision&) override { ++count; }
};

struct Scene100 {
    World world;
    PhysicsWorld& physics = world.AddSystem<PhysicsWorld>(world);

    Scene100() {
        GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size = {40, 1, 40};
        HumanoidSettings settings;
        settings.kinematic = false;
        for (int i = 0; i < 8; ++i) {
            Humanoid h = BuildHumanoid(world, {float(i % 4) * 1.5f, 0.5f + float(i / 4), float(i / 4) * 0.7f},
                                       EulerRotation({15.0f * i, 40.0f * i, 0}), settings);
            h.root->AddComponent<ContactCounter>();
            for (RigidBody* body : h.bodies) body->gameObject().AddComponent<ContactCounter>();
        }
        for (int i = 0; i < 12; ++i) {
            GameObject& crate = world.CreateObject("Crate");
            crate.transform().SetPosition({float(i % 4) * 1.2f, 3.0f + float(i / 4), 1.5f});
            crate.AddComponent<BoxCollider>().size = glm::vec3(0.5f);
            crate.AddComponent<RigidBody>();
            crate.AddComponent<ContactCounter>();
        }
        physics.Flush();
    }
};

void StepOurs(Scene100& scene) {
    scene.physics.PhysicsStep(kDt);
    scene.physics.AfterPhysicsStep();
}

/// Our static colliders sleep from the second step on, as Bullet's own static
/// bodies do from the start; the bare step sends them to sleep at the same
/// step, so both simulate the very same motion (main checks that).
void StepBare(btDiscreteDynamicsWorld& bullet, int step) {
    if (step == 1) {
        for (int i = 0; i < bullet.getNumCollisionObjects(); ++i) {
            btCollisionObject* object = bullet.getCollisionObjectArray()[i];
            if (object->isStaticObject()) object->forceActivationState(ISLAND_SLEEPING);
        }
    }
    bullet.stepSimulation(kDt, 0, kDt);
}

/// The scene after it has come to rest, with a kinematic blade standing on
/// the ground beside the pile. Made once per benchmark: later iterations
/// step the same quiet pile.
struct RestingScene {
    Scene100 scene;
    BoxCollider* blade = nullptr;
    int step = 0;

    explicit RestingScene(bool ours) {
        GameObject& object = scene.world.CreateObject("Blade");
        object.transform().SetPosition({-1.5f, 0.5f, 0});
        blade = &object.AddComponent<BoxCollider>();
        blade->size = {0.1f, 1.0f, 0.1f};
        object.AddComponent<RigidBody>().isKinematic = true;
        scene.physics.Flush();
        for (int i = 0; i < kSettleSteps; ++i) ours ? StepOurs() : StepBare();
    }
    /// Every few steps the blade is switched off or on again where it stands.
    void StepOurs() {
        if (++step % kStrokeSteps == 0) blade->SetEnabled(!blade->enabled());
        ::StepOurs(scene);
    }
    void StepBare() { ::StepBare(scene.physics.bulletWorld(), step++); }
    int BodiesAsleep() {
        std::vector<RigidBody*> bodies;
        scene.world.FindObjectsOfType(bodies);
        return int(std::count_if(bodies.begin(), bodies.end(),
                                 [this](RigidBody* body) { return scene.physics.IsSleeping(*body); }));
    }
};

/// Where every Bullet object stands: equal after both steps when they simulated the same motion.
std::vector<btTransform> Poses(btDiscreteDynamicsWorld& bullet) {
    std::vector<btTransform> poses;
    for (int i = 0; i < bullet.getNumCollisionObjects(); ++i)
        poses.push_back(bullet.getCollisionObjectArray()[i]->getWorldTransform());
    return poses;
}

bool BothStepsSimulateTheSameMotion() {
    Scene100 ours, bare;
    for (int i = 0; i < kSteps; ++i) {
        StepOurs(ours);
        StepBare(bare.physics.bulletWorld(), i);
    }
    const std::vector<btTransform> a = Poses(ours.physics.bulletWorld());
    const std::vector<btTransform> b = Poses(bare.physics.bulletWorld());
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(btTransform)) == 0;
}

void BM_OurStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene100>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) StepOurs(*scene);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_BareBulletStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene100>();
        btDiscreteDynamicsWorld& bullet = scene->physics.bulletWorld();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) StepBare(bullet, i);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_OurStepAtRest(benchmark::State& state) {
    static RestingScene rest(true);
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i) rest.StepOurs();
}

void BM_BareBulletStepAtRest(benchmark::State& state) {
    static RestingScene rest(false);
    for (auto _ : state)
        for (int i = 0; i < kSteps; ++i) rest.StepBare();
}

/// Heap calls of our steps: the falling scene's after its first (which sizes
/// Bullet's pair cache and island arrays to the scene once), then the
/// resting scene's with its blade switched off and on.
long HeapCallsOfOurSteps() {
    Scene100 falling;
    RestingScene rest(true);
    StepOurs(falling);
    const long before = bench::HeapCalls();
    for (int i = 1; i < kSteps; ++i) StepOurs(falling);
    for (int i = 0; i < kSteps; ++i) rest.StepOurs();
    return bench::HeapCalls() - before;
}

}  // namespace

BENCHMARK(BM_BareBulletStep)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_OurStep)->Unit(benchmark::kMillisecond)->MinTime(kRepetitionSeconds)->Repetitions(kRepetitions);
BENCHMARK(BM_BareBulletStepAtRest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);
BENCHMARK(BM_OurStepAtRest)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kRepetitionSeconds)
    ->Repetitions(kRepetitions);

int main(int argc, char** argv) {
    {
        Scene100 probe;
        fmt::print("bodies in the scene: {}\n", probe.physics.BodyCount());
    }
    fmt::print("both steps simulate the same motion: {}\n", BothStepsSimulateTheSameMotion() ? "yes" : "NO");
    {
        RestingScene rest(true);
        fmt::print("bodies asleep in the resting scene: {} of {}\n", rest.BodiesAsleep(),
                   rest.scene.physics.BodyCount());
    }
    const long heapCalls = HeapCallsOfOurSteps();
    bench::Results results = bench::RunBenchmarks(argc, argv);
    // Google Benchmark names a run by its settings.
    const std::string settings = fmt::format("/min_time:{:.3f}/repeats:{}", kRepetitionSeconds, kRepetitions);
    bench::PrintFigure("physics_step_vs_bare_bullet",
                       results.Ratio("BM_OurStep" + settings, "BM_BareBulletStep" + settings),
                       bench::Goal::AtMost, 1.05);
    bench::PrintFigure("physics_rest_step_vs_bare_bullet",
                       results.Ratio("BM_OurStepAtRest" + settings, "BM_BareBulletStepAtRest" + settings),
                       bench::Goal::AtMost, 1.5);
    bench::PrintFigure("physics_step_heap_calls", double(heapCalls), bench::Goal::AtMost, 0);
    return 0;
}

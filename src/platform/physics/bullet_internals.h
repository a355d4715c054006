#pragma once
// Internal to the physics folder: every place where the physics world reaches
// past Bullet's public interface or against its defaults: the process-wide
// allocator, the solver's protected pools, and static objects put to sleep.
// Each stays only for what it buys, measured with bench_physics by switching
// it off; the figures are in bullet_internals.cpp. (How contacts ride on
// Bullet's pairs and manifolds is the subject of contact_dispatcher and
// contact_tracker, and explained there.)

#include <cstdint>

#include "platform/physics/physics_records.h"

namespace engine::detail {

/// Routes Bullet's allocations through the free lists of bullet_internals.cpp;
/// the first call does it, before the first Bullet object of the process
/// exists (later calls do nothing).
void UseBulletMemoryPool();

/// A member of the physics world placed before its Bullet objects, so that
/// Bullet's memory is set up before the first of them.
struct BulletMemory {
    BulletMemory() { UseBulletMemoryPool(); }
};

/// The constraint solver with its pools sized for a busy level up front.
class ReservedSolver final : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver();
};

/// The simulation, leaving out of its bounding box updates every object
/// switched off: it makes no pairs and no query finds it, so its box is
/// never read until it is switched on again, which makes its proxy anew.
class SimulationWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

/// The entry's static Bullet object is awake for the step of index `step`, so
/// its pairs are worked out again (it moved, was built or changed its pairs).
void WakeStatic(BodyRecord& entry, std::uint64_t step);
/// Sends the entry's static Bullet object back to sleep once it was awake
/// for a step before `step` and has not moved since.
void SleepStaticAgain(BodyRecord& entry, std::uint64_t step);

}  // namespace engine::detail

#include "platform/physics/bullet_internals.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "platform/scene/address_sanitizer.h"

namespace engine::detail {

// ---------------------------------------------------------------- Bullet's allocator
//
// Bullet frees and allocates small blocks in a running level: its broadphase
// moves a proxy between its two trees when the proxy stops or starts moving
// (each tree keeps only one spare node), a collider switched on again gets a
// new proxy, pairs come and go. Its blocks come from free lists by size class
// instead, filled from the heap once and never given back, so that churn
// touches no heap after the first seconds of play. Under the address
// sanitizer Bullet keeps the heap, so the sanitizer still sees its blocks.
//
// What it buys is no heap calls, not time. Switched off, our steps in
// bench_physics make 27 heap calls after the first (physics_step_heap_calls
// 27 instead of 0) and 32 of bench_level's 1166 quiet frames allocate. Both
// steps run about 3% faster on the heap (falling 38.3 instead of 39.5 ms,
// at rest 2.47 instead of 2.57 ms for 150 steps; medians of 5 interleaved
// runs, spread about ±4%).

namespace {

// Every block starts with a header that names its size class; Bullet sees what follows.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr std::array<std::size_t, 8> kClassBytes{64, 128, 256, 512, 1024, 2048, 4096, 8192};
constexpr std::size_t kFromHeap = kClassBytes.size();  // bigger blocks: straight to the heap and back

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;  // Bullet runs on the main thread; this keeps any other caller safe
    std::array<FreeBlock*, kClassBytes.size()> free{};
};

Pool& ThePool() {
    // Never destroyed: Bullet objects with static storage may free blocks at exit.
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t bytes) {
    for (std::size_t c = 0; c < kClassBytes.size(); ++c)
        if (bytes <= kClassBytes[c]) return c;
    return kFromHeap;
}

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size + kHeader);
    void* block = nullptr;
    if (sizeClass == kFromHeap) {
        block = std::malloc(size + kHeader);
    } else {
        Pool& pool = ThePool();
        {
            std::lock_guard<std::mutex> lock(pool.mutex);
            if (FreeBlock* reused = pool.free[sizeClass]) {
                pool.free[sizeClass] = reused->next;
                block = reused;
            }
        }
        if (!block) block = std::malloc(kClassBytes[sizeClass]);
    }
    if (!block) return nullptr;
    *static_cast<std::size_t*>(block) = sizeClass;
    return static_cast<char*>(block) + kHeader;
}

void Release(void* memory) {
    if (!memory) return;
    void* block = static_cast<char*>(memory) - kHeader;
    const std::size_t sizeClass = *static_cast<std::size_t*>(block);
    if (sizeClass == kFromHeap) {
        std::free(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.free[sizeClass];
    pool.free[sizeClass] = freed;
}

}  // namespace

void UseBulletMemoryPool() {
    static const bool installed = [] {
        if (!kAddressSanitizer) btAlignedAllocSetCustom(&Allocate, &Release);
        return true;
    }();
    (void)installed;
}

// ---------------------------------------------------------------- the solver's pools
//
// The solver keeps its scratch pools from step to step and grows them when a
// step needs more; with room made for a busy level's contacts, a pile of
// pieces larger than any before does not grow them mid-level.
//
// What it buys is no heap calls: switched off, our steps in bench_physics
// make 18 heap calls after the first as the pile forms, and one of
// bench_level's quiet frames allocates. In time, the falling scene's step
// takes 2% longer without it (40.3 instead of 39.5 ms) and the resting one's
// 1% (2.59 instead of 2.57 ms), both within the spread of about ±4%.

ReservedSolver::ReservedSolver() {
    m_tmpSolverBodyPool.reserve(256);
    m_tmpSolverContactConstraintPool.reserve(1024);
    m_tmpSolverNonContactConstraintPool.reserve(512);
    m_tmpSolverContactFrictionConstraintPool.reserve(2048);
    m_tmpSolverContactRollingFrictionConstraintPool.reserve(256);
    m_orderTmpConstraintPool.reserve(1024);
    m_orderNonContactConstraintPool.reserve(512);
    m_orderFrictionConstraintPool.reserve(2048);
    m_tmpConstraintSizesPool.reserve(512);
}

// ---------------------------------------------------------------- static colliders asleep
//
// Static colliders sleep, as Bullet's own static bodies do: a pair of one
// and a sleeping body then costs no narrowphase test while neither moves
// (a sliced piece at rest on the ground). One that moved, was built or
// changed its pairs is awake for the coming step, so its pairs are worked
// out again, and sleeps again after that step.
//
// Measured: with static colliders awake, 150 steps of bench_physics's pile
// at rest take 13.9 instead of 2.57 ms (5.4 times as long), and bench_level's
// median frame 20.2 instead of 13.7 µs; the falling scene, whose bodies do
// not sleep yet, shows no difference beyond the spread (38.2 against 39.5 ms).

void WakeStatic(BodyRecord& entry, std::uint64_t step) {
    entry.fixed->forceActivationState(ACTIVE_TAG);
    entry.awakeThroughStep = step;
}

void SleepStaticAgain(BodyRecord& entry, std::uint64_t step) {
    if (entry.fixed->isActive() && entry.awakeThroughStep < step)
        entry.fixed->forceActivationState(ISLAND_SLEEPING);
}

// ---------------------------------------------------------------- boxes of objects switched off
//
// A body whose colliders are all off still moves (a thrown piece's skeleton
// bodies, whose colliders were off while the enemy was animated), and Bullet
// would fit its box and move its proxy through the broadphase tree at each
// step, finding overlaps that the pair filter then turns down. Its box is
// of no use until a collider is switched on, and switching one on makes the
// proxy again from the pose it has then (SwitchFilter).

void SimulationWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if ((m_forceUpdateAllAabbs || object->isActive()) && proxy && SwitchedOn(*proxy))
            updateSingleAabb(object);
    }
}

}  // namespace engine::detail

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
// MEASURED_ALLOC
//
// Bullet frees and allocates small blocks in a running level: its broadphase
// moves a proxy between its two trees when the proxy stops or starts moving,
// and each tree keeps only one spare node. Its blocks come from free lists by
// size class instead, filled from the heap once and never given back, so
// that churn touches no heap after the first seconds of play. Under the
// address sanitizer Bullet keeps the heap, so the sanitizer still sees its
// blocks.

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
// MEASURED_SOLVER
//
// The solver keeps its scratch pools from step to step and grows them when a
// step needs more; with room made for a busy level's contacts, a pile of
// pieces larger than any before does not grow them mid-level.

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
// MEASURED_SLEEP
//
// Static colliders sleep, as Bullet's own static bodies do: a pair of one
// and a sleeping body then costs no narrowphase test while neither moves
// (a sliced piece at rest on the ground). One that moved, was built or
// changed its pairs is awake for the coming step, so its pairs are worked
// out again, and sleeps again after that step.

void WakeStatic(BodyRecord& entry, std::uint64_t step) {
    entry.fixed->forceActivationState(ACTIVE_TAG);
    entry.awakeThroughStep = step;
}

void SleepStaticAgain(BodyRecord& entry, std::uint64_t step) {
    if (entry.fixed->isActive() && entry.awakeThroughStep < step)
        entry.fixed->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace engine::detail

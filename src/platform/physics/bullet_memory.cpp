#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

#include "platform/scene/address_sanitizer.h"

namespace engine::detail {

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

}  // namespace engine::detail

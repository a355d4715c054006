// The counting operator new of this test program. It pairs with free(); g++
// cannot see that the replaced new is malloc-based and warns at every inlined
// delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "common/heap_calls.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> calls{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++calls;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace engine::testing::detail {

void StartCountingHeapCalls() {
    calls = 0;
    counting = true;
}

long StopCountingHeapCalls() {
    counting = false;
    return calls.load();
}

}  // namespace engine::testing::detail

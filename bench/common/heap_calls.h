#pragma once
// Counts every heap call of the process (malloc, calloc and realloc, and so
// every operator new and every library's allocation) for the zero-allocation
// goals. It replaces the C allocator's entry points: include this header in
// exactly one source file of a bench program.

#include <atomic>
#include <cstddef>

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace bench {

namespace detail {
inline std::atomic<long> heapCalls{0};
}  // namespace detail

/// Heap calls of the process so far.
inline long HeapCalls() { return detail::heapCalls.load(std::memory_order_relaxed); }

/// When set, called on every heap call, before the memory is handed out (a
/// program recording where it allocates). It must not allocate itself.
inline void (*onHeapCall)() = nullptr;

namespace detail {
inline void CountHeapCall() {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    if (onHeapCall) onHeapCall();
}
}  // namespace detail

}  // namespace bench

extern "C" void* malloc(std::size_t size) {
    bench::detail::CountHeapCall();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    bench::detail::CountHeapCall();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
    bench::detail::CountHeapCall();
    return __libc_realloc(block, size);
}
extern "C" void free(void* block) { __libc_free(block); }

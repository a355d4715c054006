#pragma once
// Counts the heap calls made while a piece of code runs (operator new is
// replaced in heap_calls.cpp, once for this test program).

namespace engine::testing {

namespace detail {
void StartCountingHeapCalls();
long StopCountingHeapCalls();
}  // namespace detail

/// Heap calls made by `code()`.
template <class Code>
long HeapCallsDuring(Code&& code) {
    detail::StartCountingHeapCalls();
    code();
    return detail::StopCountingHeapCalls();
}

}  // namespace engine::testing

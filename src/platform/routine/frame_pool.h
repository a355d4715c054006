#pragma once
// Reuses the memory of finished routine frames. A stroke, a delayed call or a
// pick-up starts a routine; with frames recycled by size class, a level that
// is running starts them without touching the heap once each size has been
// seen. Frames larger than the biggest class go to the heap as usual.
//
// The sanitizer builds bypass the pool, so a use of a finished frame is still
// caught there.

#include <cstddef>

namespace engine::detail {

/// Memory for a routine frame of `size` bytes.
void* AllocateRoutineFrame(std::size_t size);
/// Returns a frame given by `AllocateRoutineFrame(size)`.
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine::detail

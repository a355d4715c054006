#include "platform/routine/frame_pool.h"

#include <array>
#include <new>
#include <vector>

#include "platform/scene/address_sanitizer.h"

namespace engine::detail {
namespace {

constexpr bool kPooled = !kAddressSanitizer;  // the sanitizer build gives every frame fresh memory

constexpr std::size_t kClassBytes = 64;  // frames are rounded up to a multiple of this
constexpr std::size_t kClasses = 32;     // so frames up to 2 KiB are recycled

// Free frames per size class, per thread: routines run on the main thread, and
// a list of its own keeps any other thread from racing it.
class FramePool {
public:
    ~FramePool() {
        for (auto& frames : free_)
            for (void* frame : frames) ::operator delete(frame);
    }
    void* Take(std::size_t sizeClass) {
        auto& frames = free_[sizeClass];
        if (frames.empty()) return ::operator new((sizeClass + 1) * kClassBytes);
        void* frame = frames.back();
        frames.pop_back();
        return frame;
    }
    void Give(void* frame, std::size_t sizeClass) noexcept {
        auto& frames = free_[sizeClass];
        if (frames.size() == frames.capacity()) {
            // Growing the list may fail; the frame then simply goes back to the heap.
            try {
                frames.reserve(frames.empty() ? 16 : frames.size() * 2);
            } catch (...) {
                ::operator delete(frame);
                return;
            }
        }
        frames.push_back(frame);
    }

private:
    std::array<std::vector<void*>, kClasses> free_;
};

FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}

std::size_t SizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kClassBytes; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
    return Pool().Take(sizeClass);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = SizeClass(size);
    if (!kPooled || sizeClass >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Pool().Give(frame, sizeClass);
}

}  // namespace engine::detail

#pragma once
// Step routines: timed behaviour written top to bottom as C++20 coroutines.
//
//   Routine Blink() {
//       light->SetEnabled(false);
//       co_await WaitSeconds(0.5f);   // game time: holds while the time scale is 0
//       light->SetEnabled(true);
//   }
//   StartRoutine(Blink());            // on a component; runs to its first wait now
//
// A routine belongs to the component that started it and stops when that
// component's object is deactivated or destroyed. `co_await` another Routine
// runs it to its end first. An exception that escapes a routine is logged and
// ends that routine only.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/routine/frame_pool.h"

namespace engine {

class RoutineScheduler;
struct RoutineTask;

/// What a suspended routine waits for.
enum class WaitKind : std::uint8_t {
    None,
    Frame,
    GameSeconds,
    RealSeconds,
    EndOfFrame,
    FixedStep,
    Condition
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;     ///< the top-level run this frame belongs to
        std::coroutine_handle<> parent;  ///< routine awaiting this one, if nested

        // Frames come from a pool of finished frames: starting a routine in a running level allocates
        // nothing.
        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::FreeRoutineFrame(frame, size);
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return bool(handle_); }
    /// Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        return Nest(awaiting, awaiting.promise().task);
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    std::coroutine_handle<> Nest(std::coroutine_handle<> awaiting, RoutineTask* task) noexcept;

    Handle handle_;
};

/// Names one started routine; stale once it ends.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

namespace detail {
/// Records what the suspending routine waits for.
void SetWait(RoutineTask* task, WaitKind kind, double seconds);
void SetCondition(RoutineTask* task, bool (*test)(const void*), const void* state);

struct TimedWait {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) const noexcept {
        SetWait(routine.promise().task, kind, seconds);
    }
    void await_resume() const noexcept {}
};

template <class Predicate>
struct ConditionWait {
    Predicate predicate;
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle routine) {
        SetCondition(
            routine.promise().task,
            [](const void* self) { return static_cast<const ConditionWait*>(self)->Test(); }, this);
    }
    void await_resume() const noexcept {}
    bool Test() const { return const_cast<Predicate&>(predicate)(); }
};
}  // namespace detail

/// Waits `seconds` of game time (stands still while the time scale is 0).
inline detail::TimedWait WaitSeconds(double seconds) { return {WaitKind::GameSeconds, seconds}; }
/// Waits `seconds` of real time.
inline detail::TimedWait WaitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
/// Resumes in the routine phase of the next frame.
inline detail::TimedWait NextFrame() { return {WaitKind::Frame, 0}; }
/// Resumes at the end of this frame (after rendering).
inline detail::TimedWait WaitEndOfFrame() { return {WaitKind::EndOfFrame, 0}; }
/// Resumes after the next fixed step's physics and contacts.
inline detail::TimedWait WaitFixedStep() { return {WaitKind::FixedStep, 0}; }
/// Resumes in the first routine phase where `predicate()` holds (checked once a frame).
template <class Predicate>
detail::ConditionWait<Predicate> WaitUntil(Predicate predicate) {
    return {std::move(predicate)};
}

}  // namespace engine

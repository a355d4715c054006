#pragma once
// Runs started routines and resumes them in their frame phase.

#include <exception>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/object.h"

namespace engine {

class Clock;

/// One top-level routine run and what it waits for.
struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> leaf;  ///< the innermost routine, the one suspended
    ObjectId owner;                ///< component that started it
    std::uint32_t generation = 0;
    WaitKind wait = WaitKind::None;
    double until = 0;              ///< clock reading at which a timed wait ends
    std::int64_t issuedFrame = 0;  ///< frame of the wait, so no wait ends in its own frame
    bool (*condition)(const void*) = nullptr;
    const void* conditionState = nullptr;
    std::exception_ptr error;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    static constexpr std::size_t kDefaultCapacity = 256;  ///< routines running at once before a list grows

    /// `capacity`: tasks made ready up front, so starting routines in a running level allocates nothing.
    explicit RoutineScheduler(const Clock& clock, std::size_t capacity = kDefaultCapacity);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts `routine` for `owner` and runs it to its first wait.
    RoutineHandle Start(Routine routine, ObjectId owner);
    /// Stops a routine; a routine may stop itself (it ends at its next wait).
    void Stop(RoutineHandle handle);
    void StopAllOf(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;

    /// Frame phases: each resumes the routines whose wait is over.
    void ResumeFrameWaits();  ///< frames, game and real seconds, conditions
    void ResumeEndOfFrame();
    void ResumeFixedStep();

    std::size_t activeCount() const;

private:
    friend void detail::SetWait(RoutineTask*, WaitKind, double);
    friend void detail::SetCondition(RoutineTask*, bool (*)(const void*), const void*);

    bool IsDue(const RoutineTask& task, WaitKind phase) const;
    void ResumeDue(WaitKind phase);
    /// Tests a waiting routine's condition; one that throws ends the routine (logged).
    bool ConditionHolds(std::size_t slot);
    void Resume(std::size_t slot);
    void Finish(std::size_t slot);
    std::size_t AllocateSlot();
    void Grow(std::size_t count);

    const Clock& clock_;
    std::vector<RoutineTask*> tasks_;  // stable addresses: promises point at their task
    std::vector<std::size_t> freeSlots_;
    std::size_t slotsInUse_ = 0;  // slots handed out so far: the passes walk no further
};

}  // namespace engine

#include "platform/routine/routine_scheduler.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/check.h"
#include "platform/time/clock.h"

namespace engine {

// Accumulated frame times carry rounding; a wait ends once within this of its end.
constexpr double kTimeSlack = 1e-6;

namespace detail {

void SetWait(RoutineTask* task, WaitKind kind, double seconds) {
    BR_CHECK(task && "a routine awaited outside of the scheduler");
    task->wait = kind;
    task->condition = nullptr;
    task->until = seconds;  // made absolute by the scheduler below
}

void SetCondition(RoutineTask* task, bool (*test)(const void*), const void* state) {
    BR_CHECK(task && "a routine awaited outside of the scheduler");
    task->wait = WaitKind::Condition;
    task->condition = test;
    task->conditionState = state;
}

}  // namespace detail

RoutineScheduler::RoutineScheduler(const Clock& clock, std::size_t capacity) : clock_(clock) {
    Grow(capacity);
}

RoutineScheduler::~RoutineScheduler() {
    for (RoutineTask* task : tasks_) {
        if (task->root) task->root.destroy();
        delete task;
    }
}

void RoutineScheduler::Grow(std::size_t count) {
    const std::size_t first = tasks_.size();
    tasks_.reserve(first + count);
    // As many free slots as tasks: finishing a routine never grows the list.
    freeSlots_.reserve(tasks_.capacity());
    for (std::size_t i = 0; i < count; ++i) tasks_.push_back(new RoutineTask{});
    // The lowest new slot on top: slots are first handed out in order, as if made on demand.
    for (std::size_t slot = first + count; slot-- > first;) freeSlots_.push_back(slot);
}

std::size_t RoutineScheduler::AllocateSlot() {
    if (freeSlots_.empty()) Grow(std::max<std::size_t>(1, tasks_.size()));
    const std::size_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    slotsInUse_ = std::max(slotsInUse_, slot + 1);
    return slot;
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    if (!routine.valid()) return {};
    const std::size_t slot = AllocateSlot();
    RoutineTask& task = *tasks_[slot];
    const std::uint32_t generation = task.generation + 1;
    task = RoutineTask{};
    task.generation = generation;
    task.owner = owner;
    task.root = routine.Release();
    task.root.promise().task = &task;
    task.leaf = task.root;
    Resume(slot);
    return RoutineHandle{std::uint32_t(slot), generation};
}

void RoutineScheduler::Resume(std::size_t slot) {
    RoutineTask& task = *tasks_[slot];
    task.wait = WaitKind::None;
    task.running = true;
    task.leaf.resume();
    task.running = false;
    if (task.finished || task.stopRequested) {
        Finish(slot);
        return;
    }
    // Timed waits are stored relative; make them absolute on the clock they use.
    task.issuedFrame = clock_.frameCount();
    if (task.wait == WaitKind::GameSeconds) task.until += clock_.time();
    if (task.wait == WaitKind::RealSeconds) task.until += clock_.unscaledTime();
}

void RoutineScheduler::Finish(std::size_t slot) {
    RoutineTask& task = *tasks_[slot];
    if (task.error) {
        try {
            std::rethrow_exception(task.error);
        } catch (const std::exception& e) {
            Log::Exception(e.what(), "routine");
        } catch (...) {
            Log::Exception("unknown exception", "routine");
        }
    }
    if (task.root) task.root.destroy();
    task.root = {};
    task.leaf = {};
    task.error = nullptr;
    task.finished = true;
    task.wait = WaitKind::None;
    freeSlots_.push_back(slot);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    RoutineTask& task = *tasks_[handle.slot];
    if (task.running) {
        task.stopRequested = true;  // ends when it next suspends
        return;
    }
    Finish(handle.slot);
}

void RoutineScheduler::StopAllOf(ObjectId owner) {
    for (std::size_t slot = 0; slot < slotsInUse_; ++slot) {
        RoutineTask& task = *tasks_[slot];
        if (!task.root || task.owner != owner) continue;
        Stop(RoutineHandle{std::uint32_t(slot), task.generation});
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= slotsInUse_) return false;
    const RoutineTask& task = *tasks_[handle.slot];
    return task.generation == handle.generation && task.root && !task.finished;
}

bool RoutineScheduler::IsDue(const RoutineTask& task, WaitKind phase) const {
    if (!task.root || task.finished || task.running) return false;
    switch (task.wait) {
        case WaitKind::Frame:
            return phase == WaitKind::Frame && clock_.frameCount() > task.issuedFrame;
        case WaitKind::GameSeconds:
            return phase == WaitKind::Frame && clock_.frameCount() > task.issuedFrame &&
                   clock_.time() + kTimeSlack >= task.until;
        case WaitKind::RealSeconds:
            return phase == WaitKind::Frame && clock_.frameCount() > task.issuedFrame &&
                   clock_.unscaledTime() + kTimeSlack >= task.until;
        case WaitKind::Condition:
            return phase == WaitKind::Frame;  // and its condition holds: see ConditionHolds
        case WaitKind::EndOfFrame:
            return phase == WaitKind::EndOfFrame;
        case WaitKind::FixedStep:
            return phase == WaitKind::FixedStep;
        case WaitKind::None:
            return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue(WaitKind phase) {
    // Routines started during this pass begin their wait in the next one.
    const std::size_t count = slotsInUse_;
    for (std::size_t slot = 0; slot < count; ++slot) {
        RoutineTask& task = *tasks_[slot];
        if (!IsDue(task, phase)) continue;
        if (task.wait == WaitKind::Condition && !ConditionHolds(slot)) continue;
        Resume(slot);
    }
}

bool RoutineScheduler::ConditionHolds(std::size_t slot) {
    RoutineTask& task = *tasks_[slot];
    // The condition runs here, outside its coroutine: what it throws ends its
    // routine as if the routine had thrown it, and the frame goes on. While it
    // runs, the routine counts as running, so a stop from inside waits for it.
    bool holds = false;
    task.running = true;
    try {
        holds = task.condition(task.conditionState);
    } catch (...) {
        task.error = std::current_exception();
    }
    task.running = false;
    if (!task.error && !task.stopRequested) return holds;
    Finish(slot);
    return false;
}

void RoutineScheduler::ResumeFrameWaits() { ResumeDue(WaitKind::Frame); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeDue(WaitKind::EndOfFrame); }
void RoutineScheduler::ResumeFixedStep() { ResumeDue(WaitKind::FixedStep); }

std::size_t RoutineScheduler::activeCount() const {
    std::size_t count = 0;
    for (const RoutineTask* task : tasks_) count += (task->root && !task->finished) ? 1 : 0;
    return count;
}

}  // namespace engine

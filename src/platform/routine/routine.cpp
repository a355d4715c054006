#include "platform/routine/routine.h"

#include "platform/routine/routine_scheduler.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    if (task && !task->error) task->error = std::current_exception();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    RoutineTask* task = promise.task;
    // A failed nested routine ends the whole run; its parent does not go on.
    if (promise.parent && task && !task->error) {
        task->leaf = promise.parent;
        return promise.parent;
    }
    if (task) task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::Nest(std::coroutine_handle<> awaiting, RoutineTask* task) noexcept {
    // The temporary Routine in the awaiting frame keeps owning the nested frame,
    // so destroying the outer routine destroys the nested one too.
    promise_type& promise = handle_.promise();
    promise.parent = awaiting;
    promise.task = task;
    if (task) task->leaf = handle_;
    return handle_;
}

}  // namespace engine

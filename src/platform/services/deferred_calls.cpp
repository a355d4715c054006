/*
 * Queues posted calls in pending_ and delivers them from Update, which moves the due ones to
 * ready_, sorts them and runs them. Running from a separate vector lets a call post again without
 * disturbing the loop.
 */
#include "platform/services/deferred_calls.h"

#include <algorithm>
#include <exception>

#include "platform/log/log.h"

namespace engine {

namespace {
constexpr std::size_t kReservedCalls = 64;
}

DeferredCalls::DeferredCalls() {
    pending_.reserve(kReservedCalls);
    ready_.reserve(kReservedCalls);
}

void DeferredCalls::Post(double delaySeconds, Call call) {
    // The frame stamp holds back even a zero or negative delay: posted in frame 5, a call runs in
    // frame 6 at the earliest.
    pending_.push_back(Entry{now_ + std::max(0.0, delaySeconds), frame_, nextSequence_++, std::move(call)});
}

void DeferredCalls::Update(double realTimeSeconds) {
    now_ = std::max(now_, realTimeSeconds);
    ++frame_;
    // Move the due calls out first: a call may post new ones into pending_.
    for (auto& entry : pending_) {
        if (entry.postedInFrame < frame_ && entry.dueTime <= now_) {
            ready_.push_back(std::move(entry));
            // A moved-from std::function has an unspecified state, so it is emptied explicitly for
            // the erase below to find.
            entry.call = nullptr;
        }
    }
    std::erase_if(pending_, [](const Entry& entry) { return !entry.call; });
    // std::sort is not stable; the sequence number keeps calls with equal due times in posting
    // order.
    std::sort(ready_.begin(), ready_.end(), [](const Entry& a, const Entry& b) {
        return a.dueTime != b.dueTime ? a.dueTime < b.dueTime : a.sequence < b.sequence;
    });
    for (auto& entry : ready_) {
        try {
            entry.call();
        } catch (const std::exception& error) {
            Log::Exception(error.what(), "outside service callback");
        }
    }
    ready_.clear();
}

}  // namespace engine

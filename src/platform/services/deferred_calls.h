#pragma once
// The frame gate every simulated outside service delivers its callbacks
// through. A real SDK answers on its own schedule; ours answers at the start
// of a later frame, so game code never sees a callback inside the request
// that caused it, and a run replays identically from its seed.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class DeferredCalls {
public:
    using Call = std::function<void()>;

    DeferredCalls();

    /// Queues `call` for the first `Update` that is later than the current one
    /// and whose real time has reached the current frame's time + `delaySeconds`.
    void Post(double delaySeconds, Call call);
    /// Start of a frame: runs, in due order, every call posted before this
    /// frame began whose time has come. Calls posted meanwhile wait for a later
    /// frame. An exception from a call is logged and the others still run.
    void Update(double realTimeSeconds);
    /// Drops every queued call (a service shutting down).
    void Clear() { pending_.clear(); }

    /// Real time of the latest `Update`, in seconds (0 before the first).
    double Now() const { return now_; }
    /// Number of `Update` calls so far.
    std::uint64_t Frame() const { return frame_; }
    /// Number of calls still waiting.
    std::size_t PendingCount() const { return pending_.size(); }

private:
    struct Entry {
        double dueTime;
        std::uint64_t postedInFrame;
        std::uint64_t sequence;
        Call call;
    };
    std::vector<Entry> pending_;
    std::vector<Entry> ready_;  // reused each frame
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace engine

#pragma once
// Cuts meshes on a worker thread. The main thread hands in a copy of the
// source and takes finished jobs back in the order it submitted them; job
// slots and their meshes are reused, so a warm worker allocates nothing.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/slicer/mesh_slicer.h"

namespace engine {

class SliceWorker {
public:
    /// One cut in flight: inputs set by Submit, outputs by the worker.
    struct Job {
        std::uint64_t ticket = 0;
        Mesh source;
        SlicePlane plane;
        SliceOptions options;
        Mesh negative, positive;
        SliceOutcome outcome = SliceOutcome::Missed;
    };

    SliceWorker();
    ~SliceWorker();  ///< finishes the job in hand, drops the rest, joins the thread
    SliceWorker(const SliceWorker&) = delete;
    SliceWorker& operator=(const SliceWorker&) = delete;

    /// Queues a cut of a copy of `source`; returns its ticket (1, 2, ...).
    std::uint64_t Submit(const Mesh& source, const SlicePlane& plane, const SliceOptions& options);
    /// The oldest finished job, or null. With `wait`, blocks until the oldest
    /// submitted job is finished (null only when nothing is queued).
    Job* TakeFinished(bool wait);
    /// Gives a taken job's slot back for reuse.
    void Recycle(Job* job);
    /// Jobs submitted and not yet taken.
    std::size_t pending() const;

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::unique_ptr<Job>> slots_;
    std::vector<Job*> free_, queue_;  // queue_ in submission order; [0, done_) finished
    std::size_t working_ = 0;         // jobs of queue_ handed to the thread so far
    std::size_t done_ = 0;
    std::uint64_t nextTicket_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine

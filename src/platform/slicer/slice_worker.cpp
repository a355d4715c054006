/*
 * Runs mesh cuts on one background thread, with a single mutex guarding the queue, its counters
 * and the free slots. A slot passes from Submit through Run to TakeFinished, and becomes reusable
 * only once Recycle returns it.
 */
#include "platform/slicer/slice_worker.h"

namespace engine {

// `thread_` is declared last, so the mutex, queue and counters exist before Run first touches
// them.
SliceWorker::SliceWorker() : thread_([this] { Run(); }) {}

SliceWorker::~SliceWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t SliceWorker::Submit(const Mesh& source, const SlicePlane& plane, const SliceOptions& options) {
    std::unique_lock lock(mutex_);
    if (free_.empty()) {
        // Each Job has its own heap allocation, so pointers in `free_` and `queue_` survive growth
        // of `slots_`.
        slots_.push_back(std::make_unique<Job>());
        free_.push_back(slots_.back().get());
    }
    Job* job = free_.back();
    free_.pop_back();
    lock.unlock();
    // The slot is ours until it is queued: copy outside the lock (into kept capacity).
    job->source.vertices = source.vertices;
    job->source.normals = source.normals;
    job->source.uv = source.uv;
    job->source.boneWeights = source.boneWeights;
    job->source.bindPoses = source.bindPoses;
    job->source.submeshes.resize(source.submeshes.size());
    for (std::size_t s = 0; s < source.submeshes.size(); ++s) job->source.submeshes[s] = source.submeshes[s];
    job->source.bounds = source.bounds;
    job->plane = plane;
    job->options = options;
    lock.lock();
    job->ticket = nextTicket_++;
    queue_.push_back(job);
    lock.unlock();
    wake_.notify_one();
    return job->ticket;
}

SliceWorker::Job* SliceWorker::TakeFinished(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait) finished_.wait(lock, [this] { return done_ > 0 || queue_.empty(); });
    if (done_ == 0) return nullptr;
    Job* job = queue_.front();
    queue_.erase(queue_.begin());
    // Both counters index into `queue_`, so removing its front lowers both. With three jobs
    // queued, one done and one being cut, `working_` goes from 2 to 1 and `done_` from 1 to 0.
    --done_;
    --working_;
    return job;
}

void SliceWorker::Recycle(Job* job) {
    std::lock_guard lock(mutex_);
    free_.push_back(job);
}

std::size_t SliceWorker::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void SliceWorker::Run() {
    MeshSlicer slicer;  // its buffers and tessellator belong to this thread
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || working_ < queue_.size(); });
        if (stopping_) return;
        Job* job = queue_[working_++];
        // Cutting unlocked lets Submit and TakeFinished proceed; `job` stays valid because the
        // queue holds pointers, and TakeFinished removes only finished jobs.
        lock.unlock();
        job->outcome = slicer.Slice(job->source, job->plane, job->negative, job->positive, job->options);
        lock.lock();
        ++done_;
        finished_.notify_all();
    }
}

}  // namespace engine

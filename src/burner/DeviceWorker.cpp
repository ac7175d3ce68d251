/*
 * Callers and the worker thread share a job queue and two flags under one mutex, and a condition
 * variable wakes the worker.
 */
#include "burner/DeviceWorker.h"

namespace burner {

DeviceWorker::DeviceWorker() : thread_([this] { run(); }) {}

DeviceWorker::~DeviceWorker() { stop(); }

void DeviceWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void DeviceWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // A job may itself call stop(); a thread cannot join itself, so the join is skipped there.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool DeviceWorker::busy() const
{
    std::lock_guard lock(mutex_);
    return running_ || !jobs_.empty();
}

void DeviceWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // A stop request ends the loop only once the queue is empty.
        if (jobs_.empty())
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // The mutex is free during the job, so the job can call post() or busy() without deadlock.
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
    }
}

} // namespace burner

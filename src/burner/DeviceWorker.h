#pragma once
// One thread that runs jobs one at a time in the order they were posted.
// The writer window sends every drive command and does its adding and
// planning here, so that its window never waits on a drive or a folder.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace burner {

class DeviceWorker {
public:
    DeviceWorker();
    // Runs what is queued, then joins the thread.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker &) = delete;
    DeviceWorker &operator=(const DeviceWorker &) = delete;

    // Queues a job; after stop() nothing more is taken.
    void post(std::function<void()> job);
    // Lets the queued jobs finish and joins the thread; safe to call twice.
    void stop();
    // Whether a job is queued or running.
    bool busy() const;
    std::thread::id threadId() const { return thread_.get_id(); }

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace burner

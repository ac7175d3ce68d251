#pragma once
// A manual-reset completion event: the request layer signals it when an
// execute request finishes, the device waits on it with a limit through the
// burner clock.
#include <condition_variable>
#include <mutex>

namespace burner {

class BurnerEvent {
public:
    void set();
    void reset();
    bool isSet() const;
    // Blocks the calling thread for at most limitMs of real time; true when
    // the event was set by then.
    bool waitReal(long long limitMs);

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

} // namespace burner

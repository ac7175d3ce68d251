#pragma once
// A burner clock on virtual time: sleeping and waiting advance it at once,
// so tests run minutes of drive time in microseconds.
#include "burner/BurnerClock.h"

#include <atomic>

namespace burner {

class VirtualBurnerClock : public BurnerClock {
public:
    long long nowMs() override { return now_.load(); }
    void sleepMs(long long ms) override;
    bool wait(BurnerEvent &event, long long limitMs) override;
    void advance(long long ms) { sleepMs(ms); }
    // A fixed starting time plus the virtual milliseconds.
    QDateTime localDateTime() override { return start.addMSecs(now_.load()); }
    QDateTime start{QDate(2026, 1, 2), QTime(3, 4, 5)};

private:
    std::atomic<long long> now_{0};
};

// Installs a virtual clock for one scope.
class ScopedVirtualClock {
public:
    ScopedVirtualClock() : previous_(setBurnerClock(&clock)) {}
    ~ScopedVirtualClock() { setBurnerClock(previous_); }
    VirtualBurnerClock clock;

private:
    BurnerClock *previous_;
};

} // namespace burner

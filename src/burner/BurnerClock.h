#pragma once
// The one clock of the burner: every sleep, every time-out and every wait for
// a drive goes through it, so tests can run hours of drive time at once.
#include <QDateTime>

namespace burner {

class BurnerEvent;

class BurnerClock {
public:
    virtual ~BurnerClock() = default;
    // Milliseconds on a steady clock; only differences mean anything.
    virtual long long nowMs() = 0;
    virtual void sleepMs(long long ms) = 0;
    // Waits until the event is set or limitMs have passed; true when set.
    virtual bool wait(BurnerEvent &event, long long limitMs) = 0;
    // The local date and time, for the time stamps the burner writes to a
    // disc.
    virtual QDateTime localDateTime() { return QDateTime::currentDateTime(); }
};

// The steady clock of the machine, with real sleeps.
class SystemBurnerClock : public BurnerClock {
public:
    long long nowMs() override;
    void sleepMs(long long ms) override;
    bool wait(BurnerEvent &event, long long limitMs) override;
};

// The clock the burner uses; the system clock unless a test installed another.
BurnerClock &burnerClock();
// Installs a clock (nullptr puts the system clock back); returns the previous
// one. The caller keeps ownership.
BurnerClock *setBurnerClock(BurnerClock *clock);

} // namespace burner

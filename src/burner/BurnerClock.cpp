/*
 * Gives the burner its time, sleeps and event waits from the machine's steady clock, unless
 * setBurnerClock has installed another clock.
 */
#include "burner/BurnerClock.h"

#include "burner/BurnerEvent.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace burner {

long long SystemBurnerClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemBurnerClock::sleepMs(long long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool SystemBurnerClock::wait(BurnerEvent &event, long long limitMs)
{
    return event.waitReal(limitMs);
}

namespace {
SystemBurnerClock systemClock;
std::atomic<BurnerClock *> installed{nullptr};
} // namespace

BurnerClock &burnerClock()
{
    // The pointer is atomic, so threads can fetch the clock during an exchange, but an installed
    // clock must outlive its last use.
    BurnerClock *c = installed.load();
    return c ? *c : systemClock;
}

BurnerClock *setBurnerClock(BurnerClock *clock)
{
    return installed.exchange(clock);
}

} // namespace burner

/*
 * Moves virtual time forward instead of blocking; a wait on an unset event uses its whole limit.
 */
#include "VirtualBurnerClock.h"

#include "burner/BurnerEvent.h"

namespace burner {

void VirtualBurnerClock::sleepMs(long long ms)
{
    if (ms > 0)
        now_ += ms;
}

bool VirtualBurnerClock::wait(BurnerEvent &event, long long limitMs)
{
    if (event.isSet())
        return true;
    sleepMs(limitMs);
    return event.isSet();
}

} // namespace burner

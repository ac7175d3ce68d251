/*
 * Lets one thread sleep until another sets a flag, which stays set until reset.
 */
#include "burner/BurnerEvent.h"

#include <chrono>

namespace burner {

void BurnerEvent::set()
{
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    changed_.notify_all();
}

void BurnerEvent::reset()
{
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool BurnerEvent::isSet() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

bool BurnerEvent::waitReal(long long limitMs)
{
    std::unique_lock lock(mutex_);
    // The predicate covers early wake-ups and an event already set; a negative limit only polls.
    return changed_.wait_for(lock, std::chrono::milliseconds(limitMs < 0 ? 0 : limitMs),
                             [this] { return set_; });
}

} // namespace burner

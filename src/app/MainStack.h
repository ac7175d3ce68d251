#pragma once
// The room of the main thread's stack.
//
// Qt paints the child widgets of a window that overlap one another by a
// recursion of one stack frame per widget, and every object of a page is a
// child widget of its window (in the designer with its frame and its eight
// grips). The readers and the designer's commands keep a page within
// MaxPageObjects; the larger stack keeps such a page far inside what the
// main thread holds, also where frames are larger than in a plain build
// (sanitizers, other compilers).
//
// The kernel fixes where other mappings may lie below the main thread's
// stack when a program starts, from the stack limit of that moment: a limit
// raised later cannot be counted on. So the program raises its soft limit
// and starts itself again in place, before anything else is made.
#include <cstddef>

inline constexpr std::size_t kMainStackBytes = std::size_t(64) << 20; // 64 MiB

// What to do about the stack limit: nothing, or raise the soft limit to
// `raiseTo` and start again. `current` and `hard` are the soft and hard
// limits (RLIM_INFINITY for none); `again` tells that this start is already
// the new one, which never starts again.
struct StackPlan {
    bool restart = false;
    unsigned long long raiseTo = 0;
};
StackPlan planMainStack(unsigned long long current, unsigned long long hard, bool again);

// Called first in main() for the designer: raises the soft
// stack limit to kMainStackBytes (or the hard limit, when that is lower)
// and starts the program again with the same arguments, so its name and
// with it its role stay. Returns when nothing was needed or when the new
// start failed: the program then goes on with the stack it has. Threads
// the program makes keep the system's usual stack size.
void ensureMainStack(char **argv);

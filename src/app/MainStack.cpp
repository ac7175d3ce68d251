#include "app/MainStack.h"

#include <cstdlib>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// Set for the new start only, so that it never starts again.
constexpr const char *kAgainVariable = "MENULOOM_STACK_AGAIN";
// The stack of every other thread, as a program gets it under the usual
// limit.
constexpr std::size_t kThreadStackBytes = std::size_t(8) << 20;
} // namespace

StackPlan planMainStack(unsigned long long current, unsigned long long hard, bool again)
{
    StackPlan plan;
    const unsigned long long want = kMainStackBytes;
    if (again || current == (unsigned long long)RLIM_INFINITY || current >= want)
        return plan;
    const unsigned long long target = hard == (unsigned long long)RLIM_INFINITY || hard >= want ? want : hard;
    if (target <= current)
        return plan;
    plan.restart = true;
    plan.raiseTo = target;
    return plan;
}

void ensureMainStack(char **argv)
{
    const bool again = std::getenv(kAgainVariable) != nullptr;
    ::unsetenv(kAgainVariable);
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0)
        return;
    if (again) {
        // The C library sizes the stacks of new threads by the limit, which
        // was raised for the main thread alone.
        pthread_attr_t attr;
        if (::pthread_attr_init(&attr) == 0) {
            if (::pthread_attr_setstacksize(&attr, kThreadStackBytes) == 0)
                ::pthread_setattr_default_np(&attr);
            ::pthread_attr_destroy(&attr);
        }
    }
    const StackPlan plan = planMainStack(limit.rlim_cur, limit.rlim_max, again);
    if (!plan.restart)
        return;
    const rlimit before = limit;
    limit.rlim_cur = rlim_t(plan.raiseTo);
    if (::setrlimit(RLIMIT_STACK, &limit) != 0)
        return;
    ::setenv(kAgainVariable, "1", 1);
    ::execv("/proc/self/exe", argv);
    // Not started again: go on as we are.
    ::unsetenv(kAgainVariable);
    ::setrlimit(RLIMIT_STACK, &before);
}

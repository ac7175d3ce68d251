#include "burner/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace burner {

namespace {

// The I/O priority encoding of the kernel: class in the top bits, level
// below.
constexpr int IoClassShift = 13;
constexpr int IoClassBestEffort = 2;
constexpr int IoWhoProcess = 1; // a thread, by its id

int ioValue(int cls, int level) { return (cls << IoClassShift) | level; }

bool setIoPriority(int tid, int value)
{
    return ::syscall(SYS_ioprio_set, IoWhoProcess, tid, value) == 0;
}

} // namespace

int callingThreadId() { return int(::syscall(SYS_gettid)); }

int niceOfThread(int tid)
{
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, id_t(tid));
    return n == -1 && errno != 0 ? -1000 : n;
}

int ioPriorityOfThread(int tid)
{
    const long v = ::syscall(SYS_ioprio_get, IoWhoProcess, tid);
    return v < 0 ? -1 : int(v);
}

int raiseCallingThread()
{
    const int tid = callingThreadId();
    const int current = niceOfThread(tid);
    // The lowest value the kernel lets this user set, whether by
    // RLIMIT_NICE or by capability: tried from the top down.
    for (int nice = -20; current != -1000 && nice < current; ++nice)
        if (::setpriority(PRIO_PROCESS, id_t(tid), nice) == 0)
            break;
    (void)setIoPriority(tid, ioValue(IoClassBestEffort, 0));
    return niceOfThread(tid);
}

int readerIoPriority(int level)
{
    const int clamped = level < 0 ? 0 : level > 3 ? 3 : level;
    return ioValue(IoClassBestEffort, 7 - clamped);
}

void setReaderLevel(int level)
{
    (void)setIoPriority(callingThreadId(), readerIoPriority(level));
}

} // namespace burner

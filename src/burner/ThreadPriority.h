// Priorities of the burner's threads as Linux allows them. A user may lower
// a thread's CPU priority (raise its nice value) but, without CAP_SYS_NICE,
// not raise it again past RLIMIT_NICE (0 for most users: not at all). So the
// writer takes the highest priority the user may have once, and the reader
// keeps its CPU priority and follows the cache's fill level with its I/O
// priority, which Linux lets a thread lower and raise again.
#pragma once

namespace burner {

// Gives the calling thread the lowest nice value this user may set (never a
// real-time class, which could starve the desktop) and the highest
// best-effort I/O priority. Returns the nice value it now runs at.
int raiseCallingThread();

// The I/O priority of a reader at fill level 0 (queue full) to 3 (below a
// quarter): best-effort 7 down to 4, the default of a thread of nice 0.
int readerIoPriority(int level);
// Sets it for the calling thread.
void setReaderLevel(int level);

// The calling thread's kernel id; the nice value and I/O priority of a
// thread of this process (-1000 or -1 when they cannot be read).
int callingThreadId();
int niceOfThread(int tid);
int ioPriorityOfThread(int tid);

} // namespace burner

// A library with a thread-local variable, loaded at run time: each thread
// that touches it gets a dynamic TLS block of its own.
namespace {
thread_local void *slot = nullptr;
}

extern "C" __attribute__((visibility("default"))) void menuloomTouchThreadLocal()
{
    slot = &slot;
}

// The leak check at the exit of a test program whose threads hold dynamic
// TLS blocks: threads of a library loaded at run time, still waiting when
// the program ends, as the threads of Qt's thread pool and of GStreamer do.
// Each thread's block is made to begin 16 bytes into a page, where the
// runtime of gcc 12 took the allocator's chunk header for a block header
// and the leak checker's tracer then crashed on the range it made up. The
// program ends with 0 when the check runs through and finds nothing.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Touch = void (*)();
Touch touch = nullptr;
std::atomic<int> ready{0};
pthread_mutex_t never = PTHREAD_MUTEX_INITIALIZER; // held by the main thread to the end

void *run(void *arg)
{
    // Small allocations of the size the loader asks for the block, until
    // the one `lead` allocations on would begin 16 bytes into a page; the
    // first touch of the library's variable then allocates the block, after
    // as many others of that size as the loader makes first (threads try
    // 0 to 3). The chunks stay in use, reachable from this stack.
    const std::uintptr_t lead = 1 + reinterpret_cast<std::uintptr_t>(arg);
    std::vector<void *> kept;
    kept.reserve(8200); // its own buffer is of another size
    const auto at = [](void *p) { return reinterpret_cast<std::uintptr_t>(p); };
    kept.push_back(std::malloc(8));
    kept.push_back(std::malloc(8));
    const std::uintptr_t step = at(kept[1]) - at(kept[0]);
    for (int i = 0; i < 8192 && ((at(kept.back()) + lead * step) & 4095) != 16; ++i)
        kept.push_back(std::malloc(8));
    touch();
    ++ready;
    pthread_mutex_lock(&never);
    return nullptr;
}

} // namespace

int main()
{
    void *probe = dlopen(MENULOOM_TLS_PROBE, RTLD_NOW | RTLD_LOCAL);
    if (!probe) {
        std::fprintf(stderr, "cannot load %s: %s\n", MENULOOM_TLS_PROBE, dlerror());
        return 2;
    }
    touch = reinterpret_cast<Touch>(dlsym(probe, "menuloomTouchThreadLocal"));
    if (!touch)
        return 2;
    pthread_mutex_lock(&never);
    constexpr int Threads = 16;
    for (int i = 0; i < Threads; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, run, reinterpret_cast<void *>(std::uintptr_t(i % 4))) != 0)
            return 2;
    }
    while (ready < Threads)
        sched_yield();
    // The leak check runs at exit, with every thread still waiting.
    return 0;
}

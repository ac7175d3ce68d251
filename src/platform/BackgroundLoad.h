#pragma once
// Slow work that needs no main thread (making a part of the runtime ready,
// loading a module's libraries), done once on a thread of its own while the
// page is shown and used. What waits for it runs on the main thread once it
// has ended, so a window never stands frozen or blank in the meantime.
#include <QObject>

#include <functional>
#include <memory>

class BackgroundLoad {
public:
    explicit BackgroundLoad(std::function<void()> work);
    // Waits for work that is still running.
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad &) = delete;
    BackgroundLoad &operator=(const BackgroundLoad &) = delete;

    // Starts the work on its thread; later calls do nothing.
    void start();
    // True once the work has been started.
    bool started() const;
    // True once the work has ended; what it made may be read from then on.
    bool done() const;
    // Runs `then` on the main thread after the work has ended (starting it
    // if need be), always from the event loop, never inside this call; not
    // at all when `context` is gone by then.
    void whenDone(QObject *context, std::function<void()> then);
    // Starts the work if need be and waits for its end on this thread.
    void wait();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/*
 * Runs one function on a std::thread and hands the callbacks waiting for it to the main thread's
 * event loop. The object and the thread share a State whose mutex guards started, finished and
 * waiting. Both whenDone() and wait() go through start() first, so neither waits for work that was
 * never begun.
 */
#include "platform/BackgroundLoad.h"

#include <QCoreApplication>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct BackgroundLoad::State {
    std::function<void()> work;
    mutable std::mutex mutex;
    std::condition_variable ended;
    bool started = false;
    bool finished = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    std::thread thread;
};

namespace {

// Runs `then` from the main thread's event loop when `context` is still
// there. The application object outlives every page; without it nothing
// runs any more.
void postToMainThread(QPointer<QObject> context, std::function<void()> then)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [context, then = std::move(then)] {
            // Tested when the queued call runs, so a context destroyed after posting still counts
            // as gone.
            if (context)
                then();
        },
        Qt::QueuedConnection);
}

} // namespace

BackgroundLoad::BackgroundLoad(std::function<void()> work) : m_state(std::make_shared<State>())
{
    m_state->work = std::move(work);
}

BackgroundLoad::~BackgroundLoad()
{
    // Joinable only if start() ran; destroying a std::thread that is still joinable would end the
    // program.
    if (m_state->thread.joinable())
        m_state->thread.join();
}

void BackgroundLoad::start()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->started)
        return;
    m_state->started = true;
    std::shared_ptr<State> state = m_state;
    m_state->thread = std::thread([state] {
        // Runs without the mutex, so started() and done() need not wait for it. The work must not
        // call wait() on its own object, which would never return.
        state->work();
        decltype(state->waiting) waiting;
        {
            // Setting finished and taking the list under one lock means a callback is either in
            // the list or finds finished set, so none is lost or posted twice.
            std::lock_guard<std::mutex> lock(state->mutex);
            state->finished = true;
            waiting.swap(state->waiting);
        }
        state->ended.notify_all();
        for (auto &[context, then] : waiting)
            postToMainThread(context, std::move(then));
    });
}

bool BackgroundLoad::started() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->started;
}

bool BackgroundLoad::done() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->finished;
}

void BackgroundLoad::whenDone(QObject *context, std::function<void()> then)
{
    start();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    if (!m_state->finished) {
        m_state->waiting.emplace_back(QPointer<QObject>(context), std::move(then));
        return;
    }
    lock.unlock();
    postToMainThread(QPointer<QObject>(context), std::move(then));
}

void BackgroundLoad::wait()
{
    start();
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->ended.wait(lock, [this] { return m_state->finished; });
}

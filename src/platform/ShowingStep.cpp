#include "platform/ShowingStep.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

void ShowingStep::arm(QObject *window, std::function<void()> step)
{
    m_step = std::move(step);
    // With the window as its context, the call is dropped with the window.
    QMetaObject::invokeMethod(window, [this] { run(); }, Qt::QueuedConnection);
}

void ShowingStep::run()
{
    if (!m_step)
        return;
    const std::function<void()> step = std::move(m_step);
    m_step = nullptr;
    step();
}

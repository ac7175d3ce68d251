#include "objects/HintManager.h"

#include "objects/NewHint.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QCursor>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

HintManager *g_manager = nullptr;

// The widget whose toolTip would be shown for `widget`: itself or the
// nearest ancestor in its window that has a hint text.
QWidget *hintSource(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QWidget *shownHintSource(QWidget *widget)
{
    QWidget *source = hintSource(widget);
    return source && showsHint(source) ? source : nullptr;
}

int timerInterval(int ms)
{
    return std::max(0, ms);
}

} // namespace

void setShowHint(QWidget *widget, bool on)
{
    HintManager::instance(); // the switch must hold for standard tool tips too
    widget->setProperty(kShowHintProperty, on);
}

bool showsHint(const QWidget *widget)
{
    const QVariant v = widget->property(kShowHintProperty);
    return !v.isValid() || v.toBool();
}

// Frees the manager while the application is still whole, before its
// widgets are torn down.
void destroyHintManager()
{
    delete g_manager;
    g_manager = nullptr;
}

HintManager &HintManager::instance()
{
    if (!g_manager) {
        g_manager = new HintManager(nullptr);
        qApp->installEventFilter(g_manager);
        qAddPostRoutine(destroyHintManager);
    }
    return *g_manager;
}

HintManager::HintManager(QObject *parent) : QObject(parent)
{
    m_pauseTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &HintManager::pauseTick);
    connect(&m_hideTimer, &QTimer::timeout, this, &HintManager::hideTick);
    m_endActiveTimer.setSingleShot(true);
    m_endActiveTimer.setInterval(0);
    connect(&m_endActiveTimer, &QTimer::timeout, this, [this] {
        if (!m_target)
            m_hintActive = false;
    });
}

HintManager::~HintManager()
{
    if (qApp)
        qApp->removeEventFilter(this);
    delete m_window;
}

void HintManager::recreateHintWindow()
{
    m_pauseTimer.stop();
    m_hideTimer.stop();
    delete m_window;
    if (m_balloonClass)
        m_window = new TNewHint;
}

void HintManager::addCustomhint(TCustomhint *hint)
{
    if (!m_customhints.contains(hint))
        m_customhints.append(hint);
}

void HintManager::removeCustomhint(TCustomhint *hint)
{
    m_customhints.removeAll(hint);
}

TCustomhint *HintManager::firstCustomhint() const
{
    return m_customhints.isEmpty() ? nullptr : m_customhints.first();
}

void HintManager::cancelHint()
{
    m_pauseTimer.stop();
    m_endActiveTimer.stop();
    hideBalloon();
    m_hintActive = false;
}

void HintManager::hideBalloon()
{
    m_hideTimer.stop();
    if (m_window)
        m_window->hide();
}

void HintManager::setTarget(QWidget *target)
{
    if (target == m_target)
        return;
    m_target = target;
    m_pauseTimer.stop();
    hideBalloon();
    if (!target) {
        m_endActiveTimer.start();
        return;
    }
    m_endActiveTimer.stop();
    // Moving on from one hint to the next waits only the short pause.
    m_pauseTimer.start(timerInterval(m_hintActive ? m_hintShortPause : m_hintPause));
}

void HintManager::pauseTick()
{
    m_pauseTimer.stop();
    if (!m_target || !m_window || !m_balloonClass || !m_target->isVisible())
        return;
    const QString text = m_target->toolTip();
    if (text.isEmpty())
        return;
    const QRect textRect = m_window->CalcHintRect(seams::screen().geometry().width(), text);
    m_window->ActivateHint(textRect, text, QCursor::pos(), m_target);
    m_hintActive = true;
    m_hideTimer.start(timerInterval(m_hintHidePause));
}

void HintManager::hideTick()
{
    hideBalloon();
}

bool HintManager::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType() || watched == m_window)
        return false;
    auto *widget = static_cast<QWidget *>(watched);

    if (event->type() == QEvent::ToolTip) {
        // The balloon replaces the standard tool tip; without it, a hint
        // whose switch is off stays hidden.
        QWidget *source = hintSource(widget);
        if (!source)
            return false;
        return m_balloonClass || !showsHint(source);
    }
    if (!m_balloonClass)
        return false;

    switch (event->type()) {
    case QEvent::Enter:
        setTarget(shownHintSource(widget));
        break;
    case QEvent::Leave:
        // Leave events run from the widget left up to its window, so the
        // mouse is now over the parent, or outside the window.
        setTarget(widget->isWindow() ? nullptr : shownHintSource(widget->parentWidget()));
        break;
    default:
        cancelHint();
        break;
    }
    return false;
}

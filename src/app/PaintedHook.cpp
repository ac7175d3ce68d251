#include "app/PaintedHook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// The peak of the resident memory so far, in KiB (VmHWM), or -1.
long peakKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Once this paint has been handled and its picture sent on.
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
                ::_exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

void installPaintedHook(QWidget *mainWindow)
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "painted")
        return;
    mainWindow->installEventFilter(new FirstPaint(mainWindow));
}

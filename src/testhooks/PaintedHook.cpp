#include "testhooks/PaintedHook.h"

#include "objects/MyFlash.h"
#include "objects/PageSurface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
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

// "objects: <n>", the objects of the page the main window shows, 0 when
// it shows none or is gone from view; then the program ends. A project the
// player refuses shows its box before any window and paints nothing, so a
// run that counts its objects has painted the project's page.
void endWithObjectsShown(QPointer<QWidget> main)
{
    PageSurface *page = main && main->isVisible() ? pageSurfaceOf(main.data()) : nullptr;
    std::printf("objects: %lld\n", page ? static_cast<long long>(page->objects().size()) : 0LL);
    std::fflush(stdout);
    ::_exit(0);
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
            QTimer::singleShot(0, [main = QPointer<QWidget>(qobject_cast<QWidget *>(watched))] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
                endWithObjectsShown(main);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// From the main window's first paint to the first frame of its first
// Flash movie.
class FirstFlashFrame : public QObject {
public:
    explicit FirstFlashFrame(QWidget *mainWindow) : QObject(mainWindow)
    {
        const auto movies = mainWindow->findChildren<TMyShockwaveFlash *>();
        if (movies.isEmpty()) {
            end("no-flash", 1);
            return;
        }
        for (TMyShockwaveFlash *movie : movies) {
            connect(movie, &TMyShockwaveFlash::firstFrameShown, this, [this] {
                std::printf("first-frame %lld\n", m_painted ? m_clock.elapsed() : -1LL);
                end(nullptr, 0);
            });
            connect(movie, &TMyShockwaveFlash::playFailed, this, [this] { end("flash-failed", 1); });
        }
        QTimer::singleShot(120000, this, [this] { end("no-frame", 1); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_clock.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void end(const char *line, int code)
    {
        if (line)
            std::printf("%s\n", line);
        std::fflush(stdout);
        ::_exit(code);
    }
    QElapsedTimer m_clock;
    bool m_painted = false;
};

// Ends the program when a web view has loaded its page.
class BrowserShown : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public slots:
    void loaded(bool ok)
    {
        if (!ok)
            return;
        std::printf("browser-shown\n");
        std::fflush(stdout);
        ::_exit(0);
    }
};

// The main window's first paint, then the first page a browser shows:
// "painted" at the one, "browser-shown" when a web view has loaded its
// page, and the program ends.
class PaintedThenBrowser : public QObject {
public:
    explicit PaintedThenBrowser(QWidget *mainWindow) : QObject(mainWindow)
    {
        auto *look = new QTimer(this);
        connect(look, &QTimer::timeout, this, [this] { watchViews(); });
        look->start(20);
        QTimer::singleShot(120000, this, [] {
            std::printf("no-browser\n");
            std::fflush(stdout);
            ::_exit(1);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, [] {
                std::printf("painted %ld\n", peakKiB());
                std::fflush(stdout);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchViews()
    {
        for (QWidget *w : QApplication::allWidgets()) {
            if (!w->inherits("QWebEngineView") || m_watched.contains(w))
                continue;
            m_watched << w;
            connect(w, SIGNAL(loadFinished(bool)), &m_shown, SLOT(loaded(bool)));
        }
    }
    bool m_painted = false;
    QList<QObject *> m_watched;
    BrowserShown m_shown;
};

} // namespace

void installPaintedHook(QWidget *mainWindow)
{
    const QByteArray hook = qgetenv("MENULOOM_TEST_HOOK");
    if (hook == "painted")
        mainWindow->installEventFilter(new FirstPaint(mainWindow));
    else if (hook == "painted-then-browser")
        mainWindow->installEventFilter(new PaintedThenBrowser(mainWindow));
    else if (hook == "flash-frame")
        mainWindow->installEventFilter(new FirstFlashFrame(mainWindow));
}

#include "PaintedHook.moc"

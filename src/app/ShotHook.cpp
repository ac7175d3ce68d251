/*
 * Saves a picture of the main window, lists its page objects on standard output and quits the
 * application. Each web view found at installation gets a LoadCounter; the counters share one
 * count with a 50 ms timer, which takes the shot once the count is zero or the time limit has
 * passed, and a settling time after that.
 */
#include "app/ShotHook.h"

#include "objects/PageSurface.h"
#include "objects/Panel.h"
#include "storage/PropertyTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Counts down the browsers still loading their first page. The engine is
// loaded only when a browser is made, so its views are found by class name
// and their signal by its signature.
class LoadCounter : public QObject {
    Q_OBJECT
public:
    LoadCounter(std::shared_ptr<int> pending, QObject *parent) : QObject(parent), m_pending(std::move(pending)) {}

public slots:
    // The result is ignored: a page that failed to load counts as finished too, so it does not
    // hold up the shot.
    void finished(bool)
    {
        // A view may signal again, say after a reload. Counted twice, it would stand in for
        // another view that is still loading.
        if (!m_done) {
            m_done = true;
            --*m_pending;
        }
    }

private:
    std::shared_ptr<int> m_pending;
    bool m_done = false;
};

void writeShot(QWidget *main, const QString &file)
{
    main->grab().save(file, "PNG");
    if (PageSurface *page = pageSurfaceOf(main))
        for (const QWidget *object : page->objects()) {
            const auto *panel = qobject_cast<const TPanel *>(object);
            std::printf("object: %s %s %d %d %d %d %s\n", object->objectName().toUtf8().constData(),
                        object->metaObject()->className(), object->x(), object->y(), object->width(),
                        object->height(), panel ? panel->Caption().toUtf8().constData() : "");
        }
    std::fflush(stdout);
}

} // namespace

void installShotHook(QWidget *mainWindow)
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "shot" || qEnvironmentVariableIsEmpty("MENULOOM_TEST_SHOT"))
        return;
    const QString file = qEnvironmentVariable("MENULOOM_TEST_SHOT");
    // The window may be deleted while the timer runs; the pointer then turns null and the program
    // quits without a picture.
    QPointer<QWidget> main(mainWindow);
    auto pending = std::make_shared<int>(0);
    const auto widgets = mainWindow->findChildren<QWidget *>();
    for (QWidget *view : widgets) {
        if (!view->inherits("QWebEngineView"))
            continue;
        ++*pending;
        QObject::connect(view, SIGNAL(loadFinished(bool)), new LoadCounter(pending, view), SLOT(finished(bool)));
    }
    auto *poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, qApp, [main, file, pending, clock, poll] {
        // A little time after the last load for the page to be painted.
        if (*pending > 0 && clock->elapsed() < 20000)
            return;
        // Set at the first tick that finds nothing pending. If the last load ends at 3000 ms, the
        // shot comes at about 4500 ms.
        static qint64 readyAt = -1;
        if (readyAt < 0)
            readyAt = clock->elapsed();
        if (clock->elapsed() - readyAt < 1500)
            return;
        poll->stop();
        if (main)
            writeShot(main, file);
        QApplication::quit();
    });
    poll->start(50);
}

#include "ShotHook.moc"

#include "testhooks/ShotHook.h"

#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/PageSurface.h"
#include "objects/Panel.h"
#include "storage/PropertyTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QScreen>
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
    void finished(bool)
    {
        if (!m_done) {
            m_done = true;
            --*m_pending;
        }
    }

private:
    std::shared_ptr<int> m_pending;
    bool m_done = false;
};

// Prints the title of a browser's page each time it changes, with the
// browser's name: "title: <name> <title>".
class TitleTeller : public QObject {
    Q_OBJECT
public:
    TitleTeller(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

public slots:
    void changed(const QString &title)
    {
        std::printf("title: %s %s\n", m_name.toUtf8().constData(), title.toUtf8().constData());
        std::fflush(stdout);
    }

private:
    QString m_name;
};

// What the window shows: from the screen on a real window system, where
// other windows and the compositor have their say; else as the window
// draws itself.
QImage windowPicture(QWidget *main)
{
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && main->screen())
        picture = main->screen()->grabWindow(main->winId());
    if (picture.isNull())
        picture = main->grab();
    return picture.toImage();
}

void writeShot(QWidget *main, const QString &file)
{
    windowPicture(main).save(file, "PNG");
    if (PageSurface *page = pageSurfaceOf(main))
        for (const QWidget *object : page->objects()) {
            const auto *panel = qobject_cast<const TPanel *>(object);
            std::printf("object: %s %s %d %d %d %d %s\n", object->objectName().toUtf8().constData(),
                        object->metaObject()->className(), object->x(), object->y(), object->width(),
                        object->height(), panel ? panel->Caption().toUtf8().constData() : "");
        }
    std::fflush(stdout);
}

// With MENULOOM_TEST_SAMPLE=x,y: the colour of that point of the window,
// every 100 ms for three seconds, one "sample: #rrggbb" line each, so a
// test sees what moves.
void sampleThenQuit(QPointer<QWidget> main)
{
    const QStringList at = qEnvironmentVariable("MENULOOM_TEST_SAMPLE").split(QLatin1Char(','));
    if (!main || at.size() != 2) {
        QApplication::quit();
        return;
    }
    const QPoint point(at[0].toInt(), at[1].toInt());
    auto *timer = new QTimer(qApp);
    auto count = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [main, point, count, timer] {
        if (!main || ++*count > 30) {
            timer->stop();
            QApplication::quit();
            return;
        }
        const QImage picture = windowPicture(main);
        std::printf("sample: %s\n", picture.pixelColor(point).name().toUtf8().constData());
        std::fflush(stdout);
    });
    timer->start(100);
}

// With MENULOOM_TEST_CLICK=<name>: a left click in the middle of the
// window's widget of that object name, as the mouse gives it.
void clickNamed(QWidget *main)
{
    const QString name = qEnvironmentVariable("MENULOOM_TEST_CLICK");
    QWidget *target = name.isEmpty() ? nullptr : main->findChild<QWidget *>(name);
    if (!target) {
        if (!name.isEmpty())
            std::printf("click: no %s\n", name.toUtf8().constData());
        return;
    }
    QPointer<QWidget> guard(target);
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    if (guard)
        QCoreApplication::sendEvent(guard.data(), &release);
    std::printf("click: %s\n", name.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

void installShotHook(QWidget *mainWindow)
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "shot" || qEnvironmentVariableIsEmpty("MENULOOM_TEST_SHOT"))
        return;
    const QString file = qEnvironmentVariable("MENULOOM_TEST_SHOT");
    QPointer<QWidget> main(mainWindow);
    auto pending = std::make_shared<int>(0);
    // Each browser counts until its page has loaded or it shows why it
    // shows none. A browser made while the engine loaded gets the engine's
    // view later, before it is asked to load anything.
    auto watch = [pending](TMyHtmlG *browser, QWidget *view, LoadCounter *counter) {
        QObject::connect(view, SIGNAL(loadFinished(bool)), counter, SLOT(finished(bool)));
        QObject::connect(view, SIGNAL(titleChanged(QString)), new TitleTeller(browser->objectName(), view),
                         SLOT(changed(QString)));
    };
    for (TMyHtmlG *browser : mainWindow->findChildren<TMyHtmlG *>()) {
        if (!browser->hasEngine())
            continue;
        LoadCounter *counter = nullptr;
        if (browser->RefusalText().isEmpty()) {
            ++*pending;
            counter = new LoadCounter(pending, browser);
            QObject::connect(browser, &TMyHtmlG::refusalShown, counter, [counter] { counter->finished(false); });
        } else {
            counter = new LoadCounter(std::make_shared<int>(0), browser);
        }
        auto findView = [browser]() -> QWidget * {
            for (QWidget *child : browser->findChildren<QWidget *>())
                if (child->inherits("QWebEngineView"))
                    return child;
            return nullptr;
        };
        if (browser->view()->engineReady()) {
            if (QWidget *view = findView())
                watch(browser, view, counter);
        } else {
            QObject::connect(browser, &TMyHtmlG::engineStarted, counter, [browser, counter, findView, watch] {
                if (QWidget *view = findView())
                    watch(browser, view, counter);
            });
        }
    }
    // A Flash movie counts until its first frame is shown or it fails.
    for (TMyShockwaveFlash *movie : mainWindow->findChildren<TMyShockwaveFlash *>()) {
        ++*pending;
        auto *counter = new LoadCounter(pending, movie);
        QObject::connect(movie, &TMyShockwaveFlash::firstFrameShown, counter, [counter] { counter->finished(true); });
        QObject::connect(movie, &TMyShockwaveFlash::playFailed, counter, [counter] { counter->finished(false); });
    }
    auto *poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // With MENULOOM_TEST_SHOT_WHEN=<file> the test says when its pages have
    // done what it waits for: the picture waits for that file too.
    const QString when = qEnvironmentVariable("MENULOOM_TEST_SHOT_WHEN");
    QObject::connect(poll, &QTimer::timeout, qApp, [main, file, pending, clock, poll, when] {
        // A little time after the last load for the page to be painted.
        if (*pending > 0 && clock->elapsed() < 60000)
            return;
        if (!when.isEmpty() && !QFileInfo::exists(when) && clock->elapsed() < 90000)
            return;
        static qint64 readyAt = -1;
        if (readyAt < 0) {
            readyAt = clock->elapsed();
            if (main)
                clickNamed(main);
        }
        if (clock->elapsed() - readyAt < 1500)
            return;
        poll->stop();
        if (main)
            writeShot(main, file);
        sampleThenQuit(main);
    });
    poll->start(50);
}

#include "ShotHook.moc"

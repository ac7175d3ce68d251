#include "testhooks/TestScript.h"

#include "player/SoundFilePlayer.h"

#include "objects/MyButton.h"
#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedMedia.h"
#include "platform/MediaPlayback.h"
#include "objects/PageSurface.h"
#include "platform/Seams.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QScreen>
#include <QDir>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kScriptFailed = 2;

struct Step {
    enum Kind { Page, Box, Click, Close, Mapped, Shot };
    Kind kind = Close;
    QString target; // Page: the TabName; Click: the object name; Mapped: a library name
    QString verb;   // Page: accept, refuse, close, wait; Box: ok, cancel, yes, no
};

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

bool parseScript(const QByteArray &bytes, QList<Step> &steps, QString &error)
{
    static const QStringList pageVerbs{QStringLiteral("accept"), QStringLiteral("refuse"),
                                       QStringLiteral("close"), QStringLiteral("wait")};
    static const QStringList boxAnswers{QStringLiteral("ok"), QStringLiteral("cancel"), QStringLiteral("yes"),
                                        QStringLiteral("no")};
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Step step;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line == QLatin1String("close")) {
            step.kind = Step::Close;
        } else if (line.startsWith(QLatin1String("click "))) {
            step.kind = Step::Click;
            step.target = line.mid(6).trimmed();
        } else if (line.startsWith(QLatin1String("mapped "))) {
            step.kind = Step::Mapped;
            step.target = line.mid(7).trimmed();
        } else if (line.startsWith(QLatin1String("shot "))) {
            step.kind = Step::Shot;
            step.target = line.mid(5).trimmed();
        } else if (eq > 0) {
            step.target = line.left(eq).trimmed();
            step.verb = line.mid(eq + 1).trimmed();
            step.kind = step.target == QLatin1String("box") ? Step::Box : Step::Page;
            const QStringList &allowed = step.kind == Step::Box ? boxAnswers : pageVerbs;
            if (!allowed.contains(step.verb)) {
                error = QStringLiteral("line %1: unknown answer \"%2\"").arg(n + 1).arg(step.verb);
                return false;
            }
        } else {
            error = QStringLiteral("line %1: unknown step \"%2\"").arg(n + 1).arg(line);
            return false;
        }
        if (step.kind == Step::Click && step.target.isEmpty()) {
            error = QStringLiteral("line %1: click names no object").arg(n + 1);
            return false;
        }
        if (step.kind == Step::Mapped && step.target.isEmpty()) {
            error = QStringLiteral("line %1: mapped names no library").arg(n + 1);
            return false;
        }
        steps << step;
    }
    return true;
}

// Whether every live browser and Flash movie of `page` has its engine
// running, and the media module, once asked for, is there.
bool liveEnginesRun(QWidget &page)
{
    if (embeddedMediaLoad().started() && !embeddedMediaLoad().done())
        return false;
    for (const TMyHtmlG *browser : page.findChildren<TMyHtmlG *>())
        if (browser->view() && !browser->view()->engineReady())
            return false;
    for (const TMyShockwaveFlash *movie : page.findChildren<TMyShockwaveFlash *>())
        if (movie->view() && !movie->view()->engineReady())
            return false;
    return true;
}

// Whether a file whose name holds `library` is mapped into this process.
bool isMapped(const QString &library)
{
    const QByteArray wanted = library.toUtf8();
    FILE *maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps))
        found = std::strstr(line, wanted.constData()) != nullptr;
    std::fclose(maps);
    return found;
}

// A left click in the middle of `widget`, pressed and released, as the
// mouse gives it.
void clickWidget(QWidget &widget)
{
    QPointer<QWidget> guard(&widget);
    const QPointF local = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    if (!guard)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(guard.data(), &release);
}

// The page button of that type ("Ok", "Cancel") on a page, or null.
QWidget *pageButton(const TAutoRunForm &page, const QString &type)
{
    for (QWidget *control : pageControls(page))
        if (auto *button = qobject_cast<TMyButton *>(control))
            if (button->ButtomType().compare(type, Qt::CaseInsensitive) == 0)
                return button;
    return nullptr;
}

class ScriptRunner : public QObject, public seams::DialogRunner, public seams::MessageBoxes {
public:
    ScriptRunner(QList<Step> steps, seams::DialogRunner &real) : m_steps(std::move(steps)), m_real(real)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this,
                [this] { say(QStringLiteral("exit: %1").arg(m_exitCode)); });
    }

    ~ScriptRunner() override
    {
        if (&seams::dialogs() == this)
            seams::setDialogs(nullptr);
        if (&seams::messageBoxes() == this)
            seams::setMessageBoxes(nullptr);
    }

    // Every end of the program passes here; the last code asked for is the
    // one the event loop ends with.
    void noteQuit(int code) { m_exitCode = code; }

    void fail(const QString &reason)
    {
        if (m_failed)
            return;
        m_failed = true;
        say(QStringLiteral("script: ") + reason);
        requestQuit(kScriptFailed);
    }

    int run(QWidget *dialog, const QString &name) override
    {
        auto *page = qobject_cast<TAutoRunForm *>(dialog);
        if (!page) {
            say(QStringLiteral("dialog: ") + name);
            fail(QStringLiteral("no answer for dialog ") + name);
            return 0;
        }
        const QString tab = page->PageData().TabName;
        ++m_pagesSeen;
        say(QStringLiteral("page: ") + tab);
        const Step *step = nextStep();
        if (!step || step->kind != Step::Page || step->target != tab) {
            fail(QStringLiteral("no answer for page ") + tab);
            return 0;
        }
        const QString verb = takeStep().verb;
        // Answered from inside the page's own loop, once it is up.
        QTimer::singleShot(0, page, [this, page, verb] {
            whenLookedAt(*page, [this, page, verb] { answerPage(*page, verb); });
        });
        ++m_depth;
        const int result = m_real.run(dialog, name);
        --m_depth;
        scheduleReport();
        return result;
    }

    seams::Answer show(const QString &text, const QString &caption, seams::Icon, seams::Buttons buttons,
                       QWidget *) override
    {
        say(QStringLiteral("box: %1: %2").arg(caption, text));
        const Step *step = nextStep();
        if (!step || step->kind != Step::Box) {
            fail(QStringLiteral("no answer for box ") + caption);
            return buttons == seams::Buttons::Ok ? seams::Answer::Ok : seams::Answer::Cancel;
        }
        const QString answer = takeStep().verb;
        if (answer == QLatin1String("ok"))
            return seams::Answer::Ok;
        if (answer == QLatin1String("yes"))
            return seams::Answer::Yes;
        if (answer == QLatin1String("no"))
            return seams::Answer::No;
        return seams::Answer::Cancel;
    }

protected:
    // Page windows shown modeless, or raised while visible, become current
    // once no modal page is up any more: the main page shows before its
    // special pages run modally, and closing each of them brings it back,
    // but it only becomes current after the last. The screen background
    // takes no input and never is current.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool shown = event->type() == QEvent::Show && !event->spontaneous();
        if (!shown && event->type() != QEvent::ZOrderChange)
            return false;
        auto *page = qobject_cast<TAutoRunForm *>(watched);
        if (!page || !page->isWindow() || page->windowModality() != Qt::NonModal || !page->isEnabled() ||
            (!shown && !page->isVisible()))
            return false;
        if (!m_pending.contains(page))
            m_pending.append(page);
        scheduleReport();
        return false;
    }

private:
    const Step *nextStep() const { return m_failed || m_steps.isEmpty() ? nullptr : &m_steps.first(); }
    Step takeStep() { return m_steps.takeFirst(); }

    void scheduleReport()
    {
        if (m_reportQueued)
            return;
        m_reportQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_reportQueued = false;
            report();
        });
    }

    void report()
    {
        // A program that is ending has no current page.
        if (m_failed || quitRequested()) {
            m_pending.clear();
            return;
        }
        if (m_depth > 0)
            return; // reported when the modal page has gone
        QPointer<TAutoRunForm> current;
        for (const QPointer<TAutoRunForm> &page : std::exchange(m_pending, {})) {
            if (page && page->isVisible()) {
                ++m_pagesSeen;
                say(QStringLiteral("shown: ") + page->PageData().TabName);
                current = page;
            }
        }
        if (current)
            whenLookedAt(*current, [this, current] {
                if (current)
                    runPageStep(*current);
            });
    }

    // With MENULOOM_TEST_LOOK set, a page that is up waits until its window
    // is on screen, prints "look: <TabName> <window id>" and waits for a
    // line on standard input, so that a test can ask the window system what
    // it shows; then `then` runs. Otherwise `then` runs at once.
    void whenLookedAt(TAutoRunForm &page, std::function<void()> then)
    {
        if (qEnvironmentVariableIsEmpty("MENULOOM_TEST_LOOK")) {
            then();
            return;
        }
        QPointer<TAutoRunForm> guard(&page);
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        auto waited = std::make_shared<int>(0);
        connect(poll, &QTimer::timeout, this, [this, guard, poll, waited, then] {
            if (!guard) {
                poll->deleteLater();
                return;
            }
            QWindow *window = guard->windowHandle();
            if (!(window && window->isExposed()) && ++*waited < 500)
                return;
            poll->deleteLater();
            if (!window || !window->isExposed()) {
                fail(QStringLiteral("page %1 never came on screen").arg(guard->PageData().TabName));
                return;
            }
            say(QStringLiteral("look: %1 0x%2").arg(guard->PageData().TabName).arg(guard->winId(), 0, 16));
            char line[64];
            if (!std::fgets(line, sizeof line, stdin)) {
                fail(QStringLiteral("nobody looked at page ") + guard->PageData().TabName);
                return;
            }
            then();
        });
        poll->start();
    }

    void runPageStep(TAutoRunForm &page)
    {
        const Step *step = nextStep();
        if (!step) {
            fail(QStringLiteral("no step left on page ") + page.PageData().TabName);
            return;
        }
        if (step->kind == Step::Close) {
            takeStep();
            page.close();
        } else if (step->kind == Step::Mapped) {
            // Said and done on the same page once its live objects' engines,
            // which load off the main thread, run (at most 30 s): the next
            // step follows.
            const QString library = takeStep().target;
            QPointer<TAutoRunForm> guard(&page);
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            // The waiting timer holds the answer; the answer only sees itself.
            auto answer = std::make_shared<std::function<void()>>();
            std::weak_ptr<std::function<void()>> self = answer;
            *answer = [this, guard, library, clock, self] {
                if (!guard)
                    return;
                if (!liveEnginesRun(*guard) && clock->elapsed() < 30000) {
                    if (auto again = self.lock())
                        QTimer::singleShot(20, guard, [again] { (*again)(); });
                    return;
                }
                say(QStringLiteral("mapped %1: %2").arg(library, isMapped(library) ? QStringLiteral("yes")
                                                                                   : QStringLiteral("no")));
                runPageStep(*guard);
            };
            (*answer)();
        } else if (step->kind == Step::Shot) {
            // Once the fades have run: the whole screen, as the window
            // system shows it.
            const QString name = takeStep().target;
            QPointer<TAutoRunForm> guard(&page);
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 1500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const QString folder = qEnvironmentVariable("MENULOOM_TEST_SHOTS");
            if (QScreen *screen = QGuiApplication::primaryScreen(); screen && !folder.isEmpty())
                screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
            say(QStringLiteral("shot: ") + name);
            if (guard)
                runPageStep(*guard);
        } else if (step->kind == Step::Click) {
            const QString name = takeStep().target;
            QWidget *object = page.findChild<QWidget *>(name);
            if (!object) {
                fail(QStringLiteral("no object %1 on page %2").arg(name, page.PageData().TabName));
                return;
            }
            const int pagesBefore = m_pagesSeen;
            clickWidget(*object);
            // A click that brings no other page up (an action that only
            // shows a box, or does nothing) leaves this page current: it
            // takes the next step as well.
            QPointer<TAutoRunForm> guard(&page);
            QTimer::singleShot(100, this, [this, guard, pagesBefore] {
                if (guard && guard->isVisible() && m_pagesSeen == pagesBefore && m_depth == 0 && m_pending.isEmpty() &&
                    !m_failed && !quitRequested())
                    runPageStep(*guard);
            });
        } else {
            fail(QStringLiteral("page %1 is current, the script waits for %2")
                     .arg(page.PageData().TabName, step->target));
        }
    }

    void answerPage(TAutoRunForm &page, const QString &verb)
    {
        if (verb == QLatin1String("close")) {
            page.close();
        } else if (verb == QLatin1String("accept") || verb == QLatin1String("refuse")) {
            const QString type = verb == QLatin1String("accept") ? QStringLiteral("Ok") : QStringLiteral("Cancel");
            QWidget *button = pageButton(page, type);
            if (!button) {
                fail(QStringLiteral("page %1 has no %2 button").arg(page.PageData().TabName, type));
                page.close();
                return;
            }
            clickWidget(*button);
        }
        // "wait": the page ends by itself.
    }

    QList<Step> m_steps;
    seams::DialogRunner &m_real;
    QList<QPointer<TAutoRunForm>> m_pending;
    int m_depth = 0;
    int m_pagesSeen = 0; // "page:" and "shown:" lines said
    int m_exitCode = 0;
    bool m_reportQueued = false;
    bool m_failed = false;
};

// The system's sound player, telling each sound it starts or leaves out.
class ToldSoundPlayer : public SoundFilePlayer {
public:
    bool isPlaying() const override { return m_real->isPlaying(); }
    void stopAndClose() override { m_real->stopAndClose(); }
    bool openAndPlay(const QString &path) override
    {
        const bool playing = m_real->openAndPlay(path);
        say(QStringLiteral("sound: %1 %2").arg(playing ? QStringLiteral("playing") : QStringLiteral("skipped"),
                                                QFileInfo(path).fileName()));
        return playing;
    }

private:
    std::unique_ptr<SoundFilePlayer> m_real = makeSystemSoundFilePlayer();
};

} // namespace

namespace {

// Media that plays as ever and says on stdout what it is asked:
// "media: open <file name> ok|refused", "media: play <file name>",
// "media: pause <file name>", "media: stop <file name>".
class TracingPlayback : public seams::MediaPlayback {
public:
    explicit TracingPlayback(std::unique_ptr<seams::MediaPlayback> inner) : m_inner(std::move(inner))
    {
        m_inner->onError = [this](const QString &message) {
            if (onError)
                onError(message);
        };
        m_inner->onDuration = [this](qint64 length) {
            if (onDuration)
                onDuration(length);
        };
    }
    bool open(const QString &path) override
    {
        m_name = QFileInfo(path).fileName();
        const bool ok = m_inner->open(path);
        say(QStringLiteral("media: open %1 %2").arg(m_name, ok ? QStringLiteral("ok") : QStringLiteral("refused")));
        return ok;
    }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    void play() override
    {
        say(QStringLiteral("media: play ") + m_name);
        m_inner->play();
    }
    void pause() override
    {
        say(QStringLiteral("media: pause ") + m_name);
        m_inner->pause();
    }
    void stop() override
    {
        say(QStringLiteral("media: stop ") + m_name);
        m_inner->stop();
    }
    qint64 position() const override { return m_inner->position(); }
    void setPosition(qint64 ms) override { m_inner->setPosition(ms); }
    qint64 duration() const override { return m_inner->duration(); }
    seams::MediaState state() const override { return m_inner->state(); }
    bool canPlayFiles() const override { return m_inner->canPlayFiles(); }
    void setVideoOutput(QWidget *display, const QRect &rect) override { m_inner->setVideoOutput(display, rect); }

private:
    std::unique_ptr<seams::MediaPlayback> m_inner;
    QString m_name;
};

class TracingMedia : public seams::Media {
public:
    explicit TracingMedia(seams::Media &inner) : m_inner(inner) {}
    std::unique_ptr<seams::MediaPlayback> create() override
    {
        return std::make_unique<TracingPlayback>(m_inner.create());
    }

private:
    seams::Media &m_inner;
};

// Message boxes printed and answered "OK" instead of shown.

class PrintedBoxes : public seams::MessageBoxes {
public:
    seams::Answer show(const QString &text, const QString &caption, seams::Icon, seams::Buttons,
                       QWidget *) override
    {
        std::printf("box: %s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        std::fflush(stdout);
        return seams::Answer::Ok;
    }
};

} // namespace

void installTestMediaTrace()
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "script")
        return;
    static TracingMedia tracingMedia(seams::media());
    seams::setMedia(&tracingMedia);
}

void installTestBoxes()
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_TEST_HOOK"))
        return;
    static PrintedBoxes boxes;
    seams::setMessageBoxes(&boxes);
}

void installTestHook(QWidget *mainWindow)
{
    const QByteArray hook = qgetenv("MENULOOM_TEST_HOOK");
    if (hook != "windows" && hook != "geometry")
        return;
    QPointer<QWidget> main(mainWindow);
    // What is shown once the main window's showing has been asked for.
    static std::function<void()> report;
    report = [main, hook] {
        if (hook == "geometry") {
            if (main)
                std::printf("geometry: %d %d %d %d\n", main->x(), main->y(), main->width(), main->height());
            std::fflush(stdout);
            QApplication::quit();
            return;
        }
        // The whole main window is painted once at its place on the screen,
        // every page object with it, before anything is reported.
        if (main && main->isVisible()) {
            QElapsedTimer clock;
            clock.start();
            while (main && clock.elapsed() < 5000 && !(main->windowHandle() && main->windowHandle()->isExposed()))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (main)
                main->repaint();
        }
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (w->isVisible())
                std::printf("window: %s\n", w->windowTitle().toUtf8().constData());
        if (PageSurface *page = main && main->isVisible() ? pageSurfaceOf(main.data()) : nullptr)
            for (const QWidget *object : page->objects())
                std::printf("object: %s\n", object->objectName().toUtf8().constData());
        std::fflush(stdout);
        QApplication::quit();
    };
    QTimer::singleShot(0, qApp, [] { report(); });
}

void installTestScriptHook()
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "script" || qEnvironmentVariableIsEmpty("MENULOOM_TEST_SCRIPT"))
        return;
    const QString path = qEnvironmentVariable("MENULOOM_TEST_SCRIPT");
    QFile file(path);
    QList<Step> steps;
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = QStringLiteral("cannot read ") + path;
    else
        parseScript(file.readAll(), steps, error);

    setSoundFilePlayerFactory([] { return std::make_unique<ToldSoundPlayer>(); });
    auto *runner = new ScriptRunner(error.isEmpty() ? steps : QList<Step>(), seams::dialogs());
    runner->setParent(qApp);
    seams::setDialogs(runner);
    seams::setMessageBoxes(runner);

    SequenceEnvironment &env = sequenceEnvironment();
    env.quit = [runner, previous = env.quit](int code) {
        runner->noteQuit(code);
        if (previous) {
            previous(code);
            return;
        }
        // As without a quit of its own: leave the loops now, and the main
        // loop once it runs if it does not run yet.
        QCoreApplication::exit(code);
        QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
    };
    if (!error.isEmpty())
        runner->fail(error);
}

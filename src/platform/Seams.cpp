#include "platform/Seams.h"

#include "platform/ApplicationTitle.h"
#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedMedia.h"
#include "platform/RuntimeParts.h"
#include "platform/WindowAlpha.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace seams {

void prepareMessageBox(QMessageBox &box, const QString &text, const QString &caption)
{
    box.setText(text);
    // A box without a title of its own is the application's.
    box.setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);
}

namespace {

// A window that was waited for once and never came onto the screen (one
// whose shape leaves nothing to show, say) is not waited for again.
const char *const kNeverExposed = "menuloomNeverExposed";
constexpr int kLongestExposeWaitMs = 3000;

// The top-level windows the window system shows, or has been asked to show.
QList<QPointer<QWidget>> shownWindows(const QWidget *except)
{
    QList<QPointer<QWidget>> shown;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w == except || !w->isVisible() || w->isMinimized() || w->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        const QWindow *window = w->windowHandle();
        if (window && window->isVisible())
            shown << w;
    }
    return shown;
}

bool waitsForScreen(const QWidget *w)
{
    return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isVisible() &&
           !w->windowHandle()->isExposed() && !w->property(kNeverExposed).toBool();
}

} // namespace

void paintShownWindows(const QWidget *except)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    const QList<QPointer<QWidget>> shown = shownWindows(except);
    const auto waiting = [&shown] {
        return std::any_of(shown.cbegin(), shown.cend(), [](const QPointer<QWidget> &w) { return waitsForScreen(w); });
    };
    if (waiting()) {
        // The window system's answer (the window put on the screen, and
        // with it the window's first paint) comes as an event; the user's
        // input waits meanwhile.
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!waiting() || clock.elapsed() >= kLongestExposeWaitMs)
                loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        for (const QPointer<QWidget> &w : shown)
            if (waitsForScreen(w))
                w->setProperty(kNeverExposed, true);
    }
    // What is still to be painted is painted now, and the pictures go to
    // the window system before anything is shown over them.
    for (const QPointer<QWidget> &w : shown)
        if (w && w->windowHandle() && w->windowHandle()->isExposed())
            QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
    flushWindowSystem();
}

namespace {

// Whether a window of the program other than `box` is shown and stays on
// top of the others (the busy window while a project is read, the
// what's-new window, a video shown full screen).
bool windowOnTopShown(const QWidget *box)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [box](const QWidget *w) {
        return w != box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

class QtMessageBoxes : public MessageBoxes {
public:
    Answer show(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                QWidget *parent) override
    {
        return run(text, caption, icon, buttons, nullptr, parent);
    }
    Answer showWithDefault(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                           Answer defaultButton, QWidget *parent) override
    {
        return run(text, caption, icon, buttons, &defaultButton, parent);
    }

private:
    static Answer run(const QString &text, const QString &caption, Icon icon, Buttons buttons,
                      const Answer *defaultButton, QWidget *parent)
    {
        QMessageBox box(parent);
        prepareMessageBox(box, text, caption);
        switch (icon) {
        case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Error: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        if (defaultButton) {
            switch (*defaultButton) {
            case Answer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
            case Answer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
            case Answer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
            case Answer::No: box.setDefaultButton(QMessageBox::No); break;
            }
        }
        // A box shows above every window of the program: beside one that
        // stays on top it stays on top too, or the window manager keeps it
        // underneath, where its text and buttons cannot be seen or clicked.
        if (windowOnTopShown(&box))
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // The windows it stands over are on the screen, drawn, first.
        paintShownWindows(&box);
        switch (box.exec()) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }
};

// Ends a nested loop when the watched window is hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};

class QtDialogRunner : public DialogRunner {
public:
    int run(QWidget *dialog, const QString &) override
    {
        if (auto *d = qobject_cast<QDialog *>(dialog))
            return d->exec();
        // Any other window runs modally in a nested loop until it is hidden
        // or destroyed; its result is its "modalResult" property.
        QPointer<QWidget> guard(dialog);
        QEventLoop loop;
        HideWatcher watcher(loop);
        dialog->installEventFilter(&watcher);
        QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        if (dialog->isVisible())
            loop.exec();
        if (!guard)
            return 0;
        guard->removeEventFilter(&watcher);
        return guard->property("modalResult").toInt();
    }
};

// The box that tells why the desktop did not open or print something.
void tellShellFailure(const char *text, const QString &what, const QString &detail = QString())
{
    const QString message = detail.isNull() ? QString::fromLatin1(text).arg(what)
                                            : QString::fromLatin1(text).arg(what, detail);
    messageBoxes().show(message, QString::fromLatin1(shelltext::Caption), Icon::Error, Buttons::Ok);
}

// How long the desktop's opener takes at most to find that no program
// takes a file: it gives up at once. An opener that ends with an error
// later has run a program, which ended so.
constexpr qint64 kOpenerDecidesWithinMs = 15000;

// Hands a file or an address to the desktop's opener, xdg-open, watching
// its answer: it ends with an error when no program is set up for the
// type. The opener shares the program's output (its own messages reach the
// error output as before) and is never stopped by the program: a menu that
// closes after opening a web site must not take the browser's start with
// it, so its process object is freed only when it ends.
bool openWithDesktop(const QString &target, const QUrl &url, const QString &shown)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Another way of the desktop's (a portal), when Qt knows one.
        if (QDesktopServices::openUrl(url))
            return true;
        tellShellFailure(shelltext::NoOpener, shown);
        return false;
    }
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // The machine's programs run on their own libraries, not the runtime's.
    process->setProcessEnvironment(machineEnvironment());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, shown, clock](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) && clock->elapsed() < kOpenerDecidesWithinMs)
                             tellShellFailure(shelltext::NoHandler, shown);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, shown](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        tellShellFailure(shelltext::NoOpener, shown);
        process->deleteLater();
    });
    process->start(opener, {target});
    return true;
}

class QtShell : public Shell {
public:
    bool openDocument(const QString &path) override
    {
        const QString file = QFileInfo(path).absoluteFilePath();
        return openWithDesktop(file, QUrl::fromLocalFile(file), path);
    }
    bool openUrl(const QString &url) override
    {
        const QUrl address(url, QUrl::TolerantMode);
        return openWithDesktop(address.toString(QUrl::FullyEncoded), address, url);
    }
    bool runProgram(const QString &program, const QStringList &arguments,
                    const QString &workingFolder) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        process.setProcessEnvironment(machineEnvironment());
        if (process.startDetached())
            return true;
        tellShellFailure(shelltext::NotStarted, QDir::toNativeSeparators(program), process.errorString());
        return false;
    }
    // The print command answers at once whether it took the file; its
    // message is the box's reason.
    bool printFile(const QString &path) override
    {
        const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp.isEmpty()) {
            tellShellFailure(shelltext::NoPrinting, path);
            return false;
        }
        auto *process = new QProcess;
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessEnvironment(machineEnvironment());
        QObject::connect(process, &QProcess::finished, process,
                         [process, path](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0) {
                                 QString reason = QString::fromLocal8Bit(process->readAll()).trimmed();
                                 reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
                                 if (reason.isEmpty())
                                     reason = QStringLiteral("the print command failed.");
                                 tellShellFailure(shelltext::PrintFailed, path, reason);
                             }
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, path](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            tellShellFailure(shelltext::NoPrinting, path);
            process->deleteLater();
        });
        process->start(lp, {QStringLiteral("--"), path});
        return true;
    }
};

// The built-in clips play on the media module, which the first of them
// starts loading off the main thread; the clip asked for last while it
// loads plays once it is there. Without the module they are left out.
class QtSound : public Sound {
public:
    bool playBuiltIn(const QString &name) override
    {
        const QString path = QStringLiteral(":/sounds/%1.wav").arg(name.toUpper());
        if (!QFile::exists(path))
            return false;
        const QString source = QStringLiteral("qrc") + path;
        if (!embeddedMediaLoad().done()) {
            const bool asked = !m_waiting.isEmpty();
            m_waiting = source;
            if (!asked)
                embeddedMediaLoad().whenDone(qApp, [this] {
                    const QString waiting = m_waiting;
                    m_waiting.clear();
                    if (ClipPlayer *clips = clipPlayer(); clips && !waiting.isEmpty())
                        clips->play(waiting);
                });
            return true;
        }
        if (ClipPlayer *clips = clipPlayer())
            clips->play(source);
        return true;
    }
    void stop() override
    {
        m_waiting.clear();
        if (m_clips)
            m_clips->stop();
    }
    void beep() override { QApplication::beep(); }

private:
    ClipPlayer *clipPlayer()
    {
        if (!m_clips && !m_tried) {
            m_tried = true;
            const LoadedMediaModule &module = embeddedMediaModule();
            if (module.loaded())
                m_clips.reset(module.makeClipPlayer());
        }
        return m_clips.get();
    }

    std::unique_ptr<ClipPlayer> m_clips;
    bool m_tried = false;
    QString m_waiting; // the clip to play once the module is there
};

// The path a player started through a disc's starter says it was started
// from: the starter's MENULOOM_STARTED_AS in the environment the process
// was started with. Empty when it has none or it cannot be read.
QString startedAsOf(const QString &procEntry)
{
    QFile file(procEntry + QStringLiteral("/environ"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // An environment block is small; one past any sane size is not read on.
    constexpr qint64 kMost = qint64(4) << 20;
    const QByteArray block = file.read(kMost);
    static const QByteArray name = QByteArrayLiteral("MENULOOM_STARTED_AS=");
    for (const QByteArray &entry : block.split('\0'))
        if (entry.startsWith(name)) {
            const QString path = QFile::decodeName(entry.mid(name.size()));
            return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
        }
    return {};
}

// `path` with its links resolved where it still exists.
QString resolvedIfThere(const QString &path)
{
    const QString whole = QFileInfo(path).canonicalFilePath();
    return whole.isEmpty() ? path : whole;
}

class ProcProcessList : public ProcessList {
public:
    QStringList runningPrograms() override
    {
        QStringList programs;
        const QDir proc(QStringLiteral("/proc"));
        const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const uint self = ::geteuid();
        auto add = [&](const QString &path) {
            if (!path.isEmpty() && !programs.contains(path))
                programs << path;
        };
        for (const QString &pid : entries) {
            bool numeric = false;
            pid.toLongLong(&numeric);
            if (!numeric)
                continue;
            const QString entry = proc.filePath(pid);
            // Only this user's own processes: another user's player holds
            // files of its own, and root could read them all.
            struct stat owner {};
            if (::stat(QFile::encodeName(entry).constData(), &owner) != 0 || owner.st_uid != self)
                continue;
            QString target = QFileInfo(entry + QStringLiteral("/exe")).symLinkTarget();
            // A program whose file was replaced while it runs still counts
            // as started from that path.
            static const QString deleted = QStringLiteral(" (deleted)");
            if (target.endsWith(deleted))
                target.chop(deleted.size());
            add(target);
            // A disc's player runs from the user's cache, started by the
            // disc's starter, whose path it carries: it counts as started
            // from that file too, whether the starter still runs or not.
            const QString startedAs = startedAsOf(entry);
            if (!startedAs.isEmpty())
                add(resolvedIfThere(startedAs));
        }
        return programs;
    }
};

class SystemClock : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

class QtScreen : public Screen {
public:
    QRect geometry() override
    {
        QScreen *s = QGuiApplication::primaryScreen();
        return s ? s->geometry() : QRect(0, 0, 1024, 768);
    }
    QRect availableGeometry() override
    {
        QScreen *s = QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    }
};

MessageBoxes *g_boxes = nullptr;
DialogRunner *g_dialogs = nullptr;
Shell *g_shell = nullptr;
Sound *g_sound = nullptr;
ProcessList *g_processes = nullptr;
Clock *g_clock = nullptr;
Screen *g_screen = nullptr;

template <class Real, class Base>
Base &installed(Base *&slot)
{
    if (!slot) {
        static Real real;
        slot = &real;
    }
    return *slot;
}

} // namespace

MessageBoxes &messageBoxes() { return installed<QtMessageBoxes>(g_boxes); }
DialogRunner &dialogs() { return installed<QtDialogRunner>(g_dialogs); }
Shell &shell() { return installed<QtShell>(g_shell); }
Sound &sound() { return installed<QtSound>(g_sound); }
ProcessList &processes() { return installed<ProcProcessList>(g_processes); }
Clock &clock() { return installed<SystemClock>(g_clock); }
Screen &screen() { return installed<QtScreen>(g_screen); }

void setMessageBoxes(MessageBoxes *s) { g_boxes = s; }
void setDialogs(DialogRunner *s) { g_dialogs = s; }
void setShell(Shell *s) { g_shell = s; }
void setSound(Sound *s) { g_sound = s; }
void setProcesses(ProcessList *s) { g_processes = s; }
void setClock(Clock *s) { g_clock = s; }
void setScreen(Screen *s) { g_screen = s; }

} // namespace seams

/*
 * Lets environment variables turn a start of the designer into a scripted test run that reports on
 * standard output. installDesignerHook does nothing unless MENULOOM_TEST_HOOK is "designer";
 * otherwise it puts PrintedDialogs in front of the current dialog runner and waits for the main
 * form's firstShowDone. The queued handler then prints the window's state, runs the designer
 * script, takes a picture if asked and quits. It must be installed before that signal is sent.
 * Output is flushed at each stage so that a reading process can follow along.
 */
#include "testhooks/DesignerHook.h"

#include "testhooks/DesignerScript.h"
#include "testhooks/TestScript.h"

#include "designer/document/DesignerContext.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/saving/SaveChangeForm.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"
#include "storage/SafeFolder.h"

#include <csignal>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>

#include <cstdio>

namespace {

// Wraps another runner: each dialog's name is printed first, then a few dialogs are answered here
// without being shown, and the rest go to the wrapped runner.
class PrintedDialogs : public seams::DialogRunner {
public:
    explicit PrintedDialogs(seams::DialogRunner &real) : m_real(real) {}
    // The splash's fade is left out (tests that start the designer many
    // times).
    bool skipSplash = false;
    int run(QWidget *dialog, const QString &name) override
    {
        std::printf("dialog: %s\n", name.toUtf8().constData());
        std::fflush(stdout);
        if (skipSplash && name == QLatin1String("SplashForm"))
            return 0;
        // The wizard is never run; the text of its Edit1 is printed and 0 returned.
        if (auto *wizard = qobject_cast<TNewProjectForm *>(dialog)) {
            std::printf("wizard: %s\n", wizard->Edit1->text().toUtf8().constData());
            std::fflush(stdout);
            return 0;
        }
        // The question of a changed project when the hook ends the program
        // is answered "No Save": a test run writes nothing.
        if (auto *ask = qobject_cast<TSaveChangeForm *>(dialog)) {
            // The dialog doesn't run, so nothing else would set its Choice before the caller reads
            // it.
            ask->Choice = 3;
            return QDialog::Accepted;
        }
        const int result = m_real.run(dialog, name);
        // The benchmark of the designer takes the splash's own time off.
        if (!qEnvironmentVariableIsEmpty("MENULOOM_TEST_DIALOG_ENDS")) {
            // Reached only by dialogs that really ran; those answered above print no "closed"
            // line.
            std::printf("closed: %s\n", name.toUtf8().constData());
            std::fflush(stdout);
        }
        return result;
    }

private:
    // Not owned; it must outlive this object.
    seams::DialogRunner &m_real;
};

// Steps count from 1, so 0 here means that no step ends the program.
int g_killAtSaveStep = 0;
int g_saveStepsSeen = 0;
void printSaveStep(const char *what, const QString &path)
{
    ++g_saveStepsSeen;
    std::printf("step: %d %s %s\n", g_saveStepsSeen, what, QFileInfo(path).fileName().toUtf8().constData());
    // SIGKILL can't be caught and drops whatever is still buffered, so the line must be flushed
    // before the signal. With a value of 3, "step: 3" is the last line a reader sees.
    std::fflush(stdout);
    if (g_saveStepsSeen == g_killAtSaveStep)
        ::raise(SIGKILL);
}

} // namespace

void installDesignerHook(TMainForm *mainForm)
{
    if (qgetenv("MENULOOM_TEST_HOOK") != "designer")
        return;
    if (qEnvironmentVariableIsSet("MENULOOM_TEST_SAVE_STEP")) {
        // A value that is not a number reads as 0, which lists the steps without killing.
        g_killAtSaveStep = qEnvironmentVariableIntValue("MENULOOM_TEST_SAVE_STEP");
        setSaveStepHook(printSaveStep);
    }
    installTestBoxes();
    // The current runner is fetched before it is replaced, so the wrapper passes on to the real
    // one and not to itself. It is static because dialogs open long after this function has
    // returned.
    static PrintedDialogs dialogs(seams::dialogs());
    dialogs.skipSplash = qEnvironmentVariableIsSet("MENULOOM_TEST_SAVE_STEP");
    seams::setDialogs(&dialogs);
    // The handler runs later from the event loop, by which time the form may be gone; the guarded
    // pointer is then null.
    QPointer<TMainForm> main(mainForm);
    QObject::connect(mainForm, &TMainForm::firstShowDone, qApp, [main] {
        if (!main)
            return;
        QElapsedTimer clock;
        clock.start();
        // Waits at most five seconds for the window to appear on screen, handling events
        // meanwhile, and goes on even if it never does.
        while (clock.elapsed() < 5000 && !(main->windowHandle() && main->windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::printf("window: %s\n", main->windowTitle().toUtf8().constData());
        for (int i = 0; i < main->PageControl1->count(); ++i)
            std::printf("tab: %s\n", main->PageControl1->tabText(i).toUtf8().constData());
        if (const A_CForm *page = designer().editor.CurrentPage)
            if (page->PageForm && page->PageForm->parent() == main->DesignArea)
                std::printf("design: %s\n", page->TabName.toUtf8().constData());
        std::fflush(stdout);
        runDesignerScript(main.data());
        const QString shot = qEnvironmentVariable("MENULOOM_TEST_SHOT");
        if (!shot.isEmpty()) {
            // Let the window system draw the window first.
            clock.restart();
            while (clock.elapsed() < 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QPixmap picture;
            // On xcb the picture is taken from the screen; elsewhere, or if that yields nothing,
            // the widget paints itself into one.
            if (QGuiApplication::platformName() == QLatin1String("xcb") && main->screen())
                picture = main->screen()->grabWindow(main->winId());
            if (picture.isNull())
                picture = main->grab();
            if (picture.save(shot, "PNG"))
                std::printf("shot: %s\n", shot.toUtf8().constData());
        }
        // Prints the native window id, then blocks until a line or the end of standard input
        // arrives. The flush comes first, since the other side needs the id before it can answer;
        // what the line says is ignored.
        if (!qEnvironmentVariableIsEmpty("MENULOOM_TEST_LOOK")) {
            std::printf("look: 0x%llx\n", static_cast<unsigned long long>(main->winId()));
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                line[0] = 0;
        }
        std::fflush(stdout);
        QApplication::quit();
    }, Qt::QueuedConnection);
}


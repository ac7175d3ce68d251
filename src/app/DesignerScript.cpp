/*
 * Drives the designer from a text file of one command per line, named by an environment variable,
 * and reports on standard output. Commands run in order on the calling thread; triggered actions
 * and clicks are each followed by a spell of event processing, so that their effects are in place
 * before the next line is read. The first line that is refused is echoed and ends the run.
 */
#include "app/DesignerScript.h"

#include "designer/EditForm.h"
#include "designer/MainForm.h"
#include "platform/PlayerRunning.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>

#include <cstdio>

namespace {

// Keeps handling events until the time is up, even when the queue runs empty, so that timers and
// queued calls falling due meanwhile still run.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A left click as the window system delivers it: press and release on the
// widget under the point.
void clickPage(TMainForm *main, const QPoint &at)
{
    TEditForm *page = main->currentPageForm();
    if (!page)
        return;
    QWidget *target = page->childAt(at);
    if (!target)
        target = page;
    // Mouse events carry positions relative to their receiver: for a direct child at (10, 20), a
    // click at (15, 25) on the page arrives as (5, 5).
    const QPointF local = target->mapFrom(page, at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    settle(50);
}

} // namespace

// True means that a script was named, even if it could not be read or stopped early; false, that
// there was none to run or no main form.
bool runDesignerScript(TMainForm *main)
{
    const QString path = qEnvironmentVariable("MENULOOM_TEST_DESIGNER_SCRIPT");
    if (path.isEmpty() || !main)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("script: cannot read %s\n", path.toUtf8().constData());
        return true;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Each single space separates, so a doubled one yields an empty word and "click 10  20" is
        // refused for having four words.
        const QList<QByteArray> words = line.split(' ');
        const QByteArray verb = words.value(0);
        bool ok = true;
        if ((verb == "tool" || verb == "command") && words.size() == 2) {
            QAction *action = main->action(QString::fromLatin1(words[1]));
            if (!action) {
                ok = false;
            } else {
                action->trigger();
                settle(50);
                if (verb == "command")
                    std::printf("done: %s\n", words[1].constData());
            }
        } else if (verb == "click" && words.size() == 3) {
            clickPage(main, QPoint(words[1].toInt(), words[2].toInt()));
        } else if (verb == "wait-player") {
            // Gives up after about 20 seconds; a timeout is only printed as "none" and the script
            // goes on.
            QElapsedTimer clock;
            clock.start();
            while (!IsPlayerRunning() && clock.elapsed() < 20000)
                settle(100);
            std::printf("player: %s\n", IsPlayerRunning() ? "running" : "none");
        } else if (verb == "list") {
            if (TEditForm *page = main->currentPageForm())
                for (const QWidget *object : page->objects())
                    std::printf("object: %s\n", object->objectName().toUtf8().constData());
        } else if (verb == "pause") {
            std::printf("pause\n");
            // Flushed before blocking, so that whoever reads the output through a pipe sees the
            // pause and can answer. End of input also resumes the script.
            std::fflush(stdout);
            char answer[16];
            if (!std::fgets(answer, sizeof answer, stdin))
                answer[0] = 0;
        } else if (verb == "unset" && words.size() == 2) {
            qunsetenv(words[1].constData());
        } else {
            ok = false;
        }
        std::fflush(stdout);
        if (!ok) {
            std::printf("script: %s\n", line.constData());
            break;
        }
    }
    std::fflush(stdout);
    return true;
}

#include "testhooks/DesignerScript.h"

#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/dialogs/NewProjectForm.h"
#include "designer/library/PageGroupForm.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "objects/PageSurface.h"
#include "objects/Panel.h"
#include "designer/document/ProjectCommands.h"
#include "designer/surface/Resizer.h"
#include "burner/window/CDWriterForm.h"
#include "inspector/Inspector.h"
#include "inspector/ValueListEditor.h"
#include "platform/CommonDialogs.h"
#include "platform/PlayerRunning.h"
#include "platform/Seams.h"
#include "storage/ProjectModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QPushButton>
#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>
#include <sys/resource.h>
#include <utility>

// The shortcut path of a key press, which Qt's own test tools use too.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A left click at `local` in `target`, as the window system delivers it:
// a press and a release, nothing run in between.
void leftClick(QWidget *target, const QPointF &local)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// A left click on the widget under that point of the current page.
void clickPage(TMainForm *main, const QPoint &at)
{
    TEditForm *page = main->currentPageForm();
    if (!page)
        return;
    QWidget *target = page->childAt(at);
    if (!target)
        target = page;
    leftClick(target, target->mapFrom(page, at));
    settle(50);
}

// A left click in the middle of a button, as the window system delivers it.
void clickButton(QAbstractButton *button)
{
    leftClick(button, QPointF(button->width() / 2.0, button->height() / 2.0));
    settle(20);
}

void key(QWidget *target, int code, Qt::KeyboardModifiers modifiers, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// Replaces the text of a box by typing: select all, erase, then each
// character; in a box of several lines the two characters \n are typed
// as Return.
void typeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    key(edit, Qt::Key_A, Qt::ControlModifier);
    key(edit, Qt::Key_Backspace, Qt::NoModifier);
    const bool lines = qobject_cast<QTextEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (lines && text.mid(i, 2) == QLatin1String("\\n")) {
            key(edit, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            ++i;
            continue;
        }
        key(edit, 0, Qt::NoModifier, QString(text[i]));
    }
    settle(20);
}

// Opens the combo box with a click and clicks the entry in its list, as
// a user picks one; false without such an entry.
bool chooseFrom(QComboBox *combo, const QString &entry)
{
    const int index = combo->findText(entry, Qt::MatchExactly);
    if (index < 0)
        return false;
    leftClick(combo, QPointF(combo->width() / 2.0, combo->height() / 2.0));
    QAbstractItemView *list = combo->view();
    QElapsedTimer clock;
    clock.start();
    while (!list->isVisible() && clock.elapsed() < 2000)
        settle(20);
    if (!list->isVisible())
        return false;
    // The list takes no release for a double-click's time after it opens:
    // the release of the opening click would pick an entry otherwise.
    settle(QApplication::doubleClickInterval() + 50);
    const QModelIndex item = combo->model()->index(index, combo->modelColumn());
    list->scrollTo(item);
    settle(20);
    leftClick(list->viewport(), QPointF(list->visualRect(item).center()));
    settle(50);
    if (list->isVisible())
        combo->hidePopup();
    return combo->currentIndex() == index;
}

// Writes the whole screen into the shots folder.
void shot(const QString &name)
{
    const QString folder = qEnvironmentVariable("MENULOOM_TEST_SHOTS");
    QScreen *screen = QGuiApplication::primaryScreen();
    if (folder.isEmpty() || !screen) {
        std::printf("script: no shots folder for %s\n", name.toUtf8().constData());
        return;
    }
    settle(100);
    QDir().mkpath(folder);
    const bool saved = screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    std::printf("shot: %s%s\n", name.toUtf8().constData(), saved ? "" : " not written");
}

// A button of the dialog by object name, else by its caption without the
// "&" marks.
QAbstractButton *buttonOf(QWidget *dialog, const QString &name)
{
    if (auto *byName = dialog->findChild<QAbstractButton *>(name))
        return byName;
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->text().remove(QLatin1Char('&')) == name)
            return b;
    return nullptr;
}

// Takes the next showing of the new-project wizard and works through the
// queued "wizard" steps in it, and the next showing of a dialog named in
// One line per page object of a window shown as a dialog (a preview):
// its name, class, place on the screen and size, and a placeholder's
// caption.
void printObjects(QWidget *dialog)
{
    PageSurface *page = pageSurfaceOf(dialog);
    if (!page)
        return;
    for (const QWidget *object : page->objects()) {
        const auto *panel = qobject_cast<const TPanel *>(object);
        const QPoint at = object->mapToGlobal(QPoint(0, 0));
        std::printf("object: %s %s %d %d %d %d %s\n", object->objectName().toUtf8().constData(),
                    object->metaObject()->className(), at.x(), at.y(), object->width(), object->height(),
                    panel ? panel->Caption().toUtf8().constData() : "");
    }
}

// "dialog" steps through those; every other dialog goes to the runner that
// was installed before.
class WizardSteps : public seams::DialogRunner {
public:
    explicit WizardSteps(seams::DialogRunner &next) : m_next(next) {}
    QList<QList<QByteArray>> steps;
    // Per dialog name, its queued steps (the words after the name).
    QList<QPair<QString, QList<QByteArray>>> dialogSteps;
    int run(QWidget *dialog, const QString &name) override
    {
        auto *wizard = qobject_cast<TNewProjectForm *>(dialog);
        if (wizard && !steps.isEmpty())
            return runWizard(wizard, name);
        QList<QList<QByteArray>> mine;
        for (qsizetype i = 0; i < dialogSteps.size();) {
            if (dialogSteps[i].first == name) {
                mine.append(dialogSteps[i].second);
                dialogSteps.removeAt(i);
            } else {
                ++i;
            }
        }
        if (mine.isEmpty())
            return m_next.run(dialog, name);
        return runDialog(dialog, name, mine);
    }

    seams::DialogRunner &next() { return m_next; }

private:
    int runWizard(TNewProjectForm *wizard, const QString &name)
    {
        std::printf("dialog: %s\n", name.toUtf8().constData());
        wizard->show();
        settle(50);
        const QList<QList<QByteArray>> taken = std::exchange(steps, {});
        for (const QList<QByteArray> &words : taken) {
            const QByteArray verb = words.value(1);
            const QString rest = QString::fromUtf8(words.mid(2).join(' '));
            if (verb == "folder") {
                typeInto(wizard->Edit1, rest);
            } else if (verb == "title") {
                typeInto(wizard->Edit2, rest);
            } else if (verb == "check") {
                if (auto *box = wizard->findChild<QAbstractButton *>(rest))
                    clickButton(box);
                else
                    std::printf("script: no box %s\n", rest.toUtf8().constData());
            } else if (verb == "tab") {
                // A click on the tab with that caption.
                QTabBar *bar = wizard->WizardPage->tabBar();
                int index = -1;
                for (int i = 0; i < bar->count(); ++i)
                    if (bar->tabText(i).remove(QLatin1Char('&')) == rest)
                        index = i;
                if (index >= 0) {
                    leftClick(bar, QPointF(bar->tabRect(index).center()));
                    settle(50);
                } else {
                    std::printf("script: no tab %s\n", rest.toUtf8().constData());
                }
            } else if (verb == "shot") {
                shot(rest);
            } else if (verb == "finish") {
                clickButton(wizard->Button7);
            } else if (verb == "cancel") {
                clickButton(wizard->Button8);
            }
            if (!wizard->isVisible())
                break;
        }
        // A wizard the steps left open is closed by its close box.
        if (wizard->isVisible())
            wizard->close();
        std::fflush(stdout);
        return wizard->result();
    }

    int runDialog(QWidget *dialog, const QString &name, const QList<QList<QByteArray>> &taken)
    {
        std::printf("dialog: %s\n", name.toUtf8().constData());
        std::fflush(stdout);
        auto *box = qobject_cast<QDialog *>(dialog);
        if (box)
            box->setResult(QDialog::Rejected);
        dialog->show();
        settle(100);
        for (const QList<QByteArray> &words : taken) {
            const QByteArray verb = words.value(0);
            const QString child = QString::fromUtf8(words.value(1));
            const QString rest = QString::fromUtf8(words.mid(2).join(' '));
            if (verb == "type") {
                QWidget *edit = dialog->findChild<QLineEdit *>(child);
                if (!edit)
                    edit = dialog->findChild<QTextEdit *>(child);
                if (!edit)
                    edit = dialog->findChild<QPlainTextEdit *>(child);
                if (edit)
                    typeInto(edit, rest);
                else
                    std::printf("script: no box %s\n", child.toUtf8().constData());
            } else if (verb == "key") {
                QWidget *target = dialog->findChild<QWidget *>(child);
                const QKeySequence keys = QKeySequence::fromString(rest);
                if (target && !keys.isEmpty()) {
                    target->setFocus();
                    key(target, int(keys[0].key()), keys[0].keyboardModifiers());
                    settle(20);
                } else {
                    std::printf("script: no keys %s for %s\n", rest.toUtf8().constData(), child.toUtf8().constData());
                }
            } else if (verb == "choose") {
                auto *combo = dialog->findChild<QComboBox *>(child);
                if (!combo || !chooseFrom(combo, rest))
                    std::printf("script: no entry %s in %s\n", rest.toUtf8().constData(), child.toUtf8().constData());
            } else if (verb == "click" || verb == "check") {
                const QString caption = QString::fromUtf8(words.mid(1).join(' '));
                if (QAbstractButton *b = buttonOf(dialog, caption))
                    clickButton(b);
                else
                    std::printf("script: no button %s\n", caption.toUtf8().constData());
            } else if (verb == "shot") {
                shot(child);
            } else if (verb == "settle") {
                settle(child.toInt());
            } else if (verb == "idle") {
                QElapsedTimer clock;
                clock.start();
                auto *writer = qobject_cast<TCDWriterForm *>(dialog);
                settle(200);
                while (writer && writer->isBusy() && clock.elapsed() < 120000)
                    settle(100);
                std::printf("idle: %s\n", writer && writer->isBusy() ? "no" : "yes");
            } else if (verb == "close") {
                dialog->close();
            } else if (verb == "objects") {
                printObjects(dialog);
            } else {
                std::printf("script: dialog step %s\n", verb.constData());
            }
            std::fflush(stdout);
            if (!dialog->isVisible())
                break;
        }
        if (dialog->isVisible())
            dialog->close();
        settle(50);
        return box ? box->result() : 0;
    }

    seams::DialogRunner &m_next;
};

// A key combination as the window system delivers it: first offered to the
// shortcuts (the way a real key press reaches the menu commands), then, when
// no shortcut takes it, to the widget with the focus.
void pressKeys(TMainForm *main, const QKeySequence &keys)
{
    if (keys.isEmpty())
        return;
    const QKeyCombination combination = keys[0];
    const int code = int(combination.key());
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // The keys go to the active window; an X server without a window
    // manager activates none by itself.
    if (QApplication::activeWindow() != main) {
        main->activateWindow();
        QApplication::setActiveWindow(main);
        settle(50);
    }
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != main)
        target = main;
    if (!qt_sendShortcutOverrideEvent(target, 0, code, modifiers, QString(), false, 1))
        key(target, code, modifiers);
    settle(50);
}

// Opens the menu of the menu bar that holds the action with a click on the
// bar and clicks the action in it.
bool pickFromMenu(TMainForm *main, QAction *item)
{
    QMenuBar *bar = main->menuBar();
    QAction *top = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && a->menu()->actions().contains(item))
            top = a;
    if (!top)
        return false;
    auto click = [](QWidget *w, const QPoint &at) { leftClick(w, QPointF(at)); };
    click(bar, bar->actionGeometry(top).center());
    QMenu *menu = top->menu();
    QElapsedTimer clock;
    clock.start();
    while (!menu->isVisible() && clock.elapsed() < 2000)
        settle(20);
    if (!menu->isVisible())
        return false;
    click(menu, menu->actionGeometry(item).center());
    settle(50);
    if (menu->isVisible())
        menu->hide();
    return true;
}

// The desktop's common dialogs answered from the script's queue; a dialog
// with no answer queued is cancelled, so that no run waits on one.
class ScriptCommonDialogs : public seams::CommonDialogs {
public:
    QList<QPair<QByteArray, QString>> answers;

    bool openFile(QWidget *, const QString &, const QString &, const QString &, QString *chosen) override
    {
        return take("file", chosen);
    }
    bool saveFile(QWidget *, const QString &, const QString &, const QString &, const QString &,
                  QString *chosen) override
    {
        return take("file", chosen);
    }
    bool chooseFolder(QWidget *, const QString &, const QString &, QString *chosen) override
    {
        return take("folder", chosen);
    }
    bool chooseColor(QWidget *, TColor, TColor *chosen) override { return takeColor(chosen); }
    bool pickSystemColor(QWidget *, TColor *chosen) override { return takeColor(chosen); }
    bool chooseFont(QWidget *, const TFontValue &initial, TFontValue *chosen) override
    {
        QString size;
        if (!take("font", &size))
            return false;
        *chosen = initial;
        chosen->setSize(size.toInt());
        return true;
    }

private:
    bool take(const QByteArray &kind, QString *chosen)
    {
        for (qsizetype i = 0; i < answers.size(); ++i)
            if (answers[i].first == kind) {
                *chosen = answers.takeAt(i).second;
                std::printf("answered: %s %s\n", kind.constData(), chosen->toUtf8().constData());
                return true;
            }
        std::printf("answered: %s cancelled\n", kind.constData());
        return false;
    }
    bool takeColor(TColor *chosen)
    {
        QString text;
        if (!take("color", &text))
            return false;
        *chosen = TColor(text.toLongLong());
        return true;
    }
};

// The inspector grid's value cell of `key`, clicked as a user does; false
// without such a row.
bool clickRow(TMainForm *main, const QString &key)
{
    ValueListEditor *grid = main->ValueEdit;
    if (!grid)
        return false;
    int row = -1;
    for (int r = 1; r < grid->rowCount(); ++r)
        if (grid->key(r) == key)
            row = r;
    // A key of several words is written with "_" for its spaces.
    if (row < 0 && key.contains(QLatin1Char('_')))
        for (int r = 1; r < grid->rowCount(); ++r)
            if (grid->key(r) == QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')))
                row = r;
    if (row < 0)
        return false;
    // A click into a window gives it the keyboard, as a window manager
    // does; the X server alone does not.
    if (QApplication::activeWindow() != grid->window()) {
        grid->window()->activateWindow();
        settle(100);
    }
    QTableWidget *table = grid->table();
    const QModelIndex index = table->model()->index(row - 1, 1);
    table->scrollTo(index);
    settle(20);
    leftClick(table->viewport(), QPointF(table->visualRect(index).center()));
    settle(50);
    if (grid->row() != row)
        std::printf("script: row %s is %d, the grid's current row %d\n", key.toUtf8().constData(), row, grid->row());
    return grid->row() == row;
}

const char *boolText(bool b) { return b ? "True" : "False"; }

// One line per page of the project, with the settings a blank page gets.
void printPages()
{
    for (const auto &p : appState().PageList) {
        const auto *form = qobject_cast<const TEditForm *>(p->PageForm.data());
        std::printf("page: %s | %s | %s | Staytime %d ClickContinue %s Selected %s | FadeIn %s %d %d FadeOut %s %d %d"
                    " | Shadow %s %d %d %d %d | %s %s %s %s %s %s\n",
                    p->TabName.toUtf8().constData(), p->PageName.toUtf8().constData(),
                    form ? form->pageCaption().toUtf8().constData() : "", p->Staytime, boolText(p->ClickContinue),
                    boolText(p->Selected), boolText(p->FadeIn), p->FadeInDelay, p->FadeInStep, boolText(p->FadeOut),
                    p->FadeOutDelay, p->FadeOutStep, boolText(p->Shadow), int(p->ShadowColor), p->ShadowXoff,
                    p->ShadowYoff, p->ShadowAlpha, p->BackImageStyle.toUtf8().constData(),
                    p->GradualStyle.toUtf8().constData(), p->StartAction.toUtf8().constData(),
                    p->Closeb.toUtf8().constData(), p->PageShape.toUtf8().constData(),
                    p->BorderStyle.toUtf8().constData());
    }
    std::printf("title: %s\n", appState().ProjectOptions.Caption.toUtf8().constData());
}

// Runs what the last step left queued (posted events, timers that are due,
// the grips' next showing) and the painting it asked for, until the window
// system has drawn it: what a user sees once the step shows. The window
// system draws after it is sent the pictures; waiting for it here counts
// its drawing to the step that asked for it, not to the one after.
void drainAndPaint()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        runGripClockNow();
    }
    QCoreApplication::sendPostedEvents();
    QGuiApplication::sync();
}

void printMeasured(const char *what, const QByteArray &name, const QElapsedTimer &clock)
{
    std::printf("measured: %s %s %lld\n", what, name.constData(), static_cast<long long>(clock.nsecsElapsed() / 1000));
}

// The processor time of this process so far, in microseconds.
long long cpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec +
           usage.ru_stime.tv_usec;
}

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

} // namespace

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
    WizardSteps wizard(seams::dialogs());
    seams::setDialogs(&wizard);
    seams::CommonDialogs &desktopDialogs = seams::commonDialogs();
    ScriptCommonDialogs answers;
    seams::setCommonDialogs(&answers);
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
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
        } else if (verb == "key" && words.size() == 2) {
            const QKeySequence keys = QKeySequence::fromString(QString::fromLatin1(words[1]));
            ok = !keys.isEmpty();
            if (ok) {
                pressKeys(main, keys);
                std::printf("done: key %s\n", words[1].constData());
            }
        } else if (verb == "menu" && words.size() == 2) {
            QAction *action = main->action(QString::fromLatin1(words[1]));
            ok = action && pickFromMenu(main, action);
            if (ok)
                std::printf("done: menu %s\n", words[1].constData());
        } else if (verb == "click" && words.size() == 3) {
            clickPage(main, QPoint(words[1].toInt(), words[2].toInt()));
        } else if (verb == "wait-player") {
            // The test run's player: the CD root's "autorun.exe".
            const QString player =
                QDir(designer().document.cdRoot()).filePath(QStringLiteral("autorun.exe"));
            QElapsedTimer clock;
            clock.start();
            while (!IsPlayerRunning(player) && clock.elapsed() < 20000)
                settle(100);
            std::printf("player: %s\n", IsPlayerRunning(player) ? "running" : "none");
        } else if (verb == "no-player") {
            // The test run's player gone, closed by the author.
            const QString player =
                QDir(designer().document.cdRoot()).filePath(QStringLiteral("autorun.exe"));
            QElapsedTimer clock;
            clock.start();
            while (IsPlayerRunning(player) && clock.elapsed() < 20000)
                settle(100);
            std::printf("player: %s\n", IsPlayerRunning(player) ? "running" : "gone");
        } else if (verb == "page-tab" && words.size() >= 2) {
            // A click on the page tab with that caption.
            const QString caption = QString::fromUtf8(words.mid(1).join(' '));
            QTabBar *bar = main->PageControl1->tabBar();
            int index = -1;
            for (int i = 0; i < bar->count(); ++i)
                if (bar->tabText(i).remove(QLatin1Char('&')) == caption)
                    index = i;
            ok = index >= 0;
            if (ok) {
                leftClick(bar, QPointF(bar->tabRect(index).center()));
                // The page's rows fill the inspector once the page shows:
                // nothing is typed into rows that are about to go.
                drainAndPaint();
                settle(200);
                ok = main->PageControl1->currentIndex() == index;
            }
        } else if (verb == "list") {
            if (TEditForm *page = main->currentPageForm())
                for (const QWidget *object : page->objects())
                    std::printf("object: %s\n", object->objectName().toUtf8().constData());
        } else if (verb == "pause") {
            std::printf("pause\n");
            std::fflush(stdout);
            char answer[16];
            if (!std::fgets(answer, sizeof answer, stdin))
                answer[0] = 0;
        } else if (verb == "wizard" && words.size() >= 2) {
            wizard.steps.append(words);
        } else if (verb == "timed" && words.size() == 2) {
            QAction *action = main->action(QString::fromLatin1(words[1]));
            if (!action) {
                ok = false;
            } else {
                QElapsedTimer clock;
                clock.start();
                action->trigger();
                settle(150);
                main->repaint();
                std::printf("took: %s %lld\n", words[1].constData(), static_cast<long long>(clock.elapsed()));
            }
        } else if (verb == "measure" && words.size() == 2) {
            QAction *action = main->action(QString::fromLatin1(words[1]));
            if (!action) {
                ok = false;
            } else {
                QElapsedTimer clock;
                clock.start();
                action->trigger();
                drainAndPaint();
                printMeasured("command", words[1], clock);
            }
        } else if (verb == "measure-open" && words.size() >= 2) {
            // Open with the folder dialog answered by the step's folder.
            const QString folder = QString::fromUtf8(words.mid(1).join(' '));
            ProjectCommands &project = main->project();
            auto asked = std::exchange(project.selectCdRoot, [folder](const QString &, QString *chosen) {
                *chosen = folder;
                return true;
            });
            QElapsedTimer clock;
            clock.start();
            main->action(QStringLiteral("Open2"))->trigger();
            drainAndPaint();
            printMeasured("open", "Open2", clock);
            project.selectCdRoot = std::move(asked);
        } else if (verb == "measure-click" && words.size() == 2) {
            // A click on the middle of the named object of the current
            // page, until the inspector's rows for it are painted.
            TEditForm *page = main->currentPageForm();
            QWidget *object = page ? page->findChild<QWidget *>(QString::fromLatin1(words[1])) : nullptr;
            if (!object) {
                ok = false;
            } else {
                const QPoint at = object->mapTo(page, object->rect().center());
                QElapsedTimer clock;
                clock.start();
                QWidget *target = page->childAt(at);
                if (!target)
                    target = page;
                leftClick(target, target->mapFrom(page, at));
                drainAndPaint();
                printMeasured("click", words[1], clock);
                const QObject *inspected = designer().editor.InspectedControl.data();
                std::printf("inspected: %s\n",
                            inspected ? inspected->objectName().toUtf8().constData() : "");
            }
        } else if (verb == "measure-tab" && words.size() == 2) {
            const int index = words[1].toInt(&ok);
            ok = ok && index >= 0 && index < main->PageControl1->count();
            if (ok) {
                QElapsedTimer clock;
                clock.start();
                main->PageControl1->setCurrentIndex(index);
                drainAndPaint();
                printMeasured("tab", words[1], clock);
            }
        } else if (verb == "idle" && words.size() == 2) {
            // The processor time the designer takes while nothing happens.
            // An event loop that sleeps while no event comes.
            const long long before = cpuMicroseconds();
            QEventLoop loop;
            QTimer::singleShot(words[1].toInt(), &loop, &QEventLoop::quit);
            loop.exec();
            std::printf("idle: %lld\n", cpuMicroseconds() - before);
        } else if (verb == "peak") {
            std::printf("peak: %ld\n", peakKiB());
        } else if (verb == "count") {
            const TEditForm *page = main->currentPageForm();
            std::printf("objects: %lld\n", page ? static_cast<long long>(page->objects().size()) : 0LL);
        } else if (verb == "tab" && words.size() == 2) {
            const int index = words[1].toInt(&ok);
            ok = ok && index >= 0 && index < main->PageControl1->count();
            if (ok) {
                main->PageControl1->setCurrentIndex(index);
                settle(50);
            }
        } else if (verb == "pointer" && words.size() == 3) {
            // The mouse pointer to that point of the screen.
            QCursor::setPos(words[1].toInt(), words[2].toInt());
            settle(100);
        } else if (verb == "settle" && words.size() == 2) {
            settle(words[1].toInt());
        } else if (verb == "repaint") {
            main->repaint();
            std::printf("painted\n");
        } else if (verb == "pages") {
            printPages();
        } else if (verb == "shot" && words.size() == 2) {
            shot(QString::fromUtf8(words[1]));
        } else if (verb == "select" && words.size() == 2) {
            TEditForm *page = main->currentPageForm();
            QWidget *object = nullptr;
            if (page)
                for (QWidget *o : page->objects())
                    if (o->objectName() == QString::fromUtf8(words[1]))
                        object = o;
            ok = object != nullptr;
            if (ok)
                clickPage(main, object->mapTo(page, object->rect().center()));
        } else if ((verb == "row" || verb == "pick" || verb == "editor") && words.size() >= 2) {
            const QString rowKey = QString::fromUtf8(words[1]);
            const QString text = QString::fromUtf8(words.mid(2).join(' '));
            ok = clickRow(main, rowKey);
            ValueListEditor *grid = main->ValueEdit;
            if (ok && verb == "row") {
                // Typed over the whole value, as a user does: a row that
                // takes each change at once never sees itself empty.
                QLineEdit *cell = grid->cellEditor();
                cell->setFocus();
                key(cell, Qt::Key_A, Qt::ControlModifier);
                if (text.isEmpty())
                    key(cell, Qt::Key_Backspace, Qt::NoModifier);
                for (const QChar c : text)
                    key(cell, 0, Qt::NoModifier, QString(c));
                key(cell, Qt::Key_Return, Qt::NoModifier);
                settle(50);
            } else if (ok && verb == "pick") {
                grid->openDropDown();
                settle(50);
                QListWidget *list = grid->dropDown();
                const auto items = list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem *>();
                ok = items.size() == 1;
                if (ok) {
                    list->scrollToItem(items.first());
                    leftClick(list->viewport(), QPointF(list->visualItemRect(items.first()).center()));
                    settle(50);
                }
            } else if (ok && verb == "editor") {
                QToolButton *dots = grid->cellButton();
                ok = dots && dots->isVisible();
                if (ok)
                    clickButton(dots);
            }
        } else if (verb == "preview-template" && words.size() >= 2) {
            main->dialogs().pageGroup()->PreviewPageTemplate(QString::fromUtf8(words.mid(1).join(' ')));
            std::printf("done: preview-template\n");
        } else if (verb == "dialog" && words.size() >= 3) {
            wizard.dialogSteps.append({QString::fromUtf8(words[1]), words.mid(2)});
        } else if (verb == "answer" && words.size() >= 3) {
            answers.answers.append({words[1], QString::fromUtf8(words.mid(2).join(' '))});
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
    seams::setDialogs(&wizard.next());
    seams::setCommonDialogs(&desktopDialogs);
    std::fflush(stdout);
    return true;
}

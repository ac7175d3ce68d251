// A box raised by a project's read, under a window manager (openbox on the
// X server; tests/designer/with-window-manager.sh starts it): the busy
// window that says the project is loading is gone from the screen once the
// read has ended, before the box shows, and the box shows above the
// designer. The X server's map state and stacking say so, its text and its
// OK button are what lies under their points on the screen, and a click
// made by the X server on OK closes it. Each way a project read at start-up
// or by File > Open raises a box: a damaged page file, a damaged single
// executable, an unreadable "autorun.bin".
#include "designer/document/DesignerContext.h"
#include "designer/document/ProjectCommands.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/saving/SavingForm.h"
#include "designer/window/MainForm.h"
#include "storage/TextBytes.h"

#include "DiscSnapshot.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "FramedDesignerFixture.h"

#include <X11/Xatom.h>

#include <signal.h>

namespace {

// The windows the X server has under a point of the screen, from the top
// level down: each the topmost child that holds the point.
QList<unsigned long> windowsUnder(Display *display, QPoint at)
{
    QList<unsigned long> chain;
    const Window root = DefaultRootWindow(display);
    Window in = root;
    for (int depth = 0; depth < 16; ++depth) {
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(display, root, in, at.x(), at.y(), &x, &y, &child) || !child)
            break;
        chain << child;
        in = child;
    }
    return chain;
}

// The managed windows in the window manager's stacking order, bottom first.
QList<unsigned long> stackingOrder(Display *display)
{
    QList<unsigned long> order;
    const Atom property = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", 0);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, 0, XA_WINDOW, &type, &format,
                           &count, &after, &data) == 0 &&
        data && format == 32) {
        const auto *windows = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            order << windows[i];
    }
    if (data)
        XFree(data);
    return order;
}

// Whether the window manager keeps `window` above the ordinary windows.
bool keptAbove(Display *display, unsigned long window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    bool above = false;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", 0), 0, 64, 0, XA_ATOM, &type,
                           &format, &count, &after, &data) == 0 &&
        data && format == 32) {
        const Atom wanted = XInternAtom(display, "_NET_WM_STATE_ABOVE", 0);
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        above = std::find(atoms, atoms + count, wanted) != atoms + count;
    }
    if (data)
        XFree(data);
    return above;
}

// What the test saw of the first box.
struct SeenBox {
    bool shown = false;
    QString text;
    bool busyShown = false;
    int boxAt = -1, busyAt = -1, mainAt = -1; // in the stacking order
    bool textOnTop = false;
    bool okOnTop = false;
    bool okClosed = false;
};

class BoxAboveBusyWindowUnderWindowManager : public FramedDesignerFixture {
protected:
    // The test starts the designer itself, on each project it reads.
    BoxAboveBusyWindowUnderWindowManager() : FramedDesignerFixture(false) {}

    void SetUp() override
    {
        FramedDesignerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        display = XOpenDisplay(nullptr);
        ASSERT_TRUE(display);
        // The screen as the X server has it: the busy window and the main
        // window are placed on it.
        QScreen *screen = QGuiApplication::primaryScreen();
        fakes.screen.screenRect = screen->geometry();
        fakes.screen.availableRect = screen->availableGeometry();
        // The player a damaged single executable is told from.
        writeAll(QDir(folder.path()).filePath(QStringLiteral("VeriDede.exe")), QByteArray("\x7f" "ELF player", 10));
        // The program's own message boxes, modal on the window.
        seams::setMessageBoxes(nullptr);
    }
    void TearDown() override
    {
        DesignerFixture::TearDown();
        if (display)
            XCloseDisplay(display);
        display = nullptr;
    }

    // Runs `act`; the first box it raises is looked at on the screen and
    // answered with a click of the X server on its OK button. A box that
    // the click did not reach is closed, as Return would, so that the test
    // goes on.
    SeenBox answeringFirstBox(const QString &shot, const std::function<void()> &act)
    {
        SeenBox seen;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            watcher.stop();
            seen.shown = true;
            seen.text = box->text();
            TSavingForm *busy = form->dialogs().saving();
            // Shown by the program, or still mapped on the X server.
            seen.busyShown = busy->isVisible();
            if (busy->windowHandle()) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, busy->winId(), &attributes) &&
                    attributes.map_state != IsUnmapped)
                    seen.busyShown = true;
            }
            const auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (!text || !ok) {
                box->done(QMessageBox::Ok);
                return;
            }
            const unsigned long boxId = box->winId();
            const unsigned long busyId = busy->winId();
            const unsigned long mainId = form->winId();
            auto look = [&] {
                XSync(display, 0);
                const QList<unsigned long> order = stackingOrder(display);
                seen.boxAt = int(order.indexOf(boxId));
                seen.busyAt = int(order.indexOf(busyId));
                seen.mainAt = int(order.indexOf(mainId));
                seen.textOnTop = windowsUnder(display, text->mapToGlobal(text->rect().center())).contains(boxId);
                seen.okOnTop = windowsUnder(display, ok->mapToGlobal(ok->rect().center())).contains(boxId);
                return seen.boxAt >= 0 && seen.busyAt < 0 && seen.boxAt > seen.mainAt && seen.textOnTop &&
                       seen.okOnTop;
            };
            // The manager stacks a new window a moment after it is mapped.
            (void)QTest::qWaitFor(look, 3000);
            const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
            QDir().mkpath(dir);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(shot));
            input.click(ok, ok->rect().center());
            seen.okClosed = QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 2000);
            if (box && box->isVisible())
                box->done(QMessageBox::Ok);
        });
        watcher.start();
        act();
        watcher.stop();
        return seen;
    }

    void expectOnceTheBusyWindowHasGone(const SeenBox &seen, const char *text)
    {
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.text.startsWith(QString::fromLatin1(text))) << seen.text.toStdString();
        // The read had ended: the busy window was off the screen.
        EXPECT_FALSE(seen.busyShown) << "the busy window stands beside the box";
        EXPECT_LT(seen.busyAt, 0) << "the window manager still stacks the busy window";
        // The designer's window is on the screen below the box.
        EXPECT_GE(seen.mainAt, 0) << "the designer's window is not on the screen";
        EXPECT_GT(seen.boxAt, seen.mainAt);
        EXPECT_TRUE(seen.textOnTop) << "the box's text is covered";
        EXPECT_TRUE(seen.okOnTop) << "the box's OK button is covered";
        EXPECT_TRUE(seen.okClosed) << "a click on OK did not close the box";
    }

    QString inCd(const QString &name) const { return QDir(cd).filePath(name); }
    void writeFolderProject(const QString &root)
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(sample.write(root, &error)) << error.toStdString();
    }

    Display *display = nullptr;
};

TEST_F(BoxAboveBusyWindowUnderWindowManager, ABoxOfTheStartUpReadShowsOnceTheBusyWindowHasGone)
{
    const struct {
        const char *what;
        const char *shot;
        std::function<void()> damage;
        const char *box;
    } cases[] = {
        {"a damaged page file", "box-above-busy-window-page-file.png",
         [this] {
             writeFolderProject(cd);
             const QString page = inCd(QStringLiteral("AutoRunSrc/MainPage"));
             QByteArray text;
             ASSERT_TRUE(inflateStream(readAll(page), &text));
             text.replace("Left = 10", "Left = ten");
             writeAll(page, deflateStream(text));
         },
         "MainPage, line "},
        {"a damaged single executable", "box-above-busy-window-executable.png",
         [this] {
             writeAll(inCd(QStringLiteral("autorun.exe")), "\x7f" "ELF other program");
         },
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The CD root of the case before goes with all it holds.
        ASSERT_TRUE(QDir(cd).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(cd));
        c.damage();
        if (HasFatalFailure())
            return;
        writeSettings("[Option]\r\n");
        const SeenBox seen = answeringFirstBox(QString::fromLatin1(c.shot), [&] {
            form = std::make_unique<TMainForm>();
            form->show();
        });
        expectOnceTheBusyWindowHasGone(seen, c.box);
        if (c.box[0] == '\0') {
            EXPECT_TRUE(seen.text.contains(QStringLiteral("is damaged"))) << seen.text.toStdString();
        }
        EXPECT_TRUE(appState().PageList.empty());
    }
}

TEST_F(BoxAboveBusyWindowUnderWindowManager, ABoxOfFileOpenShowsOnceTheBusyWindowHasGone)
{
    writeFolderProject(cd);
    writeSettings("[Option]\r\n");
    showDesigner(QSize(), Shown::Active);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(appState().PageList.size(), 2u);
    // Another CD root whose "autorun.bin" does not read.
    const QString other = QDir(folder.path()).filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(QDir(other).filePath(QStringLiteral("AutoRunSrc"))));
    writeAll(QDir(other).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), "not a project file");
    designer().askSaveChanges = [](bool) { return true; };
    form->project().selectCdRoot = [&](const QString &, QString *chosen) {
        *chosen = other;
        return true;
    };
    const SeenBox seen = answeringFirstBox(QStringLiteral("box-above-busy-window-open.png"),
                                           [&] { form->action(QStringLiteral("Open2"))->trigger(); });
    expectOnceTheBusyWindowHasGone(seen, "");
    EXPECT_TRUE(appState().PageList.empty());
}

// A save that goes on into loading hides the busy window and shows it
// again at once. A window manager that is behind (a busy machine; here it
// is held still meanwhile) takes the window's hiding after the window has
// asked again to stay on top, forgets that, and manages it as an ordinary
// window, under the designer's. It stays above the designer all the same.
TEST_F(BoxAboveBusyWindowUnderWindowManager, TheBusyWindowShownAgainAtOnceStaysAboveTheDesigner)
{
    const pid_t manager = pid_t(qEnvironmentVariableIntValue("MENULOOM_WINDOW_MANAGER_PID"));
    if (manager <= 0)
        GTEST_SKIP() << "the window manager's process is not known";
    writeFolderProject(cd);
    writeSettings("[Option]\r\n");
    showDesigner(QSize(), Shown::Active);
    ASSERT_FALSE(HasFatalFailure());
    TSavingForm *busy = form->dialogs().saving();
    auto aboveTheDesigner = [&] {
        XSync(display, 0);
        const QList<unsigned long> order = stackingOrder(display);
        const int busyAt = int(order.indexOf(busy->winId()));
        const int mainAt = int(order.indexOf(form->winId()));
        return busyAt >= 0 && mainAt >= 0 && busyAt > mainAt && keptAbove(display, busy->winId());
    };
    busy->showSaving();
    ASSERT_TRUE(QTest::qWaitFor(aboveTheDesigner, 3000)) << "the busy window is not above the designer";

    ASSERT_EQ(::kill(manager, SIGSTOP), 0);
    busy->hide();
    QApplication::processEvents();
    // The manager goes on while the window waits to be shown.
    QTimer::singleShot(300, [manager] { ::kill(manager, SIGCONT); });
    busy->showLoading();
    ::kill(manager, SIGCONT);
    EXPECT_TRUE(QTest::qWaitFor(aboveTheDesigner, 3000)) << "the busy window lies under the designer";
    busy->hide();
}

} // namespace

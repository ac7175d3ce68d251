// Discs started through their starter and packs, as a user starts them, on
// the X server under a window manager (openbox). A disc whose sub page is
// damaged plays its main page; opening that page brings its box, and the
// menu goes on: its other page opens, and closing the main page ends the
// player and its starter. A disc refused before its first page shows its
// box, and after OK the player and its starter end, no other window having
// been mapped.
#include "DiscPlayers.h"
#include "FirstStart.h"

#include "objects/ObjectClasses.h"
#include "sample/SampleProject.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

#include <X11/keysym.h>

namespace {

const QRect kDamagedLabel(20, 20, 220, 30);
const QRect kGoodLabel(20, 80, 220, 30);
const QString kTitle = QStringLiteral("Damaged Disc");
const QString kGoodTitle = QStringLiteral("Good Sub Page");

class DamagedDiscUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serverwindows::haveWindowManager())
            GTEST_SKIP() << "needs an X server with a window manager: run through the window-manager entry of CTest";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(cd));
        registerObjectClasses();
        display = serverwindows::openDisplay();
        ASSERT_TRUE(display);
    }
    void TearDown() override
    {
        if (starter.state() != QProcess::NotRunning) {
            starter.terminate();
            starter.waitForFinished(10000);
        }
        if (display)
            XCloseDisplay(display);
    }

    // The menu: a white main page whose two labels show the sub page
    // "Broken Page" and the yellow sub page "Good Page"; then the object
    // file of `damaged` (a TabName) is replaced by an object of a class
    // that does not exist, and the starter and the core pack are laid.
    void layDisc(const QString &damaged)
    {
        SampleProject project;
        project.header.Caption = kTitle;
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"), kTitle, 400, 300);
        main.color = Colors::clWhite;
        TMLabel *broken = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("The damaged page"), kDamagedLabel);
        broken->common.ClickAction = QStringLiteral("Show SubPage");
        broken->common.Files = QStringLiteral("Broken Page");
        main.addObject(broken);
        TMLabel *good = SampleProject::label(QStringLiteral("Label2"), QStringLiteral("The good page"), kGoodLabel);
        good->common.ClickAction = QStringLiteral("Show SubPage");
        good->common.Files = QStringLiteral("Good Page");
        main.addObject(good);
        project.addPage(QStringLiteral("Broken Page"), QStringLiteral("SubPage1"), QStringLiteral("Broken Sub Page"),
                        300, 200);
        SamplePage &sub = project.addPage(QStringLiteral("Good Page"), QStringLiteral("SubPage2"), kGoodTitle, 300, 200);
        sub.color = Colors::clYellow;
        QString error;
        ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
        QFile file(QDir(cd).filePath(QStringLiteral("AutoRunSrc/") + damaged));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(deflateStream("object Label9: TNoSuchClass\r\nend\r\n"));
        file.close();
        ASSERT_TRUE(discplayers::layStarterAndPacks(cd, {QStringLiteral("core")}, &error)) << error.toStdString();
    }

    void start()
    {
        starter.setProcessEnvironment(firstStartEnvironment(home.path(), runtime.path()));
        starter.setWorkingDirectory(cd);
        starter.setProcessChannelMode(QProcess::MergedChannels);
        starter.start(QDir(cd).filePath(QStringLiteral("autorun.exe")), QStringList());
        ASSERT_TRUE(starter.waitForStarted());
    }

    // Waits (at most a minute) until `done` holds, the starter running.
    bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 && starter.state() != QProcess::NotRunning) {
            if (done())
                return true;
            QThread::msleep(50);
        }
        return done();
    }

    // How many pixels of `colour` the window titled `title` shows.
    int pixelsOf(const QString &title, QRgb colour)
    {
        const QImage shot = serverwindows::wholeWindow(display, serverwindows::viewableTitled(display, title));
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += (shot.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    }

    std::string said() { return QString::fromUtf8(starter.readAll()).toStdString(); }

    QTemporaryDir dir, home, runtime;
    QString cd = dir.filePath(QStringLiteral("disc"));
    QProcess starter;
    Display *display = nullptr;
};

TEST_F(DamagedDiscUnderWindowManager, ADamagedSubPageIsToldWhenOpenedAndTheMenuGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(layDisc(QStringLiteral("SubPage1")));
    ASSERT_NO_FATAL_FAILURE(start());
    // The main page, drawn, and no box before it.
    ASSERT_TRUE(waitUntil([&] { return pixelsOf(kTitle, qRgb(255, 255, 255)) > 400 * 300 / 2; })) << said();
    EXPECT_FALSE(serverwindows::viewableTitled(display, QStringLiteral("Error")));
    const Window main = serverwindows::viewableTitled(display, kTitle);

    ASSERT_TRUE(serverwindows::click(display, main, kDamagedLabel.center()));
    ASSERT_TRUE(waitUntil([&] { return serverwindows::viewableTitled(display, QStringLiteral("Error")) != 0; }))
        << said();
    EXPECT_TRUE(serverwindows::viewableTitled(display, kTitle));
    EXPECT_FALSE(serverwindows::viewableTitled(display, QStringLiteral("Broken Sub Page")));
    ASSERT_TRUE(serverwindows::pressKey(display, XK_Return));
    ASSERT_TRUE(waitUntil([&] { return !serverwindows::viewableTitled(display, QStringLiteral("Error")); }));

    // The menu goes on: the main page is there, its other page opens.
    EXPECT_EQ(starter.state(), QProcess::Running);
    ASSERT_EQ(serverwindows::viewableTitled(display, kTitle), main);
    ASSERT_TRUE(serverwindows::click(display, main, kGoodLabel.center()));
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(kGoodTitle, qRgb(255, 255, 0)) > 300 * 200 / 2; })) << said();
    const QString shots = QStringLiteral(MENULOOM_BIN_DIR "/../screenshots/damaged-disc");
    QDir().mkpath(shots);
    if (const auto screen = serverwindows::screenArea(display, QRect(0, 0, 1280, 1024)))
        screen->save(QDir(shots).filePath(QStringLiteral("good-page-after-the-box.png")));

    // Closing the sub page and then the main page (their close boxes: the
    // window manager's requests) ends the menu, the starter with it.
    serverwindows::askToClose(display, serverwindows::viewableTitled(display, kGoodTitle));
    ASSERT_TRUE(waitUntil([&] { return !serverwindows::viewableTitled(display, kGoodTitle); }));
    serverwindows::askToClose(display, main);
    EXPECT_TRUE(starter.waitForFinished(30000)) << said();
    EXPECT_EQ(starter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter.exitCode(), 0) << said();
}

TEST_F(DamagedDiscUnderWindowManager, ADiscRefusedBeforeItsFirstPageEndsAfterItsBox)
{
    ASSERT_NO_FATAL_FAILURE(layDisc(QStringLiteral("MainPage")));
    // Every window mapped at the top of the screen (a frame the manager
    // made, or a window of its own), by the title of the client in it.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    QStringList mapped;
    auto readMaps = [&] {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != MapNotify)
                continue;
            QString title = QStringLiteral("(untitled)");
            serverwindows::visitTree(display, e.xmap.window, [&](Window w) {
                char *name = nullptr;
                if (!XFetchName(display, w, &name) || !name)
                    return false;
                title = QString::fromUtf8(name);
                XFree(name);
                return true;
            });
            mapped << title;
        }
    };
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] {
        readMaps();
        return serverwindows::viewableTitled(display, QStringLiteral("Error")) != 0;
    })) << said();
    // The box's text is drawn on it before it is answered.
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(QStringLiteral("Error"), qRgb(0, 0, 0)) > 50; }));
    // The box's own map may still wait in the queue behind the look that
    // found it viewable: it is named now, while the box is there to ask.
    XSync(display, False);
    readMaps();
    ASSERT_TRUE(serverwindows::pressKey(display, XK_Return));
    EXPECT_TRUE(starter.waitForFinished(30000)) << said();
    EXPECT_EQ(starter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(starter.exitCode(), 1);
    QThread::msleep(200);
    readMaps();
    // The box, and nothing else: no window of the player was mapped.
    EXPECT_EQ(mapped, QStringList{QStringLiteral("Error")}) << said();
    EXPECT_TRUE(discplayers::playersOf(QDir(cd).filePath(QStringLiteral("autorun.exe"))).isEmpty());
}

} // namespace

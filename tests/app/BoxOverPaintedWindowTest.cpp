// A box raised while a window is first shown, under a window manager
// (openbox): the player's box of a page object that cannot play, raised as
// the main page is built and shown, and the designer's box of a project
// that does not read, raised at its start-up. While the box is up, the X
// server holds the window behind it on the screen with its picture: the
// page's colour, the designer's menus. The programs run as a user starts
// them, with their own boxes, and are ended once the box has been seen.
#include "FirstStart.h"
#include "TestBuild.h"
#include "TestFiles.h"

#include "objects/MyAvi.h"
#include "objects/MySlideShow.h"
#include "objects/ObjectClasses.h"
#include "sample/SampleProject.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

// Xlib after Qt: its short macro names would shadow Qt's.
#include "ServerWindows.h"

namespace {

// What the screen showed once the box was up.
struct Seen {
    bool boxShown = false;
    bool behindShown = false; // the window behind it was on the screen (viewable)
    bool painted = false;     // and showed its picture there
    QRect box;                // the box, its frame's margin included
    QRect behind;
    QImage screen;
    QString said;
};

// Starts `program` in `folder` on the X server and watches the screen: once
// a box titled `boxTitle` is up, the window titled `behindTitle` is looked
// at until `painted` says its picture is there (at most 15 s, the box
// staying up); then the program is ended.
Seen watchBox(const QString &program, const QString &folder, const QString &boxTitle,
              const std::function<bool(const QString &)> &isBehind,
              const std::function<bool(const QImage &screen, const QRect &behind, const QRect &box)> &painted)
{
    Seen seen;
    QTemporaryDir home;
    QTemporaryDir runtime;
    QProcess p;
    p.setProcessEnvironment(firstStartEnvironment(home.path(), runtime.path()));
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);

    Display *display = serverwindows::openDisplay();
    if (!display)
        return seen;
    p.start(program, QStringList());
    if (!p.waitForStarted()) {
        XCloseDisplay(display);
        return seen;
    }
    QElapsedTimer clock;
    clock.start();
    Window box = 0;
    while (!box && clock.elapsed() < 90000 && p.state() != QProcess::NotRunning) {
        box = serverwindows::viewableTitled(display, boxTitle);
        if (!box)
            QThread::msleep(20);
    }
    seen.boxShown = box != 0;
    QElapsedTimer looking;
    looking.start();
    while (box && looking.elapsed() < 15000 && p.state() != QProcess::NotRunning) {
        // The box with the frame the manager put around it.
        seen.box = serverwindows::onScreen(display, box).adjusted(-10, -40, 10, 10);
        const Window behind = serverwindows::viewableTitled(display, DefaultRootWindow(display), isBehind);
        seen.behindShown = behind != 0;
        const int w = DisplayWidth(display, DefaultScreen(display));
        const int h = DisplayHeight(display, DefaultScreen(display));
        if (const auto screen = serverwindows::screenArea(display, QRect(0, 0, w, h)))
            seen.screen = *screen;
        if (behind && !seen.screen.isNull()) {
            seen.behind = serverwindows::onScreen(display, behind);
            // Still the box's time.
            if (painted(seen.screen, seen.behind, seen.box) && serverwindows::viewableTitled(display, boxTitle)) {
                seen.painted = true;
                break;
            }
        }
        QThread::msleep(50);
    }
    XCloseDisplay(display);
    p.kill();
    p.waitForFinished(10000);
    seen.said = QString::fromUtf8(p.readAll());
    return seen;
}

class BoxOverPaintedWindowUnderWindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!serverwindows::haveWindowManager())
            GTEST_SKIP() << "needs an X server with a window manager: run through the window-manager entry of CTest";
        ASSERT_TRUE(dir.isValid());
        registerObjectClasses();
    }

    static void save(const Seen &seen, const char *name)
    {
        if (!seen.screen.isNull())
            seen.screen.save(QStringLiteral(MENULOOM_BIN_DIR "/../") + QLatin1String(name));
    }

    QTemporaryDir dir;
};

constexpr TColor kPageColour = 0x0000C000; // TColor: green
const QRgb kPageRgb = qRgb(0, 0xC0, 0);

TEST_F(BoxOverPaintedWindowUnderWindowManager, ThePlayersPageIsOnTheScreenBehindABoxOfItsObjects)
{
    const struct {
        const char *what;
        const char *boxTitle;
        std::function<QWidget *(const QString &cd)> object;
        const char *shot;
    } cases[] = {
        {"an AVI clip that cannot be played", "ERROR",
         [](const QString &cd) -> QWidget * {
             writeFile(QDir(cd).filePath(QStringLiteral("clips/spin.avi")), QByteArray("RIFF\x04\0\0\0AVI ", 12));
             auto *clip = new TMAvi;
             clip->setObjectName(QStringLiteral("Avi1"));
             clip->SetFiles(QStringLiteral("\\clips\\spin.avi"));
             return clip;
         },
         "box-over-page-clip.png"},
        {"a slide show whose folder holds no pictures", "Warning",
         [](const QString &cd) -> QWidget * {
             QDir().mkpath(QDir(cd).filePath(QStringLiteral("pictures")));
             writeFile(QDir(cd).filePath(QStringLiteral("pictures/notes.txt")), "no picture");
             auto *slides = new TMSlideShow;
             slides->setObjectName(QStringLiteral("SlideShow1"));
             slides->SetPicPath(QStringLiteral("\\pictures"));
             return slides;
         },
         "box-over-page-slide-show.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString cd = dir.filePath(QString::fromLatin1(c.shot).section(QLatin1Char('.'), 0, 0));
        ASSERT_TRUE(QDir().mkpath(cd));
        SampleProject project;
        project.header.Caption = QStringLiteral("Boxes");
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QStringLiteral("Page behind the box"), 640, 400);
        main.color = kPageColour;
        project.lastRecord().BackColor = project.lastRecord().GradualColor = kPageColour;
        QWidget *object = c.object(cd);
        // In the middle of the page, where the box comes too: the page's
        // corners show its colour.
        object->setGeometry(240, 150, 160, 100);
        main.addObject(object);
        QString error;
        ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
        const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
        ASSERT_TRUE(copyProgram(player));

        const Seen seen = watchBox(
            player, cd, QString::fromLatin1(c.boxTitle),
            [](const QString &title) { return title == QLatin1String("Page behind the box"); },
            [](const QImage &screen, const QRect &page, const QRect &box) {
                const QPoint corners[] = {page.topLeft() + QPoint(10, 10), page.topRight() + QPoint(-10, 10),
                                          page.bottomLeft() + QPoint(10, -10), page.bottomRight() + QPoint(-10, -10)};
                for (const QPoint at : corners)
                    if (box.contains(at) || !screen.rect().contains(at) || (screen.pixel(at) & 0xffffff) != (kPageRgb & 0xffffff))
                        return false;
                return true;
            });
        save(seen, c.shot);
        ASSERT_TRUE(seen.boxShown) << seen.said.toStdString();
        EXPECT_TRUE(seen.behindShown) << "the page is not on the screen while the box is up";
        EXPECT_TRUE(seen.painted) << "the page behind the box shows no picture";
    }
}

TEST_F(BoxOverPaintedWindowUnderWindowManager, TheDesignerIsOnTheScreenBehindTheBoxOfAProjectThatDoesNotRead)
{
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyProgram(designer));
    const QString cd = dir.filePath(QStringLiteral("Damaged Disc"));
    writeFile(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), "not a project file");
    writeFile(dir.filePath(QStringLiteral("Menuloom.ini")), "[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");

    const Seen seen = watchBox(
        designer, dir.path(), QStringLiteral("Error"),
        [](const QString &title) { return title.startsWith(QLatin1String("Menuloom")); },
        [](const QImage &screen, const QRect &window, const QRect &box) {
            // The menu bar and the tool bars along the window's top, clear of
            // the box and of the busy window in the middle: drawn, with
            // their texts and pictures, not the black of an empty window.
            const QRect top = QRect(window.left(), window.top(), std::min(window.width(), 400), 60) & screen.rect();
            if (top.isEmpty() || top.intersects(box))
                return false;
            int black = 0;
            QSet<QRgb> colours;
            for (int y = top.top(); y <= top.bottom(); ++y)
                for (int x = top.left(); x <= top.right(); ++x) {
                    const QRgb c = screen.pixel(x, y) & 0xffffff;
                    black += c == 0;
                    colours.insert(c);
                }
            return black < top.width() * top.height() / 10 && colours.size() >= 3;
        });
    save(seen, "box-over-designer.png");
    ASSERT_TRUE(seen.boxShown) << seen.said.toStdString();
    EXPECT_TRUE(seen.behindShown) << "the designer's window is not on the screen while the box is up";
    EXPECT_TRUE(seen.painted) << "the designer's window behind the box shows no picture";
}

} // namespace

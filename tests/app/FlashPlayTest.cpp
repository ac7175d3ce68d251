// The real player plays the Flash movies of a page on the emulator it
// carries: the movie's own pixels in the object's rectangle, the loop
// switch obeyed, the placeholder wherever a movie cannot play, and the
// published single executable plays from a folder of its own.
#include "SwfSamples.h"

#include "sample/SampleProject.h"
#include "objects/MyFlash.h"
#include "objects/ObjectClasses.h"
#include "storage/SingleExecutable.h"
#include "ShotRun.h"
#include "TestBuild.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both variables must be set and not empty. DISPLAY alone does not count, so on a desktop without
// MENULOOM_X11 the window system tests skip and play() uses the offscreen platform.
bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The page: grey, 400 x 300, one Flash object at (100, 50), 120 x 100.
const QRect kMovieRect(100, 50, 120, 100);
// 128 is 0x80, so this is the same grey that publish() stores as 0x00808080; change both together.
const QColor kPageGrey(128, 128, 128);

using PlayerRun = ShotRun;

// A test first writes its movie into `cd`, then calls publish() and play(). The folders are new
// for each test, but not for each round of a loop inside one, so both methods clear what an
// earlier round left.
class FlashPlay : public ::testing::Test {
protected:
    // The classes are registered before publish() creates and writes a TMPFlash. A failed ASSERT
    // here keeps the test body from running, so no test works in a folder that was not created.
    void SetUp() override
    {
        registerObjectClasses();
        ASSERT_TRUE(cd.isValid());
        ASSERT_TRUE(cache.isValid());
    }

    // Writes the project with its one Flash object and the player beside it.
    void publish(const QString &movie, bool loop)
    {
        SampleProject project;
        project.header.Caption = QStringLiteral("Flash");
        SamplePage &main = project.addPage(QStringLiteral("Main Page"), QStringLiteral("MainPage"),
                                           QStringLiteral("Flash"), 400, 300);
        // The three colour bytes are equal, so the page comes out the same grey whichever end red
        // is stored at.
        main.color = 0x00808080;
        auto *flash = new TMPFlash;
        flash->setObjectName(QStringLiteral("Flash1"));
        // The path is stored as given, with backslashes and a leading one, and is not checked
        // here. Tests can therefore publish a movie that is missing or lies elsewhere.
        flash->SetMovie(movie);
        flash->SetLoop(loop);
        flash->setGeometry(kMovieRect);
        main.addObject(flash);
        QString error;
        // ASSERT_TRUE returns without a value when it fails, which is why this helper has to be
        // void.
        ASSERT_TRUE(project.write(cd.path(), &error)) << error.toStdString();
        const QString player = cd.filePath(QStringLiteral("autorun.exe"));
        // QFile::copy does not overwrite. Without this the second publish() of a looping test
        // would fail at the copy.
        QFile::remove(player);
        ASSERT_TRUE(QFile::copy(builtProgram(), player));
        // The player is started as a process, so the copy needs the execute permission of the
        // built program.
        QFile::setPermissions(player, QFile::permissions(builtProgram()));
    }

    // The default point has a negative x and means that no pixel is sampled. With a real point the
    // colours seen there come back in `samples` of the run.
    PlayerRun play(const QPoint &sample = QPoint(-1, -1))
    {
        const QString shot = cd.filePath(QStringLiteral("shot.png"));
        // A picture left by an earlier round would otherwise pass for this run's, even if this run
        // wrote none.
        QFile::remove(shot);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Tests without the X11 skip run on either platform, so what they expect has to hold on
        // both.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), onX11() ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("shot"));
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
        // The engine's caches go into a folder of this test's own.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        // For kMovieRect.center() the value is "159,99": QRect's right edge is 219 and its bottom
        // edge 149, and the halves are cut off.
        if (sample.x() >= 0)
            env.insert(QStringLiteral("MENULOOM_TEST_SAMPLE"), QStringLiteral("%1,%2").arg(sample.x()).arg(sample.y()));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        return runWithShot(p, cd.filePath(QStringLiteral("autorun.exe")), {}, shot, 120000);
    }

    // Both folders are deleted with the fixture. They are kept apart because the single executable
    // test lists everything in `cd`, and cache files there would spoil its count.
    QTemporaryDir cd;
    QTemporaryDir cache;
};

// ---------------------------------------------------------------- on screen

TEST_F(FlashPlay, WindowSystemShowsTheMoviesPixelsInTheObjectsPlace)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    // The file is written with a forward slash while the project names it "\movies\intro.swf", so
    // the test also covers turning the stored path into one the system can open.
    writeFile(cd.filePath(QStringLiteral("movies/intro.swf")), swfsample::redWithGreen(120, 100));
    publish(QStringLiteral("\\movies\\intro.swf"), true);
    const PlayerRun run = play();
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
    // The class name tells the two outcomes apart: TMFlash is reported for a live movie, TMPFlash
    // for the placeholder.
    EXPECT_TRUE(run.out.contains(QStringLiteral("object: Flash1 TMFlash 100 50 120 100")))
        << "the live movie: " << run.out.toStdString();
    ASSERT_FALSE(run.shot.isNull());
    // The shot lies in a folder that goes away with the test; this copy stays for looking at.
    run.shot.save(QStringLiteral(MENULOOM_BIN_DIR "/../flash-playing.png"));
    // Inside the object: the stage's red round the green rectangle in its
    // middle (60 x 50 at 30, 25 of the movie).
    for (const QPoint at : {QPoint(105, 55), QPoint(214, 55), QPoint(105, 144), QPoint(214, 144)})
        EXPECT_EQ(run.shot.pixelColor(at), QColor(255, 0, 0)) << at.x() << "," << at.y();
    // The green rectangle starts at 100 + 30 = 130 and 50 + 25 = 75 and covers x 130 to 189 and y
    // 75 to 124. The points are its middle and two corners, two or three pixels inside the edge.
    for (const QPoint at : {QPoint(160, 100), QPoint(133, 78), QPoint(186, 122)})
        EXPECT_EQ(run.shot.pixelColor(at), QColor(0, 255, 0)) << at.x() << "," << at.y();
    // Outside it, the page.
    for (const QPoint at : {QPoint(50, 50), QPoint(96, 100), QPoint(224, 100), QPoint(160, 154), QPoint(300, 250)})
        EXPECT_EQ(run.shot.pixelColor(at), kPageGrey) << at.x() << "," << at.y();
}

TEST_F(FlashPlay, WindowSystemShowsTheLoopSwitchObeyed)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    writeFile(cd.filePath(QStringLiteral("two.swf")), swfsample::blueThenYellow(120, 100));
    // Samples are compared as text in the form of QColor::name(), here "#0000ff" and "#ffff00".
    const QString blue = QColor(0, 0, 255).name();
    const QString yellow = QColor(255, 255, 0).name();
    for (bool loop : {false, true}) {
        publish(QStringLiteral("\\two.swf"), loop);
        const PlayerRun run = play(kMovieRect.center());
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        // With only a few samples, seeing a single colour would prove nothing about a stopped
        // movie.
        ASSERT_GE(run.samples.size(), 20) << run.out.toStdString();
        const QSet<QString> seen(run.samples.begin(), run.samples.end());
        if (!loop) {
            // Four frames a second: after the first frame and the shot the
            // movie stands on its last frame.
            EXPECT_EQ(seen, QSet<QString>{yellow}) << run.samples.join(QLatin1Char(' ')).toStdString();
        } else {
            EXPECT_EQ(seen, (QSet<QString>{blue, yellow})) << run.samples.join(QLatin1Char(' ')).toStdString();
            int changes = 0;
            // Counts neighbouring samples that differ: blue, blue, yellow, yellow, blue gives 2. A
            // movie played through once gives at most 1.
            for (qsizetype i = 1; i < run.samples.size(); ++i)
                changes += run.samples[i] != run.samples[i - 1];
            // Four changes mean that the colour seen first came back twice, so the movie started
            // over more than once.
            EXPECT_GE(changes, 4) << "it keeps changing: " << run.samples.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// ---------------------------------------------------------------- no movie

TEST_F(FlashPlay, AMovieThatCannotPlayLeavesThePlaceholderAndThePlayerGoesOn)
{
    // Temporary folders are created side by side, so going up from `cd` and down into this
    // folder's name reaches a movie that exists and is valid. Only its place can be the reason for
    // the refusal.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath(QStringLiteral("outside.swf")), swfsample::redWithGreen());
    writeFile(cd.filePath(QStringLiteral("fake.swf")), "GIF89a, not a movie");
    const QString up = QStringLiteral("\\..\\") + QDir(outside.path()).dirName() + QStringLiteral("\\outside.swf");
    struct Case {
        QString stored;
        const char *why;
    } cases[] = {{QStringLiteral("\\missing.swf"), "is missing"},
                 {QStringLiteral("\\fake.swf"), "is no Flash movie"},
                 {up, "leads out of the program's folder"}};
    for (const Case &c : cases) {
        publish(c.stored, false);
        const PlayerRun run = play();
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // The line break belongs to the expected text, so nothing may follow the placeholder's
        // message on its line.
        EXPECT_TRUE(run.out.contains(QStringLiteral("object: Flash1 TMPFlash 100 50 120 100 Please install Flash.\n")))
            << c.stored.toStdString() << ": " << run.out.toStdString();
        // The reason is told once per run, not again at each paint or retry.
        EXPECT_EQ(run.err.count(QStringLiteral("The Flash movie")), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.why))) << run.err.toStdString();
        ASSERT_FALSE(run.shot.isNull());
        // The point is (159, 129), still inside the object, whose last row is 149.
        EXPECT_EQ(run.shot.pixelColor(kMovieRect.center() + QPoint(0, 30)), QColor(Qt::white)) << "the white placeholder";
        EXPECT_EQ(run.shot.pixelColor(QPoint(50, 50)), kPageGrey);
    }
}

// ---------------------------------------------------------------- published

TEST_F(FlashPlay, ThePublishedSingleExecutablePlaysFromAFolderOfItsOwn)
{
    writeFile(cd.filePath(QStringLiteral("intro.swf")), swfsample::redWithGreen(120, 100));
    publish(QStringLiteral("\\intro.swf"), true);
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(cd.path(), &error)) << error.toStdString();
    const QDir root(cd.path());
    // With the project folder gone, the player can only read the project packed into the
    // executable.
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
    // QFile::rename does not replace an existing file, so the plain player has to go before the
    // packed one takes its name.
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("autorun.exe"))));
    ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("autoruntemp.exe")), root.filePath(QStringLiteral("autorun.exe"))));
    // The movie is still a loose file beside the program. The list can be compared in order
    // because QDir sorts by name by default.
    EXPECT_EQ(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("autorun.exe"), QStringLiteral("intro.swf")}))
        << "nothing of the emulator lies beside the program";
    const PlayerRun run = play();
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("object: Flash1 TMFlash 100 50 120 100"))) << run.out.toStdString();
    ASSERT_FALSE(run.shot.isNull());
    EXPECT_EQ(run.shot.pixelColor(105, 55), QColor(255, 0, 0));
    EXPECT_EQ(run.shot.pixelColor(160, 100), QColor(0, 255, 0));
    // The three entries are autorun.exe, intro.swf and the shot.png that play() asked for.
    EXPECT_EQ(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3)
        << "only the shot was added: " << root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
}

TEST_F(FlashPlay, ADamagedMovieLeavesTheObjectWhiteAndThePlayerGoesOn)
{
    // A movie's signature, then nothing the emulator can read.
    QByteArray damaged = swfsample::redWithGreen(120, 100).left(8);
    // The first 8 bytes are the header of a real movie, so the file passes the check that fake.swf
    // fails, and the object is reported as TMFlash rather than as the placeholder.
    damaged += QByteArray(40, '\xEE');
    writeFile(cd.filePath(QStringLiteral("damaged.swf")), damaged);
    publish(QStringLiteral("\\damaged.swf"), true);
    const PlayerRun run = play();
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("object: Flash1 TMFlash 100 50 120 100"))) << run.out.toStdString();
    ASSERT_FALSE(run.shot.isNull());
    // White in the object and grey beside it show that the failed movie kept to its own rectangle
    // and the page was still painted.
    EXPECT_EQ(run.shot.pixelColor(kMovieRect.center()), QColor(Qt::white));
    EXPECT_EQ(run.shot.pixelColor(QPoint(50, 50)), kPageGrey);
}

} // namespace

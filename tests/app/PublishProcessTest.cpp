// Publishing as a new user does it, under a real X server: the built
// program as "Menuloom.exe" beside its player "VeriDede.exe" and the
// starter and packs ("AutoRunPacks") that its saves lay on a disc, a label
// made with the tool, "Save Single Executable and Run...", and the
// published player on screen with the test-run caption; a second save
// while it runs is refused, and the published disc plays from a copy
// elsewhere. A disc's player that its starter started is seen by every
// save that must not write while it runs, for its own CD root alone.
#include "DiscPlayers.h"
#include "ProcessLines.h"
#include "../player/LoaderSample.h"
#include "TestBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Whether a player of a disc runs anywhere on the machine, started as
// "autorun.exe" or by a disc's starter: other tests' players share the X
// server and the window tree that these tests look at.
bool anyPlayerRunning()
{
    if (!discplayers::playersOf(QString()).isEmpty())
        return true;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "autorun.exe")
            return true;
    }
    return false;
}

void waitUntilNoPlayerRuns()
{
    QElapsedTimer quiet;
    quiet.start();
    while (anyPlayerRunning() && quiet.elapsed() < 60000)
        QThread::msleep(200);
}

// A designer in `folder` as the build lays it out: the program, its player
// and the packs, with the settings naming the CD root `cd`, which holds
// the sample project.
void layDesigner(const QString &folder, const QString &cd)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(copyProgram(QDir(folder).filePath(QStringLiteral("Menuloom.exe"))));
    ASSERT_TRUE(copyProgram(QDir(folder).filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(discplayers::givePacks(folder));
    ASSERT_TRUE(QDir().mkpath(cd));
    LoaderSample sample;
    sample.addDefaultPages();
    QString error;
    ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
    QFile ini(QDir(folder).filePath(QStringLiteral("Menuloom.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
}

// The designer of `folder` with the test script `steps`, on the X server;
// the players its test runs start unpack into `cache`.
void startDesigner(QProcess &p, const QString &folder, const QByteArray &steps, const QString &cache)
{
    const QString script = QDir(folder).filePath(QStringLiteral("steps.txt"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(steps);
    f.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
    env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), script);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(QDir(folder).filePath(QStringLiteral("Menuloom.exe")), {});
    ASSERT_TRUE(p.waitForStarted());
}

QStringList boxesOf(const QString &output)
{
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QRegularExpression(QStringLiteral("^box: ")));
}

QString windowTree()
{
    QProcess x;
    x.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    x.waitForFinished(10000);
    return QString::fromUtf8(x.readAllStandardOutput());
}

TEST(PublishProcess, WindowSystemShowsTheTestRunOfAPublishedSingleExecutable)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_X11") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cd = dir.filePath(QStringLiteral("My Disc"));
    ASSERT_NO_FATAL_FAILURE(layDesigner(dir.path(), cd));
    const QString cache = dir.filePath(QStringLiteral("cache"));

    // Another program's player would make the first test run refused and
    // the second one taken: start only once none runs.
    waitUntilNoPlayerRuns();

    QProcess p;
    ASSERT_NO_FATAL_FAILURE(startDesigner(p, dir.path(),
                                          "tool ToolButton_Label\n"
                                          "click 200 150\n"
                                          "list\n"
                                          "command SaveSingleExecutableandRun1\n"
                                          "wait-player\n"
                                          "pause\n"
                                          "command SaveSingleExecutableandRun1\n",
                                          cache));
    // While the designer waits, the player of the test run is on screen
    // with its caption.
    const QString published = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    QString tree;
    QList<qint64> players;
    QString output = readLinesUntilEnd(p, 150000, [&](const QString &line) {
        if (line == QLatin1String("pause\n")) {
            QElapsedTimer look;
            look.start();
            while (look.elapsed() < 60000 &&
                   !(tree = windowTree()).contains(QStringLiteral("Sample menu [Running]")))
                QThread::msleep(200);
            players = discplayers::playersOf(published);
            p.write("\n");
        }
    });
    output += QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    discplayers::endPlayersOf(published);

    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("design: MainPage"))) << output.toStdString();
    // The tool made a label on the main page.
    EXPECT_EQ(lines.filter(QStringLiteral("object: Label")).size(), 2) << output.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("done: SaveSingleExecutableandRun1")), 2) << output.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("player: running"))) << output.toStdString();
    // Only the second save is refused.
    EXPECT_EQ(lines.filter(QStringLiteral("box:")),
              QStringList{QStringLiteral("box: Information: Saving Or Running ...")})
        << output.toStdString();
    EXPECT_EQ(players.size(), 1) << output.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("\"Sample menu [Running]\""))) << tree.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(cd).filePath(QStringLiteral("AutoRunSrc"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(cd).filePath(QStringLiteral("autoruntemp.exe"))));

    // The disc copied elsewhere, the single executable with the runtime
    // beside it, plays with the new label on its main page.
    const QString elsewhere = dir.filePath(QStringLiteral("copy/of the disc"));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/AutoRunRuntime")));
    QStringList names{QStringLiteral("autorun.exe"), QStringLiteral("autorun.inf"), QStringLiteral("autorun.ico")};
    for (const QString &pack : QDir(QDir(cd).filePath(QStringLiteral("AutoRunRuntime"))).entryList(QDir::Files))
        names << QStringLiteral("AutoRunRuntime/") + pack;
    for (const QString &name : names)
        ASSERT_TRUE(QFile::copy(QDir(cd).filePath(name), QDir(elsewhere).filePath(name))) << name.toStdString();
    QFile::setPermissions(QDir(elsewhere).filePath(QStringLiteral("autorun.exe")), QFile::permissions(published));
    QProcess player;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The runtime carries the X platform alone: the offscreen one comes
    // from this machine's Qt, the same as the runtime's.
    penv.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"),
                QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    penv.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    penv.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("windows"));
    player.setProcessEnvironment(penv);
    player.setWorkingDirectory(dir.path());
    player.start(QDir(elsewhere).filePath(QStringLiteral("autorun.exe")), {QStringLiteral("9876qxtrun5432")});
    ASSERT_TRUE(player.waitForFinished(60000));
    const QString shown = QString::fromUtf8(player.readAllStandardOutput());
    const QStringList shownLines = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(shownLines.contains(QStringLiteral("window: Sample menu [Running]"))) << shown.toStdString();
    EXPECT_EQ(shownLines.filter(QStringLiteral("object: Label")).size(), 2) << shown.toStdString();
    EXPECT_TRUE(shownLines.filter(QStringLiteral("box:")).isEmpty()) << shown.toStdString();
}

// A disc's player started through its starter runs from the user's cache,
// as the same file for every disc of the build: while the test run of
// "Save Normal and Run..." is on screen, every save that must not write
// under a running player refuses with its box, by command and by key, and
// no second test run starts; the designer of another CD root saves its
// single executable all the same.
TEST(PublishProcess, WindowSystemAPlayerStartedThroughItsStarterStopsTheGuardedSavesOfItsCdRootAlone)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_X11") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString designer = dir.filePath(QStringLiteral("designer"));
    const QString other = dir.filePath(QStringLiteral("other designer"));
    const QString cd = dir.filePath(QStringLiteral("My Disc"));
    const QString otherCd = dir.filePath(QStringLiteral("Other Disc"));
    ASSERT_NO_FATAL_FAILURE(layDesigner(designer, cd));
    ASSERT_NO_FATAL_FAILURE(layDesigner(other, otherCd));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const QString published = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    const QString otherExe = QDir(otherCd).filePath(QStringLiteral("autorun.exe"));
    waitUntilNoPlayerRuns();

    QProcess p;
    ASSERT_NO_FATAL_FAILURE(startDesigner(p, designer,
                                          "command SaveRun\n"
                                          "wait-player\n"
                                          "pause\n"
                                          "command SaveRun\n"
                                          "command SaveExecutable1\n"
                                          "command SaveSingleExecutableandRun1\n"
                                          "key Ctrl+T\n"
                                          "key Ctrl+M\n"
                                          "pause\n",
                                          cache));
    QString tree;
    QList<qint64> firstPlayers, laterPlayers;
    QByteArray starterBytes;
    QString otherOutput;
    int pauses = 0;
    QString output = readLinesUntilEnd(p, 240000, [&](const QString &line) {
        if (line != QLatin1String("pause\n"))
            return;
        if (++pauses == 1) {
            QElapsedTimer look;
            look.start();
            while (look.elapsed() < 60000 &&
                   !(tree = windowTree()).contains(QStringLiteral("Sample menu [Running]")))
                QThread::msleep(200);
            firstPlayers = discplayers::playersOf(published);
            QFile starter(published);
            if (starter.open(QIODevice::ReadOnly))
                starterBytes = starter.readAll();
        } else {
            laterPlayers = discplayers::playersOf(published);
            // The designer of the other CD root, meanwhile.
            QProcess second;
            startDesigner(second, other, "command SaveExecutable1\n", cache);
            otherOutput = readLinesUntilEnd(second, 120000, [](const QString &) {});
            otherOutput += QString::fromUtf8(second.readAllStandardOutput());
        }
        p.write("\n");
    });
    output += QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    discplayers::endPlayersOf(published);
    discplayers::endPlayersOf(otherExe);

    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("player: running"))) << output.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral("\"Sample menu [Running]\""))) << tree.toStdString();
    // The test run went through the starter: its player names it.
    ASSERT_EQ(firstPlayers.size(), 1) << output.toStdString();
    QFile buildStarter(QDir(discplayers::testBuildPacks()).filePath(QStringLiteral("starter")));
    ASSERT_TRUE(buildStarter.open(QIODevice::ReadOnly));
    EXPECT_TRUE(starterBytes == buildStarter.readAll()) << "autorun.exe is not the build's starter";
    // Each guarded save refused; the player is the first one alone.
    EXPECT_EQ(boxesOf(output), QStringList(5, QStringLiteral("box: Information: Saving Or Running ...")))
        << output.toStdString();
    EXPECT_EQ(laterPlayers, firstPlayers) << output.toStdString();
    // Nothing of the disc was written over: the project folder is there and
    // "autorun.exe" is still the starter, not a single executable.
    EXPECT_TRUE(QFileInfo(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))).isFile());
    {
        QFile exe(published);
        ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
        EXPECT_TRUE(exe.readAll() == starterBytes);
    }
    // The other CD root's designer was not stopped by this disc's player.
    EXPECT_TRUE(boxesOf(otherOutput).isEmpty()) << otherOutput.toStdString();
    EXPECT_TRUE(otherOutput.contains(QStringLiteral("done: SaveExecutable1"))) << otherOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(otherCd).filePath(QStringLiteral("AutoRunSrc"))));
    QFile packed(otherExe);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(packed.readAll().endsWith("warar"));
}

} // namespace

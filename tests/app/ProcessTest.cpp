// Starts the built program as a process under the names that choose its role,
// and as the player of a published project beside it.
#include "../player/LoaderSample.h"

#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString copyAs(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(builtProgram(), target));
    QFile::setPermissions(target, QFile::permissions(builtProgram()));
    return target;
}

// Started as the player with nothing to play beside it, the program says
// so in a box instead of showing a bare window.
TEST(Process, PlayerNameStartsThePlayer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = copyAs(dir, QStringLiteral("autorun.exe"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("windows"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(exe, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("box: Error: The menu cannot be shown: "))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("window: "))) << out.toStdString();
}

TEST(Process, OtherNameEndsAtOnceWithoutDisplay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &name : {QStringLiteral("autorun2.exe"), QStringLiteral("autorun"),
                               QStringLiteral("Menuloom.exe.bak")}) {
        const QString exe = copyAs(dir, name);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("windows"));
        p.setProcessEnvironment(env);
        p.start(exe, {QStringLiteral("9876qxtrun5432")});
        ASSERT_TRUE(p.waitForFinished(10000)) << name.toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << name.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(p.readAllStandardError().isEmpty()) << name.toStdString();
    }
}

// Runs `exe` offscreen with the window hook and gives what it printed.
QString runWithHook(const QString &exe, const QStringList &arguments,
                    const QString &hook = QStringLiteral("windows"), int exitCode = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), hook);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QFileInfo(exe).absolutePath());
    p.start(exe, arguments);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), exitCode);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QStringList kTestRun{QStringLiteral("9876QXTRUN5432")};
const QString kPlayedMainPage = QStringLiteral("window: Sample menu [Running]\nobject: Label1\nobject: Button1\n");

// The player beside a project folder that our writer wrote.
QString publishFolder(const QTemporaryDir &dir)
{
    LoaderSample sample;
    sample.addDefaultPages();
    QString error;
    EXPECT_TRUE(sample.write(dir.path(), &error)) << error.toStdString();
    return copyAs(dir, QStringLiteral("autorun.exe"));
}

TEST(PlayerProcess, PlaysTheProjectFolderBesideIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = runWithHook(publishFolder(dir), kTestRun);
    EXPECT_EQ(out, kPlayedMainPage);
}

TEST(PlayerProcess, PlaysItsOwnPackedProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    publishFolder(dir);
    QString error;
    ASSERT_TRUE(BuildSingleExecutable(dir.path(), &error)) << error.toStdString();
    // As the save command leaves it: the packed program in place of the
    // player, and no project folder.
    const QDir root(dir.path());
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively());
    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("autorun.exe"))));
    ASSERT_TRUE(QFile::rename(root.filePath(QStringLiteral("autoruntemp.exe")), root.filePath(QStringLiteral("autorun.exe"))));
    const QString out = runWithHook(root.filePath(QStringLiteral("autorun.exe")), kTestRun);
    EXPECT_EQ(out, kPlayedMainPage);
}

// The main window is centred on the desktop with the size its page gives
// it, not with the size it had before the project was read.
TEST(PlayerProcess, MainWindowIsCentredWithThePageSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = runWithHook(publishFolder(dir), {}, QStringLiteral("geometry"));
    // The sample's main page is 400 x 300; the program sees the same
    // offscreen desktop as this test.
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    const QString expected = QStringLiteral("geometry: %1 %2 400 300\n")
                                 .arg(desktop.x() + (desktop.width() - 400) / 2)
                                 .arg(desktop.y() + (desktop.height() - 300) / 2);
    EXPECT_EQ(out.toStdString(), expected.toStdString());
}

TEST(PlayerProcess, FolderWithOtherLetterCaseStillPlays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = publishFolder(dir);
    QDir root(dir.path());
    ASSERT_TRUE(root.rename(QStringLiteral("AutoRunSrc"), QStringLiteral("autorunsrc")));
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("autorunsrc")))
                    .rename(QStringLiteral("autorun.bin"), QStringLiteral("AUTORUN.BIN")));
    EXPECT_EQ(runWithHook(exe, kTestRun), kPlayedMainPage);
}

TEST(PlayerProcess, CorruptProjectShowsOneErrorBoxAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = publishFolder(dir);
    QFile bin(QDir(dir.path()).filePath(QStringLiteral("AutoRunSrc/autorun.bin")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bin.write(deflateStream("\xAA\x55\r\n TabName = MainPage\r\n Width = wide\r\n\x55\xAA\r\n"));
    bin.close();
    const QStringList lines =
        runWithHook(exe, kTestRun, QStringLiteral("windows"), 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("box: Error: autorun.bin, line 3: "))) << lines[0].toStdString();
}

} // namespace

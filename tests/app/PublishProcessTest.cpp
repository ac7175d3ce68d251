// Publishing as a new user does it, under a real X server: the built
// program as "Menuloom.exe" beside its player "VeriDede.exe", a label made
// with the tool, "Save Single Executable and Run...", and the published
// player on screen with the test-run caption; a second save while it runs
// is refused, and the published disc plays from a copy elsewhere.
#include "ProcessLines.h"
#include "../player/LoaderSample.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString builtProgram()
{
    return QDir(QStringLiteral(MENULOOM_TEST_BUILD_DIR)).filePath(QStringLiteral("Menuloom.exe"));
}

bool copyProgram(const QString &to)
{
    return QFile::copy(builtProgram(), to) && QFile::setPermissions(to, QFile::permissions(builtProgram()));
}

// The ids of the processes started as `program`.
QList<qint64> processesOf(const QString &program)
{
    QList<qint64> pids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (cmdline.open(QIODevice::ReadOnly) &&
            QString::fromLocal8Bit(cmdline.readAll().split('\0').value(0)) == program)
            pids << pid;
    }
    return pids;
}

// Whether a process named "autorun.exe" runs anywhere on the machine: the
// designer refuses a test run while one does, whoever started it.
bool anyPlayerRunning()
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "autorun.exe")
            return true;
    }
    return false;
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
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyProgram(designer));
    ASSERT_TRUE(copyProgram(dir.filePath(QStringLiteral("VeriDede.exe"))));
    const QString cd = dir.filePath(QStringLiteral("My Disc"));
    ASSERT_TRUE(QDir().mkpath(cd));
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        QFile ini(dir.filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        QFile script(dir.filePath(QStringLiteral("steps.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("tool ToolButton_Label\n"
                     "click 200 150\n"
                     "list\n"
                     "command SaveSingleExecutableandRun1\n"
                     "wait-player\n"
                     "pause\n"
                     "command SaveSingleExecutableandRun1\n");
    }

    // Another program's player would make the first test run refused and
    // the second one taken: start only once none runs.
    QElapsedTimer quiet;
    quiet.start();
    while (anyPlayerRunning() && quiet.elapsed() < 60000)
        QThread::msleep(200);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
    env.insert(QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), dir.filePath(QStringLiteral("steps.txt")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(designer, {});
    ASSERT_TRUE(p.waitForStarted());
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
            players = processesOf(published);
            p.write("\n");
        }
    });
    output += QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    for (qint64 pid : processesOf(published))
        ::kill(pid_t(pid), SIGTERM);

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

    // The disc copied elsewhere plays with the new label on its main page.
    const QString elsewhere = dir.filePath(QStringLiteral("copy/of the disc"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const char *name : {"autorun.exe", "autorun.inf", "autorun.ico"})
        ASSERT_TRUE(QFile::copy(QDir(cd).filePath(QString::fromLatin1(name)),
                                QDir(elsewhere).filePath(QString::fromLatin1(name))))
            << name;
    QFile::setPermissions(QDir(elsewhere).filePath(QStringLiteral("autorun.exe")), QFile::permissions(published));
    QProcess player;
    QProcessEnvironment penv = QProcessEnvironment::systemEnvironment();
    penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

} // namespace

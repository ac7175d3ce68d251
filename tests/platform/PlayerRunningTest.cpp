#include "platform/PlayerRunning.h"

#include "FakeSeams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a process started from this CD root's player blocks the saves that
// replace it; a player of another folder, whatever its name, does not.
TEST(PlayerRunning, OnlyAProcessOfThatVeryFileCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("disc")));
    ASSERT_TRUE(QFile::link(QDir(root).filePath(QStringLiteral("disc")), QDir(root).filePath(QStringLiteral("link"))));
    const QString player = root + QStringLiteral("/disc/autorun.exe");
    struct Case {
        const char *name;
        QStringList running;
        QString asked;
        bool expected;
    };
    const Case cases[] = {
        {"this player", {QStringLiteral("/usr/bin/bash"), player}, player, true},
        {"through a linked folder", {player}, root + QStringLiteral("/link/autorun.exe"), true},
        {"another folder's player", {QStringLiteral("/media/other/autorun.exe")}, player, false},
        {"another case", {root + QStringLiteral("/disc/AutoRun.exe")}, player, false},
        {"nothing running", {}, player, false},
        {"no CD root", {player}, QString(), false},
    };
    seams::FakeSeams fakes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakes.processes.programs = c.running;
        EXPECT_EQ(IsPlayerRunning(c.asked), c.expected);
    }
}

// The real process list: a program named "autorun.exe" running from one
// folder is seen for that folder's file only.
TEST(PlayerRunning, TheRealProcessListTellsFoldersApart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("a")) && root.mkpath(QStringLiteral("b")));
    const QString running = root.filePath(QStringLiteral("a/autorun.exe"));
    const QString idle = root.filePath(QStringLiteral("b/autorun.exe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), running));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), idle));
    QFile::setPermissions(running, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(IsPlayerRunning(running));
    QProcess p;
    p.start(running, {QStringLiteral("30")});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(IsPlayerRunning(running));
    EXPECT_FALSE(IsPlayerRunning(idle));
    p.kill();
    p.waitForFinished();
}

// The owner of a running process, or -1 once it is gone.
long ownerOf(qint64 pid)
{
    struct stat st {};
    return ::stat(QStringLiteral("/proc/%1").arg(pid).toLocal8Bit().constData(), &st) == 0 ? long(st.st_uid) : -1;
}

// A disc's player runs from the user's cache, started by the disc's
// starter, and says in its environment which starter that was: it is seen
// for that CD root alone (the cache's player is the same file for every
// disc of a build), also through a linked folder, and also while the
// starter still runs beside it; the same program run by another user is
// not seen.
TEST(PlayerRunning, APlayerStartedThroughADiscsStarterIsSeenForThatStarterAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir root(dir.path());
    for (const char *folder : {"a", "b", "cache/core"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("a")), root.filePath(QStringLiteral("link"))));
    const QString starterA = root.filePath(QStringLiteral("a/autorun.exe"));
    const QString starterB = root.filePath(QStringLiteral("b/autorun.exe"));
    const QString player = root.filePath(QStringLiteral("cache/core/player"));
    for (const QString &program : {starterA, starterB, player}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    }
    auto startedThrough = [](const QString &program, const QString &starter, QProcess &p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!starter.isEmpty())
            env.insert(QStringLiteral("MENULOOM_STARTED_AS"), starter);
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("30")});
        return p.waitForStarted();
    };
    EXPECT_FALSE(IsPlayerRunning(starterA));

    QProcess fromA;
    ASSERT_TRUE(startedThrough(player, starterA, fromA));
    EXPECT_TRUE(IsPlayerRunning(starterA));
    EXPECT_TRUE(IsPlayerRunning(root.filePath(QStringLiteral("link/autorun.exe"))));
    EXPECT_FALSE(IsPlayerRunning(starterB));

    // The starter of A alive beside its player, then alone.
    QProcess starter;
    ASSERT_TRUE(startedThrough(starterA, QString(), starter));
    EXPECT_TRUE(IsPlayerRunning(starterA));
    fromA.kill();
    fromA.waitForFinished();
    EXPECT_TRUE(IsPlayerRunning(starterA));
    starter.kill();
    starter.waitForFinished();
    EXPECT_FALSE(IsPlayerRunning(starterA));

    // Another user's player of B: its files are that user's.
    if (::geteuid() == 0 && QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable()) {
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MENULOOM_STARTED_AS"), starterB);
        other.setProcessEnvironment(env);
        other.start(QStringLiteral("/usr/bin/setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                         QStringLiteral("--clear-groups"), QStringLiteral("/bin/sleep"),
                                                         QStringLiteral("30")});
        ASSERT_TRUE(other.waitForStarted());
        // Once it runs as that user.
        QElapsedTimer clock;
        clock.start();
        while (ownerOf(other.processId()) != 65534 && clock.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_EQ(ownerOf(other.processId()), 65534);
        EXPECT_FALSE(IsPlayerRunning(starterB));
        other.kill();
        other.waitForFinished();
    }
}

} // namespace

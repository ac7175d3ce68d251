#include "platform/PlayerRunning.h"

#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace

// The built program starts on the offscreen platform and keeps running
// until it is stopped.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DemoletProcess, StartsOffscreenAndRunsUntilStopped)
{
    QTemporaryDir runtime; // a private runtime folder, so Qt has nothing to warn about
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    p.setProcessEnvironment(env);
    p.start(QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QStringLiteral("Demolet")), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // Nothing in the program ends it on its own: it is still running a
    // while later, with nothing to complain about.
    EXPECT_FALSE(p.waitForFinished(1500));
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_TRUE(p.readAllStandardError().isEmpty());
}

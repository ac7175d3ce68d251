// Starts the built program as a process under the names that choose its role.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString builtProgram()
{
    return QDir(QStringLiteral(MENULOOM_BIN_DIR)).filePath(QStringLiteral("Menuloom.exe"));
}

QString copyAs(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    EXPECT_TRUE(QFile::copy(builtProgram(), target));
    QFile::setPermissions(target, QFile::permissions(builtProgram()));
    return target;
}

TEST(Process, PlayerNameShowsMainPageWindow)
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
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("window: AutoRunForm\n"))) << out.toStdString();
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

} // namespace

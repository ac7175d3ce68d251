// The designer's start after a start that did not get through opening its
// project: the first start is killed while it opens a large project, the
// next one does not open that folder by itself, says which folder it was
// and offers the wizard, and the one after that opens it again. Also the
// plan of the main thread's stack.
#include "CrowdedProject.h"

#include "app/MainStack.h"
#include "designer/document/StartMarker.h"
#include "storage/ProjectFile.h"
#include "TestBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

class StartMarker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        designer = dir.filePath(QStringLiteral("Menuloom.exe"));
        ASSERT_TRUE(QFile::copy(builtProgram(), designer));
        QFile::setPermissions(designer, QFile::permissions(builtProgram()));
        cd = dir.filePath(QStringLiteral("My Disc"));
        ASSERT_TRUE(QDir().mkpath(cd));
        // Large enough that opening it takes a while.
        CrowdedProject project(MaxPageObjects, false);
        QString error;
        ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
        QFile ini(dir.filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    }

    void prepare(QProcess &p) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
    }

    QStringList run()
    {
        QProcess p;
        prepare(p);
        p.start(designer, {});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString designer, cd;
};

TEST_F(StartMarker, AStartThatDiedOpeningItsProjectIsNotRepeated)
{
    const QString marker = startMarkerPath(dir.path());
    // The first start is killed once it has begun to open the project.
    {
        QProcess p;
        prepare(p);
        p.start(designer, {});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(marker) && p.state() == QProcess::Running && clock.elapsed() < 60000)
            QThread::msleep(2);
        ASSERT_TRUE(QFile::exists(marker)) << "the start did not mark its opening";
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(QFile::exists(marker));

    // The next start says so and offers the wizard, on that folder.
    const QStringList next = run();
    EXPECT_EQ(next, (QStringList{QStringLiteral("dialog: SplashForm"),
                                 QStringLiteral("box: Information: ") + startFailedText(cd),
                                 QStringLiteral("dialog: NewProjectForm"), QStringLiteral("wizard: ") + cd,
                                 QStringLiteral("window: Menuloom")}));
    EXPECT_TRUE(startFailedText(cd).contains(QLatin1String("\"") + cd + QLatin1String("\"")));
    EXPECT_FALSE(QFile::exists(marker));

    // The one after it opens the folder again, and leaves no marker.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("dialog: SplashForm"), QStringLiteral("window: Menuloom"),
                                  QStringLiteral("tab: Main"), QStringLiteral("tab: Other"),
                                  QStringLiteral("design: MainPage")}));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(StartMarker, AMarkerOfAnotherFolderIsStale)
{
    const QString marker = startMarkerPath(dir.path());
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dir.filePath(QStringLiteral("Another Disc")).toUtf8());
    f.close();
    const QStringList lines = run();
    EXPECT_TRUE(lines.contains(QStringLiteral("tab: Main"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(MainStack, RaisesASmallSoftLimitOnceAsFarAsTheHardLimitAllows)
{
    const unsigned long long inf = (unsigned long long)RLIM_INFINITY;
    const unsigned long long MiB = 1 << 20;
    const struct {
        unsigned long long current, hard;
        bool again;
        bool restart;
        unsigned long long raiseTo;
    } cases[] = {
        {8 * MiB, inf, false, true, kMainStackBytes},
        {8 * MiB, 32 * MiB, false, true, 32 * MiB},   // as far as the hard limit goes
        {8 * MiB, 8 * MiB, false, false, 0},          // no room
        {8 * MiB, inf, true, false, 0},               // the new start never starts again
        {kMainStackBytes, inf, false, false, 0},      // enough already
        {256 * MiB, inf, false, false, 0},
        {inf, inf, false, false, 0},                  // no limit
    };
    for (const auto &c : cases) {
        const StackPlan plan = planMainStack(c.current, c.hard, c.again);
        EXPECT_EQ(plan.restart, c.restart) << c.current << " " << c.hard << " " << c.again;
        if (c.restart) {
            EXPECT_EQ(plan.raiseTo, c.raiseTo);
        }
    }
}

} // namespace

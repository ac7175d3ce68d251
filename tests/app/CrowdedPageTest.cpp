// Pages crowded with objects, played and edited by the real programs. Every
// object of a page is a child widget of its window, in the designer with
// its frame and eight grips, and painting walks overlapping siblings one
// stack frame each: at the bound, with every object at one point, both
// programs paint the whole page (the designer with every object selected,
// after aligning, cloning, pasting and switching pages), and one object
// over the bound is refused by both with one box. The painting runs under
// a real X server (the X11 entry of CTest); the refusals run anywhere.
#include "CrowdedProject.h"

#include "app/MainStack.h"
#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

bool onX11()
{
    return !qEnvironmentVariableIsEmpty("MENULOOM_X11") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

struct ProgramRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QStringList lines;
    QString all; // standard output and error, for failure messages
    int count(const QString &start) const
    {
        int n = 0;
        for (const QString &l : lines)
            n += l.startsWith(start) ? 1 : 0;
        return n;
    }
};

class CrowdedPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cd = tmp.filePath(QStringLiteral("cd"));
        ASSERT_TRUE(QDir().mkpath(cd));
    }

    void publish(int count, bool overlapping)
    {
        CrowdedProject project(count, overlapping);
        QString error;
        ASSERT_TRUE(project.write(cd, &error)) << error.toStdString();
    }

    // `stackKiB`, when given, is the soft stack limit the program starts
    // with (the hard limit stays).
    ProgramRun start(const QString &program, const QStringList &env, long stackKiB = 0)
    {
        QProcess p;
        if (stackKiB > 0)
            p.setChildProcessModifier([stackKiB] {
                rlimit limit{};
                if (::getrlimit(RLIMIT_STACK, &limit) == 0) {
                    limit.rlim_cur = rlim_t(stackKiB) * 1024;
                    ::setrlimit(RLIMIT_STACK, &limit);
                }
            });
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), onX11() ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
        for (const QString &v : env)
            e.insert(v.section(QLatin1Char('='), 0, 0), v.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(QFileInfo(program).absolutePath());
        p.start(program, {});
        ProgramRun run;
        run.finished = p.waitForFinished(120000);
        if (!run.finished)
            p.kill();
        run.crashed = p.exitStatus() == QProcess::CrashExit;
        run.exitCode = p.exitCode();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        run.all = out + QString::fromUtf8(p.readAllStandardError());
        run.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    // The player of the CD root, with the windows hook: it paints its main
    // window whole once and lists its objects.
    ProgramRun play()
    {
        const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
        if (!QFileInfo::exists(player)) {
            EXPECT_TRUE(QFile::copy(builtProgram(), player));
            QFile::setPermissions(player, QFile::permissions(builtProgram()));
        }
        return start(player, {QStringLiteral("MENULOOM_TEST_HOOK=windows")});
    }

    // The designer beside the CD root, its settings naming it, working
    // through `script`.
    ProgramRun design(const QByteArray &script, long stackKiB = 0)
    {
        const QString designer = tmp.filePath(QStringLiteral("Menuloom.exe"));
        if (!QFileInfo::exists(designer)) {
            EXPECT_TRUE(QFile::copy(builtProgram(), designer));
            QFile::setPermissions(designer, QFile::permissions(builtProgram()));
        }
        QFile ini(tmp.filePath(QStringLiteral("Menuloom.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
        ini.close();
        const QString file = tmp.filePath(QStringLiteral("script.txt"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script);
        f.close();
        return start(designer,
                     {QStringLiteral("MENULOOM_TEST_HOOK=designer"), QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT=") + file},
                     stackKiB);
    }

    QTemporaryDir tmp;
    QString cd;
};

// The mouse pointer below the designer's window (which leaves the lowest
// 29 rows of the screen free): Qt looks for the widget under the pointer
// each time a grip shows while the pointer is in the window, which would
// make these runs slow, not less safe. The benchmark times both.
const QByteArray kPointerAway = "pointer 2 1022\n";

// The box of a command that would put more objects on a full page.
QString pageFullBox(int has, int more)
{
    return QStringLiteral("box: Information: A page holds at most %1 objects. This page has %2, so %3 more cannot "
                          "be added.")
        .arg(MaxPageObjects)
        .arg(has)
        .arg(more);
}

// The line of the first object block over the bound in the page file the
// crowded project writes: each label block is as long as the first.
QString overTheBoundBox(const QString &cdRoot)
{
    QFile f(QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc/MainPage")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray text;
    if (!inflateStream(f.readAll(), &text))
        return {};
    const QList<QByteArray> lines = text.split('\n');
    int seen = 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("object") && ++seen == MaxPageObjects + 1)
            return QStringLiteral("box: Error: MainPage, line %1: The page holds more than %2 objects")
                .arg(i + 1)
                .arg(MaxPageObjects);
    return {};
}

TEST_F(CrowdedPages, WindowSystemPlayerPaintsAFullPageOfOverlappingObjects)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    publish(MaxPageObjects, true);
    const ProgramRun run = play();
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.count(QStringLiteral("box: ")), 0) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("window: Main")), 1) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("object: Label")), MaxPageObjects);
}

TEST_F(CrowdedPages, PlayerRefusesAPageOfOneObjectOverTheBound)
{
    publish(MaxPageObjects + 1, true);
    const QString box = overTheBoundBox(cd);
    ASSERT_FALSE(box.isEmpty());
    const ProgramRun run = play();
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    // The box, and the player ends, as for any project that does not read.
    EXPECT_EQ(run.exitCode, 1);
    QStringList shown;
    for (const QString &l : run.lines)
        if (l.startsWith(QLatin1String("box: ")) || l.startsWith(QLatin1String("window: ")) ||
            l.startsWith(QLatin1String("object: ")))
            shown << l;
    EXPECT_EQ(shown, QStringList{box}) << run.all.toStdString();
}

TEST_F(CrowdedPages, WindowSystemDesignerEditsAFullPageOfOverlappingObjects)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    publish(MaxPageObjects, true);
    const ProgramRun run = design(kPointerAway +
                           "count\n"
                           "command SelectAll1\n"
                           "settle 300\n"
                           "repaint\n"
                           "command AlignLeft1\n"
                           "settle 200\n"
                           "repaint\n"
                           "command Copy1\n"
                           "command Paste1\n"
                           "command Clone1\n"
                           "count\n"
                           "tab 1\n"
                           "repaint\n"
                           "tab 0\n"
                           "command SelectAll1\n"
                           "settle 300\n"
                           "repaint\n"
                           "count\n");
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    QStringList shown;
    for (const QString &l : run.lines)
        if (l.startsWith(QLatin1String("box: ")) || l.startsWith(QLatin1String("objects: ")) ||
            l == QLatin1String("painted") || l.startsWith(QLatin1String("script: ")))
            shown << l;
    const QString full = QStringLiteral("objects: %1").arg(MaxPageObjects);
    EXPECT_EQ(shown, (QStringList{full, QStringLiteral("painted"), QStringLiteral("painted"),
                                  pageFullBox(MaxPageObjects, MaxPageObjects), pageFullBox(MaxPageObjects, MaxPageObjects),
                                  full, QStringLiteral("painted"), QStringLiteral("painted"), full}))
        << run.all.toStdString();
}

TEST_F(CrowdedPages, WindowSystemDesignerClonesAndPastesUpToTheBound)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    publish(MaxPageObjects / 2, true);
    const ProgramRun run = design(kPointerAway +
                           "command SelectAll1\n"
                           "command Clone1\n"
                           "count\n"
                           "settle 300\n"
                           "repaint\n"
                           "command SelectAll1\n"
                           "settle 300\n"
                           "repaint\n"
                           "command Paste1\n"
                           "command Clone1\n"
                           "count\n");
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    QStringList shown;
    for (const QString &l : run.lines)
        if (l.startsWith(QLatin1String("box: ")) || l.startsWith(QLatin1String("objects: ")) ||
            l == QLatin1String("painted") || l.startsWith(QLatin1String("script: ")))
            shown << l;
    const QString full = QStringLiteral("objects: %1").arg(MaxPageObjects);
    EXPECT_EQ(shown, (QStringList{full, QStringLiteral("painted"), QStringLiteral("painted"),
                                  pageFullBox(MaxPageObjects, MaxPageObjects / 2),
                                  pageFullBox(MaxPageObjects, MaxPageObjects), full}))
        << run.all.toStdString();
}

// A full page with every object selected at one point needs more than
// 4 MiB of stack to paint in the designer: started under such a limit, the
// program raises its own and paints the page.
TEST_F(CrowdedPages, WindowSystemDesignerRaisesItsStackForAFullPage)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_STACK, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < rlim_t(kMainStackBytes))
        GTEST_SKIP() << "the hard stack limit leaves no room to raise";
    publish(MaxPageObjects, true);
    const ProgramRun run = design(kPointerAway + "command SelectAll1\n"
                                                "settle 300\n"
                                                "repaint\n"
                                                "count\n",
                                  4096);
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("painted")), 1) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("objects: %1").arg(MaxPageObjects)), 1) << run.all.toStdString();
}

TEST_F(CrowdedPages, DesignerRefusesAPageOfOneObjectOverTheBound)
{
    publish(MaxPageObjects + 1, true);
    const QString box = overTheBoundBox(cd);
    ASSERT_FALSE(box.isEmpty());
    const ProgramRun run = design("count\n");
    ASSERT_TRUE(run.finished) << run.all.toStdString();
    ASSERT_FALSE(run.crashed) << run.all.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.count(box), 1) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("box: ")), 1) << run.all.toStdString();
    EXPECT_EQ(run.count(QStringLiteral("objects: 0")), 1) << run.all.toStdString();
}

} // namespace

namespace {

// Two pages of one TabName (in another letter case) would read one object
// file: both programs refuse the project with one box naming the second
// page's TabName line and the first's.
TEST_F(CrowdedPages, BothProgramsRefuseTwoPagesOfOneTabName)
{
    publish(3, false);
    const QString bin = QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"));
    QByteArray text;
    {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(inflateStream(f.readAll(), &text));
    }
    ASSERT_TRUE(text.contains(" TabName = Sub1\r\n"));
    text.replace(" TabName = Sub1\r\n", " TabName = mainpage\r\n");
    {
        QFile f(bin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(deflateStream(text));
    }
    QList<int> tabLines;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(" TabName = "))
            tabLines << int(i + 1);
    ASSERT_EQ(tabLines.size(), 2);
    const QString box = QStringLiteral("box: Error: autorun.bin, line %1: The TabName \"mainpage\" is the TabName of the "
                                       "page of line %2 too: each page needs an object file of its own")
                            .arg(tabLines[1])
                            .arg(tabLines[0]);

    const ProgramRun played = play();
    ASSERT_TRUE(played.finished) << played.all.toStdString();
    EXPECT_FALSE(played.crashed);
    QStringList shown;
    for (const QString &l : played.lines)
        if (l.startsWith(QLatin1String("box: ")) || l.startsWith(QLatin1String("window: ")) ||
            l.startsWith(QLatin1String("object: ")))
            shown << l;
    EXPECT_EQ(shown, QStringList{box}) << played.all.toStdString();

    const ProgramRun designed = design("count\n");
    ASSERT_TRUE(designed.finished) << designed.all.toStdString();
    EXPECT_FALSE(designed.crashed);
    EXPECT_EQ(designed.count(box), 1) << designed.all.toStdString();
    EXPECT_EQ(designed.count(QStringLiteral("box: ")), 1) << designed.all.toStdString();
    EXPECT_EQ(designed.count(QStringLiteral("tab: ")), 0) << designed.all.toStdString();
}

} // namespace

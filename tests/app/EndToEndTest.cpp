// The player run as a user would run it: the sample project written by the
// sample tool, the built program beside it as "autorun.exe" (or the project
// packed into it), and a script that answers the pages and clicks the
// buttons. The program ends by itself; its lines tell what it showed.
#include "ProcessLines.h"
#include "TestBuild.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

QString sampleTool()
{
    return QDir(QStringLiteral(MENULOOM_TOOLS_DIR)).filePath(QStringLiteral("menuloom_sample"));
}

enum class Packaging { Folder, SingleExecutable };

struct PlayerRun {
    bool finished = false;
    int exitCode = -1;
    std::string trace; // the lines the script hook printed, each ended by \n
    QString output;    // everything, for failure messages
};

class EndToEnd : public ::testing::TestWithParam<Packaging> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cd.isValid());
        ASSERT_TRUE(QFile::exists(sampleTool())) << sampleTool().toStdString();
        QStringList args;
        if (GetParam() == Packaging::SingleExecutable)
            args << QStringLiteral("--single") << builtProgram();
        args << cd.path();
        QProcess tool;
        tool.start(sampleTool(), args);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        if (GetParam() == Packaging::Folder) {
            ASSERT_TRUE(QFile::copy(builtProgram(), player()));
            QFile::setPermissions(player(), QFile::permissions(builtProgram()));
        } else {
            ASSERT_FALSE(QFileInfo::exists(cd.filePath(QStringLiteral("AutoRunSrc"))));
        }
    }

    QString player() const { return cd.filePath(playerName); }

    PlayerRun play(const QByteArray &script)
    {
        PlayerRun run;
        QTemporaryDir scriptDir; // not in the CD folder: the player would see it
        QFile file(scriptDir.filePath(QStringLiteral("script.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return run;
        file.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
        env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), file.fileName());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(cd.path());
        p.start(player(), {});
        // Generous: the program ends by itself long before.
        run.finished = p.waitForFinished(120000);
        if (!run.finished) {
            p.kill();
            p.waitForFinished();
        }
        run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        static const QStringList kinds{QStringLiteral("page: "), QStringLiteral("shown: "),
                                       QStringLiteral("box: "), QStringLiteral("script: "),
                                       QStringLiteral("exit: ")};
        for (const QString &line : run.output.split(QLatin1Char('\n')))
            for (const QString &kind : kinds)
                if (line.startsWith(kind))
                    run.trace += line.toStdString() + '\n';
        return run;
    }

    // Plays the script and checks what the player showed and how it ended.
    void expectPlays(const QByteArray &script, const std::string &trace, int exitCode)
    {
        const PlayerRun run = play(script);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.trace, trace) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, exitCode);
    }

    // The splash page closed and the agreement refused: the program ends
    // before the main page.
    void expectRefusedAgreementEndsTheRun()
    {
        expectPlays("SplashPage=close\n"
                    "AgreementPage=refuse\n",
                    "page: SplashPage\n"
                    "page: AgreementPage\n"
                    "exit: 0\n",
                    0);
    }

    QTemporaryDir cd;
    QString playerName = QStringLiteral("autorun.exe");
};

TEST_P(EndToEnd, TourFromSplashThroughSubPageToExit)
{
    expectPlays("SplashPage=close\n"
                "AgreementPage=accept\n"
                "click Button1\n" // main: "Show SubPage"
                "click Button1\n" // sub page: back
                "click Button2\n" // main: exit
                "ExitPage=accept\n",
                "page: SplashPage\n"
                "page: AgreementPage\n"
                "shown: MainPage\n"
                "shown: SubPage1\n"
                "shown: MainPage\n"
                "page: ExitPage\n"
                "exit: 0\n",
                0);
}

TEST_P(EndToEnd, RefusedAgreementEndsBeforeTheMainPage)
{
    expectRefusedAgreementEndsTheRun();
}

// A disc written without long names shows the player as "AUTORUN.EXE";
// under that name it still finds the project packed into itself.
TEST_P(EndToEnd, PlayerNamedInCapitalsReadsItsProject)
{
    const QString upper = QStringLiteral("AUTORUN.EXE");
    ASSERT_TRUE(QFile::rename(player(), cd.filePath(upper)));
    playerName = upper;
    expectRefusedAgreementEndsTheRun();
}

// What the window system shows of one page window: its title as the
// window manager reads it, and its place on the root window.
struct SeenWindow {
    QString tab;
    QString title;
    QRect place;
};

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value of "<label> <number>" in xwininfo's answer.
int xwininfoValue(const QString &text, const QString &label)
{
    const qsizetype at = text.indexOf(label);
    if (at < 0)
        return INT_MIN;
    return text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

QRect xwininfoPlace(const QStringList &args)
{
    const QString info = runTool(QStringLiteral("xwininfo"), args);
    return QRect(xwininfoValue(info, QStringLiteral("Absolute upper-left X:")),
                 xwininfoValue(info, QStringLiteral("Absolute upper-left Y:")),
                 xwininfoValue(info, QStringLiteral("Width:")), xwininfoValue(info, QStringLiteral("Height:")));
}

// _NET_WM_NAME = "text" as xprop gives it, unquoted.
QString netWmName(const QString &id)
{
    const QString line =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-notype"), QStringLiteral("_NET_WM_NAME")});
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    const qsizetype last = line.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || last <= first)
        return QStringLiteral("<no _NET_WM_NAME: %1>").arg(line.trimmed());
    QString text = line.mid(first + 1, last - first - 1);
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

// The sample played under a real X server: at each page the
// player waits while this test asks the X server for the window's title and
// place. Runs only where MENULOOM_X11 is set, as the X11 entry of CTest
// does; the offscreen platform would hide what is checked here.
TEST_P(EndToEnd, WindowSystemShowsEachPageWithItsCaptionCentredOnTheDesktop)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_X11") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    QTemporaryDir scriptDir;
    QFile file(scriptDir.filePath(QStringLiteral("script.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SplashPage=close\n"
               "AgreementPage=accept\n"
               "click Button1\n"
               "click Button1\n"
               "click Button2\n"
               "ExitPage=accept\n");
    file.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
    env.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), file.fileName());
    env.insert(QStringLiteral("MENULOOM_TEST_LOOK"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cd.path());
    p.start(player(), {});
    ASSERT_TRUE(p.waitForStarted());

    const QRect desktop = xwininfoPlace({QStringLiteral("-root")});
    ASSERT_GT(desktop.width(), 0);
    std::vector<SeenWindow> seen;
    QString output = readLinesUntilEnd(p, 60000, [&](const QString &line) {
        if (!line.startsWith(QLatin1String("look: ")))
            return;
        const QStringList parts = line.mid(6).trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        seen.push_back({parts[0], netWmName(parts[1]), xwininfoPlace({QStringLiteral("-id"), parts[1]})});
        p.write("\n");
    });
    output += QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();

    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("SplashPage"), QStringLiteral("Splash Screen Page")},
        {QStringLiteral("AgreementPage"), QStringLiteral("Agreement Page")},
        {QStringLiteral("MainPage"), QStringLiteral("Menuloom Sample")},
        {QStringLiteral("SubPage1"), QStringLiteral("Sub Page")},
        {QStringLiteral("MainPage"), QStringLiteral("Menuloom Sample")},
        {QStringLiteral("ExitPage"), QStringLiteral("Exit Page")},
    };
    ASSERT_EQ(seen.size(), expected.size()) << output.toStdString();
    for (size_t i = 0; i < seen.size(); ++i) {
        const SeenWindow &w = seen[i];
        EXPECT_EQ(w.tab, expected[i].first) << output.toStdString();
        EXPECT_EQ(w.title.toStdString(), expected[i].second.toStdString()) << w.tab.toStdString();
        // Centred within a pixel or two of frame decoration.
        const QPoint centre(w.place.x() + w.place.width() / 2, w.place.y() + w.place.height() / 2);
        const QPoint middle(desktop.x() + desktop.width() / 2, desktop.y() + desktop.height() / 2);
        EXPECT_LE(std::abs(centre.x() - middle.x()), 2) << w.tab.toStdString() << " at " << w.place.x() << ","
                                                          << w.place.y() << " " << w.place.width() << "x"
                                                          << w.place.height();
        EXPECT_LE(std::abs(centre.y() - middle.y()), 2) << w.tab.toStdString() << " at " << w.place.x() << ","
                                                          << w.place.y() << " " << w.place.width() << "x"
                                                          << w.place.height();
    }
}

INSTANTIATE_TEST_SUITE_P(Packagings, EndToEnd,
                         ::testing::Values(Packaging::Folder, Packaging::SingleExecutable),
                         [](const ::testing::TestParamInfo<Packaging> &info) {
                             return info.param == Packaging::Folder ? "Folder" : "SingleExecutable";
                         });

// Runs that differ only in what the script does, not in how the project
// is packed.
class EndToEndFolder : public EndToEnd {};

// The exit page closed without its OK button leaves the program running on
// the main page; closing the main page asks again.
TEST_P(EndToEndFolder, ExitPageClosedWithoutOkReturnsToTheMainPage)
{
    expectPlays("SplashPage=close\n"
                "AgreementPage=accept\n"
                "close\n"
                "ExitPage=close\n"
                "close\n"
                "ExitPage=accept\n",
                "page: SplashPage\n"
                "page: AgreementPage\n"
                "shown: MainPage\n"
                "page: ExitPage\n"
                "shown: MainPage\n"
                "page: ExitPage\n"
                "exit: 0\n",
                0);
}

// A script that does not fit what the player shows ends the run at once
// with its own code, instead of leaving a page waiting for an answer.
TEST_P(EndToEndFolder, ScriptThatDoesNotFitEndsTheRun)
{
    expectPlays("SplashPage=close\n"
                "click Button1\n",
                "page: SplashPage\n"
                "page: AgreementPage\n"
                "script: no answer for page AgreementPage\n"
                "exit: 2\n",
                2);
}

INSTANTIATE_TEST_SUITE_P(Packagings, EndToEndFolder, ::testing::Values(Packaging::Folder),
                         [](const ::testing::TestParamInfo<Packaging> &) { return "Folder"; });

} // namespace

// The designer started as a new user starts it: the built program copied as
// "Menuloom.exe" into an empty folder, with and without a project in the CD
// root its settings name.
#include "ProcessLines.h"
#include "../player/LoaderSample.h"
#include "TestBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the built designer as a separate process in a fresh temporary folder for each test and
// compares the lines it prints about its dialogs, windows, tabs and pages with what is expected.
// SetUp() puts the copy in place, writeProject() can then add a project and the settings that name
// it, and run() starts the copy offscreen and hands back its standard output as lines. A project
// has to be written before the start that should find it. The X server test does not use run(): it
// starts the process itself, because it has to answer while the designer is still running.
class DesignerProcess : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test's body from running, so no test starts without its copy.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        designer = dir.filePath(QStringLiteral("Menuloom.exe"));
        ASSERT_TRUE(QFile::copy(builtProgram(), designer));
        QFile::setPermissions(designer, QFile::permissions(builtProgram()));
    }

    // A CD root beside the designer with the sample project, named in the
    // designer's settings file.
    void writeProject()
    {
        // The space in the name puts a path with a blank into the settings file, where it stands
        // unquoted.
        const QString cd = dir.filePath(QStringLiteral("My Disc"));
        ASSERT_TRUE(QDir().mkpath(cd));
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(sample.write(cd, &error)) << error.toStdString();
        QFile ini(dir.filePath(QStringLiteral("Menuloom.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file is flushed and closed when `ini` goes out of scope at the end of this method,
        // so a later run() finds it complete.
        ini.write("[Start]\r\nDefaultPath=" + cd.toLocal8Bit() + "\r\n");
    }

    // The checks are EXPECT because ASSERT cannot be used in a method that returns a value; after
    // a failure the lines read so far are still returned. `allOutput` gets standard output
    // followed by standard error, not the two interleaved.
    QStringList run(const QStringList &arguments = {}, QString *allOutput = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(designer, arguments);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (allOutput)
            *allOutput = out + QString::fromUtf8(p.readAllStandardError());
        // Skipping empty parts drops the piece after the last newline, so a silent run gives an
        // empty list and not a list with one empty string.
        return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    // Full path of the program that is started; a test that renames the copy must update it.
    QString designer;
};

TEST_F(DesignerProcess, InAnEmptyFolderTheSplashThenTheWizardThenTheMainWindow)
{
    // The whole list is compared, so an extra line or another order fails too.
    EXPECT_EQ(run(), (QStringList{"dialog: SplashForm", "dialog: NewProjectForm",
                                  "wizard: " + dir.filePath(QStringLiteral("CDROM")), "window: Menuloom"}));
    // Starting and ending write nothing beside the designer.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Menuloom.exe")});
}

TEST_F(DesignerProcess, AProjectInTheCdRootOpensWithItsPagesAsTabs)
{
    writeProject();
    // The bytes are taken before the start, to be compared with those found after the designer has
    // ended.
    const QByteArray ini = [&] {
        QFile f(dir.filePath(QStringLiteral("Menuloom.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(run(), (QStringList{"dialog: SplashForm", "window: Menuloom", "tab: Main", "tab: Info",
                                  "design: MainPage"}));
    QFile f(dir.filePath(QStringLiteral("Menuloom.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini); // quitting writes nothing
}

TEST_F(DesignerProcess, TheDesignerNameCountsInAnyCase)
{
    const QString other = dir.filePath(QStringLiteral("MENULOOM.exe"));
    ASSERT_TRUE(QFile::rename(designer, other));
    designer = other;
    const QStringList lines = run();
    // last() may not be called on an empty list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("window: Menuloom"));
}

// The converter token makes the designer run its converter alone: no
// splash, no wizard, no main window, and it ends by itself.
TEST_F(DesignerProcess, ConverterModeShowsNothingAndEnds)
{
    EXPECT_TRUE(run({QStringLiteral("CONVERTconvertconvert5160")}).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Menuloom.exe")});
}

// Under a real X server (the X11 entry of CTest): the main window is on
// screen with its title, and a picture of it is written into the build
// folder.
TEST_F(DesignerProcess, WindowSystemShowsTheMainWindowAndItsPicture)
{
    if (qEnvironmentVariableIsEmpty("MENULOOM_X11") || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server: run through the X11 entry of CTest";
    // The pass without a project must come first, as both share the folder and writeProject()
    // leaves its files there.
    for (bool withProject : {false, true}) {
        if (withProject)
            writeProject();
        const QString shot = QDir(QStringLiteral(MENULOOM_BIN_DIR))
                                 .filePath(withProject ? QStringLiteral("../designer-main-window-project.png")
                                                       : QStringLiteral("../designer-main-window.png"));
        // A picture left by an earlier run would satisfy the size check at the end.
        QFile::remove(shot);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer"));
        env.insert(QStringLiteral("MENULOOM_TEST_SHOT"), shot);
        env.insert(QStringLiteral("MENULOOM_TEST_LOOK"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(designer, {});
        ASSERT_TRUE(p.waitForStarted());
        QString info;
        // The newline is sent only after xwininfo's answer has been read, so the window is queried
        // before the designer gets its reply. mid(6) cuts off "look: ": "look: 123" gives the id
        // "123".
        const QString output = readLinesUntilEnd(p, 60000, [&](const QString &line) {
            if (line.startsWith(QLatin1String("look: "))) {
                QProcess xwininfo;
                xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), line.mid(6).trimmed()});
                xwininfo.waitForFinished(10000);
                info = QString::fromUtf8(xwininfo.readAllStandardOutput());
                p.write("\n");
            }
        });
        EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << output.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("dialog: SplashForm"));
        // Exactly one of these two lines is expected in each pass: the wizard without a project,
        // the page's design with one.
        EXPECT_EQ(lines.contains(QStringLiteral("dialog: NewProjectForm")), !withProject) << output.toStdString();
        EXPECT_EQ(lines.contains(QStringLiteral("design: MainPage")), withProject) << output.toStdString();
        // `info` stays empty when no "look: " line came or xwininfo gave nothing, and then both
        // checks fail.
        EXPECT_TRUE(info.contains(QStringLiteral("\"Menuloom\""))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("Map State: IsViewable"))) << info.toStdString();
        EXPECT_TRUE(QFileInfo(shot).size() > 0) << shot.toStdString();
    }
}

} // namespace

// A new user's first menu, end to end: the designer started in an empty
// folder beside its player "VeriDede.exe" and the packs its saves lay, the
// wizard answered with a new CD root, blank main and splash pages and a
// title, "Save Normal", then the published "autorun.exe" (the starter)
// played, and the CD root read back by the designer.
#include "DiscPlayers.h"
#include "TestBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QStringList lines;
    QString all;
};

ProgramRun runProgram(const QString &program, const QString &folder, const QMap<QString, QString> &vars)
{
    ProgramRun run;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, {});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    run.all = out + QString::fromUtf8(p.readAllStandardError());
    run.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(NewProjectEndToEnd, WizardSaveNormalPlaysAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString designer = dir.filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(copyProgram(designer));
    ASSERT_TRUE(copyProgram(dir.filePath(QStringLiteral("VeriDede.exe"))));
    ASSERT_TRUE(discplayers::givePacks(dir.path()));
    const QString cd = dir.filePath(QStringLiteral("My New Disc"));
    ASSERT_TRUE(QDir().mkpath(cd));
    QTemporaryDir scripts; // outside the designer's and the disc's folders
    ASSERT_TRUE(scripts.isValid());
    const QString steps = scripts.filePath(QStringLiteral("steps.txt"));
    ASSERT_TRUE(writeFile(steps, "wizard folder " + cd.toUtf8() +
                                     "\n"
                                     "wizard check CheckBox4\n"
                                     "wizard title   My First Menu  \n"
                                     "wizard finish\n"
                                     "command New2\n"
                                     "pages\n"
                                     "command Save2\n"));

    const ProgramRun made = runProgram(designer, dir.path(),
                                {{QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer")},
                                 {QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), steps}});
    ASSERT_EQ(made.exitCode, 0) << made.all.toStdString();
    // The start-up's wizard (an empty CD root), then New Project's.
    EXPECT_EQ(made.lines.count(QStringLiteral("dialog: NewProjectForm")), 2) << made.all.toStdString();
    EXPECT_TRUE(made.lines.contains(QStringLiteral("done: Save2"))) << made.all.toStdString();
    EXPECT_TRUE(made.lines.filter(QStringLiteral("box:")).isEmpty()) << made.all.toStdString();
    const QStringList pages = made.lines.filter(QRegularExpression(QStringLiteral("^(page|title): ")));
    const QString blank = QStringLiteral(" | FadeIn True 10 10 FadeOut True 10 10 | Shadow True 0 10 10 40 | Normal "
                                         "TopBottom None False Normal Sizeable");
    EXPECT_EQ(pages, (QStringList{
                         QStringLiteral("page: MainPage | Main Page | Main Page | Staytime 10 ClickContinue True "
                                        "Selected True") + blank,
                         QStringLiteral("page: SplashPage | Splash Screen Page | Splash Screen Page | Staytime 10 "
                                        "ClickContinue True Selected False") + blank,
                         QStringLiteral("title: My First Menu"),
                     }))
        << made.all.toStdString();
    ASSERT_TRUE(QFile::exists(QDir(cd).filePath(QStringLiteral("autorun.exe"))));
    ASSERT_TRUE(QFile::exists(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin"))));

    // The published player shows the splash page, then the main page.
    const QString play = scripts.filePath(QStringLiteral("play.txt"));
    ASSERT_TRUE(writeFile(play, "SplashPage=close\nclose\n"));
    QMap<QString, QString> playing = discplayers::offscreenDiscVariables(scripts.filePath(QStringLiteral("cache")));
    playing.insert(QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("script"));
    playing.insert(QStringLiteral("MENULOOM_TEST_SCRIPT"), play);
    const ProgramRun played = runProgram(QDir(cd).filePath(QStringLiteral("autorun.exe")), cd, playing);
    EXPECT_EQ(played.exitCode, 0) << played.all.toStdString();
    const QStringList trace = played.lines.filter(QRegularExpression(QStringLiteral("^(page|shown|script|box): ")));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("page: SplashPage"), QStringLiteral("shown: MainPage")}))
        << played.all.toStdString();

    // The designer started again opens the saved CD root with the same two
    // pages.
    const QString list = scripts.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeFile(list, "pages\n"));
    const ProgramRun read = runProgram(designer, dir.path(),
                                {{QStringLiteral("MENULOOM_TEST_HOOK"), QStringLiteral("designer")},
                                 {QStringLiteral("MENULOOM_TEST_DESIGNER_SCRIPT"), list}});
    ASSERT_EQ(read.exitCode, 0) << read.all.toStdString();
    EXPECT_FALSE(read.lines.contains(QStringLiteral("dialog: NewProjectForm"))) << read.all.toStdString();
    EXPECT_TRUE(read.lines.contains(QStringLiteral("design: MainPage"))) << read.all.toStdString();
    EXPECT_EQ(read.lines.filter(QRegularExpression(QStringLiteral("^(page|title): "))), pages)
        << read.all.toStdString();
}

} // namespace

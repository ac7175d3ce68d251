// Every program that writes a project besides the designer's saves, killed
// (SIGKILL) at each of its steps: the sample tool ("menuloom_sample", as a
// project folder and as a single executable) and the designer's converter
// mode. Each leaves exactly the old project or exactly the new one.
#include "../designer/DiscSnapshot.h"
#include "ProjectFiles.h"
#include "TestBuild.h"
#include "../player/LoaderSample.h"

#include "designer/library/TemplateConverter.h"
#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Files = QMap<QString, QByteArray>;

struct Ran {
    QStringList lines;
    bool killed = false;
    int exitCode = -1;
};

// Runs `program` with `args` in `folder`; MENULOOM_TEST_SAVE_STEP is `killAt`.
Ran run(const QString &program, const QStringList &args, const QString &folder, int killAt,
        const QStringList &extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("MENULOOM_TEST_SAVE_STEP"), QString::number(killAt));
    for (const QString &e : extraEnv)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, args);
    Ran r;
    EXPECT_TRUE(p.waitForFinished(60000));
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

QStringList stepsOf(const QStringList &lines) { return lines.filter(QRegularExpression(QStringLiteral("^step: "))); }

QString sampleTool() { return QDir(QStringLiteral(MENULOOM_TOOLS_DIR)).filePath(QStringLiteral("menuloom_sample")); }

class WritersKeepTheProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        player = dir.filePath(QStringLiteral("player/autorun.exe"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(player).path()));
        ASSERT_TRUE(copyProgram(player));
    }

    QTemporaryDir dir;
    QString player;
};

// The sample tool over an older project, as a folder and as a single
// executable, killed after each step it takes.
TEST_F(WritersKeepTheProject, TheSampleToolKilledAtAnyStepLeavesTheOldProjectOrTheNew)
{
    // The old state: a project folder with its marker beside the player.
    const QString old = dir.filePath(QStringLiteral("old"));
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(QDir().mkpath(old));
        ASSERT_TRUE(sample.write(old, &error)) << error.toStdString();
        QFile marker(QDir(old).filePath(QStringLiteral("AutoRunSrc/autorun.pro")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("1\r\n");
    }
    const Files oldProject = projectOf(old);
    ASSERT_FALSE(oldProject.isEmpty());
    const QString cd = dir.filePath(QStringLiteral("cd"));
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("--single"), player}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QDir(cd).removeRecursively();
        ASSERT_TRUE(copyTree(old, cd));
        const Ran whole = run(sampleTool(), args + QStringList{cd}, dir.path(), 0);
        ASSERT_FALSE(whole.killed);
        ASSERT_EQ(whole.exitCode, 0) << whole.lines.join('\n').toStdString();
        const QStringList steps = stepsOf(whole.lines);
        ASSERT_GE(steps.size(), 8) << whole.lines.join('\n').toStdString();
        const Files newProject = projectOf(cd);
        ASSERT_NE(newProject, oldProject);
        for (int k = 1; k <= steps.size(); ++k) {
            SCOPED_TRACE(steps[k - 1].toStdString());
            QDir(cd).removeRecursively();
            ASSERT_TRUE(copyTree(old, cd));
            const Ran cut = run(sampleTool(), args + QStringList{cd}, dir.path(), k);
            ASSERT_TRUE(cut.killed) << cut.lines.join('\n').toStdString();
            ASSERT_EQ(stepsOf(cut.lines).size(), k);
            const Files project = projectOf(cd);
            EXPECT_TRUE(project == oldProject || project == newProject) << "neither the old nor the new project";
        }
    }
}

// Converter mode compresses the designer's sample CD root, whose project
// folder also holds a sub-folder; killed after each step, that project
// folder is all plain or all compressed, with its sub-folder, and reads.
TEST_F(WritersKeepTheProject, TheConverterKilledAtAnyStepLeavesTheOldProjectOrTheNew)
{
    const QString designerFolder = dir.filePath(QStringLiteral("designer"));
    const QString program = QDir(designerFolder).filePath(QStringLiteral("Menuloom.exe"));
    ASSERT_TRUE(QDir().mkpath(designerFolder));
    ASSERT_TRUE(QFile::copy(builtProgram(), program));
    QFile::setPermissions(program, QFile::permissions(builtProgram()));
    // The sample CD root in plain text, as it is kept in the sources.
    const QString cdrom = QDir(designerFolder).filePath(QStringLiteral("CDROM"));
    {
        LoaderSample sample;
        sample.addDefaultPages();
        QString error;
        ASSERT_TRUE(QDir().mkpath(cdrom));
        ASSERT_TRUE(sample.write(cdrom, &error)) << error.toStdString();
        QFile marker(QDir(cdrom).filePath(QStringLiteral("AutoRunSrc/autorun.pro")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write("1\r\n");
        marker.close();
        // A sub-folder of the project folder, which comes along as it is.
        const QDir source(QDir(cdrom).filePath(QStringLiteral("AutoRunSrc")));
        ASSERT_TRUE(source.mkpath(QStringLiteral("media/deeper")));
        for (const char *name : {"media/clip.txt", "media/deeper/notes"}) {
            QFile f(source.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("object Clip: TMLabel\r\nend\r\n");
        }
        const ConvertResult expanded = convertTemplates(designerFolder, ConvertDirection::ToText);
        ASSERT_TRUE(expanded.ok());
        ASSERT_GE(expanded.converted, 3);
    }
    const QString plain = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(copyTree(designerFolder, plain));
    const Files oldFiles = snapshot(QDir(plain).filePath(QStringLiteral("CDROM")));

    const QStringList token{QStringLiteral("convertconvertconvert5160")};
    const QStringList hook{QStringLiteral("MENULOOM_TEST_HOOK=designer")};
    const Ran whole = run(program, token, designerFolder, 0, hook);
    ASSERT_FALSE(whole.killed);
    ASSERT_EQ(whole.exitCode, 0);
    const QStringList steps = stepsOf(whole.lines);
    ASSERT_GE(steps.size(), 4) << whole.lines.join('\n').toStdString();
    const Files newFiles = snapshot(cdrom);
    ASSERT_NE(newFiles, oldFiles);
    ASSERT_FALSE(projectOf(cdrom).isEmpty());
    for (int k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE(steps[k - 1].toStdString());
        QDir(designerFolder).removeRecursively();
        ASSERT_TRUE(copyTree(plain, designerFolder));
        const Ran cut = run(program, token, designerFolder, k, hook);
        ASSERT_TRUE(cut.killed) << cut.lines.join('\n').toStdString();
        // The project folder as it was or as converted, byte for byte; a
        // folder left aside is cleared by the next write.
        Files now = snapshot(cdrom);
        for (auto it = now.begin(); it != now.end();)
            it = it.key().startsWith(QLatin1String("AutoRunSrc.new")) ? now.erase(it) : std::next(it);
        EXPECT_TRUE(now == oldFiles || now == newFiles) << "neither the plain nor the compressed project";
    }
}

} // namespace

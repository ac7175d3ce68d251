// Writes the published sample (buildPublishedSample in sample/SampleProject.h).
//
//   menuloom_sample FOLDER
//       writes FOLDER/AutoRunSrc and its "autorun.pro" ("1"); copy the
//       player beside it as "autorun.exe" to play it.
//   menuloom_sample --single PLAYER FOLDER
//       writes FOLDER/autorun.exe: a copy of PLAYER with the project packed
//       into it ("autorun.pro" "2"); no "AutoRunSrc" is left behind.
//
// It shows no window, so it runs without a display: the offscreen platform
// is chosen unless QT_QPA_PLATFORM names another.
#include "designer/saving/PublishSteps.h"
#include "objects/ObjectClasses.h"
#include "objects/ProjectWriter.h"
#include "sample/SampleProject.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/SafeFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>

namespace {

// The project folder with its marker inside, written aside and put in
// place in one step, as the designer's saves write it: the folder holds
// the old project or the new one whole, marker and all, at every moment.
bool writeProjectFolder(const QString &cdRoot, const SampleProject &project, char marker, QString *error)
{
    QList<FolderFile> files;
    if (!buildProjectFiles(project.pages, project.header, &files, error))
        return false;
    files.append({projectMarkerName(), publish::markerBytes(marker)});
    return replaceFolder(QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc")), files, error);
}

// With MENULOOM_TEST_SAVE_STEP=<n> each step that changes a file prints
// "step: <k> <what> <file name>", and the n-th (from 1) kills the tool at
// once, as a kill or a power cut would; 0 kills at none.
int g_killAt = 0;
int g_steps = 0;
void printStep(const char *what, const QString &path)
{
    ++g_steps;
    std::printf("step: %d %s %s\n", g_steps, what, QFileInfo(path).fileName().toUtf8().constData());
    std::fflush(stdout);
    if (g_steps == g_killAt)
        std::raise(SIGKILL);
}

int usage()
{
    std::fprintf(stderr, "usage: menuloom_sample [--single PLAYER] FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString player;
    if (!args.isEmpty() && args.first() == QLatin1String("--single")) {
        if (args.size() < 2)
            return usage();
        player = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1)
        return usage();
    const QString cdRoot = QFileInfo(args.first()).absoluteFilePath();
    if (!player.isEmpty() && !QFileInfo(player).isFile()) {
        std::fprintf(stderr, "menuloom_sample: no player at %s\n", qPrintable(player));
        return 1;
    }

    appState().Role = AppRole::Designer;
    SampleProject project;
    buildPublishedSample(project);

    if (qEnvironmentVariableIsSet("MENULOOM_TEST_SAVE_STEP")) {
        g_killAt = qEnvironmentVariableIntValue("MENULOOM_TEST_SAVE_STEP");
        setSaveStepHook(printStep);
    }
    // The steps of the designer's saves: the project folder, then for a
    // single executable the player and the pack, which replaces
    // "autorun.exe" and then removes the folder.
    QString error;
    bool ok = QDir().mkpath(cdRoot) && writeProjectFolder(cdRoot, project, player.isEmpty() ? '1' : '2', &error);
    if (ok && !player.isEmpty())
        ok = publish::copyPlayer(QFileInfo(player).absoluteFilePath(), cdRoot, &error) &&
             publish::packSingleExecutable(cdRoot, &error);
    if (!ok) {
        std::fprintf(stderr, "menuloom_sample: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("cannot create ") + cdRoot : error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir(cdRoot).filePath(player.isEmpty() ? QStringLiteral("AutoRunSrc")
                                                                           : QStringLiteral("autorun.exe"))));
    return 0;
}

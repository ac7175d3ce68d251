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
#include "objects/ObjectClasses.h"
#include "sample/SampleProject.h"
#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool writeProjectMarker(const QString &cdRoot, const char *line, QString *error)
{
    QSaveFile file(QDir(cdRoot).filePath(QStringLiteral("AutoRunSrc/autorun.pro")));
    if (!file.open(QIODevice::WriteOnly) || file.write(line) < 0 || file.write("\r\n") < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

// Copies the player beside the project, packs the project into it and
// leaves only the packed "autorun.exe".
bool packSingleExecutable(const QString &cdRoot, const QString &player, QString *error)
{
    const QDir root(cdRoot);
    const QString exe = root.filePath(QStringLiteral("autorun.exe"));
    const QString temp = root.filePath(QStringLiteral("autoruntemp.exe"));
    QFile::remove(exe);
    if (!QFile::copy(player, exe)) {
        *error = QStringLiteral("cannot copy the player %1 to %2").arg(player, exe);
        return false;
    }
    QFile::setPermissions(exe, QFile::permissions(player));
    if (!BuildSingleExecutable(cdRoot, error))
        return false;
    std::error_code failed;
    std::filesystem::rename(temp.toStdString(), exe.toStdString(), failed);
    if (failed) {
        *error = QStringLiteral("cannot replace %1: %2").arg(exe, QString::fromStdString(failed.message()));
        return false;
    }
    QDir(root.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively();
    return true;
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

    QString error;
    bool ok = QDir().mkpath(cdRoot) && project.write(cdRoot, &error) &&
              writeProjectMarker(cdRoot, player.isEmpty() ? "1" : "2", &error);
    if (ok && !player.isEmpty())
        ok = packSingleExecutable(cdRoot, QFileInfo(player).absoluteFilePath(), &error);
    if (!ok) {
        std::fprintf(stderr, "menuloom_sample: %s\n", qPrintable(error.isEmpty() ? QStringLiteral("cannot create ") + cdRoot : error));
        return 1;
    }
    std::printf("%s\n", qPrintable(QDir(cdRoot).filePath(player.isEmpty() ? QStringLiteral("AutoRunSrc")
                                                                           : QStringLiteral("autorun.exe"))));
    return 0;
}

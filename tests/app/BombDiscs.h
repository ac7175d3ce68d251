#pragma once
// Discs whose files are compressed bombs, for the hostile disc tests and
// the bomb benchmark: a CD folder with the player and a main page with
// Label1, and then one file of it swapped for a stream that inflates to far
// more than any page may hold.
#include "../player/LoaderSample.h"

#include "ZlibBombs.h"

#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

namespace bombdiscs {

inline bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size())
        return true;
    *error = QStringLiteral("cannot write %1").arg(path);
    return false;
}

struct BombCase {
    const char *what;
    // Puts the bomb into a published CD folder.
    std::function<bool(const QString &cd, QString *error)> place;
    // How the player's one error box begins.
    QString boxStart;
};

inline std::vector<BombCase> cases()
{
    const QByteArray bomb = bombs::zlibBomb(2 << 20, 'A');
    const QByteArray lineBreaks = bombs::zlibBomb(1 << 20, '\n');
    const QString tooLarge =
        QStringLiteral("The compressed data inflates to more than %1 MiB").arg(MaxInflatedSize >> 20);
    return {
        {"a bomb as autorun.bin",
         [bomb](const QString &cd, QString *error) {
             return writeBytes(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), bomb, error);
         },
         QStringLiteral("box: Error: autorun.bin: ") + tooLarge},
        {"a bomb as a page file",
         [bomb](const QString &cd, QString *error) {
             return writeBytes(QDir(cd).filePath(QStringLiteral("AutoRunSrc/MainPage")), bomb, error);
         },
         QStringLiteral("box: Error: MainPage: ") + tooLarge},
        {"a bomb packed into the single executable",
         [bomb](const QString &cd, QString *error) {
             const QDir dir(cd);
             if (!writeBytes(dir.filePath(QStringLiteral("AutoRunSrc/autorun.bin")), bomb, error) ||
                 !BuildSingleExecutable(cd, error))
                 return false;
             QDir(dir.filePath(QStringLiteral("AutoRunSrc"))).removeRecursively();
             QFile::remove(dir.filePath(QStringLiteral("autorun.exe")));
             return QFile::rename(dir.filePath(QStringLiteral("autoruntemp.exe")),
                                  dir.filePath(QStringLiteral("autorun.exe")));
         },
         QStringLiteral("box: Error: autorun.exe: ")},
        {"a file of line breaks",
         [lineBreaks](const QString &cd, QString *error) {
             return writeBytes(QDir(cd).filePath(QStringLiteral("AutoRunSrc/autorun.bin")), lineBreaks, error);
         },
         QStringLiteral("box: Error: autorun.bin: The compressed data ")},
    };
}

// A fresh CD folder `cd` with `program` as its autorun.exe and the main
// page "Main" with Label1; `bomb`, when given, is then placed in it.
inline bool layOut(const QString &cd, const QString &program, const BombCase *bomb, QString *error)
{
    QDir(cd).removeRecursively();
    const QString player = QDir(cd).filePath(QStringLiteral("autorun.exe"));
    if (!QDir().mkpath(cd) || !QFile::copy(program, player) ||
        !QFile::setPermissions(player, QFile::permissions(program))) {
        *error = QStringLiteral("cannot put the player into %1").arg(cd);
        return false;
    }
    LoaderSample sample;
    SamplePage &main =
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Main"), 300, 200);
    main.addObject(LoaderSample::label(QStringLiteral("Label1"), QStringLiteral("Go")));
    if (!sample.write(cd, error))
        return false;
    return !bomb || bomb->place(cd, error);
}

} // namespace bombdiscs

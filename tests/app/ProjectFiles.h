#pragma once
// The project a CD root holds, read as the designer and the player read it,
// for the tests that kill a save and compare the project before and after.
#include "../designer/DiscSnapshot.h"

#include "storage/CdRootProject.h"
#include "storage/ProjectFile.h"
#include "storage/SingleExecutable.h"
#include "storage/TextBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

// The folder's files when the CD root has "autorun.bin", else the packed
// files of "autorun.exe"; the marker apart, and the project file as its
// lines. Empty when there is none (a plain player). Fails the test when
// the files found do not read back whole, or a project folder has no
// marker.
inline QMap<QString, QByteArray> projectOf(const QString &root)
{
    QMap<QString, QByteArray> files;
    const CdRootProject found = locateCdRootProject(root);
    if (found.kind == CdRootProject::Kind::Folder) {
        const QString folder = QFileInfo(found.path).path();
        ProjectFolderData data;
        ProjectError error;
        EXPECT_TRUE(readProjectFolder(folder, ReaderPolicy::designerFolder(), &data, &error))
            << error.message().toStdString();
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            if (name != QLatin1String("autorun.pro"))
                files.insert(name, readAll(QDir(folder).filePath(name)));
        const QByteArray marker = readAll(QDir(folder).filePath(QStringLiteral("autorun.pro")));
        EXPECT_TRUE(marker == "1\r\n" || marker == "2\r\n") << "a project folder without its marker";
        QByteArray text;
        EXPECT_TRUE(inflateStream(files.value(QStringLiteral("autorun.bin")), &text));
        files.insert(QStringLiteral("autorun.bin"), joinLines(splitLines(text)));
    } else if (found.kind == CdRootProject::Kind::Executable) {
        QFile exe(found.path);
        EXPECT_TRUE(exe.open(QIODevice::ReadOnly));
        if (!HasPackTrailer(exe))
            return files;
        QList<QByteArray> lines;
        std::vector<mt_Exe> packed;
        QString error;
        EXPECT_TRUE(ExtractPackedProject(exe, lines, packed, false, &error)) << error.toStdString();
        files.insert(QStringLiteral("autorun.bin"), joinLines(lines));
        for (const mt_Exe &f : packed)
            files.insert(f.FileName, f.Data);
    }
    return files;
}

// Writes an ISO 9660 image of a folder with the program's own image writer,
// as the writer window's "Save ISO" does: the folder's items go into the
// image's root.
//
//   menuloom_iso [--plain] FOLDER IMAGE
//       --plain: ISO 9660 names only, without Joliet and Rock Ridge.
//
// It needs no display and no drive. The fuzz script makes its session
// images with it.
#include "burner/DiscImage.h"
#include "burner/ImageAdding.h"
#include "burner/IsoWriter.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool plain = args.removeAll(QStringLiteral("--plain")) > 0;
    if (args.size() != 2 || !QFileInfo(args[0]).isDir()) {
        std::fprintf(stderr, "usage: menuloom_iso [--plain] FOLDER IMAGE\n");
        return 2;
    }
    TMyCDB cdb;
    cdb.NewImage(60000, 2000);
    cdb.JolietFileSystem = !plain;
    cdb.RockRidge = !plain;
    addFolderItems(cdb, QFileInfo(args[0]).absoluteFilePath().toStdString());
    bool done = false;
    QString end;
    cdb.OnWriteCd = [&](TMyCDB *, const QString &text) {
        end = text;
        done = true;
        app.quit();
    };
    SaveIsoImage(&cdb, args[1]);
    if (!done)
        app.exec();
    if (!end.isEmpty()) {
        std::fprintf(stderr, "menuloom_iso: %s\n", end.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

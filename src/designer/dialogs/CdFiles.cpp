#include "designer/dialogs/CdFiles.h"

#include "designer/dialogs/FolderForms.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr qint64 kChunk = 1 << 20;

void information(QWidget *parent, const QString &text)
{
    seams::messageBoxes().show(text, QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::Ok,
                               parent);
}

const QString kOutsideRoot = QStringLiteral("Please choose a folder inside the CD-ROM base folder.");
} // namespace

bool IsInCdFolder(const QString &root, const QString &path)
{
    return !root.isEmpty() && !toStored(root, path).isEmpty();
}

QString StripFolder(const QString &path)
{
    const qsizetype cut = std::max({path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')),
                                    path.lastIndexOf(QLatin1Char(':'))});
    return path.mid(cut + 1);
}

bool CopyFileTo(const QString &source, const QString &target, QString *error)
{
    auto fail = [&] {
        *error = QStringLiteral("Cannot copy the file \"%1\" to \"%2\".")
                     .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open the file \"%1\".").arg(QDir::toNativeSeparators(source));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail();
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(kChunk);
        if (in.error() != QFileDevice::NoError || (chunk.isEmpty() && !in.atEnd()) ||
            out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return fail();
        }
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        return fail();
    // A program copied onto the disc stays a program: the copy takes the
    // source's permission bits, not those of a new file or of the one it
    // replaced. They are set on the committed file, since the temporary one
    // keeps its owner's read and write bits. The bits that say what this user
    // may do are left out: set, they would stand for the owner's.
    const QFileDevice::Permissions mode =
        in.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (!QFile::setPermissions(target, mode))
        return fail();
    return true;
}

bool sameFileContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(kChunk), y = fb.read(x.size());
        if (x != y || x.isEmpty())
            return false;
    }
    return fb.atEnd();
}

bool ChooseCdFile(QWidget *parent, const QString &root, const QString &filter, const QString &current,
                  TCopyFileForm *folders, CdFileChoice *choice)
{
    // The dialog opens on the file the row names, when that lies in the root.
    QString start = root;
    if (!current.isEmpty()) {
        const QString named = resolveStored(root, current);
        if (!named.isEmpty())
            start = named;
    }
    QString file;
    if (!seams::commonDialogs().openFile(parent, QStringLiteral("Open"), start, filter, &file))
        return false;
    if (IsInCdFolder(root, file)) {
        *choice = {toStored(root, file), file};
        return true;
    }
    if (seams::messageBoxes().show(QStringLiteral("File not In CdRom Directory, copy it?"),
                                   QStringLiteral("Information"), seams::Icon::Information, seams::Buttons::OkCancel,
                                   parent) != seams::Answer::Ok)
        return false;
    if (!folders->SelectFolder(root, QStringLiteral("1")))
        return false;
    if (folders->SelectedFolder.isEmpty() || !IsInCdFolder(root, folders->SelectedFolder)) {
        information(parent, kOutsideRoot);
        return false;
    }
    const QString target = QDir(folders->SelectedFolder).filePath(StripFolder(file));
    const QFileInfo existing(target);
    if (existing.isFile() && sameFileContent(file, target)) {
        // The file is on the disc already: it is referenced as it is.
        *choice = {toStored(root, target), file};
        return true;
    }
    // Another file of that name is an asset already on the disc.
    if (existing.isFile() &&
        seams::messageBoxes().show(QStringLiteral("OK to overwrite %1").arg(QDir::toNativeSeparators(target)),
                                   QStringLiteral("Confirm"), seams::Icon::Question, seams::Buttons::YesNo,
                                   parent) != seams::Answer::Yes)
        return false;
    QString error;
    if (!CopyFileTo(file, target, &error)) {
        seams::messageBoxes().show(error, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, parent);
        return false;
    }
    *choice = {toStored(root, target), file};
    return true;
}

bool ChooseCdFolder(QWidget *parent, const QString &root, TCopyFileForm *folders, QString *stored)
{
    if (!folders->SelectFolder(root, QStringLiteral("2")))
        return false;
    const QString s = folders->SelectedFolder.isEmpty() ? QString() : toStored(root, folders->SelectedFolder);
    if (s.isEmpty()) {
        information(parent, kOutsideRoot);
        return false;
    }
    *stored = s;
    return true;
}

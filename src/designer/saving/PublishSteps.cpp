/*
 * Lays the disc's own files in the CD root (the "autorun.inf", the icon, the player, the project
 * marker, the packed executable) and clears what an interrupted save left there. Small files pass
 * through writeUnlessSame to writeWhole, which swaps a finished file into place; the player is
 * opened by readPlayer and laid by writePlayer from that same open file. packSingleExecutable
 * needs "AutoRunSrc" present and takes it away only after the swap, by way of the name
 * "AutoRunSrc.new" that clearCutSaveLeftovers also clears. The steps share no state in memory
 * beyond the PlayerCopy handed along; what they have in common is the disc.
 */
#include "designer/saving/PublishSteps.h"

#include "platform/Picture.h"
#include "storage/ProjectModel.h"
#include "storage/SafeFolder.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace publish {

namespace {

// Always returns false, so a caller can set the text and leave in one statement; a null `error` is
// allowed and drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString inRoot(const QString &cdRoot, const char *name) { return QDir(cdRoot).filePath(QString::fromLatin1(name)); }

// Why the last file operation failed, in words: the file's own reason, or
// the system's when the file has none to give.
QString reasonOf(const QFileDevice &f, int savedErrno)
{
    // The error number is used only when the file gives nothing better, and a zero counts as no
    // reason. Callers set errno to 0 before the operation so that an older failure is not reported
    // here.
    QString reason = f.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && savedErrno != 0)
        reason = QString::fromLocal8Bit(std::strerror(savedErrno));
    return reason;
}

// The file is written aside and takes its name only when it is whole, so a
// save cut off at any point leaves the old file or the new one.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error,
                QFileDevice::Permissions permissions = {})
{
    // errno is copied first, because building the message may itself change it.
    auto failed = [&](const QFileDevice &f) {
        const int saved = errno;
        return fail(error, QStringLiteral("Unable to write to %1: %2")
                               .arg(QDir::toNativeSeparators(path), reasonOf(f, saved)));
    };
    if (QFileInfo(path).isDir())
        return fail(error, QStringLiteral("Unable to write to %1: a folder of that name is in the way")
                               .arg(QDir::toNativeSeparators(path)));
    // Until commit() the bytes sit in a temporary file; each early return below destroys `f`
    // uncommitted, which discards that file and leaves the old one untouched.
    QSaveFile f(path);
    errno = 0;
    if (!f.open(QIODevice::WriteOnly))
        return failed(f);
    // Set before the commit, so the file never stands under its final name without its modes, such
    // as the player without its execute bits.
    if (permissions)
        f.setPermissions(permissions);
    if (f.write(bytes) != bytes.size())
        return failed(f);
    if (!f.commit())
        return failed(f);
    saveStep("wrote", path);
    return true;
}

// A small file that already holds exactly these bytes is left alone; any
// other is written whole. Each write waits for the disk, and a save writes
// the same few files every time.
bool writeUnlessSame(const QString &path, const QByteArray &bytes, QString *error)
{
    {
        // The size is compared before anything is read, so a file of another length costs no read.
        // The inner block closes `present` before writeWhole puts a new file under the same name.
        QFile present(path);
        const QFileInfo info(path);
        if (info.isFile() && info.size() == bytes.size() && present.open(QIODevice::ReadOnly) &&
            present.readAll() == bytes && present.error() == QFileDevice::NoError)
            return true;
    }
    return writeWhole(path, bytes, error);
}

// The byte order is fixed here whatever the machine's own: 0x0020 is appended as 20 00.
void putLe16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void putLe32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Removes what lies inside `folder`: links and files as themselves, folders
// after their content.
bool removeTree(const QString &folder)
{
    // Each removal stands on the left of `&& ok`, so it is still tried after an earlier failure;
    // the tree is emptied as far as possible and one failure makes the result false. The folder
    // itself stays, for the caller to rmdir.
    bool ok = true;
    // Hidden and System entries must be listed too (System brings in broken links on Unix), or the
    // rmdir that follows would meet a folder that is not empty.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &e : entries) {
        // The link test comes first because isDir() looks through a link: a link to a folder would
        // otherwise have its target emptied.
        if (e.isSymLink() || !e.isDir())
            ok = QFile::remove(e.filePath()) && ok;
        else
            ok = removeTree(e.filePath()) && QDir().rmdir(e.filePath()) && ok;
    }
    return ok;
}

} // namespace

bool checkTargets(const QString &cdRoot, QString *error)
{
    // A missing name or an ordinary file passes; only a folder, or a link to one, is refused. Run
    // before the writes, this stops a save before it has changed anything.
    for (const char *name : {"autorun.inf", "autorun.ico", "autorun.exe", "autoruntemp.exe"}) {
        const QString path = inRoot(cdRoot, name);
        if (QFileInfo(path).isDir())
            return fail(error, QStringLiteral("Unable to write to %1: a folder of that name is in the way")
                                   .arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

QByteArray autorunInfBytes() { return QByteArrayLiteral("[autorun]\r\nOPEN=AUTORUN.EXE\r\nICON=AUTORUN.ICO\r\n"); }

bool writeAutorunInf(const QString &cdRoot, QString *error)
{
    return writeUnlessSame(inRoot(cdRoot, "autorun.inf"), autorunInfBytes(), error);
}

QByteArray iconFileBytes(const QImage &source)
{
    if (source.isNull())
        return {};
    // Unpremultiplied 32-bit pixels: the loops below read the scan lines as QRgb, and the icon
    // stores colour unscaled by alpha.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // The larger side becomes 256 and the other follows, so 512 x 128 turns into 256 x 64. Larger
    // sides would not fit the one-byte sizes of the directory entry.
    if (image.width() > 256 || image.height() > 256)
        image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int w = image.width(), h = image.height();
    // Mask rows hold one bit a pixel, padded to whole 4-byte units: a width of 32 gives 4 bytes,
    // 33 gives 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray dib;
    putLe32(dib, 40);
    putLe32(dib, quint32(w));
    putLe32(dib, quint32(h * 2)); // colour rows and mask rows
    putLe16(dib, 1);
    putLe16(dib, 32);
    putLe32(dib, 0);
    // Bytes of colour and mask together, without the 40-byte header: 32 x 32 gives 4096 + 128 =
    // 4224.
    putLe32(dib, quint32(w * h * 4 + maskStride * h));
    putLe32(dib, 0);
    putLe32(dib, 0);
    putLe32(dib, 0);
    putLe32(dib, 0);
    // Rows go bottom to top, as a bitmap with a positive height stores them; the mask loop must
    // run the same way to match.
    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            putLe32(dib, row[x]); // B G R A in memory
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray mask(maskStride, '\0');
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // A set bit means transparent, with the leftmost pixel in the highest bit: x = 10 sets
        // 0x20 in byte 1. Only alpha 0 is masked out; partly transparent pixels rely on their
        // alpha byte.
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(uchar(mask[x / 8]) | (0x80 >> (x % 8)));
        dib.append(mask);
    }
    QByteArray ico;
    putLe16(ico, 0);
    putLe16(ico, 1);
    putLe16(ico, 1);
    // One byte cannot hold 256, so the icon format writes that size as 0.
    ico.append(char(w >= 256 ? 0 : w));
    ico.append(char(h >= 256 ? 0 : h));
    ico.append('\0');
    ico.append('\0');
    putLe16(ico, 1);
    putLe16(ico, 32);
    putLe32(ico, quint32(dib.size()));
    // The image starts right after the 6-byte file header and the single 16-byte directory entry,
    // at offset 22.
    putLe32(ico, 6 + 16);
    return ico + dib;
}

QByteArray iconFileOf(const TPictureValue &picture)
{
    if (picture.isEmpty())
        return {};
    // The stored file is passed on unchanged because it may hold several sizes, while rebuilding
    // from image() would leave one.
    if (picture.graphicClass() == QLatin1String("TIcon") && !picture.stored().fileBytes.isEmpty())
        return picture.stored().fileBytes;
    return iconFileBytes(picture.image());
}

bool writeDiscIcon(const QString &cdRoot, const QByteArray &icon, QString *error)
{
    return writeUnlessSame(inRoot(cdRoot, "autorun.ico"), icon, error);
}

bool hasDiscIcon(const QString &cdRoot)
{
    // An empty path counts as no icon; it must be tested before QFileInfo is asked about it.
    const QString icon = resolveStored(cdRoot, QStringLiteral("autorun.ico"));
    return !icon.isEmpty() && QFileInfo(icon).isFile();
}

namespace {

QString playerUnreadable(const QString &playerPath, const QString &why)
{
    return QStringLiteral("The player program %1 cannot be read (%2); \"autorun.exe\" was not written.")
        .arg(QDir::toNativeSeparators(playerPath), why);
}

// Whether two open files hold the same bytes, read side by side in large
// pieces; false at the first piece that differs or does not read.
bool sameContent(QFile &a, QFile &b)
{
    // Both files are read from the start, whatever was read before, and are left at another
    // position afterwards; writePlayer therefore seeks back before it copies.
    if (!a.seek(0) || !b.seek(0))
        return false;
    constexpr qint64 piece = qint64(1) << 20;
    QByteArray left(piece, Qt::Uninitialized);
    QByteArray right(piece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = a.read(left.data(), piece);
        const qint64 m = b.read(right.data(), piece);
        // Differing lengths read count as a difference and a read error as a mismatch, so doubt
        // costs the caller one more write, never a wrong skip. With n equal to m, a zero means
        // that both files ended together.
        if (n < 0 || n != m)
            return false;
        if (n == 0)
            return true;
        if (std::memcmp(left.constData(), right.constData(), size_t(n)) != 0)
            return false;
    }
}

} // namespace

bool readPlayer(const QString &playerPath, PlayerCopy *copy, QString *error)
{
    auto failed = [&](const QString &why) { return fail(error, playerUnreadable(playerPath, why)); };
    if (!QFileInfo::exists(playerPath))
        return failed(QString::fromLocal8Bit(std::strerror(ENOENT)));
    if (!QFileInfo(playerPath).isFile())
        return failed(QStringLiteral("not a file"));
    auto player = std::make_unique<QFile>(playerPath);
    errno = 0;
    if (!player->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failed(reasonOf(*player, errno));
    // The player's own modes are kept and widened so that the owner can replace the copy and
    // everyone can run it: 0644 becomes 0755. `copy` is filled only once the file is open, so a
    // failure leaves it as it was.
    copy->permissions = player->permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                        QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    copy->file = std::move(player);
    return true;
}

bool writePlayer(const PlayerCopy &copy, const QString &cdRoot, QString *error)
{
    // `copy` must come from a readPlayer that succeeded; the file pointer is not tested.
    QFile &player = *copy.file;
    const QString target = inRoot(cdRoot, "autorun.exe");
    // A player already there with the same bytes and modes stays: every
    // save would otherwise write and sync the whole program again.
    if (QFileInfo(target).isFile() && QFileInfo(target).size() == player.size()) {
        QFile present(target);
        // The modes of owner, group and others; the "user" ones only
        // repeat the owner's for whoever runs this.
        const auto modes = [](QFileDevice::Permissions p) {
            return p & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };
        if (present.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
            modes(present.permissions()) == modes(copy.permissions) && sameContent(player, present))
            return true;
    }
    errno = 0;
    if (!player.seek(0))
        return fail(error, playerUnreadable(player.fileName(), reasonOf(player, errno)));
    const QByteArray bytes = player.readAll();
    // readAll() returns whatever it got even when a read fails, so both the error state and the
    // length are checked before a short program could replace the old one.
    if (player.error() != QFileDevice::NoError || bytes.size() != player.size())
        return fail(error, playerUnreadable(player.fileName(), reasonOf(player, errno)));
    return writeWhole(target, bytes, error, copy.permissions);
}

bool copyPlayer(const QString &playerPath, const QString &cdRoot, QString *error)
{
    PlayerCopy copy;
    return readPlayer(playerPath, &copy, error) && writePlayer(copy, cdRoot, error);
}

QByteArray markerBytes(char marker) { return QByteArray(1, marker) + "\r\n"; }

bool writeMarker(const QString &cdRoot, char marker, QString *error)
{
    // The folder "AutoRunSrc" must already exist, since writing a file does not create it.
    const QString path = QDir(inRoot(cdRoot, "AutoRunSrc")).filePath(QStringLiteral("autorun.pro"));
    return writeWhole(path, markerBytes(marker), error);
}

bool packSingleExecutable(const QString &cdRoot, QString *error)
{
    const QString temp = inRoot(cdRoot, "autoruntemp.exe");
    const QString exe = inRoot(cdRoot, "autorun.exe");
    QString why;
    // The build leaves its result in "autoruntemp.exe", and a failed one may leave a part of it,
    // which is removed. "autorun.exe" is not touched until the rename further down.
    if (!BuildSingleExecutable(cdRoot, &why)) {
        QFile::remove(temp);
        return fail(error, why.isEmpty() ? QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(temp))
                                         : why);
    }
    // The packed file must read back before it replaces the player.
    {
        QFile packed(temp);
        QList<QByteArray> lines;
        std::vector<mt_Exe> files;
        QString readError;
        const bool ok = packed.open(QIODevice::ReadOnly) && HasPackTrailer(packed) &&
                        ExtractPackedProject(packed, lines, files, false, &readError);
        packed.close();
        if (!ok) {
            QFile::remove(temp);
            return fail(error, QStringLiteral("The packed file %1 does not read back%2; \"autorun.exe\" was kept.")
                                   .arg(QDir::toNativeSeparators(temp),
                                        readError.isEmpty() ? QString() : QStringLiteral(" (") + readError + ')'));
        }
    }
    saveStep("packed", temp);
    // std::rename replaces an existing target in one step, where QFile::rename would refuse. Both
    // names lie in the CD root, so nothing has to be copied across file systems.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(exe).constData()) != 0) {
        // Taken before the removal, which could overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return fail(error, QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(exe), reason));
    }
    saveStep("moved in", exe);
    // The project folder goes in one step: it is moved aside first, where
    // the next save clears it, so a save cut off while it is removed never
    // leaves half a project folder beside the single executable.
    const QString source = inRoot(cdRoot, "AutoRunSrc");
    const QString aside = source + QStringLiteral(".new");
    const QFileInfo sourceInfo(source);
    // From here on "autorun.exe" is already the packed file, so a failure below concerns only the
    // project folder. A linked "AutoRunSrc" skips this branch, and deleteSourceFolder removes the
    // link itself.
    if (sourceInfo.isDir() && !sourceInfo.isSymLink()) {
        // exists() is false for a link whose target is gone, so links are asked about separately;
        // any old entry has to go before the rename can take its name.
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) {
            if (QFileInfo(aside).isDir() && !QFileInfo(aside).isSymLink())
                QDir(aside).removeRecursively();
            else
                QFile::remove(aside);
        }
        if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(aside).constData()) != 0)
            return fail(error, QStringLiteral("The folder %1 could not be removed: %2")
                                   .arg(QDir::toNativeSeparators(source), QString::fromLocal8Bit(std::strerror(errno))));
        saveStep("moved aside", aside);
        QDir(aside).removeRecursively();
        saveStep("removed", aside);
        return true;
    }
    if (!deleteSourceFolder(source))
        return fail(error, QStringLiteral("The folder %1 could not be removed.").arg(QDir::toNativeSeparators(source)));
    return true;
}

bool clearCutSaveLeftovers(const QString &cdRoot)
{
    // A blank root is refused because the names below would then be looked up in the program's
    // current folder.
    if (cdRoot.trimmed().isEmpty() || !QFileInfo(cdRoot).isDir())
        return false;
    bool changed = false;
    auto removeLeft = [&](const QString &path) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return;
        const bool folder = info.isDir() && !info.isSymLink();
        // removeTree only empties the folder, so rmdir has to follow for the folder itself; links
        // and plain files go with a single remove.
        if (folder ? removeTree(path) && QDir().rmdir(path) : QFile::remove(path)) {
            saveStep("removed", path);
            changed = true;
        }
    };
    const QString source = inRoot(cdRoot, "AutoRunSrc");
    removeLeft(source + QStringLiteral(".new"));
    const QFileInfo sourceInfo(source);
    // The ".old" folder goes only when a real "AutoRunSrc" stands beside it; alone it may be the
    // only copy of the project.
    if (sourceInfo.isDir() && !sourceInfo.isSymLink())
        removeLeft(source + QStringLiteral(".old"));
    removeLeft(inRoot(cdRoot, "autoruntemp.exe"));
    return changed;
}

bool deleteSourceFolder(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    // Cleaning drops a trailing slash and resolves "..", so the checks see the real last name:
    // "/cd/x/../AutoRunSrc/" becomes "/cd/AutoRunSrc". The name must match in letter case as well.
    const QString clean = QDir::cleanPath(folder);
    const QFileInfo info(clean);
    if (info.fileName() != QLatin1String("AutoRunSrc"))
        return false;
    // "/AutoRunSrc" is refused here, since its parent is "/".
    const QString root = info.path();
    if (root == QLatin1String("/") || !QFileInfo(root).isDir())
        return false;
    if (info.isSymLink())
        return QFile::remove(clean); // the link, never what it points to
    if (!info.isDir())
        return false;
    return removeTree(clean) && QDir().rmdir(clean);
}

} // namespace publish

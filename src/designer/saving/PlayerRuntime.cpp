#include "designer/saving/PlayerRuntime.h"

#include "designer/saving/PublishSteps.h"
#include "storage/PropertyTable.h"
#include "storage/SafeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace publish {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool propertyIs(const QObject *object, const char *name, const char *value)
{
    QString text;
    return readPropertyText(object, QByteArrayView(name), &text) && text == QLatin1String(value);
}

bool holds(const QObject *object, const char *name, const char *part)
{
    QString text;
    return readPropertyText(object, QByteArrayView(name), &text) && text.contains(QLatin1String(part));
}

const char *const kParts[] = {"core", "media", "web"};

bool isLowerHex(QStringView text, qsizetype size)
{
    if (text.size() != size)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

bool isHex16(QStringView text)
{
    return isLowerHex(text, 16);
}

// The suffix of a file being written in the runtime folder; it takes its
// own name only when whole, and whatever still carries the suffix is left
// of a save cut off.
const QString kPartial = QStringLiteral(".part");

// A regular file itself, not a link to one.
bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool isPlainFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

bool existsOrLinks(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Removes a file, a link (never what it points to) or a folder with all it
// holds.
bool removeEntry(const QString &path)
{
    if (isPlainFolder(path))
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Makes the renames in `folder` last through a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes `to` whole: the bytes of the file `from`, or `bytes` when `from`
// is empty, go to "<to>.part", reach the disk, and then take the name.
// A failure removes the partial file and says which file failed.
bool writeWholeFile(const QString &to, const QString &from, const QByteArray &bytes, QString *error)
{
    const QString partial = to + kPartial;
    const QByteArray out = QFile::encodeName(partial);
    auto failed = [&](const QString &which) {
        const QString reason = systemReason();
        ::unlink(out.constData());
        return fail(error, QStringLiteral("Unable to write to %1: %2").arg(native(which), reason));
    };
    int in = -1;
    if (!from.isEmpty()) {
        in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(error, QStringLiteral("The player's runtime pack %1 cannot be read: %2")
                                   .arg(native(from), systemReason()));
    }
    // A link of that name is never followed out of the disc.
    const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        const bool r = failed(to);
        if (in >= 0)
            ::close(in);
        return r;
    }
    saveStep("created", partial);
    bool ok = true;
    QString readFailed;
    auto writeAll = [&](const char *data, qsizetype left) { return writeWholly(fd, data, left); };
    if (in < 0) {
        ok = writeAll(bytes.constData(), bytes.size());
    } else {
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                readFailed = systemReason();
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (!writeAll(buffer.constData(), n)) {
                ok = false;
                break;
            }
        }
        ::close(in);
    }
    if (!readFailed.isEmpty()) {
        ::close(fd);
        ::unlink(out.constData());
        return fail(error, QStringLiteral("The player's runtime pack %1 cannot be read: %2")
                               .arg(native(from), readFailed));
    }
    if (!ok || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return failed(to);
    }
    if (::close(fd) != 0)
        return failed(to);
    saveStep("wrote", partial);
    if (!renamePath(partial, to))
        return failed(to);
    saveStep("moved in", to);
    return true;
}

// Reads a list: on the disc only a file itself, in the designer's folder
// a link to one too.
QByteArray readSmallFile(const QString &path, bool *ok, bool followLinks = false)
{
    QFile f(path);
    *ok = false;
    if (!(followLinks ? QFileInfo(path).isFile() : isPlainFile(path)) || f.size() > (qint64(1) << 16) ||
        !f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    *ok = f.error() == QFileDevice::NoError;
    return bytes;
}

// The disc's list as it stands; false when there is none or it does not read.
bool readDiscList(const QString &runtime, PackList *list)
{
    bool ok = false;
    const QByteArray bytes = readSmallFile(QDir(runtime).filePath(QString::fromLatin1(PackListName)), &ok);
    return ok && parsePackList(bytes, list, nullptr);
}

// Removes "<file>.part" files left in the runtime folder.
bool removePartials(const QString &runtime)
{
    bool changed = false;
    const QFileInfoList entries =
        QDir(runtime).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (!e.fileName().endsWith(kPartial))
            continue;
        if (removeEntry(e.filePath())) {
            saveStep("removed", e.filePath());
            changed = true;
        }
    }
    return changed;
}

// Removes from the runtime folder what `list` does not name: packs of
// another build and the files of the earlier layout. False, with the
// entry named, when one cannot be removed.
bool removeUnnamed(const QString &runtime, const PackList &list, bool *changed, QString *error)
{
    QSet<QString> named;
    for (const QString &file : list.files())
        named.insert(file);
    named.insert(QString::fromLatin1(PackListName));
    const QFileInfoList entries =
        QDir(runtime).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries) {
        if (named.contains(e.fileName()))
            continue;
        if (!removeEntry(e.filePath()))
            return fail(error,
                        QStringLiteral("The old runtime file %1 could not be removed").arg(native(e.filePath())));
        saveStep("removed", e.filePath());
        *changed = true;
    }
    return true;
}

// The earlier layout swapped a whole runtime folder in by two renames,
// through "AutoRunRuntime.new" and "AutoRunRuntime.old". A lone ".old"
// (cut off between the renames) is the runtime the disc's player was
// saved with and goes back in place; what is left beside a runtime folder
// is no part of the disc.
bool mendSwappedFolders(const QString &runtime, bool *changed)
{
    const QString old = runtime + QStringLiteral(".old");
    if (!existsOrLinks(runtime) && isPlainFolder(old)) {
        if (!restoreInterruptedSwap(runtime))
            return false;
        saveStep("moved back", runtime);
        *changed = true;
    }
    bool ok = true;
    for (const QString &left : {runtime + QStringLiteral(".new"), old}) {
        if (!existsOrLinks(left))
            continue;
        if (removeEntry(left)) {
            saveStep("removed", left);
            *changed = true;
        } else {
            ok = false;
        }
    }
    return ok;
}

} // namespace

RuntimeParts runtimePartsOf(const QList<const QObject *> &pageForms, const QStringList &startActions)
{
    RuntimeParts parts;
    for (const QString &action : startActions)
        if (action.contains(QLatin1String("PlaySound")))
            parts.media = true;
    for (const QObject *form : pageForms) {
        if (!form)
            continue;
        for (const QObject *object : form->findChildren<QObject *>()) {
            const ClassInfo *info = classOf(object);
            if (!info)
                continue;
            const QByteArray &name = info->name;
            if (name == "TMPHtml" || name == "TMHtml" || name == "TMPFlash" || name == "TMFlash")
                parts.web = true;
            if (name == "TMMediaPlayer" || name == "TMAvi")
                parts.media = true;
            for (const char *sound : {"Sound", "SoundOut", "SoundDown", "SoundUp"})
                if (propertyIs(object, sound, "True"))
                    parts.media = true;
            if (holds(object, "ClickAction", "PlaySound"))
                parts.media = true;
        }
    }
    return parts;
}

QString PackList::fileOf(const QString &part) const
{
    for (const Entry &e : packs)
        if (e.part == part)
            return e.file;
    return {};
}

QString PackList::sha256Of(const QString &part) const
{
    for (const Entry &e : packs)
        if (e.part == part)
            return e.sha256;
    return {};
}

QStringList PackList::files() const
{
    QStringList all;
    for (const Entry &e : packs)
        all << e.file;
    return all;
}

bool parsePackList(const QByteArray &bytes, PackList *list, QString *error)
{
    *list = PackList();
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() < 3 || lines[0] != "menuloom-packs 1")
        return fail(error, QStringLiteral("it is not a list of packs of this program"));
    if (!lines[1].startsWith("build ") || !isHex16(QString::fromLatin1(lines[1].mid(6))))
        return fail(error, QStringLiteral("its second line is not the build"));
    list->build = QString::fromLatin1(lines[1].mid(6));
    int next = 0; // the parts come in their order, each once
    qsizetype i = 2;
    for (; i < lines.size() && !lines[i].startsWith("sha256 "); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        int part = -1;
        for (int p = next; words.size() == 2 && p < 3; ++p)
            if (words[0] == kParts[p])
                part = p;
        const QString file = words.size() == 2 ? QString::fromLatin1(words[1]) : QString();
        const QString prefix = QString::fromLatin1(kParts[qMax(part, 0)]) + QLatin1Char('-');
        if (part < 0 || !file.startsWith(prefix) || !file.endsWith(QLatin1String(".pack")) ||
            !isHex16(QStringView(file).sliced(prefix.size(), file.size() - prefix.size() - 5)))
            return fail(error, QStringLiteral("line %1 does not name a pack").arg(i + 1));
        list->packs.append({QString::fromLatin1(kParts[part]), file, {}});
        next = part + 1;
    }
    if (list->packs.isEmpty() || list->packs.first().part != QLatin1String("core"))
        return fail(error, QStringLiteral("it names no core pack"));
    // Then the whole digests of the packs named, in their order, each
    // once; a pack's name carries the first 16 digits of its digest.
    qsizetype nextDigest = 0;
    for (; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        qsizetype at = -1;
        for (qsizetype e = nextDigest; words.size() == 3 && words[0] == "sha256" && e < list->packs.size(); ++e)
            if (list->packs[e].part == QLatin1String(words[1]))
                at = e;
        const QString digest = words.size() == 3 ? QString::fromLatin1(words[2]) : QString();
        if (at < 0 || !isLowerHex(digest, 64) ||
            list->packs[at].file != list->packs[at].part + QLatin1Char('-') + digest.left(16) + QLatin1String(".pack"))
            return fail(error, QStringLiteral("line %1 does not give the digest of a pack it names").arg(i + 1));
        list->packs[at].sha256 = digest;
        nextDigest = at + 1;
    }
    return true;
}

QByteArray packListBytes(const PackList &list)
{
    QByteArray bytes = "menuloom-packs 1\nbuild " + list.build.toLatin1() + '\n';
    for (const PackList::Entry &e : list.packs)
        bytes += e.part.toLatin1() + ' ' + e.file.toLatin1() + '\n';
    for (const PackList::Entry &e : list.packs)
        if (!e.sha256.isEmpty())
            bytes += "sha256 " + e.part.toLatin1() + ' ' + e.sha256.toLatin1() + '\n';
    return bytes;
}

bool designerHasPacks(const QString &designerFolder)
{
    return QFileInfo(QDir(designerFolder).filePath(QStringLiteral("%1/%2").arg(QLatin1String(PacksFolderName),
                                                                                 QLatin1String(PackListName))))
        .isFile();
}

QString discPlayerProgram(const QString &designerFolder)
{
    const QDir dir(designerFolder);
    return designerHasPacks(designerFolder)
               ? dir.filePath(QStringLiteral("%1/starter").arg(QLatin1String(PacksFolderName)))
               : dir.filePath(QStringLiteral("VeriDede.exe"));
}

bool isStarter(const QString &path)
{
    QFile f(path);
    if (!isPlainFile(path) || !f.open(QIODevice::ReadOnly))
        return false;
    return f.read(qint64(64) << 10).contains(StarterMark);
}

bool writeDiscPlayer(const PlayerCopy &player, const QString &designerFolder, const QString &cdRoot,
                     RuntimeParts parts, QString *error)
{
    if (!designerHasPacks(designerFolder))
        return writePlayer(player, cdRoot, error);

    // The designer's packs and the ones this disc carries.
    const QString packs = QDir(designerFolder).filePath(QString::fromLatin1(PacksFolderName));
    const QString designerList = QDir(packs).filePath(QString::fromLatin1(PackListName));
    bool read = false;
    PackList available;
    QString why;
    const QByteArray listBytes = readSmallFile(designerList, &read, true);
    if (!read)
        return fail(error, QStringLiteral("The player's runtime list %1 cannot be read").arg(native(designerList)));
    if (!parsePackList(listBytes, &available, &why))
        return fail(error,
                    QStringLiteral("The player's runtime list %1 is damaged: %2").arg(native(designerList), why));
    PackList carried;
    carried.build = available.build;
    for (const char *part : kParts) {
        const QString name = QString::fromLatin1(part);
        const bool needed = name == QLatin1String("core") || (parts.media && name == QLatin1String("media")) ||
                            (parts.web && name == QLatin1String("web"));
        if (!needed)
            continue;
        const QString file = available.fileOf(name);
        if (file.isEmpty())
            return fail(error, QStringLiteral("The player's runtime list %1 names no %2 pack, which this project needs")
                                   .arg(native(designerList), name));
        if (!QFileInfo(QDir(packs).filePath(file)).isFile())
            return fail(error, QStringLiteral("The player's runtime pack %1 is missing")
                                   .arg(native(QDir(packs).filePath(file))));
        carried.packs.append({name, file, available.sha256Of(name)});
    }

    // The disc's runtime folder, mended first where an earlier save was
    // cut off: its player keeps what it plays with until it is replaced.
    const QString runtime = QDir(cdRoot).filePath(QString::fromLatin1(RuntimeFolderName));
    bool changed = false;
    if (!existsOrLinks(runtime) && isPlainFolder(runtime + QStringLiteral(".old")) && restoreInterruptedSwap(runtime))
        saveStep("moved back", runtime);
    if (existsOrLinks(runtime) && !isPlainFolder(runtime))
        return fail(error, QStringLiteral("Unable to write to %1: something other than a folder is in the way")
                               .arg(native(runtime)));
    if (!existsOrLinks(runtime)) {
        if (!QDir().mkdir(runtime))
            return fail(error, QStringLiteral("Unable to write to %1: %2").arg(native(runtime), systemReason()));
        saveStep("created", runtime);
    }
    removePartials(runtime);

    // Each pack whole under its name; one the disc holds with that name
    // and size is the same pack, since the name is made from its bytes.
    QStringList added;
    auto abandon = [&](const QString &why) {
        for (const QString &file : added)
            QFile::remove(QDir(runtime).filePath(file));
        return fail(error, why);
    };
    for (const PackList::Entry &e : carried.packs) {
        const QString from = QDir(packs).filePath(e.file);
        const QString to = QDir(runtime).filePath(e.file);
        if (isPlainFile(to) && QFileInfo(to).size() == QFileInfo(from).size())
            continue;
        const bool was = existsOrLinks(to);
        if (was && !isPlainFile(to) && !removeEntry(to))
            return abandon(QStringLiteral("Unable to write to %1: it cannot be removed").arg(native(to)));
        if (!writeWholeFile(to, from, {}, &why))
            return abandon(why);
        if (!was)
            added << e.file;
    }
    // Then the list that names them.
    const QString discList = QDir(runtime).filePath(QString::fromLatin1(PackListName));
    const QByteArray discBytes = packListBytes(carried);
    bool present = false;
    if (readSmallFile(discList, &present) != discBytes || !present) {
        if (existsOrLinks(discList) && !isPlainFile(discList) && !removeEntry(discList))
            return abandon(QStringLiteral("Unable to write to %1: it cannot be removed").arg(native(discList)));
        if (!writeWholeFile(discList, {}, discBytes, &why))
            return abandon(why);
    }
    syncFolder(runtime);
    // Then the starter, which reads the list.
    if (!writePlayer(player, cdRoot, error))
        return false;
    // Now nothing on the disc needs what the list does not name.
    if (!removeUnnamed(runtime, carried, &changed, error))
        return false;
    mendSwappedFolders(runtime, &changed);
    if (changed)
        syncFolder(runtime);
    return true;
}

bool mendDiscRuntime(const QString &cdRoot, const QString &designerFolder)
{
    if (cdRoot.trimmed().isEmpty() || !isPlainFolder(cdRoot))
        return false;
    const QString runtime = QDir(cdRoot).filePath(QString::fromLatin1(RuntimeFolderName));
    bool changed = false;
    // Only what is cut off is written to; a whole disc (or a read-only
    // one) is only read.
    if (!mendSwappedFolders(runtime, &changed) || !isPlainFolder(runtime))
        return changed;
    if (removePartials(runtime))
        changed = true;
    PackList list;
    if (!readDiscList(runtime, &list))
        return changed;
    // A pack named but missing or cut short is copied again from the
    // designer's pack of that name, which has the same bytes.
    const QString packs = QDir(designerFolder).filePath(QString::fromLatin1(PacksFolderName));
    for (const QString &file : list.files()) {
        const QString from = QDir(packs).filePath(file);
        const QString to = QDir(runtime).filePath(file);
        if (!QFileInfo(from).isFile() || (isPlainFile(to) && QFileInfo(to).size() == QFileInfo(from).size()))
            continue;
        if (existsOrLinks(to) && !isPlainFile(to) && !removeEntry(to))
            continue;
        if (writeWholeFile(to, from, {}, nullptr))
            changed = true;
    }
    // Once the disc's player is a starter, the list is all it reads.
    if (isStarter(QDir(cdRoot).filePath(QStringLiteral("autorun.exe"))))
        removeUnnamed(runtime, list, &changed, nullptr);
    if (changed)
        syncFolder(runtime);
    return changed;
}

} // namespace publish

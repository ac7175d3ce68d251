#include "designer/saving/PlayerRuntime.h"

#include "designer/saving/PublishSteps.h"
#include "storage/PropertyTable.h"
#include "storage/SafeFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <tuple>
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

// What identifies a file's bytes while it is not written to: its device
// and inode, its size and its modification and change times. A write sets
// the change time to its own time, which no program can set back.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0; // nanoseconds
    long long changed = 0;
    auto key() const { return std::tie(device, inode, size, modified, changed); }
    bool operator<(const FileStamp &o) const { return key() < o.key(); }
    bool operator==(const FileStamp &o) const { return key() == o.key(); }
};

// Whether the stamp of a file still tells its bytes: the file systems keep
// their times in ticks (of some milliseconds, two seconds on some), so a
// file written a moment ago may be written again within the same tick
// without its times moving. Only a stamp older than that is remembered.
bool settled(const FileStamp &stamp)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long at = now.tv_sec * 1000000000LL + now.tv_nsec;
    constexpr long long kTicks = 3000000000LL; // three seconds
    return at - std::max(stamp.modified, stamp.changed) > kTicks;
}

bool stampOf(const QString &path, FileStamp *stamp)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp->device = st.st_dev;
    stamp->inode = st.st_ino;
    stamp->size = st.st_size;
    stamp->modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    stamp->changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return true;
}

// What this run of the program has found of the packs, so that a save of
// an unchanged disc reads none of them: the pairs of files found to hold
// the same bytes, and the digests of the files hashed.
struct PackMemory {
    std::mutex lock;
    std::set<std::pair<FileStamp, FileStamp>> same;
    std::map<FileStamp, QByteArray> digests;
};

PackMemory &packMemory()
{
    static PackMemory memory;
    return memory;
}

void rememberSame(const FileStamp &a, const FileStamp &b)
{
    if (!settled(a) || !settled(b))
        return;
    PackMemory &m = packMemory();
    std::lock_guard<std::mutex> guard(m.lock);
    m.same.insert({a, b});
}

// Whether the files `a` and `b` hold the same bytes, read side by side.
bool compareBytes(const QString &a, const QString &b)
{
    const int fa = ::open(QFile::encodeName(a).constData(), O_RDONLY | O_CLOEXEC);
    if (fa < 0)
        return false;
    const int fb = ::open(QFile::encodeName(b).constData(), O_RDONLY | O_CLOEXEC);
    if (fb < 0) {
        ::close(fa);
        return false;
    }
    ::posix_fadvise(fa, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(fb, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr size_t piece = size_t(1) << 20;
    QByteArray left(qsizetype(piece), Qt::Uninitialized), right(qsizetype(piece), Qt::Uninitialized);
    // Fills `buffer` from `fd` as far as the file goes; -1 on an error.
    auto fill = [](int fd, char *buffer, size_t size) -> ssize_t {
        size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buffer + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += size_t(n);
        }
        return ssize_t(got);
    };
    bool same = false;
    for (;;) {
        const ssize_t n = fill(fa, left.data(), piece);
        const ssize_t m = fill(fb, right.data(), piece);
        if (n < 0 || n != m || std::memcmp(left.constData(), right.constData(), size_t(n)) != 0)
            break;
        if (n == 0) {
            same = true;
            break;
        }
    }
    ::close(fa);
    ::close(fb);
    return same;
}

// Whether the disc's file `disc` holds the bytes of the designer's pack
// `designer`. Their name and size say nothing of that: a pack damaged in
// one byte keeps both. The bytes are compared when the sizes agree, once
// for each state of the two files in this run of the program.
bool sameContent(const QString &disc, const QString &designer)
{
    FileStamp a, b;
    if (!stampOf(disc, &a) || !stampOf(designer, &b) || a.size != b.size)
        return false;
    {
        PackMemory &m = packMemory();
        std::lock_guard<std::mutex> guard(m.lock);
        if (m.same.count({a, b}))
            return true;
    }
    if (!compareBytes(disc, designer))
        return false;
    // Only when neither changed while it was read.
    FileStamp a2, b2;
    if (stampOf(disc, &a2) && stampOf(designer, &b2) && a2 == a && b2 == b)
        rememberSame(a, b);
    return true;
}

// Whether the pack `path` holds the bytes its name `file`
// ("<part>-<16 hex digits>.pack") was made from: the name carries the
// first 16 hex digits of their SHA-256. Each state of a file is hashed
// once in this run of the program.
bool matchesItsName(const QString &path, const QString &file)
{
    const qsizetype dash = file.indexOf(QLatin1Char('-'));
    const QString id = dash < 0 ? QString() : file.mid(dash + 1, 16);
    FileStamp stamp;
    if (id.size() != 16 || !stampOf(path, &stamp))
        return false;
    PackMemory &m = packMemory();
    {
        std::lock_guard<std::mutex> guard(m.lock);
        const auto known = m.digests.find(stamp);
        if (known != m.digests.end())
            return known->second.startsWith(id.toLatin1());
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return false;
    const QByteArray digest = hash.result().toHex();
    FileStamp after;
    if (stampOf(path, &after) && after == stamp && settled(stamp)) {
        std::lock_guard<std::mutex> guard(m.lock);
        m.digests[stamp] = digest;
    }
    return digest.startsWith(id.toLatin1());
}

QString damagedPack(const QString &path)
{
    return QStringLiteral("The player's runtime pack %1 is damaged: its bytes are not the ones its name was made "
                          "from. Build the designer's packs again")
        .arg(native(path));
}

// Lays the designer's pack `from` on the disc as `to`, whole, unless the
// disc holds its bytes there already. A damaged designer's pack is not
// laid. `*written` tells whether anything was written.
bool layPack(const QString &to, const QString &from, bool *written, QString *error)
{
    *written = false;
    if (isPlainFile(to) && sameContent(to, from))
        return true;
    if (!matchesItsName(from, QFileInfo(from).fileName()))
        return fail(error, damagedPack(from));
    if (existsOrLinks(to) && !isPlainFile(to) && !removeEntry(to))
        return fail(error, QStringLiteral("Unable to write to %1: it cannot be removed").arg(native(to)));
    FileStamp before, after, laid;
    const bool stamped = stampOf(from, &before);
    if (!writeWholeFile(to, from, {}, error))
        return false;
    *written = true;
    // What was just copied is the designer's pack, unless that changed
    // meanwhile.
    if (stamped && stampOf(from, &after) && after == before && stampOf(to, &laid))
        rememberSame(laid, before);
    return true;
}

// The designer's runtime for a disc of `parts`: its packs folder and the
// entries of its list that such a disc carries. False, saying what is
// missing, when the list does not read or a file is not there.
bool designerPacks(const QString &designerFolder, RuntimeParts parts, QString *packsFolder, PackList *carried,
                   QString *error)
{
    const QString packs = QDir(designerFolder).filePath(QString::fromLatin1(PacksFolderName));
    const QString designerList = QDir(packs).filePath(QString::fromLatin1(PackListName));
    if (!QFileInfo(packs).isDir())
        return fail(error, QStringLiteral("The player's runtime packs are missing: the designer's folder %1 has no "
                                          "folder \"%2\".")
                               .arg(native(designerFolder), QLatin1String(PacksFolderName)));
    bool read = false;
    const QByteArray listBytes = readSmallFile(designerList, &read, true);
    if (!read)
        return fail(error, QStringLiteral("The player's runtime list %1 cannot be read.").arg(native(designerList)));
    PackList available;
    QString why;
    if (!parsePackList(listBytes, &available, &why))
        return fail(error,
                    QStringLiteral("The player's runtime list %1 is damaged: %2.").arg(native(designerList), why));
    const QString starter = QDir(packs).filePath(QStringLiteral("starter"));
    if (!QFileInfo(starter).isFile())
        return fail(error, QStringLiteral("The player's starter %1 is missing.").arg(native(starter)));
    *carried = PackList();
    carried->build = available.build;
    for (const char *part : kParts) {
        const QString name = QString::fromLatin1(part);
        const bool needed = name == QLatin1String("core") || (parts.media && name == QLatin1String("media")) ||
                            (parts.web && name == QLatin1String("web"));
        if (!needed)
            continue;
        const PackList::Entry *entry = nullptr;
        for (const PackList::Entry &e : available.packs)
            if (e.part == name)
                entry = &e;
        if (!entry)
            return fail(error,
                        QStringLiteral("The player's runtime list %1 names no %2 pack, which this project needs.")
                            .arg(native(designerList), name));
        if (!QFileInfo(QDir(packs).filePath(entry->file)).isFile())
            return fail(error, QStringLiteral("The player's runtime pack %1, which this project needs, is missing.")
                                   .arg(native(QDir(packs).filePath(entry->file))));
        carried->packs.append(*entry);
    }
    *packsFolder = packs;
    return true;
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

QString discPlayerProgram(const QString &designerFolder)
{
    return QDir(designerFolder).filePath(QStringLiteral("%1/starter").arg(QLatin1String(PacksFolderName)));
}

QString designerRuntimeMissing(const QString &designerFolder, RuntimeParts parts)
{
    QString packs, error;
    PackList carried;
    return designerPacks(designerFolder, parts, &packs, &carried, &error) ? QString() : error;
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
    // The designer's packs and the ones this disc carries.
    QString packs;
    PackList carried;
    if (!designerPacks(designerFolder, parts, &packs, &carried, error))
        return false;
    QString why;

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

    // Each pack whole under its name; one the disc holds with the same
    // bytes stays, any other (a pack of that name damaged or cut short)
    // is laid again.
    QStringList added;
    auto abandon = [&](const QString &why) {
        for (const QString &file : added)
            QFile::remove(QDir(runtime).filePath(file));
        return fail(error, why);
    };
    for (const PackList::Entry &e : carried.packs) {
        const QString from = QDir(packs).filePath(e.file);
        const QString to = QDir(runtime).filePath(e.file);
        const bool was = existsOrLinks(to);
        bool written = false;
        if (!layPack(to, from, &written, &why))
            return abandon(why);
        if (written && !was)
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
    // A pack named but missing, cut short or damaged is copied again from
    // the designer's pack of that name, which holds the bytes the name was
    // made from. A disc whose packs are whole is only read.
    const QString packs = QDir(designerFolder).filePath(QString::fromLatin1(PacksFolderName));
    for (const QString &file : list.files()) {
        const QString from = QDir(packs).filePath(file);
        const QString to = QDir(runtime).filePath(file);
        if (!QFileInfo(from).isFile())
            continue;
        bool written = false;
        layPack(to, from, &written, nullptr);
        if (written)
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

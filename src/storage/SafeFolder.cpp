/*
 * Replaces a folder by building the complete new one beside it under ".new" and then swapping
 * names, so the old content stays whole until the new one stands ready. replaceFolder leads: it
 * checks the names, lets restoreInterruptedSwap bring back an old folder cut off in mid-swap,
 * writes the new files, adds the kept entries through copyEntry, and hands over to swapIn. That
 * step exchanges the two names at once, or falls back to two renames by way of ".old". Helpers
 * return false with a reason taken from errno, and saveStep reports finished disk changes to one
 * process-wide hook.
 */
#include "storage/SafeFolder.h"

#include "storage/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SaveStepHook g_saveStepHook = nullptr;

// Returns false in every case, so a caller can store the message and leave in one statement; a
// null `error` drops the message.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Reads errno as it stands now, so it has to run before another system call can overwrite the
// cause.
QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Removes a file, link or whole folder; a path that is already absent counts as success, so
// callers need not look first.
bool removeTree(const QString &path)
{
    // exists() follows links and is false for a dangling one, hence the separate isSymLink() test:
    // such a link still occupies the name.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link to a folder also answers isDir(); it must go as a link, or the content of the folder
    // it points to would be deleted.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool renamePath(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Exchanges two existing names in one step; false when the file system
// cannot, and the caller falls back to two renames.
bool exchangePaths(const QString &a, const QString &b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE) == 0;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

// Applies one rule to new and kept names together: each must be plain, and no kept name may equal
// a new file's name.
bool checkNames(const QList<FolderFile> &files, const QStringList &kept, QString *error)
{
    QSet<QString> seen;
    for (const FolderFile &f : files) {
        if (!isPlainName(f.name))
            return fail(error, QStringLiteral("\"%1\" cannot be used as a file name").arg(f.name));
        // The case-folded form is the key, so "Readme.txt" and "README.TXT" collide here although
        // this file system may hold both.
        const QString key = f.name.toCaseFolded();
        if (seen.contains(key))
            return fail(error, QStringLiteral("Two files would be named \"%1\"").arg(f.name));
        seen.insert(key);
    }
    for (const QString &name : kept) {
        if (!isPlainName(name))
            return fail(error, QStringLiteral("\"%1\" cannot be used as a file name").arg(name));
        if (seen.contains(name.toCaseFolded()))
            return fail(error, QStringLiteral("Two files would be named \"%1\"").arg(name));
    }
    return true;
}

bool failOn(QString *error, const char *what, const QByteArray &path)
{
    return fail(error, QStringLiteral("Cannot %1 \"%2\": %3")
                           .arg(QLatin1String(what), QFile::decodeName(path), systemReason()));
}

// Copies the bytes of one file, with its mode and times.
bool copyFileBytes(const QByteArray &from, const QByteArray &to, const struct stat &st, QString *error)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failOn(error, "read", from);
    // O_EXCL refuses a name that already exists, and mode 0600 keeps the copy private until its
    // real mode is set at the end.
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        failOn(error, "create", to);
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = failOn(error, "read", from);
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            // A write may take fewer bytes than asked; `done` moves on by what was taken and the
            // rest is offered again.
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                // A write of zero bytes sets no errno, so one is supplied for the message.
                if (w == 0)
                    errno = ENOSPC;
                ok = failOn(error, "write", to);
                break;
            }
            done += w;
        }
        // The break above leaves only the inner write loop; this one ends the reading.
        if (!ok)
            break;
    }
    ::close(in);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Mode and times are set after the last write, since writing would change the modification
    // time again, and before fsync so that they reach the disk too.
    if (ok && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0 || ::fsync(out) != 0))
        ok = failOn(error, "write", to);
    // The descriptor is closed in either case, but a close error is reported only when no earlier
    // failure has already given its reason.
    if (::close(out) != 0 && ok)
        ok = failOn(error, "write", to);
    return ok;
}

// Copies one entry of the old folder into the new one as it is: a file by
// a second hard link where it can (the same file, nothing copied), a link
// as the same link, a folder with everything in it and its own mode and
// times. Anything else (a pipe, a device) cannot come along.
bool copyEntry(const QByteArray &from, const QByteArray &to, QString *error)
{
    struct stat st;
    // lstat describes a link itself instead of what it points to, which lets links be recreated as
    // links.
    if (::lstat(from.constData(), &st) != 0)
        return failOn(error, "read", from);
    if (S_ISLNK(st.st_mode)) {
        // One byte more than the reported length shows a target that grew meanwhile: for 10 bytes
        // the buffer is 11, and an answer of 11 means it may be cut short. A reported size of 0
        // gets 4096 bytes.
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size + 1 : 4096), '\0');
        const ssize_t n = ::readlink(from.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return failOn(error, "read", from);
        target.truncate(n);
        if (::symlink(target.constData(), to.constData()) != 0)
            return failOn(error, "create", to);
    } else if (S_ISREG(st.st_mode)) {
        // After a successful link both folders name the same file, so a kept file must not be
        // written in place while the old folder is still needed.
        if (::link(from.constData(), to.constData()) != 0 && !copyFileBytes(from, to, st, error))
            return false;
    } else if (S_ISDIR(st.st_mode)) {
        // Starts as 0700 so entries can be created inside even when the original folder is
        // read-only.
        if (::mkdir(to.constData(), 0700) != 0)
            return failOn(error, "create", to);
        DIR *dir = ::opendir(from.constData());
        if (!dir)
            return failOn(error, "read", from);
        QList<QByteArray> names;
        // readdir returns null both at the end and on failure; clearing errno first tells the two
        // apart.
        errno = 0;
        while (const struct dirent *d = ::readdir(dir)) {
            const QByteArray name(d->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        const bool listed = errno == 0;
        ::closedir(dir);
        if (!listed)
            return failOn(error, "read", from);
        // The listing is complete and closed before descending, so nested folders do not each hold
        // a directory open. A partial copy is left for replaceFolder to remove.
        for (const QByteArray &name : names)
            if (!copyEntry(from + '/' + name, to + '/' + name, error))
                return false;
        // Set last, because adding entries changes the folder's modification time and a read-only
        // mode would block them.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::chmod(to.constData(), st.st_mode & 07777) != 0
            || ::utimensat(AT_FDCWD, to.constData(), times, 0) != 0)
            return failOn(error, "write", to);
    } else {
        return fail(error, QStringLiteral("\"%1\" is no file, folder or link and cannot be copied")
                               .arg(QFile::decodeName(from)));
    }
    saveStep("copied", QFile::decodeName(to));
    return true;
}

// Moves the complete new folder into the place of `folder`.
bool swapIn(const QString &fresh, const QString &folder, QString *error)
{
    const QFileInfo target(folder);
    // Nothing holds the name, not even a dangling link, so a single rename is enough.
    if (!target.exists() && !target.isSymLink()) {
        if (!renamePath(fresh, folder))
            return fail(error, QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(fresh, folder, systemReason()));
        saveStep("moved in", folder);
        return true;
    }
    if (exchangePaths(fresh, folder)) {
        saveStep("exchanged", folder);
        removeTree(fresh); // now the old content; a leftover is removed by the next save
        saveStep("removed old", fresh);
        return true;
    }
    const QString old = folder + QStringLiteral(".old");
    // `folder` exists at this point, so an ".old" beside it is a leftover and not the only copy; a
    // filled folder there would make the next rename fail.
    if (!removeTree(old))
        return fail(error, QStringLiteral("Cannot remove \"%1\"").arg(old));
    if (!renamePath(folder, old))
        return fail(error, QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(folder, old, systemReason()));
    saveStep("moved aside", old);
    // Between the two renames `folder` is missing; a cut here is what restoreInterruptedSwap
    // repairs.
    if (!renamePath(fresh, folder)) {
        // Kept before the old folder is moved back, since that rename may change errno.
        const QString reason = systemReason();
        renamePath(old, folder);
        return fail(error, QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(fresh, folder, reason));
    }
    saveStep("moved in", folder);
    removeTree(old);
    saveStep("removed old", old);
    return true;
}

// Makes the renames in `folder`'s parent last through a power cut.
void syncParent(const QString &folder)
{
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).path());
    const int fd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeWholly(int fd, const char *data, qsizetype size)
{
    // With 10 bytes to write and 6 taken, `data` moves on by 6 and 4 remain; a size of 0 succeeds
    // without a call.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void setSaveStepHook(SaveStepHook hook) { g_saveStepHook = hook; }

void saveStep(const char *step, const QString &path)
{
    if (g_saveStepHook)
        g_saveStepHook(step, path);
}

bool restoreInterruptedSwap(const QString &folder)
{
    // Drops a trailing slash, so that "a/b/" gives the sibling "a/b.old" and not "a/b/.old" inside
    // the folder.
    const QString target = QDir::cleanPath(folder);
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        return true;
    const QString old = target + QStringLiteral(".old");
    const QFileInfo oldInfo(old);
    // Only a real folder can be the content set aside by swapIn; a file or link of that name is
    // left alone.
    if (!oldInfo.isDir() || oldInfo.isSymLink())
        return true;
    if (!renamePath(old, target))
        return false;
    syncParent(target);
    return true;
}

bool FolderFileWriter::writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // Written with the system's calls, so a failure is told in the
    // system's words ("No space left on device", "File too large").
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, QStringLiteral("Cannot create \"%1\": %2").arg(path, systemReason()));
    if (!writeWholly(fd, bytes.constData(), bytes.size())) {
        const QString reason = systemReason();
        ::close(fd);
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    }
    // Flushed file by file before the swap, so the folder that takes over does not hold names
    // whose data never reached the disk.
    if (::fsync(fd) != 0) {
        const QString reason = systemReason();
        ::close(fd);
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    }
    if (::close(fd) != 0)
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, systemReason()));
    return true;
}

bool replaceFolder(const QString &folder, const QList<FolderFile> &files, QString *error, FolderFileWriter *writer,
                   const QStringList &kept)
{
    if (!checkNames(files, kept, error))
        return false;
    const QString target = QDir::cleanPath(folder);
    // Must come before the rest: the kept entries are read from `target`, and swapIn would take a
    // missing folder for a first save.
    if (!restoreInterruptedSwap(target))
        return fail(error, QStringLiteral("Cannot move \"%1.old\" back to \"%1\": %2").arg(target, systemReason()));
    const QFileInfo info(target);
    if (!info.dir().exists())
        return fail(error, QStringLiteral("The folder \"%1\" does not exist").arg(info.path()));
    const QString fresh = target + QStringLiteral(".new");
    // A cut-off save may have left this behind, either half written or, after an exchange, holding
    // the old content.
    if (!removeTree(fresh))
        return fail(error, QStringLiteral("Cannot remove \"%1\"").arg(fresh));
    if (!QDir().mkdir(fresh))
        return fail(error, QStringLiteral("Cannot create the folder \"%1\": %2").arg(fresh, systemReason()));
    saveStep("created", fresh);

    FolderFileWriter plain;
    FolderFileWriter &out = writer ? *writer : plain;
    const QDir dir(fresh);
    for (const FolderFile &f : files) {
        if (!out.writeFile(dir.filePath(f.name), f.bytes, error)) {
            removeTree(fresh);
            return false;
        }
        saveStep("wrote", dir.filePath(f.name));
    }
    for (const QString &name : kept) {
        if (!copyEntry(QFile::encodeName(QDir(target).filePath(name)), QFile::encodeName(dir.filePath(name)), error)) {
            removeTree(fresh);
            return false;
        }
    }
    if (!swapIn(fresh, target, error)) {
        // In each failing path of swapIn the new folder still sits under its ".new" name.
        removeTree(fresh);
        // The failed swap may have moved the old folder away and back, so the parent is flushed
        // here as well.
        syncParent(target);
        return false;
    }
    syncParent(target);
    return true;
}

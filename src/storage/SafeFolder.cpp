#include "storage/SafeFolder.h"

#include "storage/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

SaveStepHook g_saveStepHook = nullptr;

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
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

bool checkNames(const QList<FolderFile> &files, QString *error)
{
    QSet<QString> seen;
    for (const FolderFile &f : files) {
        if (!isPlainName(f.name))
            return fail(error, QStringLiteral("\"%1\" cannot be used as a file name").arg(f.name));
        const QString key = f.name.toCaseFolded();
        if (seen.contains(key))
            return fail(error, QStringLiteral("Two files would be named \"%1\"").arg(f.name));
        seen.insert(key);
    }
    return true;
}

// Moves the complete new folder into the place of `folder`.
bool swapIn(const QString &fresh, const QString &folder, QString *error)
{
    const QFileInfo target(folder);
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
    if (!removeTree(old))
        return fail(error, QStringLiteral("Cannot remove \"%1\"").arg(old));
    if (!renamePath(folder, old))
        return fail(error, QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(folder, old, systemReason()));
    saveStep("moved aside", old);
    if (!renamePath(fresh, folder)) {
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

void setSaveStepHook(SaveStepHook hook) { g_saveStepHook = hook; }

void saveStep(const char *step, const QString &path)
{
    if (g_saveStepHook)
        g_saveStepHook(step, path);
}

bool restoreInterruptedSwap(const QString &folder)
{
    const QString target = QDir::cleanPath(folder);
    const QFileInfo info(target);
    if (info.exists() || info.isSymLink())
        return true;
    const QString old = target + QStringLiteral(".old");
    const QFileInfo oldInfo(old);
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
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            const QString reason = systemReason();
            ::close(fd);
            return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0) {
        const QString reason = systemReason();
        ::close(fd);
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    }
    if (::close(fd) != 0)
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, systemReason()));
    return true;
}

bool replaceFolder(const QString &folder, const QList<FolderFile> &files, QString *error, FolderFileWriter *writer)
{
    if (!checkNames(files, error))
        return false;
    const QString target = QDir::cleanPath(folder);
    if (!restoreInterruptedSwap(target))
        return fail(error, QStringLiteral("Cannot move \"%1.old\" back to \"%1\": %2").arg(target, systemReason()));
    const QFileInfo info(target);
    if (!info.dir().exists())
        return fail(error, QStringLiteral("The folder \"%1\" does not exist").arg(info.path()));
    const QString fresh = target + QStringLiteral(".new");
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
    if (!swapIn(fresh, target, error)) {
        removeTree(fresh);
        syncParent(target);
        return false;
    }
    syncParent(target);
    return true;
}

/*
 * Finds the last occurrence of a substring and creates folder paths by recursion.
 */
#include "storage/Folders.h"

#include <QDir>
#include <QFileInfo>

int LastPos(const QString &sub, const QString &text)
{
    if (sub.isEmpty() || sub.size() > text.size())
        return 0;
    // lastIndexOf gives -1 for no match, which becomes 0.
    return int(text.lastIndexOf(sub, -1, Qt::CaseSensitive)) + 1;
}

bool ForceFolder(const QString &path, QString *error)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (info.isDir())
        return true;
    const QString parent = info.absolutePath();
    // At the root the parent is the path itself, which ends the recursion.
    if (parent != info.absoluteFilePath() && !QFileInfo(parent).isDir() && !ForceFolder(parent, error))
        return false;
    // A folder that someone else made meanwhile also counts.
    if (QDir().mkdir(clean) || QFileInfo(clean).isDir())
        return true;
    if (error)
        *error = QStringLiteral("Unable to create the folder %1").arg(QDir::toNativeSeparators(clean));
    return false;
}

#include "storage/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

bool isRefused(const QString &stored, const QStringList &parts)
{
    if (stored.isEmpty() || stored.contains(QChar(0)))
        return true;
    if (stored.startsWith(QLatin1String("\\\\")) || stored.startsWith(QLatin1String("//")))
        return true;
    for (const QString &part : parts)
        if (part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return true;
    return false;
}

// The entry of `folder` named `name` without regard to case, or `name`
// itself when there is none.
QString matchEntry(const QString &folder, const QString &name)
{
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

} // namespace

QString resolveStored(const QString &base, const QString &stored)
{
    QString unified = stored;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (isRefused(stored, parts))
        return QString();
    parts.removeAll(QStringLiteral("."));

    const QString root = QDir::cleanPath(base);
    QString exact = root;
    for (const QString &part : parts)
        exact += QLatin1Char('/') + part;
    if (parts.isEmpty() || QFileInfo::exists(exact))
        return exact;

    QString path = root;
    bool matching = true;
    for (const QString &part : parts) {
        const QString name = matching ? matchEntry(path, part) : part;
        path += QLatin1Char('/') + name;
        matching = matching && QFileInfo(path).isDir();
    }
    return path;
}

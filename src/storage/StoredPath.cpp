#include "storage/StoredPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// The entry of `folder` named like `component` without regard to case; the
// first in sorted order when several are, so the answer never depends on
// the order the file system lists them in.
QString matchEntry(const QString &folder, const QString &component)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    for (const QString &e : entries)
        if (e.compare(component, Qt::CaseInsensitive) == 0)
            return e;
    return component;
}

} // namespace

QString resolveStored(const QString &base, const QString &stored)
{
    if (base.isEmpty() || stored.isEmpty() || stored.contains(QChar(0)))
        return {};
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1String("//")) || (path.size() >= 2 && path[1] == QLatin1Char(':')))
        return {};
    QStringList components;
    for (const QString &c : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (c == QLatin1String(".."))
            return {};
        if (c != QLatin1String("."))
            components << c;
    }
    const QString root = QDir::cleanPath(base);
    QString exact = root;
    for (const QString &c : components)
        exact = QDir(exact).filePath(c);
    if (QFileInfo::exists(exact))
        return exact;
    QString result = root;
    for (const QString &c : components) {
        const QString direct = QDir(result).filePath(c);
        result = QFileInfo::exists(direct) ? direct : QDir(result).filePath(matchEntry(result, c));
    }
    return result;
}

QString toStored(const QString &root, const QString &native)
{
    if (root.isEmpty() || native.isEmpty())
        return {};
    const QString r = QDir::cleanPath(root);
    const QString n = QDir::cleanPath(native);
    if (n == r)
        return QStringLiteral("\\");
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    if (!n.startsWith(prefix))
        return {};
    QString rest = n.mid(prefix.size());
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return QLatin1Char('\\') + rest;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString FileNameOfPath(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString ExeFolder()
{
    if (!QCoreApplication::instance())
        return QString();
    const QString exe = QCoreApplication::applicationFilePath();
    const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : exe.left(slash);
}

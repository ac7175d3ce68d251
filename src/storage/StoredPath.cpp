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

bool staysInside(const QString &base, const QString &path)
{
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty())
        return !QFileInfo(base).isSymLink(); // nothing below a missing base can lead anywhere
    // The deepest part of the path that exists (a link counts, dangling or not).
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const QString up = QFileInfo(existing).path();
        if (up == existing)
            return false;
        existing = up;
    }
    const QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        return false; // a dangling link
    return real == realBase || real.startsWith(realBase.endsWith(QLatin1Char('/')) ? realBase : realBase + QLatin1Char('/'));
}

namespace {

// The path resolved by letters, before links are looked at.
QString resolveByName(const QString &base, const QString &stored);

} // namespace

QString resolveStoredByName(const QString &base, const QString &stored)
{
    return resolveByName(base, stored);
}

QString resolveStored(const QString &base, const QString &stored, bool *leavesBase)
{
    if (leavesBase)
        *leavesBase = false;
    const QString path = resolveByName(base, stored);
    if (path.isEmpty() || staysInside(base, path))
        return path;
    if (leavesBase)
        *leavesBase = true;
    return {};
}

namespace {

QString resolveByName(const QString &base, const QString &stored)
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

} // namespace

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
    // A player started by a disc's starter runs from the user's cache: its
    // folder is the starter's, on the disc.
    const QString starter = qEnvironmentVariable("MENULOOM_STARTED_AS");
    const QString exe = starter.startsWith(QLatin1Char('/')) ? starter : QCoreApplication::applicationFilePath();
    const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : exe.left(slash);
}

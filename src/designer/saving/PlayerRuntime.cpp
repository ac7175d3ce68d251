#include "designer/saving/PlayerRuntime.h"

#include "storage/PropertyTable.h"
#include "storage/SafeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <unistd.h>

namespace publish {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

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

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 20);
        if (x.isEmpty() || x != fb.read(x.size()))
            return false;
    }
    return fb.atEnd();
}

bool copyWithModes(const QString &from, const QString &to, QString *error)
{
    QFile::remove(to);
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::permissions(from)))
        return fail(error, QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(to)));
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

bool runtimeFiles(const QString &source, RuntimeParts parts, QStringList *files, QString *error)
{
    files->clear();
    QStringList lists{QStringLiteral("core.list")};
    if (parts.media)
        lists << QStringLiteral("media.list");
    if (parts.web)
        lists << QStringLiteral("web.list");
    const QDir dir(source);
    if (!QFileInfo(dir.filePath(lists.first())).isFile())
        return true;
    for (const QString &list : lists) {
        QFile f(dir.filePath(list));
        if (!f.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("The player's runtime list %1 cannot be read").arg(QDir::toNativeSeparators(f.fileName())));
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QString name = QString::fromUtf8(line.trimmed());
            if (name.isEmpty())
                continue;
            if (QDir::isAbsolutePath(name) || QDir::cleanPath(name).startsWith(QLatin1String("..")) ||
                name.contains(QLatin1String("/../")))
                return fail(error, QStringLiteral("The player's runtime list %1 names %2 outside its folder")
                                       .arg(QDir::toNativeSeparators(f.fileName()), name));
            *files << name;
        }
    }
    files->removeDuplicates();
    return true;
}

bool writePlayerRuntime(const QString &designerFolder, const QString &cdRoot, RuntimeParts parts, QString *error)
{
    const QString name = QString::fromLatin1(RuntimeFolderName);
    const QString source = QDir(designerFolder).filePath(name);
    QStringList files;
    if (!runtimeFiles(source, parts, &files, error))
        return false;
    if (files.isEmpty())
        return true;
    const QString target = QDir(cdRoot).filePath(name);
    const QString fresh = target + QStringLiteral(".new");
    const QString old = target + QStringLiteral(".old");
    // Left by a save cut off before: neither is part of the disc.
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    auto abandon = [&](const QString &why) {
        QDir(fresh).removeRecursively();
        return fail(error, why);
    };
    for (const QString &file : files) {
        const QString from = QDir(source).filePath(file);
        const QString to = QDir(fresh).filePath(file);
        if (!QDir().mkpath(QFileInfo(to).path()))
            return abandon(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(QFileInfo(to).path())));
        if (!QFileInfo(from).isFile())
            return abandon(QStringLiteral("The player's runtime file %1 is missing").arg(QDir::toNativeSeparators(from)));
        // A file the disc already holds as it is costs no writing.
        const QString present = QDir(target).filePath(file);
        if (QFileInfo(present).isFile() && QFile::permissions(present) == QFile::permissions(from) &&
            sameBytes(from, present) && ::link(QFile::encodeName(present).constData(), QFile::encodeName(to).constData()) == 0)
            continue;
        QString why;
        if (!copyWithModes(from, to, &why))
            return abandon(why);
    }
    // The new runtime takes the old one's place in two renames; a save cut
    // off between them leaves the old one beside, which the next save
    // removes.
    const bool hadOld = QFileInfo(target).exists();
    if (hadOld) {
        saveStep("rename", target);
        if (!QDir().rename(target, old))
            return abandon(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(target)));
    }
    saveStep("rename", fresh);
    if (!QDir().rename(fresh, target)) {
        if (hadOld)
            QDir().rename(old, target);
        return abandon(QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(target)));
    }
    if (hadOld)
        QDir(old).removeRecursively();
    return true;
}

} // namespace publish

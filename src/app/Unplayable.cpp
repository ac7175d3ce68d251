/*
 * Finds the text of the error box for a start that has no menu to show. One check runs before
 * anything is read and goes from the most specific cause to the most general; the other needs the
 * page list that a successful load has filled. An empty string means no objection.
 */
#include "app/Unplayable.h"

#include "storage/ProjectModel.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"

#include <QFile>
#include <QFileInfo>

QString unplayableReason(const QString &folder, const CdRootProject &found, const QString &self)
{
    // A project that leaves the folder is passed over here, since the loader refuses it with its
    // own box.
    if (found.kind == CdRootProject::Kind::Folder || found.leaves)
        return {};
    {
        QFile file(self);
        if (!file.open(QIODevice::ReadOnly) || HasPackTrailer(file))
            return {};
    }
    const QString damaged = damagedExecutableReason(self);
    if (!damaged.isEmpty())
        return QStringLiteral("The menu cannot be shown: \"autorun.exe\" is damaged (%1). Publish the project again.")
            .arg(damaged);
    // Reached only without a usable project, so a folder found here lacks its project file.
    const QString source = resolveStoredByName(folder, QStringLiteral("AutoRunSrc"));
    if (QFileInfo(source).isDir())
        return QStringLiteral("The menu cannot be shown: the folder \"AutoRunSrc\" holds no project file "
                              "\"autorun.bin\". Publish the project again.");
    return QStringLiteral("The menu cannot be shown: beside \"autorun.exe\" there is no folder \"AutoRunSrc\" with "
                          "a project, and no project is packed into it. Publish the project again.");
}

QString pagelessReason()
{
    if (!appState().PageList.empty())
        return {};
    return QStringLiteral("The menu cannot be shown: its project holds no pages. Publish the project again.");
}

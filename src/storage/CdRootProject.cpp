#include "storage/CdRootProject.h"

#include "storage/SafeFolder.h"
#include "storage/SingleExecutable.h"
#include "storage/StoredPath.h"

#include <QFile>
#include <QFileInfo>

CdRootProject locateCdRootProject(const QString &root)
{
    CdRootProject found;
    if (root.trimmed().isEmpty())
        return found;
    restoreInterruptedSwap(resolveStoredByName(root, QStringLiteral("AutoRunSrc")));
    bool leaves = false;
    QString bin = resolveStored(root, QStringLiteral("AutoRunSrc\\autorun.bin"), &leaves);
    if (leaves)
        bin = resolveStoredByName(root, QStringLiteral("AutoRunSrc\\autorun.bin"));
    if (leaves || (!bin.isEmpty() && QFileInfo(bin).isFile())) {
        found.kind = CdRootProject::Kind::Folder;
        found.path = bin;
        found.leaves = leaves;
        return found;
    }
    leaves = false;
    QString exe = resolveStored(root, QStringLiteral("autorun.exe"), &leaves);
    if (leaves)
        exe = resolveStoredByName(root, QStringLiteral("autorun.exe"));
    if (leaves || (!exe.isEmpty() && QFileInfo(exe).isFile())) {
        found.kind = CdRootProject::Kind::Executable;
        found.path = exe;
        found.leaves = leaves;
    }
    return found;
}

bool cdRootHoldsProject(const QString &root)
{
    const CdRootProject found = locateCdRootProject(root);
    switch (found.kind) {
    case CdRootProject::Kind::None:
        return false;
    case CdRootProject::Kind::Folder:
        return true;
    case CdRootProject::Kind::Executable: {
        if (found.leaves)
            return true;
        QFile file(found.path);
        // One that cannot even be opened may still be a project.
        return !file.open(QIODevice::ReadOnly) || HasPackTrailer(file);
    }
    }
    return false;
}

#include "platform/PlayerRunning.h"

#include "platform/Seams.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The path of `file` with every link resolved, also when the file itself
// is missing (its folder resolved, its name kept).
QString resolvedPath(const QString &file)
{
    const QFileInfo info(file);
    const QString whole = info.canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

} // namespace

bool IsPlayerRunning(const QString &player)
{
    if (player.isEmpty())
        return false;
    return seams::processes().runningPrograms().contains(resolvedPath(player), Qt::CaseSensitive);
}

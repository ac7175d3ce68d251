#pragma once
// The file steps of the save commands in the CD root, without widgets. Each
// gives a status; on failure `error` names the file and what went wrong,
// and what was there before is left as it was.
#include <QByteArray>
#include <QImage>
#include <QString>

class FolderFileWriter;

namespace publish {

inline constexpr char TestRunToken[] = "9876qxtrun5432";

// The bytes of "autorun.inf": section "autorun" with OPEN and ICON.
QByteArray autorunInfBytes();
// Writes "autorun.inf" anew, so keys added by hand are gone.
bool writeAutorunInf(const QString &cdRoot, QString *error);
// An icon file holding `image` as one 32-bit image with its mask; images
// larger than 256 pixels are scaled down. Empty for a null image.
QByteArray iconFileBytes(const QImage &image);
// Writes "autorun.ico" from the bytes of an icon file.
bool writeDiscIcon(const QString &cdRoot, const QByteArray &icon, QString *error);
// Replaces "autorun.exe" with a copy of `playerPath` that keeps the player's
// permissions and can be executed. A missing or unreadable player fails and
// keeps the old "autorun.exe".
bool copyPlayer(const QString &playerPath, const QString &cdRoot, QString *error);
// Writes the marker "autorun.pro" ("1" or "2" and CR LF) into "AutoRunSrc".
bool writeMarker(const QString &cdRoot, char marker, QString *error);
// Packs "AutoRunSrc" into "autoruntemp.exe", checks that its trailer and
// index read back, then puts it in place of "autorun.exe" and removes
// "AutoRunSrc". A failure before the swap leaves "autorun.exe" and
// "AutoRunSrc" as they were and removes the temporary file.
bool packSingleExecutable(const QString &cdRoot, QString *error);
// Deletes `folder` with everything in it, without following links; only a
// folder named "AutoRunSrc" directly in an absolute, existing CD root other
// than "/" is deleted. True when it is gone.
bool deleteSourceFolder(const QString &folder);

} // namespace publish

#pragma once
// The file steps of the save commands in the CD root, without widgets. Each
// gives a status; on failure `error` names the file and what went wrong,
// and what was there before is left as it was.
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QString>

#include <memory>

class FolderFileWriter;
class TPictureValue;

namespace publish {

inline constexpr char TestRunToken[] = "9876qxtrun5432";

// Fails, saying which, when a file the saves write in the CD root cannot
// be written because a folder of its name is in the way.
bool checkTargets(const QString &cdRoot, QString *error);
// The bytes of "autorun.inf": section "autorun" with OPEN and ICON.
QByteArray autorunInfBytes();
// Writes "autorun.inf" anew, so keys added by hand are gone.
bool writeAutorunInf(const QString &cdRoot, QString *error);
// An icon file holding `image` as one 32-bit image with its mask; images
// larger than 256 pixels are scaled down. Empty for a null image.
QByteArray iconFileBytes(const QImage &image);
// The icon file of a picture: its own bytes when it was read from an icon
// file, else its image as an icon. Empty for an empty picture.
QByteArray iconFileOf(const TPictureValue &picture);
// Writes "autorun.ico" from the bytes of an icon file.
bool writeDiscIcon(const QString &cdRoot, const QByteArray &icon, QString *error);
// Whether the CD root holds the disc icon that "autorun.inf" names, in
// whatever letter case.
bool hasDiscIcon(const QString &cdRoot);
// The player program, held open from the check on so that what is copied
// is what was checked, and the permissions its copy gets.
struct PlayerCopy {
    std::unique_ptr<QFile> file;
    QFileDevice::Permissions permissions;
};
// Opens the player program; a missing or unreadable one fails and says why.
bool readPlayer(const QString &playerPath, PlayerCopy *copy, QString *error);
// Replaces "autorun.exe" with the copy, which can be executed. One that
// already has the player's bytes and modes stays as it is.
bool writePlayer(const PlayerCopy &copy, const QString &cdRoot, QString *error);
// Both: a copy of `playerPath` as "autorun.exe". A missing or unreadable
// player fails and keeps the old "autorun.exe".
bool copyPlayer(const QString &playerPath, const QString &cdRoot, QString *error);
// The bytes of the marker "autorun.pro": "1" or "2" and CR LF.
QByteArray markerBytes(char marker);
// Writes the marker into "AutoRunSrc".
bool writeMarker(const QString &cdRoot, char marker, QString *error);
// Packs "AutoRunSrc" into "autoruntemp.exe", checks that its trailer and
// index read back, then puts it in place of "autorun.exe" and removes
// "AutoRunSrc" (moved aside in one step, then deleted). A failure before the swap leaves "autorun.exe" and
// "AutoRunSrc" as they were and removes the temporary file.
bool packSingleExecutable(const QString &cdRoot, QString *error);
// Removes what a save cut off (the designer killed, the power gone) left
// in the CD root beside the disc: the project folder set aside or half
// written ("AutoRunSrc.new"), the old one whose removal was cut off
// ("AutoRunSrc.old" beside "AutoRunSrc"; a lone one is the project and is
// moved back by whoever looks for it first) and a packed file that never
// took its place ("autoruntemp.exe"). Links are removed, never followed.
// A CD root without them is only read. True when something was removed.
bool clearCutSaveLeftovers(const QString &cdRoot);
// Deletes `folder` with everything in it, without following links; only a
// folder named "AutoRunSrc" directly in an absolute, existing CD root other
// than "/" is deleted. True when it is gone.
bool deleteSourceFolder(const QString &folder);

} // namespace publish

#pragma once
// The player's runtime on the disc. The build lays beside the designer the
// folder "AutoRunPacks": the starter program, one compressed pack for each
// part of the runtime ("core" for every disc, "media" and "web" for the
// pages that need them), each named by its content, and "packs.list",
// which names them and the build. A save copies the starter as
// "autorun.exe" and the packs the project needs into "AutoRunRuntime",
// with a "packs.list" of its own naming only those.
//
// The order keeps every disc playable whatever step a save is cut off at:
// each pack takes its name only when whole, then "packs.list" names them,
// then "autorun.exe" becomes the starter, and only then is what the list
// does not name removed (the packs of an earlier build, the tree of files
// an earlier layout laid there).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

namespace publish {

struct PlayerCopy;

inline constexpr char RuntimeFolderName[] = "AutoRunRuntime";
inline constexpr char PacksFolderName[] = "AutoRunPacks";
inline constexpr char PackListName[] = "packs.list";
// The text by which a file is known as the starter, within its first 64 KiB.
inline constexpr char StarterMark[] = "MENULOOM-AUTORUN-STARTER-1";

struct RuntimeParts {
    bool media = false; // a media player, a clip or a sound
    bool web = false;   // a browser or a Flash movie
};

// What the objects under these page forms, and the pages' start actions,
// need besides the core.
RuntimeParts runtimePartsOf(const QList<const QObject *> &pageForms, const QStringList &startActions);

// A "packs.list": its build and, in the order core, media, web, the pack
// file of each part it names with the SHA-256 of the pack's bytes. The
// list gives each digest on a line "sha256 <part> <64 hex digits>" after
// the packs' lines, which starters older than those lines pass over.
struct PackList {
    struct Entry {
        QString part;   // "core", "media" or "web"
        QString file;   // "<part>-<16 hex digits>.pack"
        QString sha256; // 64 lower-case hex digits, the first 16 the name's; empty in an older list
    };
    QString build; // 16 hex digits
    QList<Entry> packs;
    QString fileOf(const QString &part) const;
    QString sha256Of(const QString &part) const;
    QStringList files() const;
};

// Reads a "packs.list". Anything but the form the build writes fails (a
// file name that is not "<part>-<id>.pack" of its own part, a part twice or
// out of order, no core, a digest of a pack not named or that is not the
// one its name begins), so a list read from a disc never names a path. A
// list without digests, as older builds wrote, is read too.
bool parsePackList(const QByteArray &bytes, PackList *list, QString *error);
QByteArray packListBytes(const PackList &list);

// The program that becomes "autorun.exe": the starter of the packs.
QString discPlayerProgram(const QString &designerFolder);
// What of the runtime a disc of `parts` needs is missing beside the
// designer (its packs folder, their list, the starter or a pack), as a
// sentence that names it; empty when all is there. A disc is laid only
// with all of it: without it the disc would play only on a computer that
// has our libraries.
QString designerRuntimeMissing(const QString &designerFolder, RuntimeParts parts);
// Whether `path` is a starter (a single executable made from one is too).
bool isStarter(const QString &path);

// Lays "autorun.exe" from `player` (opened from discPlayerProgram) and the
// runtime of `parts` around it in the order above. A pack the disc already
// holds under its name is kept only when it holds the designer's bytes
// (compared once for each state of the two files in a run of the
// program); any other is laid again, so a save mends a damaged pack. A
// designer's pack whose bytes are not the ones its name was made from is
// not laid. A failure says which file failed; the disc plays as before.
bool writeDiscPlayer(const PlayerCopy &player, const QString &designerFolder, const QString &cdRoot,
                     RuntimeParts parts, QString *error);

// Mends what a save cut off (or a copy of the disc gone wrong) left of the
// runtime in `cdRoot`: temporary files, a pack that the list names but is
// missing or does not hold the bytes of the designer's pack of that name
// (copied from the designer's packs when it has it), what the list does
// not name once "autorun.exe" is a starter, and the folders
// "AutoRunRuntime.new" and "AutoRunRuntime.old" that an earlier layout's
// save swapped (a lone ".old" goes back in place). Only the runtime is
// touched, never the project or "autorun.exe", and nothing is written when
// nothing is wrong. True when something was changed.
bool mendDiscRuntime(const QString &cdRoot, const QString &designerFolder);

} // namespace publish

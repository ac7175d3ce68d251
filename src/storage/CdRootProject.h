#pragma once
// Where the project of a CD root lies, as the designer and the player both
// look for it: the project folder "AutoRunSrc" when it holds "autorun.bin",
// else the single executable "autorun.exe".
#include <QString>

struct CdRootProject {
    enum class Kind {
        None,       // neither: a new project belongs here
        Folder,     // `path` is the folder's "autorun.bin"
        Executable, // `path` is "autorun.exe", which may or may not carry a project
    };
    Kind kind = Kind::None;
    QString path;
    // The folder, its "autorun.bin" or the executable is a link that leads
    // out of the CD root. `path` then names it by its stored name, so the
    // reader refuses it with its error instead of the project being missed.
    bool leaves = false;
};

// Looks for the project of `root`. A save cut off between its two renames
// ("AutoRunSrc" missing, its old content in "AutoRunSrc.old") is mended
// first, so the project found is the one saved before. Folder and file
// names are matched without regard to case, as on the disc.
CdRootProject locateCdRootProject(const QString &root);

// True when `root` holds something a save would write over that may be an
// author's project: a project folder, or an "autorun.exe" that carries a
// packed project (or that links out of the root). A plain player is none.
bool cdRootHoldsProject(const QString &root);

// Why `exe`, an "autorun.exe" without the pack's trailer, is a damaged
// single executable rather than a bare player: it holds the first entry of
// the pack's index or files appended behind the program, or it differs from
// `player` (the player program, when one is given) and is no disc's starter
// either (which starts that player from the user's cache). Empty when it is none
// of these, when it carries the trailer (its reader judges it) and when it
// cannot be read.
QString damagedExecutableReason(const QString &exe, const QString &player = QString());

#pragma once
// The player's runtime on the disc: the folder "AutoRunRuntime" beside
// "autorun.exe", which holds the libraries, plugins, fonts and engine
// files the player needs on a machine that has none of them. The build
// lays it out beside "VeriDede.exe" in three parts, each named by a list
// file of its own: "core" (every disc), "media" and "web"; a disc gets the
// parts its pages need.
#include <QString>
#include <QStringList>

class QObject;

namespace publish {

inline constexpr char RuntimeFolderName[] = "AutoRunRuntime";

struct RuntimeParts {
    bool media = false; // a media player, a clip or a sound
    bool web = false;   // a browser or a Flash movie
};

// What the objects under these page forms, and the pages' start actions,
// need besides the core.
RuntimeParts runtimePartsOf(const QList<const QObject *> &pageForms, const QStringList &startActions);

// The files of the parts, relative to the runtime folder `source`, as its
// list files name them; empty when `source` has no core list. A name that
// is absolute or climbs out of the folder fails.
bool runtimeFiles(const QString &source, RuntimeParts parts, QStringList *files, QString *error);

// Puts the runtime of `parts` from the designer's folder beside
// "autorun.exe" in the CD root: built as "AutoRunRuntime.new" (files that
// the old runtime holds with the same bytes are linked from it, the others
// copied with their modes), then put in the old one's place. A designer
// folder without a runtime lays none and leaves the CD root's as it is. A
// failure leaves the old runtime as it was and says which file failed.
bool writePlayerRuntime(const QString &designerFolder, const QString &cdRoot, RuntimeParts parts, QString *error);

} // namespace publish

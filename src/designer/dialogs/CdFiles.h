#pragma once
// Files and folders below the CD root, as the inspector's file and folder
// rows and the action editor choose them: a file from elsewhere is copied
// into a folder of the CD root first, and every result is the stored form
// relative to the CD root ("\pics\a.bmp", "\" for the root itself).
#include <QString>

class QWidget;
class TCopyFileForm;

// True when `path` lies inside `root` (a true prefix at a separator, as
// toStored decides; Linux paths are case-sensitive).
bool IsInCdFolder(const QString &root, const QString &path);
// The name of a file without its folder: what follows the last "/", "\" or
// ":".
QString StripFolder(const QString &path);
// Copies `source` to `target` through a temporary file in the target's
// folder that is renamed when complete, so a failure never leaves a part
// of a file. False with a message naming the file when a step fails.
bool CopyFileTo(const QString &source, const QString &target, QString *error);
// True when both files hold the same bytes.
bool sameFileContent(const QString &a, const QString &b);

struct CdFileChoice {
    QString stored;     // relative to the CD root, for the row
    QString chosenPath; // the file as the author chose it
};

// The file choice of the file rows: the open dialog with `filter` in the
// CD root, preset with the file `current` names there; a file inside the
// root is taken as it is; one outside is copied, after the question, into
// a folder that `folders` picks (an equal file there is used as it is,
// another of that name only replaced on Yes). False when the author
// cancelled any step or the copy failed (after one error box); nothing
// then has changed.
bool ChooseCdFile(QWidget *parent, const QString &root, const QString &filter, const QString &current,
                  TCopyFileForm *folders, CdFileChoice *choice);
// A folder below the CD root picked with `folders` in mode "2"; "\" for the
// root itself. False when cancelled or outside the root (said once).
bool ChooseCdFolder(QWidget *parent, const QString &root, TCopyFileForm *folders, QString *stored);

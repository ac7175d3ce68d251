#pragma once
// The object-template library on disk: the group folders under the
// designer folder's "Option/Objects", one template file per stored object
// (one zlib stream of its object text followed by CR LF) and one thumbnail
// bitmap per template in the group's "ICONS" folder. Everything here works
// without widgets; the main window's pane is built on it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;

// One listed template.
struct mt_ObjectBack {
    QString GroupName;
    QString ItemName; // the file name
    QString FilePath; // the group folder's file of that name
};

// The library folder of a designer folder.
QString objectLibraryFolder(const QString &designerFolder);
// The folder of a group; empty when the group is no plain name.
QString objectGroupFolder(const QString &designerFolder, const QString &group);

// The files directly in a folder, in name order.
QStringList ListFolderFiles(const QString &folder);
// The sub-folders of a folder, sorted without regard to case.
QStringList ListFolderEntries(const QString &folder);

// The type word that names the templates of a kind, empty for a code that
// names no storable kind.
QString TemplateTypeWord(int kind);
// The first free name of `word` in a group: "Label001" to "Label999", free
// when no entry of the group has it and no file of that name lies in the
// group folder. Empty when all 999 are in use.
QString newTemplateName(const QString &word, const QString &group, const QList<mt_ObjectBack> &entries,
                        const QString &groupFolder);

// The object text a template holds: hand-made blocks for the placeholders,
// the component text without child blocks for media players and slide
// shows, the component text of every other kind; no stored-text fix-ups.
bool objectTemplateText(const QObject *object, QByteArray *text, QString *error);
// Writes a template file; false with the reason, and nothing left behind.
bool writeObjectTemplateFile(const QString &path, const QObject *object, QString *error);
// The inflated lines of a template without the event lines; true with an
// empty list when the file does not exist.
bool LoadObjectTemplate(const QString &path, QList<QByteArray> *lines, QString *error = nullptr);

// Moves a group folder to the desktop trash, which is made first in the
// user's data folder where it is missing; false when the trash refuses,
// with the folder where it was. A "success" that did not land in a trash
// folder (an unusable trash can make Qt move it relative to the working
// folder) is taken back and counts as a refusal.
bool moveFolderToTrash(const QString &folder);

// The data of a template drag: the group and the item, each
// percent-encoded, joined by "/".
QByteArray templateDragData(const QString &group, const QString &item);
// The template file a drag names inside the library of `designerFolder`;
// empty when the data names no plain group and item.
QString templateOfDragData(const QString &designerFolder, const QByteArray &data);

/*
 * Stores object templates as compressed files in group folders, and names, lists, reads and drags
 * them and moves whole groups to the trash. Writing turns an object into text, ends it with CR LF,
 * deflates it and saves it; loading goes the opposite way and drops the event lines. The functions
 * share no state in memory, so the folders on disk are the only record they consult, besides the
 * entry list a caller passes for naming. Failures come back as false or an empty string, with a
 * reason where an `error` is taken.
 */
#include "designer/library/ObjectLibrary.h"

#include "objects/ObjectKinds.h"
#include "objects/ProjectWriter.h"
#include "storage/ComponentText.h"
#include "storage/ProjectFile.h"
#include "storage/StoredPath.h"
#include "storage/TextBytes.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

QString objectLibraryFolder(const QString &designerFolder)
{
    return QDir(designerFolder).filePath(QStringLiteral("Option/Objects"));
}

QString objectGroupFolder(const QString &designerFolder, const QString &group)
{
    // The group becomes one step of a path, so it is checked before it is joined. Callers must
    // test for the empty result, since QDir takes an empty path as the working folder.
    if (!isPlainName(group))
        return QString();
    return QDir(objectLibraryFolder(designerFolder)).filePath(group);
}

QStringList ListFolderFiles(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // Compares by character code, so capitals come first: "Zebra" stands before "apple". Hidden
    // files are in the list too.
    std::sort(names.begin(), names.end());
    return names;
}

QStringList ListFolderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    // Without regard to case; names that differ only in case keep one order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // "icons" and "Icons" compare as equal at first, and the exact comparison then puts
        // "Icons" ahead. Without it their order could change from one listing to the next.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// An unknown kind gives an empty word, which newTemplateName answers with an empty name.
QString TemplateTypeWord(int kind)
{
    switch (kind) {
    case okLabel: return QStringLiteral("Label");
    case okButton: return QStringLiteral("Button");
    case okImageButton: return QStringLiteral("ImageButton");
    case okImage: return QStringLiteral("Image");
    case okMediaPlayer: return QStringLiteral("MediaPlayer");
    case okRichText: return QStringLiteral("RichText");
    case okBrowser: return QStringLiteral("Browser");
    case okScrollText: return QStringLiteral("ScrollText");
    case okAvi: return QStringLiteral("Avi");
    case okALabel: return QStringLiteral("ALabel");
    case okALinkLabel: return QStringLiteral("ALinkLabel");
    case okEdit: return QStringLiteral("Edit");
    case okMemo: return QStringLiteral("Memo");
    case okText: return QStringLiteral("Text");
    case okRadioButton: return QStringLiteral("RadioButton");
    case okCheckBox: return QStringLiteral("CheckBox");
    case okSlideShow: return QStringLiteral("SlideShow");
    case okPlainImage: return QStringLiteral("BackImage");
    case okFlash: return QStringLiteral("Flash");
    case okBevel: return QStringLiteral("Bevel");
    default: return QString();
    }
}

QString newTemplateName(const QString &word, const QString &group, const QList<mt_ObjectBack> &entries,
                        const QString &groupFolder)
{
    if (word.isEmpty())
        return QString();
    for (int n = 1; n <= 999; ++n) {
        // Padded to three digits: 7 with the word "Label" gives "Label007". The search starts at 1
        // each time, so a gap is filled first: with 001 and 003 in use the result is 002.
        const QString candidate = word + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
        const bool listed = std::any_of(entries.begin(), entries.end(), [&](const mt_ObjectBack &e) {
            return e.GroupName == group && e.ItemName == candidate;
        });
        // A file that the list does not show is never overwritten either.
        if (!listed && !QFileInfo::exists(QDir(groupFolder).filePath(candidate)))
            return candidate;
    }
    return QString();
}

bool objectTemplateText(const QObject *object, QByteArray *text, QString *error)
{
    StoredTextRules rules;
    rules.blankEmptyText = false;
    rules.designFlag = false;
    return storedObjectText(object, text, error, rules);
}

bool writeObjectTemplateFile(const QString &path, const QObject *object, QString *error)
{
    QByteArray text;
    if (!objectTemplateText(object, &text, error))
        return false;
    // Added before deflating, so the line end is part of the compressed stream.
    text += "\r\n";
    // QSaveFile writes to a temporary file and puts it in place at commit, so an existing template
    // stays whole if a step fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray packed = deflateStream(text);
    if (file.write(packed) != packed.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

bool LoadObjectTemplate(const QString &path, QList<QByteArray> *lines, QString *error)
{
    // Emptied first, so both a missing file and a failed read leave no lines; only the return
    // value tells them apart.
    lines->clear();
    if (!QFileInfo(path).isFile())
        return true;
    QByteArray packed, text;
    QString reason;
    // Inflating is tried only after a full read, so `reason` comes from the step that failed.
    if (!readWholeFile(path, &packed, &reason) || !inflateStream(packed, &text, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    *lines = splitLines(text);
    StripEventLines(*lines);
    return true;
}

namespace {

// A folder made with every missing parent, each readable by the user
// alone, as the desktop makes the folders of a user's data.
bool makeOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    // Ends the climb at the first parent that exists. A plain file of that name counts as a
    // failure.
    if (info.exists())
        return info.isDir();
    const QString parent = info.absolutePath();
    if (parent == info.absoluteFilePath() || !makeOwnFolder(parent))
        return false;
    // A failed mkdir still counts as success when the folder is there afterwards, as when another
    // program made it in between.
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(path).isDir();
}

// The desktop's trash in the user's data folder, with its "files" and
// "info" folders, made where it is missing, as the desktop's file managers
// make it: Qt moves nothing into a trash whose data folder is missing.
void makeHomeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    const QString trash = QDir(data).filePath(QStringLiteral("Trash"));
    // A failure is not reported from here; moveToTrash then gives the answer.
    for (const char *part : {"files", "info"})
        if (!makeOwnFolder(QDir(trash).filePath(QLatin1String(part))))
            return;
}

} // namespace

bool moveFolderToTrash(const QString &folder)
{
    makeHomeTrash();
    QString inTrash;
    if (!QFile::moveToTrash(folder, &inTrash))
        return false;
    // The reported success is checked: the new place must be an absolute path that exists, the old
    // one must be gone, and the parent must be called "files", as in "Trash/files/Buttons".
    const QFileInfo landed(inTrash);
    if (landed.isAbsolute() && landed.exists() && !QFileInfo::exists(folder)
        && QFileInfo(landed.absolutePath()).fileName() == QLatin1String("files"))
        return true;
    // Not in a trash: put it back where it was.
    if (!inTrash.isEmpty() && landed.exists() && !QFileInfo::exists(folder)
        && QDir().rename(landed.absoluteFilePath(), folder)) {
        // The record Qt wrote beside it names nothing now.
        QDir base(landed.absolutePath());
        // Steps up from the folder that held the item: for "T/other/Buttons" the record removed is
        // "T/info/Buttons.trashinfo".
        if (base.cdUp())
            QFile::remove(base.filePath(QStringLiteral("info/") + landed.fileName() + QStringLiteral(".trashinfo")));
    }
    return false;
}

QByteArray templateDragData(const QString &group, const QString &item)
{
    // Encoding turns a "/" inside a name into "%2F", so the joining one is the only one left:
    // "A/B" and "x y" give "A%2FB/x%20y".
    return QUrl::toPercentEncoding(group) + '/' + QUrl::toPercentEncoding(item);
}

QString templateOfDragData(const QString &designerFolder, const QByteArray &data)
{
    const QList<QByteArray> parts = data.split('/');
    if (parts.size() != 2)
        return QString();
    // Decoded only after the split, and the name checks below see the decoded text, so an encoded
    // "/" cannot slip past them.
    const QString group = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0]));
    const QString item = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[1]));
    const QString folder = objectGroupFolder(designerFolder, group);
    if (folder.isEmpty() || !isPlainName(item))
        return QString();
    const QString path = QDir(folder).filePath(item);
    // The joined path is tested once more against the library folder. Whether the file exists is
    // left to the caller.
    return staysInside(objectLibraryFolder(designerFolder), path) ? path : QString();
}

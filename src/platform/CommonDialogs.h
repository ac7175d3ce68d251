#pragma once
// The desktop's common dialogs (file, folder, colour, font) behind one small
// interface, like the other seams: the program uses the Qt dialogs, tests
// install a fake that answers from a list.
#include "storage/Types.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace seams {

// File filters are passed as the program writes them: description and
// pattern pairs joined by "|" ("Bitmaps (*.bmp)|*.bmp"), a pattern list
// separated by ";". Patterns match names without regard to case, so
// "*.Htm" finds "a.htm". A filter without "|" is in Qt's own form.
struct FileFilterEntry {
    QString description;
    QStringList patterns;
};
QList<FileFilterEntry> parseFileFilter(const QString &filter);
bool filterPatternsMatch(const QStringList &patterns, const QString &fileName);

class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;
    // An existing file to open, starting in `startFolder`; an empty filter
    // shows every file. True with the chosen path.
    virtual bool openFile(QWidget *parent, const QString &title, const QString &startFolder,
                          const QString &filter, QString *chosen) = 0;
    // A file name to save under, starting at `startPath` (a folder or a
    // file); `defaultSuffix` (without the dot) is added to a name typed
    // without one. True with the chosen path.
    virtual bool saveFile(QWidget *parent, const QString &title, const QString &startPath,
                          const QString &filter, const QString &defaultSuffix, QString *chosen) = 0;
    // An existing folder, starting in `startFolder`.
    virtual bool chooseFolder(QWidget *parent, const QString &title, const QString &startFolder,
                              QString *chosen) = 0;
    // A colour, starting on `initial`.
    virtual bool chooseColor(QWidget *parent, TColor initial, TColor *chosen) = 0;
    // The desktop's colour dialog: one instance, fully expanded, that opens
    // on the colour it had last.
    virtual bool pickSystemColor(QWidget *parent, TColor *chosen) = 0;
    // A font with its colour (face, style, size, underline, strike-out,
    // colour), starting on `initial`; the colour of the font is kept.
    virtual bool chooseFont(QWidget *parent, const TFontValue &initial, TFontValue *chosen) = 0;
};

CommonDialogs &commonDialogs();
void setCommonDialogs(CommonDialogs *);

} // namespace seams

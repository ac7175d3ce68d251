#pragma once
// The desktop's common dialogs (file, folder, colour, font) behind one small
// interface, like the other seams: the program uses the Qt dialogs, tests
// install a fake that answers from a list.
#include "storage/Types.h"

#include <QString>

class QWidget;

namespace seams {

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
    // A font, starting on `initial`; the colour of the font is kept.
    virtual bool chooseFont(QWidget *parent, const TFontValue &initial, TFontValue *chosen) = 0;
};

CommonDialogs &commonDialogs();
void setCommonDialogs(CommonDialogs *);

} // namespace seams

#pragma once
// A recording fake of the common dialogs: each call is logged, and answered
// from the front of its list; an empty list cancels.
#include "platform/CommonDialogs.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace seams {

class FakeCommonDialogs : public CommonDialogs {
public:
    // "file <start> [<filter>]", "save <title>|<start>|<filter>|<suffix>",
    // "folder <start>", "color <initial>", "font <name>".
    QStringList calls;
    // The title each file or folder dialog was given, in call order.
    QStringList titles;
    QList<QString> files;
    // The answers of saveFile, separate from those of openFile.
    QList<QString> saveFiles;
    QList<QString> folders;
    QList<TColor> colors;
    QList<TFontValue> fonts;

    bool openFile(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                  QString *chosen) override;
    bool saveFile(QWidget *parent, const QString &title, const QString &startPath, const QString &filter,
                  const QString &defaultSuffix, QString *chosen) override;
    bool chooseFolder(QWidget *parent, const QString &title, const QString &startFolder,
                      QString *chosen) override;
    bool chooseColor(QWidget *parent, TColor initial, TColor *chosen) override;
    bool chooseFont(QWidget *parent, const TFontValue &initial, TFontValue *chosen) override;
};

} // namespace seams

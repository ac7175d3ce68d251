#pragma once
// The designer's own settings, kept in "Menuloom.ini" in the designer's
// folder: read once when the main window is made, changed in memory by the
// Option menu and the dialogs, written back only by the save commands and
// by the What's-new window's "Ok". Ending the designer writes nothing.
#include "storage/Types.h"

#include <QString>

struct DesignerSettings {
    int GridX = 8;
    int GridY = 8;
    bool DisplayGrid = false;
    bool SnaptoGrid = false;
    bool KeepInForm = false;
    bool DesignSound = false;
    bool DesignHint = false;
    TColor BackColor = Colors::clInfoBk;
    TColor GridColor = 255;
    TColor NColor = 255;
    TColor MColor = 255;
    TColor LColor = 255;
    bool Show = true;
    QString DefaultPath; // the CD root
    QString ExeFileIcon;
};

// Grid steps outside this range would divide by zero when snapping and
// never finish drawing the grid dots; they are clamped when read.
constexpr int kMinGridStep = 2;
constexpr int kMaxGridStep = 99;

// An integer as the settings file stores it: decimal with an optional
// sign, or hexadecimal after "$", "0x" or "0X" (taken as the 32-bit
// pattern). False for anything else, the empty text included.
bool parseSettingsInteger(const QString &text, qint32 *value);

// The default CD root: the designer's folder and "CDROM".
QString defaultCdRoot(const QString &designerFolder);

// Reads every setting from the file at `path`; a missing file or key, or a
// value that is no number, gives the key's default.
DesignerSettings LoadDesignerSettings(const QString &path, const QString &designerFolder);

// Writes every setting to the file at `path`, keeping whatever else the
// file holds. False with `error` ("Unable to write to <path>") when the
// file cannot be written; the file is then as it was.
bool SaveDesignerSettings(const QString &path, const DesignerSettings &settings, QString *error = nullptr);

/*
 * Converts the designer's settings between the ini file and a DesignerSettings value. Loading
 * passes numbers and flags through readInt, which relies on parseSettingsInteger and falls back to
 * a default for text it rejects; strings are cut to a maximum length. Saving writes the same keys
 * back, numbers in decimal and flags as 1 or 0, and reports the result of the final save. A key
 * added to one direction must be added to the other, or its value is lost between sessions.
 */
#include "designer/document/DesignerSettings.h"

#include "storage/IniFile.h"

#include <QDir>

#include <algorithm>

namespace {
const QString kOption = QStringLiteral("Option");
const QString kStart = QStringLiteral("Start");
const QString kExeFile = QStringLiteral("ExeFile");

qint32 readInt(const IniFile &ini, const QString &section, const QString &key, qint32 fallback)
{
    qint32 value = 0;
    // The local value is used only after a successful parse, so text such as "abc" yields the
    // fallback and not 0.
    return parseSettingsInteger(ini.readString(section, key), &value) ? value : fallback;
}

bool readBool(const IniFile &ini, const QString &key, bool fallback)
{
    // Any number other than 0 counts as true, so "2" and "-1" switch a flag on. The word "true" is
    // no number and gives the fallback.
    return readInt(ini, kOption, key, fallback ? 1 : 0) != 0;
}

QString number(qint32 value) { return QString::number(value); }
QString flag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Strings are read up to this many characters, as the profile calls did.
constexpr int kMaxStringLength = 2047;
} // namespace

// Leaves *value untouched when it returns false, so callers must check the result before using it.
bool parseSettingsInteger(const QString &text, qint32 *value)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x")) || t.startsWith(QLatin1String("0X"))) {
        const QString digits = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2);
        // A sign is allowed only in decimal text: "$-1" is refused here, and "-$1" fails in the
        // decimal branch below.
        if (digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
            return false;
        // Parsed as unsigned so that all 32 bits fit: "$FFFFFFFF" becomes -1, while the decimal
        // "4294967295" is out of range for toInt and is refused. "$FF" gives 255.
        const quint32 bits = digits.toUInt(&ok, 16);
        if (ok)
            *value = qint32(bits);
        return ok;
    }
    const qint32 v = t.toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

QString defaultCdRoot(const QString &designerFolder)
{
    // Only joins the path; the folder is neither created nor checked for existence.
    return QDir(designerFolder).filePath(QStringLiteral("CDROM"));
}

DesignerSettings LoadDesignerSettings(const QString &path, const QString &designerFolder)
{
    const IniFile ini(path);
    DesignerSettings s;
    // The clamp comes after the fallback: a stored "0" becomes 2, "500" becomes 99, and unreadable
    // text gives 8.
    s.GridX = std::clamp(readInt(ini, kOption, QStringLiteral("GridX"), 8), kMinGridStep, kMaxGridStep);
    s.GridY = std::clamp(readInt(ini, kOption, QStringLiteral("GridY"), 8), kMinGridStep, kMaxGridStep);
    s.DisplayGrid = readBool(ini, QStringLiteral("DisplayGrid"), false);
    s.SnaptoGrid = readBool(ini, QStringLiteral("SnaptoGrid"), false);
    s.KeepInForm = readBool(ini, QStringLiteral("KeepInForm"), false);
    s.DesignSound = readBool(ini, QStringLiteral("DesignSound"), false);
    s.DesignHint = readBool(ini, QStringLiteral("DesignHint"), false);
    s.BackColor = readInt(ini, kOption, QStringLiteral("BackColor"), Colors::clInfoBk);
    s.GridColor = readInt(ini, kOption, QStringLiteral("GridColor"), 255);
    s.NColor = readInt(ini, kOption, QStringLiteral("NColor"), 255);
    s.MColor = readInt(ini, kOption, QStringLiteral("MColor"), 255);
    s.LColor = readInt(ini, kOption, QStringLiteral("LColor"), 255);
    // Unlike the other flags, this one is on unless the file holds a 0.
    s.Show = readBool(ini, QStringLiteral("Show"), true);
    s.DefaultPath = ini.readString(kStart, QStringLiteral("DefaultPath"), defaultCdRoot(designerFolder))
                        .left(kMaxStringLength);
    s.ExeFileIcon = ini.readString(kExeFile, QStringLiteral("ExeFileIcon")).left(kMaxStringLength);
    return s;
}

bool SaveDesignerSettings(const QString &path, const DesignerSettings &s, QString *error)
{
    // The existing file is loaded first, so that sections and keys not written below are kept on
    // saving.
    IniFile ini(path);
    // Colors and steps are written as signed decimal, which parseSettingsInteger reads back
    // unchanged, so a value first given as "$FFFFFFFF" returns as "-1".
    ini.writeString(kOption, QStringLiteral("GridX"), number(s.GridX));
    ini.writeString(kOption, QStringLiteral("GridY"), number(s.GridY));
    ini.writeString(kOption, QStringLiteral("BackColor"), number(s.BackColor));
    ini.writeString(kOption, QStringLiteral("GridColor"), number(s.GridColor));
    ini.writeString(kOption, QStringLiteral("NColor"), number(s.NColor));
    ini.writeString(kOption, QStringLiteral("MColor"), number(s.MColor));
    ini.writeString(kOption, QStringLiteral("LColor"), number(s.LColor));
    ini.writeString(kOption, QStringLiteral("DisplayGrid"), flag(s.DisplayGrid));
    ini.writeString(kOption, QStringLiteral("SnaptoGrid"), flag(s.SnaptoGrid));
    ini.writeString(kOption, QStringLiteral("KeepInForm"), flag(s.KeepInForm));
    ini.writeString(kOption, QStringLiteral("DesignSound"), flag(s.DesignSound));
    ini.writeString(kOption, QStringLiteral("DesignHint"), flag(s.DesignHint));
    ini.writeString(kOption, QStringLiteral("Show"), flag(s.Show));
    ini.writeString(kStart, QStringLiteral("DefaultPath"), s.DefaultPath);
    ini.writeString(kExeFile, QStringLiteral("ExeFileIcon"), s.ExeFileIcon);
    return ini.save(error);
}

/*
 * Shows Qt's file, folder, colour and font dialogs and turns their answers into the program's own
 * values. Callers reach them through commonDialogs(), which hands out the object last given to
 * setCommonDialogs(), or a built-in Qt one when that is null. The dialog methods write `chosen`
 * only just before returning true, so a cancelled dialog leaves the caller's value as it was.
 */
#include "platform/CommonDialogs.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace seams {
namespace {

class QtCommonDialogs : public CommonDialogs {
public:
    bool openFile(QWidget *parent, const QString &title, const QString &startFolder, const QString &filter,
                  QString *chosen) override
    {
        const QString file = QFileDialog::getOpenFileName(parent, title, startFolder, filter);
        if (file.isEmpty())
            return false;
        *chosen = file;
        return true;
    }
    bool saveFile(QWidget *parent, const QString &title, const QString &startPath, const QString &filter,
                  const QString &defaultSuffix, QString *chosen) override
    {
        QFileDialog dialog(parent, title, startPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile admits a name that does not exist yet; a mode for existing files would refuse
        // it.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        *chosen = dialog.selectedFiles().constFirst();
        return true;
    }
    bool chooseFolder(QWidget *parent, const QString &title, const QString &startFolder,
                      QString *chosen) override
    {
        const QString folder = QFileDialog::getExistingDirectory(parent, title, startFolder);
        if (folder.isEmpty())
            return false;
        *chosen = folder;
        return true;
    }
    bool chooseColor(QWidget *parent, TColor initial, TColor *chosen) override
    {
        const QColor c = QColorDialog::getColor(toQColor(initial), parent);
        if (!c.isValid())
            return false;
        *chosen = fromQColor(c);
        return true;
    }
    bool chooseFont(QWidget *parent, const TFontValue &initial, TFontValue *chosen) override
    {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, toQFont(initial), parent);
        if (!ok)
            return false;
        // Starting from `initial` keeps what is not copied from the Qt font below, such as the
        // colour.
        TFontValue v = initial;
        v.Name = f.family();
        // pointSize() is -1 for a font sized in pixels, as toQFont() makes them; the size from
        // `initial` then stays.
        if (f.pointSize() > 0)
            v.setSize(f.pointSize());
        v.Style = (f.bold() ? fsBold : 0) | (f.italic() ? fsItalic : 0) | (f.underline() ? fsUnderline : 0) |
                  (f.strikeOut() ? fsStrikeOut : 0);
        *chosen = v;
        return true;
    }
};

// Not owned: an installed object must stay alive until another, or null, replaces it.
CommonDialogs *g_common = nullptr;

} // namespace

CommonDialogs &commonDialogs()
{
    if (!g_common) {
        static QtCommonDialogs real;
        g_common = &real;
    }
    return *g_common;
}

void setCommonDialogs(CommonDialogs *s) { g_common = s; }

} // namespace seams

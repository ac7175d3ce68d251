#include "designer/document/DesignerContext.h"

#include "platform/Colors.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace {
std::unique_ptr<DesignerContext> g_designer;

std::function<bool(TColor *)> qtColorDialog()
{
    // The dialog remembers the last colour chosen, not the setting.
    auto last = std::make_shared<QColor>(Qt::white);
    return [last](TColor *chosen) {
        const QColor c = QColorDialog::getColor(*last, QApplication::activeWindow());
        if (!c.isValid())
            return false;
        *last = c;
        *chosen = fromQColor(c);
        return true;
    };
}
} // namespace

QObject *framedObject(const QObject *frame)
{
    return frame ? frame->property("Control").value<QObject *>() : nullptr;
}

DesignerContext &designer()
{
    if (!g_designer)
        resetDesigner();
    return *g_designer;
}

QString DesignerContext::fileDialogFolder() const
{
    if (!lastFileFolder.isEmpty() && QFileInfo(lastFileFolder).isDir())
        return lastFileFolder;
    return document.cdRoot();
}

void DesignerContext::rememberFileFolder(const QString &file)
{
    if (!file.isEmpty())
        lastFileFolder = QFileInfo(file).absolutePath();
}

void resetDesigner()
{
    g_designer = std::make_unique<DesignerContext>();
    g_designer->chooseColor = qtColorDialog();
    g_designer->askSaveChanges = [](bool) { return true; };
}

namespace {

// Whether this user can write the file at `path`: the file itself when it is
// there, its folder when it is not.
bool canWriteFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.isFile() && file.isWritable();
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

QString userSettingsPath()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : QDir(config).filePath(QStringLiteral("Menuloom/Menuloom.ini"));
}

void DesignerContext::loadSettings(const QString &folder)
{
    designerFolder = folder;
    // The settings live beside the program when this user can write there;
    // an installed program's folder is not the user's, so theirs live in
    // their own configuration folder. Until that copy exists, the file
    // beside the program gives what it holds.
    const QString beside = QDir(folder).filePath(QStringLiteral("Menuloom.ini"));
    const QString own = userSettingsPath();
    settingsPath = canWriteFile(beside) || own.isEmpty() ? beside : own;
    settings = LoadDesignerSettings(QFileInfo::exists(settingsPath) ? settingsPath : beside, folder);
    document.settingsRead();
}

bool DesignerContext::saveSettings(QString *error)
{
    const QString own = userSettingsPath();
    // The user's own folder is made with its first settings.
    if (settingsPath == own)
        QDir().mkpath(QFileInfo(own).absolutePath());
    QString why;
    if (SaveDesignerSettings(settingsPath, settings, &why))
        return true;
    // The folder became unwritable since the start: the user's own folder
    // takes the settings from now on.
    if (!own.isEmpty() && settingsPath != own && QDir().mkpath(QFileInfo(own).absolutePath()) &&
        SaveDesignerSettings(own, settings)) {
        settingsPath = own;
        return true;
    }
    if (error)
        *error = why;
    return false;
}

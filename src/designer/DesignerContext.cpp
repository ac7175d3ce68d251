/*
 * Holds the designer's one shared context, made on the first call of designer(), and reads and
 * writes its settings file. loadSettings must come before saveSettings, because it sets the path
 * that saving writes to.
 */
#include "designer/DesignerContext.h"

#include "platform/Colors.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>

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

// Gives null for a null frame and for one whose "Control" property holds no object.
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

// Replaces the whole context, so references taken from designer() earlier are no longer valid.
// Until another callback is set, askSaveChanges answers true without asking.
void resetDesigner()
{
    g_designer = std::make_unique<DesignerContext>();
    g_designer->chooseColor = qtColorDialog();
    g_designer->askSaveChanges = [](bool) { return true; };
}

void DesignerContext::loadSettings(const QString &folder)
{
    designerFolder = folder;
    settingsPath = QDir(folder).filePath(QStringLiteral("Menuloom.ini"));
    settings = LoadDesignerSettings(settingsPath, folder);
    // Comes last, since it publishes and announces the settings just read.
    document.settingsRead();
}

bool DesignerContext::saveSettings()
{
    QString error;
    if (SaveDesignerSettings(settingsPath, settings, &error))
        return true;
    seams::messageBoxes().show(error, QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok);
    return false;
}

#pragma once
// What only the designer uses, in one object: its settings and the paths
// they live in, the open project's document (current page, selection,
// current tool, modified flag, CD root, grid), the object clipboard and the
// few desktop calls of its own. The project itself (page list, header) is
// the application state that the player shares (storage/ProjectModel.h).
#include "designer/document/DesignerDocument.h"
#include "designer/document/DesignerSettings.h"
#include "storage/Types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

struct A_CForm;
class TInspector;

class DesignerContext {
public:
    QString designerFolder;
    QString settingsPath; // the designer folder's "Menuloom.ini"
    DesignerSettings settings;
    // The open project's designer state; the only writer of the CD root
    // and grid steps, here and in the shared application state.
    DesignerDocument document{settings};
    // The document's editor state, as the code that only reads it names it.
    EditorState &editor = document.state;
    // The main window's property inspector; null without a main window.
    TInspector *inspector = nullptr;
    // The internal object clipboard; objects deleted meanwhile drop out.
    QList<QPointer<QWidget>> ClipboardObjects;
    // The folder of the file last chosen in one of the designer's file
    // dialogs; empty until one is chosen.
    QString lastFileFolder;
    // Where a file dialog opens: the folder last used, else the CD root.
    QString fileDialogFolder() const;
    // Remembers the folder of `file`, chosen in a file dialog.
    void rememberFileFolder(const QString &file);
    bool converterMode = false;
    // Set while the main window is being closed.
    bool Closing = false;

    // The colour dialog: opens on the colour last chosen in it and gives
    // true with the chosen colour when confirmed. Tests replace it.
    std::function<bool(TColor *chosen)> chooseColor;
    // Asks before unsaved changes are lost; true when the command may go
    // on. Until the save-changes dialog exists nothing is asked.
    std::function<bool(bool modified)> askSaveChanges;

    // Reads the settings file of `folder` and makes the settings current.
    void loadSettings(const QString &folder);
    // Writes the settings file, or the user's own copy when the one beside
    // the program cannot be written. False with `error` when neither can;
    // the caller tells the user.
    bool saveSettings(QString *error = nullptr);
};

// The object a selection frame surrounds: frames publish it as their
// "Control" property. Null for no frame.
QObject *framedObject(const QObject *frame);

DesignerContext &designer();
// The user's own settings file, in the desktop's configuration folder: the
// settings live there when the designer's folder is not the user's to write.
QString userSettingsPath();
// A fresh context, for tests and for a new start.
void resetDesigner();

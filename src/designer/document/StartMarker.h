#pragma once
// The designer's start marker. At start the designer opens the project of
// the CD root its settings name; a project that kills the designer while it
// is opened or first drawn would kill every later start the same way. So a
// start writes the file "Menuloom.opening" into the designer's folder,
// naming that CD root, before it reads the project, and removes it once the
// main window has been drawn with the project (or the designer ends
// normally before that). A start that finds the file naming its CD root knows that the
// last start did not get through: it does not open that folder by itself,
// says which folder it was, and offers the wizard. The file is removed
// then, so the start after it tries the folder again.
#include <QString>

class QWidget;

// The marker file of a designer folder.
QString startMarkerPath(const QString &designerFolder);

// At start, before the project of `cdRoot` is read: true when it may be
// opened, and the marker is written. False when the last start left its
// marker naming `cdRoot`: the box has told the author, and the marker is
// gone. A marker that names another folder is stale and replaced. When the
// marker cannot be written the start goes on without it.
bool startMayOpen(const QString &designerFolder, const QString &cdRoot, QWidget *boxParent);

// The box's text for `cdRoot`.
QString startFailedText(const QString &cdRoot);

// After the project is read: the marker goes once `window` has been
// painted, or when the window is destroyed or the program ends normally
// before that.
void endStartOncePainted(const QString &designerFolder, QWidget *window);

#pragma once
// The application's name and title. The title is what the task bar shows
// for the program (the designer's "Menuloom", the player's project title):
// every top-level window carries it as its icon text, the name the window
// system gives the program's windows in task bars and when they are
// minimised; a message box without a title of its own takes it. Window
// titles themselves stay exactly as the program sets them: the window
// system is given no application name to append to them.
#include <QString>

// The program's name (QCoreApplication::applicationName) and its first
// title. Called once, after the application object exists.
void setUpApplicationIdentity(const QString &name, const QString &title);

// The title from now on; the windows open now and those shown later take it.
void setApplicationTitle(const QString &title);
QString applicationTitle();

#pragma once
// Test hook for process tests only. With MENULOOM_TEST_HOOK=shot and
// MENULOOM_TEST_SHOT=<file.png>, once the main page is shown and every
// browser on it has finished loading its page (at most 20 s), the player
// writes a picture of the main page window into that file, prints one line
// per page object, "object: <name> <class> <x> <y> <width> <height>
// <caption>", and ends the program.
class QWidget;

void installShotHook(QWidget *mainWindow);

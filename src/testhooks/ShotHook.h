#pragma once
// Test hook for process tests only. With MENULOOM_TEST_HOOK=shot and
// MENULOOM_TEST_SHOT=<file.png>, once the main page is shown, every
// browser on it has finished loading its page (or shows why it shows
// none) and every Flash movie on it
// has shown its first frame or failed (at most 60 s), the player writes a
// picture of the main page window into that file (from the screen on a
// real X server), prints one line per page object, "object: <name>
// <class> <x> <y> <width> <height> <caption>", and ends the program. With
// MENULOOM_TEST_CLICK=<object name> the widget of that name is clicked
// once the page is ready, before the wait for the picture. Each browser's
// page title is printed whenever it changes, "title: <browser's name>
// <title>". With MENULOOM_TEST_SHOT_WHEN=<file> the picture also waits (at
// most 90 s from the start) until that file exists: the test makes it once
// the pages did what it waits for. With MENULOOM_TEST_SAMPLE=<x>,<y> it
// first prints the colour of that point of the window every 100 ms for
// three seconds ("sample: #rrggbb").
class QWidget;

void installShotHook(QWidget *mainWindow);

#pragma once
// Hook of the start-up benchmarks. With MENULOOM_TEST_HOOK=painted, once
// the main window has been painted for the first time the player prints
// the line "painted" and its peak resident memory in KiB, so that the one
// who started it can time the way to the first window and read the peak
// memory of the run. Once the project's check has ended it prints
// "objects: <n>", the objects of the page the main window shows (0 for a
// bare window, as a refused project leaves, or one gone from view), and
// ends at once, without tearing anything down: a refusal's box comes
// before it as a "box: " line.
// With MENULOOM_TEST_HOOK=flash-frame it prints "first-frame" and the
// milliseconds from the main window's first paint to the first frame of
// its first Flash movie, and ends; "no-flash", "flash-failed" or
// "no-frame" (after two minutes) and the exit status 1 otherwise.
class QWidget;

void installPaintedHook(QWidget *mainWindow);

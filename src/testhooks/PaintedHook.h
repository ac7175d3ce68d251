#pragma once
// Hook of the start-up benchmarks. With MENULOOM_TEST_HOOK=painted, once
// the main window has been painted for the first time the player prints
// the line "painted" and its peak resident memory in KiB, so that the one
// who started it can time the way to the first window and read the peak
// memory of the run. Then it prints "objects: <n>", the objects of the
// page the main window shows (0 for one gone from view), and ends at once,
// without tearing anything down. A project the player refuses shows its
// box (a "box: " line) before any window and ends without a paint, so
// neither line comes.
// With MENULOOM_TEST_HOOK=flash-frame it prints "first-frame" and the
// milliseconds from the main window's first paint to the first frame of
// its first Flash movie, and ends; "no-flash", "flash-failed" or
// "no-frame" (after two minutes) and the exit status 1 otherwise.
class QWidget;

void installPaintedHook(QWidget *mainWindow);

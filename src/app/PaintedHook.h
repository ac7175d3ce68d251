#pragma once
// Hook of the start-up benchmark. With MENULOOM_TEST_HOOK=painted, once
// the main window has been painted for the first time the player prints
// the line "painted" and its peak resident memory in KiB, and ends at once, without tearing anything down, so
// that the one who started it can time the way to the first window and
// read the peak memory of the whole run.
class QWidget;

void installPaintedHook(QWidget *mainWindow);

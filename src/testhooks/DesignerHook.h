#pragma once
// Test hook of the designer, for process tests only. With
// MENULOOM_TEST_HOOK=designer the start-up prints what it shows, one line
// each: "dialog: <name>" when a modal window opens (the splash runs as it
// would; the wizard's window is not shown, and its folder box is printed as
// "wizard: <folder>"; the question of a changed project is answered "No
// Save"), then, once the main window is on screen, "window:
// <title>", one "tab: <caption>" per page tab, "design: <TabName>" for the
// page on the design area, and ends the program. MENULOOM_TEST_SHOT=<file>
// also saves a picture of the main window there ("shot: <file>").
// MENULOOM_TEST_DIALOG_ENDS makes it print "closed: <name>" when a dialog
// it showed has ended. MENULOOM_TEST_LOOK makes it print "look: <window id>" and wait for a line
// on standard input before it ends, while the test asks the window system.
// With MENULOOM_TEST_SAVE_STEP=<n> each step of a save that changes a file
// on disk prints "step: <k> <what> <file name>", and the n-th (counted from
// 1) kills the designer at once, as a kill or a power cut would: tests of
// interrupted saves. 0 kills at none. The splash is not run then.
class TMainForm;

void installDesignerHook(TMainForm *mainForm);

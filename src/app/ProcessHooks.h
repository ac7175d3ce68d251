#pragma once
// The hooks that process tests and benchmarks drive the program through.
// The programs laid out for users link NoProcessHooks.cpp and have none;
// the test build of the same program links the hooks library, whose
// ProcessHooks.cpp fills the table in. Each hook does nothing unless its
// variables are set.
class QWidget;
class TMainForm;

struct ProcessHooks {
    // The player: before its project is read (message boxes, the media
    // trace), before its main window is first shown (the script that
    // answers the special pages, the first-paint line) and once it is
    // shown (the window and shot hooks).
    void (*playerBeforeReading)();
    void (*playerBeforeShowing)(QWidget *mainWindow);
    void (*playerShown)(QWidget *mainWindow);
    // The designer: once its forms are made, before the main form is shown.
    void (*designerMade)(TMainForm *mainForm);
};

// The program's hooks, or null when it has none.
const ProcessHooks *processHooks();

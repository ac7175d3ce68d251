#pragma once

class QWidget;

// Test hooks, for process tests only. With MENULOOM_TEST_HOOK set, message
// boxes are printed as "box: <caption>: <text>" lines and answered "OK"
// instead of being shown. MENULOOM_TEST_HOOK=windows prints the title of
// every visible top-level window, one "window: " line each, and the names
// of the main window's page objects, one "object: " line each, once the
// event loop runs and the main window has been painted whole once, and
// ends the program. MENULOOM_TEST_HOOK=geometry
// prints the main window's place and size as one "geometry: x y w h" line
// instead.
void installTestBoxes();
void installTestHook(QWidget *mainWindow);

// Test hook for end-to-end runs of the player, for process tests only.
// With MENULOOM_TEST_HOOK=script and MENULOOM_TEST_SCRIPT=<file> the player
// answers its modal pages and message boxes from the script and acts on its
// other pages as a user would, and prints what it shows on stdout, one line
// each:
//   "page: <TabName>"        a page is shown modally (splash, agreement,
//                            security, exit page)
//   "shown: <TabName>"       a page became the current one: a page window
//                            shown modeless, or brought back to the front
//                            (the main page after a sub page)
//   "box: <caption>: <text>" a message box
//   "sound: playing <file>"  a sound file started by the system's player
//   "sound: skipped <file>"  one left out (no media backend can be made)
//   "script: <reason>"       the script did not fit what happened; the
//                            program then ends with exit code 2
//   "exit: <code>"           the program ends, with the code it ends with
//   "media: <what> <file>"   a media file is opened ("open <file> ok" or
//                            "refused"), played, paused or stopped
//
// The script holds one step per line, taken in order; blank lines and lines
// beginning with "#" are skipped:
//   <TabName>=accept   answers the modal page of that TabName by pressing
//                      its "Ok" page button (a real mouse click)
//   <TabName>=refuse   the same with its "Cancel" page button
//   <TabName>=close    closes that modal page (its close box)
//   <TabName>=wait     leaves it to end by itself (stay time)
//   box=ok|cancel|yes|no   answers the next message box
//   click <ObjectName> clicks that object of the current page
//   close              closes the current page
//   mapped <library>   prints "mapped <library>: yes" or "no": whether a
//                      file whose name holds <library> is mapped into the
//                      program; the current page takes the next step too
//   shot <name>        lets the program run for 1.5 s (fades end), writes
//                      the whole screen as <name>.png into the folder
//                      MENULOOM_TEST_SHOTS names, prints "shot: <name>";
//                      the current page takes the next step too
// Each modal page takes the next step, which must name it; each page that
// becomes current takes the next step, which must be a "click", "close" or
// "mapped".
// A click after which no other page comes up leaves its page current, and
// the page takes the next step too.
//
// With MENULOOM_TEST_LOOK also set, each page, before its step is taken,
// waits until it is on screen, prints "look: <TabName> <window id>" (the
// window system's id, in hexadecimal) and waits for one line on standard
// input: the test asks the window system about the window meanwhile.
//
// Without both variables nothing is installed. Call before the main page
// window is first shown, after the page sequence's environment is set up.
void installTestScriptHook();

// With MENULOOM_TEST_HOOK=script, the "media:" lines above. Call before the
// project is read: its players take their playback when they are made.
void installTestMediaTrace();

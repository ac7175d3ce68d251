#pragma once
// A player started by a disc's starter tells the starter once it has come
// up: when its first window is shown, or before the box that says why
// nothing can be shown. Until then the starter, which waits as the
// player's parent, takes the player's end for a failure to start from its
// runtime (it checks the runtime's files and makes them again).

// Takes the starter's socket (MENULOOM_STARTER_FD) out of the environment
// before anything else runs, so that no program the player starts holds
// it.
void takeStarterSocket();

// Tells the starter when the application's first window is shown; the
// application object exists.
void tellStarterAtFirstWindow();

// Tells the starter now; later calls do nothing.
void tellStarterShown();

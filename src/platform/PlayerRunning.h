#pragma once
// Whether a player is running: the save commands that replace "autorun.exe"
// must not write while one is.

#include <QString>

// True when a running process was started from the file `player` (the CD
// root's "autorun.exe"), compared by resolved path: the program itself run
// from there, a disc's starter there, or the player such a starter started
// from the user's cache, which names the starter it came through. Players
// of other folders and other users' processes do not count: they hold
// other files.
bool IsPlayerRunning(const QString &player);

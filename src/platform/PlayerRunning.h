#pragma once
// Whether a player is running: the save commands that replace "autorun.exe"
// must not write while one is.

// True when a running process has the executable file name "autorun.exe",
// compared exactly, case included.
bool IsPlayerRunning();

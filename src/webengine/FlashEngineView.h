#pragma once
// The Flash emulator behind the Flash-view seam: a QWebEngineView of its
// own profile that shows our small hosting page, which runs the emulator's
// scripts on the movie. Everything the page loads (the page, the emulator's
// scripts and WebAssembly core, the movie) comes through the scheme
// "menuloom-flash" from memory: the emulator's files from the blob this
// code is built with, the movie from the bytes the view was opened with;
// nothing comes over the network or from a file. The engine's compiled
// code is kept in the user's cache folder ("flash-engine" in the
// program's cache location) for the next start.
#include "objects/MyFlash.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The scheme's name and settings, made known to the engine. Must run
// before the engine makes its first profile or view (the engine takes no
// scheme after that); later calls do nothing.
void registerFlashScheme();

std::unique_ptr<FlashView> makeFlashEngineView(QWidget *parent);

// The emulator's file `name` from the carried blob, inflated; null when the
// build carries no such file (or no emulator at all).
QByteArray flashEngineFile(const QString &name);
// True when the build carries the emulator.
bool flashEngineCarried();

#pragma once
// The browser engine on first use. The web engine's libraries are large and
// take most of the start-up time when the program is linked against them,
// yet most menus show no browser. So the engine's view is built as a small
// module that the program carries inside itself: the first live browser
// writes it into an anonymous in-memory file and loads it from there, and
// only then are the engine's libraries loaded. The published player stays
// one file; nothing is written beside it or anywhere on disc.

// Sets up the engine's process before the application object exists, as
// prepareWebEngine does, but for the contexts: sharing OpenGL contexts from
// the start would make the application build an OpenGL context at once,
// which costs more than the rest of the start-up. The shared context is
// made when the module is loaded, before the engine starts.
void prepareEmbeddedWebEngine();

// Makes the embedded engine the factory of browser views and of Flash
// views (the Flash emulator runs on the same engine and is carried inside
// the same module). A module that cannot be loaded leaves every browser and
// Flash movie without its engine (the factories give null, as without an
// engine) and says why once on the error output.
void installEmbeddedWebEngineBrowsers();

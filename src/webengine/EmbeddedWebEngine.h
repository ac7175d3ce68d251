#pragma once
// The browser engine on first use. The web engine's libraries are large and
// take most of the start-up time when the program is linked against them,
// yet most menus show no browser. So the engine's view is built as a small
// module that the program carries inside itself: the first live browser
// writes it into an anonymous in-memory file and loads it from there, and
// only then are the engine's libraries loaded. The published player stays
// one file; nothing is written beside it or anywhere on disc.

// Sets up the engine's process before the application object exists, as
// prepareWebEngine does, but without the shared OpenGL contexts, which
// would make the application build an OpenGL context at once: the engine
// draws in software, its views on Qt Quick's software scene graph, and no
// OpenGL context or driver is used at all.
void prepareEmbeddedWebEngine();

// Makes the embedded engine the factory of browser views and of Flash
// views (the Flash emulator runs on the same engine and is carried inside
// the same module). The first view starts loading the engine off the main
// thread (the runtime's web part made ready, then the module's libraries)
// and stands in for the engine's view meanwhile: the page is shown at once,
// the view's place shows the page through it, and what it is asked is done
// once the engine runs. An engine that cannot be loaded is said once on the
// error output and in each view's place: a browser shows why as it shows a
// refused address, a movie's place says it on white.
void installEmbeddedWebEngineBrowsers();

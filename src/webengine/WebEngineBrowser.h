#pragma once
// Setting up the browser engine of the player's live browsers.

// Sets up the engine's process before the application object exists: the
// shared OpenGL contexts it needs, software rendering (a menu needs no GPU,
// and virtual displays have none), and, only for a program running as root,
// the sandbox switched off, since the engine refuses to start a sandbox as
// root. Flags the user has set already are kept.
void prepareWebEngine();
// The same without the shared contexts: the flags and the sandbox switch.
void setEngineFlags();

// Makes the engine, linked into the program, the factory of browser views
// and Flash views, and makes the Flash views' scheme known, so it must run
// before any view is made (the tests do this; the program loads the engine
// on first use instead, see EmbeddedWebEngine.h).
void installWebEngineBrowsers();

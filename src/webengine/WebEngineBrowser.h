#pragma once
// The browser engine of the player's live browsers: a QWebEngineView whose
// page asks the browser object before it follows any navigation that a
// page starts (links, scripts, forms, redirects), so that link orders are
// seen before anything loads.

// Sets up the engine's process before the application object exists: the
// shared OpenGL contexts it needs, software rendering (a menu needs no GPU,
// and virtual displays have none), and, only for a program running as root,
// the sandbox switched off, since the engine refuses to start a sandbox as
// root. Flags the user has set already are kept.
void prepareWebEngine();

// Makes the engine the factory of browser views.
void installWebEngineBrowsers();

#pragma once
// The engine's view behind the browser-view seam: a QWebEngineView whose
// page asks the browser object before it follows any navigation that a
// page starts (links, scripts, forms, redirects), so that link orders are
// seen before anything loads. What the engine shows no page of (a PDF, an
// archive, a program, a download) is saved nowhere: its address, once the
// gate lets it through, is handed on to the browser, and a refusal is
// said. The end of a page's process is told as a refusal is (the address
// and how it ended), and the page is loaded again once; the notice goes
// when it is shown. It uses nothing of the program
// but the seam's interface, so it can also be built into the engine module
// that the program loads on first use (EmbeddedWebEngine.h).
#include "objects/MyHtml.h"

#include <QString>
#include <QWebEnginePage>

#include <memory>

std::unique_ptr<BrowserView> makeEngineView(QWidget *parent);

// How the end of a page's process is said: "crashed", "was ended from
// outside", "ended with the error code 3", "ended".
QString howPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

#pragma once
// What a page window does with its browsers and AVI clips:
// - a live browser, once the page has been shown, asks the page before
//   each navigation (link orders) and loads its page: with Style
//   "WebSite" its address (one typed without a scheme is on http), with
//   "File" or "Folder" (any case) the file or folder below the base
//   folder; any other style loads nothing;
// - an AVI clip whose file lies below the base folder opens it and plays,
//   else it is left empty; closing the page stops it.
#include <QString>

class QUrl;
class TMyHtmlG;

// The address a browser loads first, or an empty address when it loads
// nothing.
QUrl browserStartUrl(const TMyHtmlG &browser, const QString &base);

// Registers the steps for the live browser's class and the AVI clip's kind.
void installBrowserAndClipSteps();

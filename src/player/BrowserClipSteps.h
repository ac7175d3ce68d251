#pragma once
// What a page window does with its browsers and AVI clips:
// - a live browser, once the page has been shown, asks the page before
//   each navigation (link orders) and loads its page: with Style
//   "WebSite" its address (one typed without a scheme is on http) when it
//   is a web address as "Visit Website" takes it, and its pages reach no
//   file of this computer; with "File" or "Folder" (any case) the file or
//   folder below the base folder, whose pages reach the files below the
//   base folder; any other style loads nothing. An address refused so is
//   shown in the browser's place with the reason. What the engine does
//   not show itself (a PDF, an archive, a program, a download) goes to
//   the desktop as the actions take it: a file of the disc as "Open
//   File/Run Program" opens it, with its refusals and boxes, a web address
//   as "Visit Website" opens it, a mail address as "Send Email" does;
// - an AVI clip whose file lies below the base folder opens it and plays,
//   else it is left empty; closing the page stops it.
#include <QString>

class QUrl;
class TMyHtmlG;

// The address a browser loads first, or an empty address when it loads
// nothing; `refused`, when given, tells why an address it has is not
// loaded (a text of browsertext), and is empty otherwise.
QUrl browserStartUrl(const TMyHtmlG &browser, const QString &base, QString *refused = nullptr);

// Style "WebSite" in any case.
bool isWebSiteStyle(const QString &style);

class TAutoRunForm;
// Hands an address that the browser of `page` does not show to the
// desktop, as the page's actions do (see above), once the engine has
// finished asking; anything else is said in the browser's place.
void handBrowserAddressOn(TAutoRunForm &page, TMyHtmlG &browser, const QUrl &address);

namespace browsertext {
inline const char *const NotWebAddress = "a browser of the style WebSite shows web addresses only";
inline const char *const PathLeadsOut = "its path leads out of the disc";
inline const char *const LinkLeadsOut = "it is a link that leads outside the disc";
inline const char *const NotHandedOut = "only the disc's own files, web and mail addresses are handed to the desktop";
} // namespace browsertext

// Registers the steps for the live browser's class and the AVI clip's kind.
void installBrowserAndClipSteps();

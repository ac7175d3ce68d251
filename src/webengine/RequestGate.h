#pragma once
// The one gate of everything a page asks the engine for. A disc is someone
// else's material, and whoever plays it runs its pages: nothing they load
// may read, show or send on the files of the person who plays it.
//
// The gate sits on the engine's own request interception, which sees every
// request of the pages of its profile (navigations, frames, fetch and
// XMLHttpRequest, pictures, scripts, style sheets, media, workers), and the
// views ask it again before each navigation and new window. It lets
// through:
// - "file:" only inside the disc's root, every link followed (a link on
//   the disc that leads out is refused, and so is a path through a dangling
//   one), and only for the disc's own pages: never for a page that came
//   from the web, nor in a browser without a root;
// - "http" and "https";
// - the engine's own "about:", "blob:" and, inside a page, "data:".
// Anything else is refused, and so are "javascript:" and "data:" as the
// address of a whole page. Each refusal is said.
//
// The Flash emulator's views have a gate of their own kind: their scheme
// alone.
#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

// Why an address is refused, as the refusal says it.
namespace gatetext {
inline const char *const OutsideDisc = "it leads outside the disc";
inline const char *const NoFiles = "this browser shows web pages only";
inline const char *const FromWeb = "a page from the web may not open the files of this computer";
inline const char *const Script = "a script is not run as an address";
inline const char *const DataPage = "a page made of its own address (data:) is not shown";
inline const char *const Scheme = "only web pages (http, https) and the disc's own files are shown";
inline const char *const NewWindow = "a page may not open windows of its own";
inline const char *const OwnSchemeOnly = "the Flash player reaches nothing but its own files and the movie";
inline const char *const NotSaved = "a file that a page makes itself is not saved: nothing of a page is kept on this computer";
inline const char *const DownloadsByItself =
    "a page from the web hands the desktop one download by itself; another goes on when it is clicked for";
inline const char *const Redirect =
    "the web site sends the browser on to an address off the web (a file of this computer, a script or data),"
    " which a page from the web may not open";
} // namespace gatetext

struct GateVerdict {
    bool allowed = true;
    QString why; // when refused
};

class RequestGate : public QWebEngineUrlRequestInterceptor {
public:
    // The gate of browser pages that may reach the files inside `root`
    // and the web; with an empty root, the web alone.
    explicit RequestGate(QString root, QObject *parent = nullptr);
    // The gate of views that reach their own scheme alone (and the
    // "blob:" and "data:" addresses their pages make themselves).
    static RequestGate *ownSchemeOnly(const QString &scheme, QObject *parent = nullptr);

    // What may be loaded: `url`, asked for the page `page` (the address of
    // the page shown, empty for the browser's own address) by `initiator`
    // (the origin of whoever asks: a page or a frame; empty for the
    // browser itself); `wholePage` when it would become the page shown.
    GateVerdict judge(const QUrl &url, const QUrl &page, const QUrl &initiator, bool wholePage) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    GateVerdict judgeFile(const QUrl &url, const QUrl &page, const QUrl &initiator) const;

    QString m_root;
    QString m_ownScheme;
};

// Whether `url` is of `scheme` ("file", "http"), in any case.
bool isScheme(const QUrl &url, const char *scheme);

// Says a refusal on the error output: the address, the page it was asked
// for and why. Long addresses are cut.
void sayRefused(const QUrl &address, const QUrl &page, const QString &why);

// The engine's profile of the browsers whose pages may reach `root` (empty:
// the web alone): off the record, with the gate and the settings below;
// made once for each root and kept.
// - Local pages may read local files (LocalContentCanAccessFileUrls):
//   without it a disc's pages lose their own pictures, scripts and the
//   files their scripts read; the gate keeps them to the disc.
// - Local pages reach the web as any browser's pages do
//   (LocalContentCanAccessRemoteUrls): without it the engine lets a disc's
//   page follow a clicked link alone, and shows its own error page for a
//   script's navigation, a frame or a picture from the web. The disc is
//   public, so the web gains nothing from what its pages show; what it
//   must never see, the files of the computer, the gate keeps out. Data
//   of another origin is still read only where its server shares it.
// - No page reads or writes the clipboard.
// - A PDF is not shown by the engine (its viewer is a plugin, and plugins
//   stay off): like an archive or a program, it is handed to the desktop.
QWebEngineProfile *gatedProfile(const QString &root);

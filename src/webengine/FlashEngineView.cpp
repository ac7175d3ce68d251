#include "webengine/FlashEngineView.h"

#include "objects/PlaceNotice.h"
#include "webengine/EngineView.h"
#include "webengine/RefusingPage.h"
#include "webengine/RequestGate.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtEndian>

#include <cstdio>

// The packed emulator files, placed here by the build (empty when the build
// carries no emulator).
extern "C" const unsigned char menuloom_flash_files_start[];
extern "C" const unsigned char menuloom_flash_files_end[];

namespace {

const QByteArray kScheme = QByteArrayLiteral("menuloom-flash");
// Messages of the hosting page to this view, on its console.
const QString kFirstFrame = QStringLiteral("menuloom-flash:first-frame");
const QString kError = QStringLiteral("menuloom-flash:error ");

// ------------------------------------------------------------ carried files

struct PackedFile {
    const char *bytes = nullptr;
    qsizetype size = 0;
};

// The blob's directory, read once: name -> packed bytes.
const QHash<QString, PackedFile> &packedFiles()
{
    static const QHash<QString, PackedFile> files = [] {
        QHash<QString, PackedFile> out;
        const auto *at = reinterpret_cast<const char *>(menuloom_flash_files_start);
        const auto *end = reinterpret_cast<const char *>(menuloom_flash_files_end);
        auto u32 = [&](quint32 *v) {
            if (end - at < 4)
                return false;
            *v = qFromLittleEndian<quint32>(at);
            at += 4;
            return true;
        };
        quint32 count = 0;
        if (end - at < 8 || QByteArrayView(at, 4) != "MLFP")
            return out;
        at += 4;
        if (!u32(&count))
            return out;
        for (quint32 i = 0; i < count; ++i) {
            quint32 nameSize = 0, size = 0;
            if (!u32(&nameSize) || quint32(end - at) < nameSize)
                break;
            const QString name = QString::fromUtf8(at, qsizetype(nameSize));
            at += nameSize;
            if (!u32(&size) || quint32(end - at) < size)
                break;
            out.insert(name, {at, qsizetype(size)});
            at += size;
        }
        return out;
    }();
    return files;
}

// The page that hosts the emulator. The movie fills the page, and the page
// is white until its first frame; no splash, menu or overlay of the
// emulator shows. The engine offers its Fetch API to the web's own schemes
// only, so the page fetches from ours through XMLHttpRequest, which it
// does serve.
QByteArray hostingPage()
{
    return QByteArrayLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: #ffffff; }
ruffle-player { display: block; width: 100%; height: 100%; }
</style>
<script>
(function () {
  var own = "menuloom-flash:";
  var webFetch = window.fetch;
  window.fetch = function (input, init) {
    var url = typeof input === "string" ? input : (input && input.url) || String(input);
    if (url.indexOf(own) !== 0)
      return webFetch ? webFetch.call(window, input, init) : Promise.reject(new TypeError("Failed to fetch"));
    return new Promise(function (resolve, reject) {
      var x = new XMLHttpRequest();
      x.open("GET", url);
      x.responseType = "arraybuffer";
      x.onload = function () {
        if (x.status && x.status !== 200) { reject(new TypeError("Failed to fetch " + url)); return; }
        resolve(new Response(x.response, { status: 200, headers: {
          "Content-Type": x.getResponseHeader("Content-Type") || "application/octet-stream" } }));
      };
      x.onerror = function () { reject(new TypeError("Failed to fetch " + url)); };
      x.send();
    });
  };
  window.RufflePlayer = { config: {
    publicPath: "menuloom-flash://engine/",
    polyfills: false,
    autoplay: "on",
    unmuteOverlay: "hidden",
    splashScreen: false,
    contextMenu: "off",
    menu: false,
    letterbox: "off",
    backgroundColor: null,
    warnOnUnsupportedContent: false,
    showSwfDownload: false,
    allowNetworking: "none",
    openUrlMode: "deny",
    preferredRenderer: "canvas",
    logLevel: "error"
  } };
})();
</script>
<script src="menuloom-flash://engine/ruffle.js"></script>
</head><body>
<script>
(function () {
  var movie = new URLSearchParams(location.search).get("movie");
  var player = window.RufflePlayer.newest().createPlayer();
  document.body.appendChild(player);
  window.menuloomFlash = player;
  player.addEventListener("loadeddata", function () {
    // Two animation frames later the first frame has been drawn.
    requestAnimationFrame(function () { requestAnimationFrame(function () {
      console.log("menuloom-flash:first-frame");
    }); });
  });
  var loading = player.ruffle ? player.ruffle().load({ url: "menuloom-flash://movie/" + movie + ".swf" })
                              : player.load({ url: "menuloom-flash://movie/" + movie + ".swf" });
  Promise.resolve(loading).catch(function (e) { console.log("menuloom-flash:error " + e); });
})();
</script>
</body></html>
)");
}

QByteArray mimeOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript";
    if (name.endsWith(QLatin1String(".wasm")))
        return "application/wasm";
    if (name.endsWith(QLatin1String(".html")))
        return "text/html";
    return "text/plain";
}

// ------------------------------------------------------------ the scheme

// Serves "menuloom-flash://engine/<file>" from the carried files and
// "menuloom-flash://movie/<id>.swf" from the movies of the open views.
class FlashSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    static FlashSchemeHandler &instance()
    {
        static auto *handler = new FlashSchemeHandler;
        return *handler;
    }

    int addMovie(const QByteArray &movie)
    {
        QMutexLocker lock(&m_mutex);
        const int id = ++m_lastId;
        m_movies.insert(id, movie);
        return id;
    }
    void removeMovie(int id)
    {
        QMutexLocker lock(&m_mutex);
        m_movies.remove(id);
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        const QString file = url.path().mid(1);
        QByteArray data;
        QByteArray mime;
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (url.host() == QLatin1String("engine")) {
            if (file == QLatin1String("player.html"))
                data = hostingPage();
            else
                data = flashEngineFile(file);
            mime = mimeOf(file);
        } else if (url.host() == QLatin1String("movie") && file.endsWith(QLatin1String(".swf"))) {
            bool ok = false;
            const int id = file.chopped(4).toInt(&ok);
            QMutexLocker lock(&m_mutex);
            if (ok)
                data = m_movies.value(id);
            mime = "application/x-shockwave-flash";
        }
        if (data.isNull()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(data);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mime, buffer);
    }

private:
    QMutex m_mutex;
    QHash<int, QByteArray> m_movies;
    int m_lastId = 0;
};

// Nothing a movie or the emulator asks for leaves the program: the gate
// lets through our scheme's requests and the in-memory data the page makes
// itself, and refuses (and says) every other.
RequestGate &flashGate()
{
    static RequestGate *gate = RequestGate::ownSchemeOnly(QString::fromLatin1(kScheme));
    return *gate;
}

// The one profile of the Flash views: the handler of our scheme, the
// guard against any other request, and the engine's caches kept on disc
// between starts.
QWebEngineProfile *flashProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        const QString cache = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                  .filePath(QStringLiteral("flash-engine"));
        profile = new QWebEngineProfile(QStringLiteral("flash-engine"));
        profile->setCachePath(cache);
        profile->setPersistentStoragePath(QDir(cache).filePath(QStringLiteral("storage")));
        profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->installUrlSchemeHandler(kScheme, &FlashSchemeHandler::instance());
        profile->setUrlRequestInterceptor(&flashGate());
    }
    return profile;
}

// ------------------------------------------------------------ the view

class FlashPage : public RefusingPage {
public:
    FlashPage(QWebEngineProfile *profile, QObject *parent) : RefusingPage(profile, parent) {}
    std::function<void(const QString &)> message;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &text, int, const QString &) override
    {
        if (message)
            message(text);
    }
    // The page stays on our scheme: a movie's links go nowhere.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (url.scheme() == QLatin1String(kScheme))
            return true;
        sayRefused(url, this->url(), QString::fromLatin1(gatetext::OwnSchemeOnly));
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

class FlashEngineView : public FlashView {
public:
    explicit FlashEngineView(QWidget *parent) : m_view(new QWebEngineView(parent))
    {
        auto *page = new FlashPage(flashProfile(), m_view);
        page->setBackgroundColor(Qt::white);
        QWebEngineSettings *s = page->settings();
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        page->message = [this](const QString &text) {
            if (text == kFirstFrame) {
                if (firstFrame)
                    firstFrame();
            } else if (text.startsWith(kError)) {
                fail(text.mid(kError.size()));
            }
        };
        m_view->setPage(page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
            m_loaded = ok;
            if (!ok)
                fail(QStringLiteral("the hosting page did not load"));
            if (ok && m_stopped)
                stop();
        });
        // Whatever ends the movie's engine process (a crash, the system),
        // the movie is loaded again once, as at first; a movie whose
        // process ends again is one that cannot be played.
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, m_view,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                             processEnded(howPageProcessEnded(status, exitCode));
                         });
    }
    ~FlashEngineView() override
    {
        if (m_movie)
            FlashSchemeHandler::instance().removeMovie(m_movie);
        delete m_view.data();
    }
    QWidget *widget() override { return m_view; }
    void open(const QByteArray &movie) override
    {
        if (!m_view)
            return;
        if (m_movie)
            FlashSchemeHandler::instance().removeMovie(m_movie);
        m_movie = FlashSchemeHandler::instance().addMovie(movie);
        QUrl url(QStringLiteral("menuloom-flash://engine/player.html"));
        url.setQuery(QStringLiteral("movie=%1").arg(m_movie));
        m_loaded = false;
        m_revived = false;
        m_url = url;
        if (m_notice)
            m_notice->hide();
        m_view->setUrl(url);
    }
    void play() override
    {
        m_stopped = false;
        if (m_view && m_loaded)
            m_view->page()->runJavaScript(QStringLiteral("window.menuloomFlash && window.menuloomFlash.play();"));
    }
    void stop() override
    {
        m_stopped = true;
        if (m_view && m_loaded)
            m_view->page()->runJavaScript(QStringLiteral("window.menuloomFlash && window.menuloomFlash.pause();"));
    }

private:
    void processEnded(const QString &how)
    {
        m_loaded = false;
        if (m_revived || m_url.isEmpty()) {
            fail(QStringLiteral("the browser engine's process of the movie %1 once more; it is not loaded again")
                     .arg(how));
            return;
        }
        m_revived = true;
        std::fprintf(stderr, "The browser engine's process of a Flash movie %s; the movie is loaded again.\n",
                     how.toLocal8Bit().constData());
        // Once the engine has finished telling of the end.
        QTimer::singleShot(0, m_view, [this] {
            if (m_view)
                m_view->setUrl(m_url);
        });
    }

    // A movie that cannot be played says so in its place, as a browser
    // says a page it does not show, rather than leave it white.
    void fail(const QString &why)
    {
        if (m_view) {
            if (!m_notice)
                m_notice = new PlaceNotice(m_view);
            m_notice->say(QStringLiteral("The Flash movie cannot be played: %1.").arg(why));
        }
        if (failed)
            failed(why);
    }

    QPointer<QWebEngineView> m_view;
    QPointer<PlaceNotice> m_notice;
    int m_movie = 0;
    QUrl m_url;             // the hosting page of the movie
    bool m_loaded = false;
    bool m_stopped = false;
    bool m_revived = false; // loaded again after its process ended
};

} // namespace

void registerFlashScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure and local: the page may run the emulator's WebAssembly and
    // read its own files, and nothing of it reaches the network.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

std::unique_ptr<FlashView> makeFlashEngineView(QWidget *parent)
{
    if (!flashEngineCarried())
        return nullptr;
    return std::make_unique<FlashEngineView>(parent);
}

QByteArray flashEngineFile(const QString &name)
{
    const auto it = packedFiles().constFind(name);
    if (it == packedFiles().constEnd())
        return {};
    // The core is large: inflated once, then kept.
    static QMutex mutex;
    static QHash<QString, QByteArray> inflated;
    QMutexLocker lock(&mutex);
    auto done = inflated.constFind(name);
    if (done != inflated.constEnd())
        return *done;
    QByteArray bytes = qUncompress(reinterpret_cast<const uchar *>(it->bytes), it->size);
    if (!bytes.isEmpty())
        inflated.insert(name, bytes);
    return bytes;
}

bool flashEngineCarried()
{
    return packedFiles().contains(QStringLiteral("ruffle.js"));
}

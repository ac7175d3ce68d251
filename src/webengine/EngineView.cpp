#include "webengine/EngineView.h"

#include "webengine/RefusingPage.h"
#include "webengine/RequestGate.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

QString howPageProcessEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("ended");
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("ended with the error code %1").arg(exitCode);
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("crashed");
    case QWebEnginePage::KilledTerminationStatus:
        break;
    }
    return QStringLiteral("was ended from outside");
}

namespace {

// What the engine says on a page's console when it refuses by itself,
// before any request is made: a web page's local files, and a page made of
// its own address as the page to go to.
const QLatin1String kLocalResourceRefused("Not allowed to load local resource: ");
const QLatin1String kDataPageRefused("Not allowed to navigate top frame to data URL: ");
// The engine's error of a redirect it refuses by itself, before any request
// is made or asked about: a web server's answer that sends the browser to
// a file, a script or data (net::ERR_UNSAFE_REDIRECT).
constexpr int kUnsafeRedirect = -311;

class GatedPage : public RefusingPage {
public:
    GatedPage(BrowserView *owner, const QString &root, QObject *parent)
        : RefusingPage(gatedProfile(root), parent), m_owner(owner), m_gate(root)
    {
        connect(this, &QWebEnginePage::renderProcessTerminated, this, &GatedPage::processEnded);
        connect(profile(), &QWebEngineProfile::downloadRequested, this, &GatedPage::downloadAsked);
        // The person's own presses and keys in the browser, which let a
        // page from the web hand the desktop a further download.
        qApp->installEventFilter(this);
        connect(this, &QWebEnginePage::newWindowRequested, this, &GatedPage::windowAsked);
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == kUnsafeRedirect)
                tell(info.url(), QString::fromLatin1(gatetext::Redirect));
        });
        connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // The page came back: the notice in its place goes.
            if (ok && m_reviving) {
                m_reviving = false;
                if (m_owner->loading)
                    m_owner->loading();
            }
        });
    }

    const RequestGate &gate() const { return m_gate; }

    // The browser gives the page an address of its own: if its process
    // ends, it is loaded again once, as at first.
    void newAddress() { m_revived = false; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // The page loaded again after its process ended: the notice stays
        // in its place until it is shown.
        if (isMainFrame && type == NavigationTypeTyped && m_revival.isValid() && url == m_revival) {
            m_revival = QUrl();
            const GateVerdict verdict = m_gate.judge(url, QUrl(), QUrl(), true);
            if (!verdict.allowed && m_owner->refused)
                m_owner->refused(url, verdict.why);
            m_reviving = verdict.allowed;
            return verdict.allowed;
        }
        if (isMainFrame) {
            m_revival = QUrl();
            m_reviving = false;
        }
        // A typed navigation is one the browser started itself: it was
        // judged as it was asked for, and it gives no order.
        const bool own = type == NavigationTypeTyped;
        if (isMainFrame)
            m_typed = own ? url : QUrl();
        // Link orders first: their targets are no pages and never load.
        if (!own && m_owner->beforeNavigate && !m_owner->beforeNavigate(url, this->url()))
            return false;
        // A mail address that a clicked link gives goes to the mail program,
        // as a browser of the desktop hands it on. (The engine asks about
        // such an address only for a click of the person's, as its
        // settings leave it.)
        if (isMainFrame && type == NavigationTypeLinkClicked && isScheme(url, "mailto")) {
            handOn(url);
            return false;
        }
        const GateVerdict verdict = m_gate.judge(url, own ? QUrl() : this->url(), QUrl(), isMainFrame);
        if (!verdict.allowed) {
            if (isMainFrame)
                tell(url, verdict.why);
            else
                sayRefused(url, this->url(), verdict.why);
            return false;
        }
        if (isMainFrame && m_owner->loading)
            m_owner->loading();
        return true;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin) {
            auto *view = qobject_cast<QWidget *>(parent());
            auto *widget = qobject_cast<QWidget *>(watched);
            if (view && widget && (widget == view || view->isAncestorOf(widget)))
                m_personAsked = true;
        }
        return RefusingPage::eventFilter(watched, event);
    }

    // No page opens a window of its own (windowAsked says what became of
    // the address it asked for).
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

    // The engine's own refusals are said as the gate's are.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override
    {
        if (level == ErrorMessageLevel && message.startsWith(kLocalResourceRefused))
            sayRefused(QUrl(message.mid(kLocalResourceRefused.size()).trimmed()), url(),
                       QString::fromLatin1(gatetext::FromWeb));
        else if (level == ErrorMessageLevel && message.startsWith(kDataPageRefused))
            sayRefused(QUrl(message.mid(kDataPageRefused.size()).trimmed()), url(),
                       QString::fromLatin1(gatetext::DataPage));
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    // A refusal of the page to show: said in the browser's place.
    void tell(const QUrl &address, const QString &why)
    {
        if (m_owner->refused)
            m_owner->refused(address, why);
        else
            sayRefused(address, url(), why);
    }

    // An address the engine shows no page of (a PDF, an archive, a
    // program, what a server or a link asks to be saved) comes as a
    // download. Nothing of it is saved: it ends here, and the browser
    // hands the address to the desktop. The engine asks the gate's
    // interception about no download of a file, so the gate judges it
    // (handOn): a file inside the disc for the disc's own pages, or the
    // web. A file a page makes itself is refused.
    void downloadAsked(QWebEngineDownloadRequest *download)
    {
        if (download->page() != this)
            return;
        const QUrl address = download->url();
        download->cancel();
        if (!isScheme(address, "file") && !isScheme(address, "http") && !isScheme(address, "https")) {
            tell(address, QString::fromLatin1(gatetext::NotSaved));
            return;
        }
        // A page from the web is someone else's: by itself it may hand the
        // desktop one download, as a browser lets a page start one, and a
        // further one only once the person has pressed or typed in the
        // browser since, so that no such page keeps opening the desktop's
        // browser. The disc's own pages are the author's.
        if (isScheme(url(), "http") || isScheme(url(), "https")) {
            if (m_handedByItself && !m_personAsked) {
                tell(address, QString::fromLatin1(gatetext::DownloadsByItself));
                return;
            }
            m_handedByItself = true;
            m_personAsked = false;
        }
        handOn(address);
    }

    // A new window that the person asked for (a link to a new window,
    // clicked) shows what the desktop's browser would show in one: its
    // address, a file of the disc, a web page or a mail address, is handed
    // on as one the engine shows no page of. A window a page opens by
    // itself, or one of any other address, is refused.
    void windowAsked(QWebEngineNewWindowRequest &request)
    {
        const QUrl address = request.requestedUrl();
        if (request.isUserInitiated() && (isScheme(address, "file") || isScheme(address, "http") ||
                                          isScheme(address, "https") || isScheme(address, "mailto")))
            handOn(address);
        else
            sayRefused(address, url(), QString::fromLatin1(gatetext::NewWindow));
    }

    // `address` handed on to the browser once the gate lets it through for
    // this page (or for the browser itself, which went to it), else the
    // refusal said. A mail address is no page: the browser hands it to the
    // mail program, which the gate does not judge.
    void handOn(const QUrl &address)
    {
        const GateVerdict verdict = isScheme(address, "mailto")
                                        ? GateVerdict{}
                                        : m_gate.judge(address, address == m_typed ? QUrl() : url(), QUrl(), true);
        if (!verdict.allowed)
            tell(address, verdict.why);
        else if (m_owner->handOn)
            m_owner->handOn(address);
        else
            tell(address, QString::fromLatin1(browsertext::NotHandedOn));
    }

    // Whatever ended the page's process (a crash, the system), its place
    // says so rather than stay blank, and the page is loaded again once:
    // a page that ends its process again stays said.
    void processEnded(RenderProcessTerminationStatus status, int exitCode)
    {
        QUrl shown = url();
        if (shown.isEmpty())
            shown = requestedUrl();
        const QString how = howPageProcessEnded(status, exitCode);
        m_reviving = false;
        const bool reload = !m_revived && !shown.isEmpty();
        QString why = QStringLiteral("the browser engine's process of this page %1").arg(how);
        if (reload)
            why += QStringLiteral("; the page is loaded again");
        else if (m_revived)
            why = QStringLiteral("the browser engine's process of this page %1 once more; it is not loaded again")
                      .arg(how);
        tell(shown, why);
        if (!reload)
            return;
        m_revived = true;
        m_revival = shown;
        // Once the engine has finished telling of the end.
        QTimer::singleShot(0, this, [this, shown] {
            if (m_revival == shown)
                setUrl(shown);
        });
    }

    BrowserView *m_owner;
    RequestGate m_gate;
    bool m_revived = false;  // the page was loaded again after its process ended
    QUrl m_revival;          // the address being loaded again
    bool m_reviving = false; // ... and its page is on its way
    QUrl m_typed;            // the address the browser itself went to last
    bool m_handedByItself = false; // a page from the web has handed on a download
    bool m_personAsked = false;    // ... and the person has pressed or typed since
};

class EngineView : public BrowserView {
public:
    explicit EngineView(QWidget *parent) : m_view(new QWebEngineView(parent))
    {
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        usePage(QString());
    }
    ~EngineView() override { delete m_view.data(); }
    QWidget *widget() override { return m_view; }
    void setLocalRoot(const QString &root) override
    {
        if (root != m_root)
            usePage(root);
    }
    void navigate(const QUrl &url) override
    {
        if (!m_view || !m_page)
            return;
        const GateVerdict verdict = m_page->gate().judge(url, QUrl(), QUrl(), true);
        if (!verdict.allowed) {
            if (refused)
                refused(url, verdict.why);
            return;
        }
        m_page->newAddress();
        m_view->setUrl(url);
    }
    void stop() override
    {
        if (m_view)
            m_view->stop();
    }
    QUrl currentUrl() const override { return m_view ? m_view->url() : QUrl(); }

private:
    // A page of the root's profile: the profile carries the gate, so a new
    // root takes a new page.
    void usePage(const QString &root)
    {
        if (!m_view)
            return;
        m_root = root;
        QPointer<GatedPage> old = m_page;
        m_page = new GatedPage(this, root, m_view);
        m_view->setPage(m_page);
        delete old.data();
    }

    QPointer<QWebEngineView> m_view;
    QPointer<GatedPage> m_page;
    QString m_root;
};

} // namespace

std::unique_ptr<BrowserView> makeEngineView(QWidget *parent)
{
    return std::make_unique<EngineView>(parent);
}

#include "player/BrowserClipSteps.h"

#include "objects/MyAvi.h"
#include "objects/MyHtml.h"
#include "objects/ObjectKinds.h"
#include "player/AutoRunForm.h"
#include "player/PageSequence.h"
#include "player/WebAddress.h"
#include "platform/MediaPlayback.h"
#include "platform/Seams.h"
#include "storage/StoredPath.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {
// The file of a clip whose failure has been told.
const char *const kToldClip = "menuloomToldClip";
} // namespace

QUrl browserStartUrl(const TMyHtmlG &browser, const QString &base, QString *refused)
{
    if (refused)
        refused->clear();
    auto refuse = [refused](const char *why) {
        if (refused)
            *refused = QString::fromLatin1(why);
        return QUrl();
    };
    const QString &style = browser.Style();
    if (isWebSiteStyle(style)) {
        if (browser.Files().trimmed().isEmpty())
            return {};
        // The same check as "Visit Website": a web site and nothing else.
        const QUrl site = typedWebAddress(browser.Files());
        return isWebAddress(site) ? site : refuse(browsertext::NotWebAddress);
    }
    if (style.compare(QLatin1String("File"), Qt::CaseInsensitive) != 0 &&
        style.compare(QLatin1String("Folder"), Qt::CaseInsensitive) != 0)
        return {};
    if (browser.Files().isEmpty())
        return {};
    bool byLink = false;
    const QString path = resolveStored(base, browser.Files(), &byLink);
    if (path.isEmpty())
        return refuse(byLink ? browsertext::LinkLeadsOut : browsertext::PathLeadsOut);
    return QUrl::fromLocalFile(path);
}

bool isWebSiteStyle(const QString &style)
{
    return style.compare(QLatin1String("WebSite"), Qt::CaseInsensitive) == 0;
}

void handBrowserAddressOn(TAutoRunForm &page, TMyHtmlG &browser, const QUrl &address)
{
    // The file argument of "Open File/Run Program": the file's stored path
    // below the base folder, where links on the way may have led.
    QString stored;
    if (address.isLocalFile()) {
        const QString base = page.BaseFolder();
        const QString path = QDir::cleanPath(address.toLocalFile());
        stored = toStored(base, path);
        if (stored.isEmpty())
            stored = toStored(QFileInfo(base).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    }
    QString action, argument;
    if (!stored.isEmpty()) {
        action = QStringLiteral("Open File/Run Program");
        argument = stored;
    } else if (isWebAddress(address)) {
        action = QStringLiteral("Visit Website");
        argument = address.toString(QUrl::FullyEncoded);
    } else if (address.scheme() == QLatin1String("mailto")) {
        // The address as "Send Email" takes it, its subject and the rest
        // kept (and a wish to attach files refused there).
        action = QStringLiteral("Send Email");
        argument = address.toString(QUrl::FullyEncoded).mid(7);
    } else {
        browser.ShowRefusal(address.toString(), QString::fromLatin1(browsertext::NotHandedOut));
        return;
    }
    // The action runs once the engine has finished telling: it may show a
    // box, or close the page.
    QPointer<TAutoRunForm> window(&page);
    QTimer::singleShot(0, &page, [window, action, argument] {
        if (window)
            window->RunAction(action, argument, QString(), false, QStringLiteral("Normal"), window->Auto1, false);
    });
}

void installBrowserAndClipSteps()
{
    PageObjectHooks browser;
    browser.cursor = PageObjectHooks::Cursor::None;
    browser.start = [](QWidget &object, TAutoRunForm &page) {
        auto *html = qobject_cast<TMyHtmlG *>(&object);
        if (!html)
            return;
        QPointer<TAutoRunForm> window(&page);
        html->OnBeforeNavigate2 = [window](TMyHtmlG *b, const QUrl &target, const QUrl &origin) {
            return !window || window->HtmlBeforeNavigate(b, target, origin);
        };
        html->OnHandOn = [window](TMyHtmlG *b, const QUrl &address) {
            if (window)
                handBrowserAddressOn(*window, *b, address);
        };
        // A web site browser's pages reach no file of this computer; the
        // others' reach the files below the base folder.
        html->SetLocalRoot(isWebSiteStyle(html->Style()) ? QString() : page.BaseFolder());
        QString refused;
        const QUrl url = browserStartUrl(*html, page.BaseFolder(), &refused);
        if (!refused.isEmpty())
            html->ShowRefusal(html->Files(), refused);
        else if (url.isValid() && !url.isEmpty())
            html->Navigate(url);
    };
    setPageObjectHooks(QByteArray("TMHtml"), browser);

    // A clip has no click action of its own: the hand shows over it by its
    // file setting.
    PageObjectHooks clip;
    clip.cursor = PageObjectHooks::Cursor::Files;
    clip.prepare = [](QWidget &object, TAutoRunForm &page) {
        auto *avi = qobject_cast<TMyAviG *>(&object);
        if (!avi)
            return;
        const QString path = avi->Files().isEmpty() ? QString() : resolveStored(page.BaseFolder(), avi->Files());
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            avi->SetFileName(path);
            avi->SetActive(true);
            // A clip that is there but does not read is told as its page
            // is shown, as a start action that fails is, once for each clip
            // and file; a missing one stays empty without a word.
            if (!avi->clip() && avi->property(kToldClip).toString() != path) {
                avi->setProperty(kToldClip, path);
                seams::messageBoxes().show(seams::unplayableFileText(path, avi->openError()), QStringLiteral("ERROR"),
                                           seams::Icon::Error, seams::Buttons::Ok, &page);
            }
        } else {
            avi->SetFileName(QString());
        }
    };
    clip.stop = [](QWidget &object, TAutoRunForm &) {
        if (auto *avi = qobject_cast<TMyAviG *>(&object))
            avi->SetActive(false);
    };
    setPageObjectHooks(okAvi, clip);
}

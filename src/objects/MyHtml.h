#pragma once
// The browser of a page. In the designer it is a white placeholder panel
// that only carries its settings (TMyPHtmlG); the player makes the live
// browser (TMyHtmlG) from the same stored block, which shows a web page, an
// HTML file or a folder below the program's folder through a browser
// engine, and reports every navigation before it happens so that the page
// can act on the link orders of its HTML pages.
#include "objects/Panel.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

struct ClassInfo;
class PropertyTable;

// What the live browser needs of an engine: a view that navigates, stops,
// and asks before following a link. Navigations started through
// navigate() are the browser's own and are not asked about. What its pages
// may reach is the engine's to guard: files only below its local root
// (links followed), and never for a page from the web.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    // The widget that shows the pages; the live browser makes it fill
    // itself.
    virtual QWidget *widget() = 0;
    // The folder whose files the pages may reach (the disc's root); empty,
    // as at first: no file at all. Set before navigating.
    virtual void setLocalRoot(const QString &root) = 0;
    // Loads `url`, or tells refused why it does not.
    virtual void navigate(const QUrl &url) = 0;
    virtual void stop() = 0;
    // The address of the page shown now (empty before the first load).
    virtual QUrl currentUrl() const = 0;
    // Asked before a navigation that a page starts (a link, a script, a
    // form, a redirect): the target, and the page it starts from. False
    // cancels it.
    std::function<bool(const QUrl &target, const QUrl &origin)> beforeNavigate;
    // Told when the engine refuses an address as the page to show (the
    // browser's own or one a page goes to): the address and why; the page
    // shown before stays loaded. Also told when the engine's process of the
    // page shown ended: its address and how, the page then being gone.
    std::function<void(const QUrl &address, const QString &why)> refused;
    // Told when a page the engine let through starts to load as the page
    // shown.
    std::function<void()> loading;
    // Told when the engine does not show an address that the browser or a
    // page goes to (a file it shows no page of, an archive, a program, a
    // download, a new window the person asked for, a mail address) and the
    // browser is to hand it to the desktop instead: a file inside the local
    // root, links followed, or a web address, as the engine let it
    // through, or a "mailto:" address. Nothing of it has been saved.
    std::function<void(const QUrl &address)> handOn;
    // Whether the engine behind the view runs. A view made while it still
    // loads shows nothing of its own (the page shows through its place),
    // keeps what it is asked meanwhile and does it once the engine runs,
    // telling `ready` first; an engine that cannot run is told through
    // `refused`, with the address asked for.
    virtual bool engineReady() const { return true; }
    std::function<void()> ready;
};

// Makes the engine's view inside `parent`, or null when no engine can run.
using BrowserViewFactory = std::unique_ptr<BrowserView> (*)(QWidget *parent);
// The program installs its engine at start-up; without one a live browser
// cannot be made and pages show the placeholder instead.
void setBrowserViewFactory(BrowserViewFactory factory);
BrowserViewFactory browserViewFactory();

// The browser placeholder: 300 x 150, white, lowered, Style "WebSite".
class TMyPHtmlG : public TPanel {
    Q_OBJECT
public:
    explicit TMyPHtmlG(QWidget *parent = nullptr);
    // "WebSite": a web address; "File" or "Folder": a path below the base
    // folder beginning with "\".
    QString Files() const { return m_files; }
    void SetFiles(const QString &files) { m_files = files; }
    QString Style() const { return m_style; }
    void SetStyle(const QString &style) { m_style = style; }
    QString CommentName() const { return common.CommentName; }
    void SetCommentName(const QString &name) { common.CommentName = name; }
    // The panel's properties, then Files, Style and CommentName.
    static const PropertyTable &properties();

private:
    QString m_files;
    QString m_style = QStringLiteral("WebSite");
};

class TMPHtml : public TMyPHtmlG {
    Q_OBJECT
public:
    using TMyPHtmlG::TMyPHtmlG;
};

// What a browser shows in place of a page it does not show: the address
// and why.
namespace browsertext {
inline const char *const NotShown = "\"%1\" is not shown: %2.";
inline const char *const NotHandedOn = "the browser engine shows no such file";
} // namespace browsertext

class PlaceNotice;

// The live browser.
class TMyHtmlG : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TMyHtmlG(QWidget *parent = nullptr);
    ~TMyHtmlG() override;

    // Makes the engine's view through the installed factory; false when
    // there is none or it cannot run.
    bool CreateEngine();
    bool hasEngine() const { return m_view != nullptr; }
    BrowserView *view() const { return m_view.get(); }

    QString Files() const { return m_files; }
    void SetFiles(const QString &files) { m_files = files; }
    QString Style() const { return m_style; }
    void SetStyle(const QString &style) { m_style = style; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on) { m_autoSize = on; }
    QString CommentName() const { return common.CommentName; }
    void SetCommentName(const QString &name) { common.CommentName = name; }

    // The folder whose files its pages may reach; see BrowserView.
    void SetLocalRoot(const QString &root);
    // Navigates to `url`; nothing without an engine.
    void Navigate(const QUrl &url);
    void Stop();
    // Shows in the browser's place, until its next page loads, that
    // `address` is not shown and why, and says so on the error output.
    void ShowRefusal(const QString &address, const QString &why);
    // The text shown in place of the page; empty while a page is shown.
    QString RefusalText() const;
    // What the page does before each navigation that a page starts: true
    // lets it proceed. Unset: everything proceeds.
    std::function<bool(TMyHtmlG *browser, const QUrl &target, const QUrl &origin)> OnBeforeNavigate2;
    // What the page does with an address the engine hands on (see
    // BrowserView::handOn). Unset: the browser's place says it is not
    // shown.
    std::function<void(TMyHtmlG *browser, const QUrl &address)> OnHandOn;

    // Tag .. HelpContext, then Files, Style, AutoSize (default False),
    // CommentName.
    static const PropertyTable &properties();

signals:
    // A refusal is shown in place of the page.
    void refusalShown(const QString &text);
    // The engine behind a view made while it loaded runs now; the view's
    // widget holds the engine's, and what was asked of it follows.
    void engineStarted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void hideRefusal();

    std::unique_ptr<BrowserView> m_view;
    PlaceNotice *m_refusal = nullptr;
    QString m_files;
    QString m_style = QStringLiteral("WebSite");
    bool m_autoSize = false;
};

class TMHtml : public TMyHtmlG {
    Q_OBJECT
public:
    using TMyHtmlG::TMyHtmlG;
};

const ClassInfo &TMyPHtmlGClass();
const ClassInfo &TMPHtmlClass();
const ClassInfo &TMyHtmlGClass();
const ClassInfo &TMHtmlClass();

// A new browser placeholder at the snapped point, shown, not a tab stop;
// its hint is kept.
QWidget *NewMPHtml(const QPoint &snappedPoint, QWidget *page);

// What a copy of a browser placeholder takes: its CommentName, Style, Files
// and caption.
struct CloneRule;
const CloneRule &MPHtmlCloneRule();

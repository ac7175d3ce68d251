// The gate of every request a page makes: what it lets through and why it
// refuses the rest, as a table over a disc with links that lead out of it;
// then, on the real engine, a browser's own addresses that it refuses, a
// worker's and a new window's reach, and the disc's own page still whole.
#include "ActionTestSupport.h"

#include "objects/MyHtml.h"
#include "objects/ObjectBlocks.h"
#include "player/BrowserClipSteps.h"
#include "webengine/RequestGate.h"
#include "webengine/WebEngineBrowser.h"

#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A disc laid out in a temporary folder: `cd` is the disc's root, and `outside` lies beside it,
// holding a file that no page on the disc may reach. The links in `cd/web` give the gate table one
// path for each way a link can lead. The whole tree goes away with `tmp` when the struct is
// destroyed.
struct Disc {
    QTemporaryDir tmp;
    QString root, outside;

    // The two folders must exist before the files and links are made in them. The test using the
    // disc checks `tmp.isValid()` itself, since a gtest ASSERT cannot return from a constructor.
    Disc()
    {
        root = QDir(tmp.path()).filePath(QStringLiteral("cd"));
        outside = QDir(tmp.path()).filePath(QStringLiteral("outside"));
        QDir().mkpath(root + QStringLiteral("/web"));
        QDir().mkpath(outside);
        write(root + QStringLiteral("/web/index.html"), "<html></html>");
        write(outside + QStringLiteral("/secret.txt"), "secret");
        // `QFile::link` takes the target first and the link's own name second. This link and the
        // next lead out of the disc although their own paths lie inside it, so comparing the
        // address text with the root would not be enough to refuse them.
        QFile::link(outside + QStringLiteral("/secret.txt"), root + QStringLiteral("/web/link.txt"));
        QFile::link(outside, root + QStringLiteral("/web/linked"));
        // The target `web/nothing` is never created. Its name lies inside the disc, yet the table
        // expects the link to be refused, because there is no real place it can be followed to.
        QFile::link(root + QStringLiteral("/web/nothing"), root + QStringLiteral("/web/dangling"));
        QFile::link(root + QStringLiteral("/web/index.html"), root + QStringLiteral("/web/inner.html"));
    }
    // The file is closed when `f` goes out of scope, so the bytes are on disk before the next step
    // of the constructor runs.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // Builds an address from a path relative to the root, without a leading slash. It does not
    // look whether the file exists: `web/pic.png` is never written, and the table still expects it
    // to be let through, so a plain missing file on the disc is not a matter for the gate.
    QUrl file(const QString &relative) const { return QUrl::fromLocalFile(root + QLatin1Char('/') + relative); }
};

TEST(RequestGate, LetsThroughTheDiscsFilesAndTheWebAndRefusesTheRest)
{
    Disc disc;
    ASSERT_TRUE(disc.tmp.isValid());
    const RequestGate gate(disc.root);
    const QUrl page = disc.file(QStringLiteral("web/index.html"));
    const QUrl local(QStringLiteral("file:///"));
    const QUrl web(QStringLiteral("http://example.org/"));
    const char *const allowed = nullptr;
    struct Case {
        const char *what;
        QUrl url;
        QUrl page;      // the page it is asked for (empty: the browser's own address)
        QUrl initiator; // who asks (empty: the browser)
        // True when the address is to fill a page by itself, false for something a page loads or
        // runs. The table depends on it for data addresses: `data:text/html` asked for as a whole
        // page is refused with `DataPage`, while `data:image/png` inside a page passes.
        bool wholePage;
        const char *why; // null: let through
    };
    // The rows for one and the same file differ in who asks: `web/index.html` passes for the
    // browser itself, but is refused with `FromWeb` when the page or the initiator is from the
    // web, or the initiator is the opaque origin `null`. In the climbing path the three `..` take
    // away `index.html`, `web` and `cd` in turn, which leaves `outside/secret.txt` beside the
    // disc.
    const Case cases[] = {
        {"the browser's own page", page, {}, {}, true, allowed},
        {"a picture of the page", disc.file(QStringLiteral("web/pic.png")), page, local, false, allowed},
        {"the disc's root as a folder", QUrl::fromLocalFile(disc.root), {}, {}, true, allowed},
        {"a link that stays on the disc", disc.file(QStringLiteral("web/inner.html")), page, local, false, allowed},
        {"a file outside", QUrl::fromLocalFile(disc.outside + QStringLiteral("/secret.txt")), page, local, false,
         gatetext::OutsideDisc},
        {"/etc/passwd", QUrl(QStringLiteral("file:///etc/passwd")), page, local, true, gatetext::OutsideDisc},
        {"a link on the disc that leads out", disc.file(QStringLiteral("web/link.txt")), page, local, false,
         gatetext::OutsideDisc},
        {"a file in a linked folder", disc.file(QStringLiteral("web/linked/secret.txt")), page, local, false,
         gatetext::OutsideDisc},
        {"a dangling link", disc.file(QStringLiteral("web/dangling")), page, local, false, gatetext::OutsideDisc},
        {"a path that climbs", QUrl(page.toString() + QStringLiteral("/../../../outside/secret.txt")), page, local,
         false, gatetext::OutsideDisc},
        {"a file of another computer", QUrl(QStringLiteral("file://server/share/a.txt")), page, local, false,
         gatetext::OutsideDisc},
        {"the disc's file for a page from the web", page, web, web, false, gatetext::FromWeb},
        {"the disc's file asked by a frame from the web", page, page, web, false, gatetext::FromWeb},
        {"the disc's file asked by a page without origin", page, page, QUrl(QStringLiteral("null")), false,
         gatetext::FromWeb},
        {"a web page", web, page, local, true, allowed},
        {"a secure web page", QUrl(QStringLiteral("https://example.org/x.js")), web, web, false, allowed},
        {"a script as an address", QUrl(QStringLiteral("javascript:alert(1)")), {}, {}, true, gatetext::Script},
        {"a script inside a page", QUrl(QStringLiteral("javascript:alert(1)")), page, local, false, gatetext::Script},
        {"a data page", QUrl(QStringLiteral("data:text/html,<b>x</b>")), {}, {}, true, gatetext::DataPage},
        {"a data picture inside a page", QUrl(QStringLiteral("data:image/png;base64,AAAA")), page, local, false,
         allowed},
        {"the empty page", QUrl(QStringLiteral("about:blank")), {}, {}, true, allowed},
        {"what a page makes of its own data", QUrl(QStringLiteral("blob:file:///1234")), page, local, false, allowed},
        {"the program's own resources", QUrl(QStringLiteral("qrc:/qt/etc/qt.conf")), page, local, false,
         gatetext::Scheme},
        {"the engine's pages", QUrl(QStringLiteral("chrome://gpu")), {}, {}, true, gatetext::Scheme},
        {"a page's source", QUrl(QStringLiteral("view-source:file:///etc/passwd")), {}, {}, true, gatetext::Scheme},
        {"ftp", QUrl(QStringLiteral("ftp://example.org/a")), page, local, true, gatetext::Scheme},
        {"a web socket", QUrl(QStringLiteral("ws://127.0.0.1:1/")), page, local, false, gatetext::Scheme},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the trace names
    // the row in the message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GateVerdict verdict = gate.judge(c.url, c.page, c.initiator, c.wholePage);
        EXPECT_EQ(verdict.allowed, c.why == nullptr);
        // An allowed request must carry no reason at all; a null and an empty QString compare
        // equal here.
        EXPECT_EQ(verdict.why, c.why ? QString::fromLatin1(c.why) : QString());
    }

    // Without a root, no file at all; with a root that is not there,
    // nothing is inside it.
    EXPECT_EQ(RequestGate(QString()).judge(page, {}, {}, true).why, QString::fromLatin1(gatetext::NoFiles));
    // Web addresses do not depend on a root: the same gate that refuses the disc's page for want
    // of one lets this through.
    EXPECT_EQ(RequestGate(QString()).judge(web, {}, {}, true).allowed, true);
    const RequestGate gone(disc.root + QStringLiteral("/missing"));
    EXPECT_EQ(gone.judge(QUrl(QStringLiteral("file:///etc/passwd")), {}, {}, true).why,
              QString::fromLatin1(gatetext::OutsideDisc));
    // By its text this address lies below the root, so it shows that a root which does not exist
    // cannot vouch for paths under it.
    EXPECT_FALSE(gone.judge(QUrl::fromLocalFile(disc.root + QStringLiteral("/missing/a.html")), {}, {}, true).allowed);

    // The Flash views' gate: their scheme, and the page's own data.
    std::unique_ptr<RequestGate> flash(RequestGate::ownSchemeOnly(QStringLiteral("menuloom-flash")));
    EXPECT_TRUE(flash->judge(QUrl(QStringLiteral("menuloom-flash://engine/ruffle.js")), {}, {}, false).allowed);
    // A blob address carries the origin that made it, here the Flash views' own scheme.
    EXPECT_TRUE(flash->judge(QUrl(QStringLiteral("blob:menuloom-flash://engine/12")), {}, {}, false).allowed);
    // `about:blank` is in the list because the disc's gate lets it through as a whole page,
    // whereas this gate refuses it along with files and the web.
    for (const char *url : {"file:///etc/passwd", "http://example.org/", "about:blank"})
        EXPECT_EQ(flash->judge(QUrl(QString::fromLatin1(url)), {}, {}, false).why,
                  QString::fromLatin1(gatetext::OwnSchemeOnly))
            << url;
}

// ------------------------------------------------------------ real engine

class GatedBrowserTest : public PlayerPageTest {
protected:
    // The base class runs first because `make`, `base` and `form` are used after it. The engine's
    // browsers are not installed here; each test does that itself, once the program folder is
    // already set to the `cd` folder.
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
        make(QStringLiteral("outside/"));
        outside = QDir(base.path()).filePath(QStringLiteral("outside"));
        make(QStringLiteral("outside/secret.txt"), "SECRET-WORDS");
        // The disc is a folder below: what lies beside it is outside.
        root = QDir(base.path()).filePath(QStringLiteral("cd"));
        TAutoRunForm::setProgramFolder(root);
    }
    // The view factory is cleared before the base class tears down, so that it does not outlast
    // the test.
    void TearDown() override
    {
        setBrowserViewFactory(nullptr);
        PlayerPageTest::TearDown();
    }

    // Makes the browser from the same kind of text block a project holds. `files` is a path on the
    // disc with a leading backslash, such as `\index.html`. The result is null when no TMHtml
    // comes of it, which the tests check before going on.
    TMHtml *browser(const QString &style, const QString &files)
    {
        const QList<QByteArray> block = {"object Browser1 : TMPHtml", "  Name = Browser1",
                                         "  Files = " + files.toUtf8(), "  Style = " + style.toUtf8(),
                                         "  Left = 0", "  Top = 0", "  Width = 320", "  Height = 200",
                                         "  CommentName = Pages", "end"};
        return qobject_cast<TMHtml *>(BrowserFromText(block, form.get(), true));
    }
    // Starts `b` as its page does and waits until its page title reads
    // `title` (or it shows a refusal when `title` is empty).
    bool startAndWait(TMHtml *b, const QString &title)
    {
        form->resize(320, 200);
        form->show();
        const PageObjectHooks *hooks = pageObjectHooksOf(*b);
        // Without a start hook nothing would ever load, so this fails at once instead of waiting
        // out the 30 seconds.
        if (!hooks || !hooks->start)
            return false;
        hooks->start(*b, *form);
        auto *view = qobject_cast<QWebEngineView *>(b->view()->widget());
        // A missing view is tested inside the wait, so it ends as a timeout and `false` and not as
        // a null access.
        return QTest::qWaitFor(
            [&] { return title.isEmpty() ? !b->RefusalText().isEmpty() : view && view->title() == title; }, 30000);
    }

    QString root, outside;
};

// A good page of the disc is loaded first, then the same browser is sent to each refused address
// in turn. That gives every case a known page, title and address that must still be there
// afterwards.
TEST_F(GatedBrowserTest, TheEngineRefusesAScriptOrDataAddressAndSaysWhyInTheBrowsersPlace)
{
    installWebEngineBrowsers();
    struct Case {
        QUrl address;
        const char *why;
    };
    const Case cases[] = {
        {QUrl(QStringLiteral("javascript:document.title='ran'")), gatetext::Script},
        {QUrl(QStringLiteral("data:text/html,<title>ran</title>")), gatetext::DataPage},
        {QUrl::fromLocalFile(outside + QStringLiteral("/secret.txt")), gatetext::OutsideDisc},
    };
    make(QStringLiteral("cd/index.html"), "<html><head><title>disc</title></head></html>");
    TMHtml *b = browser(QStringLiteral("File"), QStringLiteral("\\index.html"));
    ASSERT_NE(b, nullptr) << "no engine";
    ASSERT_TRUE(startAndWait(b, QStringLiteral("disc")));
    auto *view = qobject_cast<QWebEngineView *>(b->view()->widget());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toString().toStdString());
        b->Navigate(c.address);
        // Checked straight after `Navigate` without any wait, so the refusal has to be in place
        // when that call returns. Both values go into one `arg` call, so a percent sign within the
        // address cannot be taken for a placeholder.
        EXPECT_EQ(b->RefusalText(), QStringLiteral("\"%1\" is not shown: %2.").arg(c.address.toString(),
                                                                                 QString::fromLatin1(c.why)));
        EXPECT_FALSE(view->isVisibleTo(b));
        // The engine was not given it: the page shown before stays.
        EXPECT_EQ(view->url(), QUrl::fromLocalFile(root + QStringLiteral("/index.html")));
        // The script and the data page would both set the title to `ran`, so an unchanged `disc`
        // shows that neither took effect.
        EXPECT_EQ(view->title(), QStringLiteral("disc"));
    }
}

// The page reports through its title, in three parts joined by bars: what the worker read on the
// disc, what it got for the file outside, and what the new window held. A run may end as `disc
// data|refused|no window`.
TEST_F(GatedBrowserTest, AWorkerAndANewWindowReachNothingOutsideWhileTheDiscsPageIsWhole)
{
    installWebEngineBrowsers();
    const QString secret = QUrl::fromLocalFile(outside + QStringLiteral("/secret.txt")).toString();
    make(QStringLiteral("cd/data.txt"), "disc data");
    // `read` turns a failed fetch into the word `refused`, so the chain still reaches
    // `postMessage`. The disc's own file is read first: it proves that a worker can fetch files
    // here, so the refusal after it is about the place and not about files as such.
    make(QStringLiteral("cd/worker.js"),
         "var parts = [];\n"
         "function read(url) {\n"
         "  return fetch(url).then(function (r) { return r.text(); }, function () { return 'refused'; });\n"
         "}\n"
         "read('data.txt').then(function (own) { parts.push(own); return read('" + secret.toUtf8() + "'); })\n"
         "  .then(function (other) { parts.push(other); postMessage(parts.join('|')); });\n");
    // The window is opened only after the worker has answered, and gets 500 ms to load before it
    // is looked at. The title is set last, so it never holds a partial result.
    make(QStringLiteral("cd/index.html"),
         "<html><body><script>"
         "var w = new Worker('worker.js');"
         "w.onmessage = function (e) {"
         "  var opened = window.open('" + secret.toUtf8() + "');"
         "  setTimeout(function () { var t = 'none';"
         "    try { t = opened ? String(opened.document.body && opened.document.body.innerText) : 'no window'; }"
         "    catch (x) { t = 'unread'; }"
         "    document.title = e.data + '|' + t; }, 500);"
         "};</script></body></html>");
    TMHtml *b = browser(QStringLiteral("File"), QStringLiteral("\\index.html"));
    ASSERT_NE(b, nullptr) << "no engine";
    form->resize(320, 200);
    form->show();
    // `startAndWait` is not used because it compares the whole title, and the third part may be
    // any of several texts.
    pageObjectHooksOf(*b)->start(*b, *form);
    auto *view = qobject_cast<QWebEngineView *>(b->view()->widget());
    // Two bars mean that all three parts have arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->title().count(QLatin1Char('|')) == 2; }, 30000))
        << view->title().toStdString();
    const QStringList parts = view->title().split(QLatin1Char('|'));
    EXPECT_EQ(parts.value(0), QStringLiteral("disc data")) << "the worker reads the disc";
    EXPECT_EQ(parts.value(1), QStringLiteral("refused")) << "and nothing outside it";
    // `no window`, `unread` and an empty body all pass; only the outside file's own words,
    // `SECRET-WORDS`, make this fail.
    EXPECT_FALSE(parts.value(2).contains(QStringLiteral("SECRET"))) << "the new window shows nothing";
}

} // namespace

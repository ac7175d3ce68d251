// Link orders: the parser of a target's last element, and what a page does
// when its browser is about to follow an order, seen through the fakes.
#include "ActionTestSupport.h"

#include "objects/MyHtml.h"
#include "player/BrowserClipSteps.h"
#include "player/LinkOrders.h"

#include <QTest>
#include <QUrl>

namespace {

TEST(LinkOrderParser, SplitsTheLastElementAtItsLastEquals)
{
    // One target and what the parser must make of it. Name, value and keyword are compared only
    // when isOrder is true.
    struct Case {
        QString target;     // as a URL ("file:" or other) or a plain Windows path
        bool isOrder;
        QString name;
        QString value;
        const char *keyword; // null: none matches
    };
    const QString dir = QStringLiteral("file:///cd/html/");
    // The split is at the last equals sign, so "ORDER_SHOWMESSAGE=a=b" has the name
    // "ORDER_SHOWMESSAGE=a", which matches no keyword. "borders.htm" counts as an order because
    // the letters "order" occur in it, and it too matches none. File addresses come out with
    // backslashes, which is why the value of ORDER_OPENFILERUNPROGRAM does. The http address keeps
    // its slashes, so its last element is the whole address and its name cannot match a keyword.
    const Case cases[] = {
        {dir + "ORDER_PLAY=Intro", true, "ORDER_PLAY", "Intro", "ORDER_PLAY"},
        {dir + "order_minimize", true, "order_minimize", "", "ORDER_MINIMIZE"},
        {dir + "ORDER_OPENFILERUNPROGRAM=/setup/setup.exe", true, "ORDER_OPENFILERUNPROGRAM",
         "\\setup\\setup.exe", "ORDER_OPENFILERUNPROGRAM"},
        {dir + "ORDER_SHOWMESSAGE=a=b", true, "ORDER_SHOWMESSAGE=a", "b", nullptr},
        {dir + "borders.htm", true, "borders.htm", "", nullptr},
        {dir + "page.htm?ORDER_PLAY=Intro", true, "page.htm?ORDER_PLAY", "Intro", nullptr},
        {dir + "index.htm", false, "", "", nullptr},
        {dir + "ORDER_PLAYS=x", true, "ORDER_PLAYS", "x", nullptr},
        {dir + "ORDER_NONE", true, "ORDER_NONE", "", "ORDER_NONE"},
        {"C:\\cd\\html\\ORDER_SHOWSUBPAGE=Sub one", true, "ORDER_SHOWSUBPAGE", "Sub one", "ORDER_SHOWSUBPAGE"},
        {"http://a.example/x/ORDER_STOP=Clip", true, "http://a.example/x/ORDER_STOP", "Clip", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QUrl url(c.target);
        // A Windows path goes to the parser as it stands, since QUrl would take the "C:" for a
        // scheme.
        const QString text = c.target.startsWith(QLatin1String("C:")) ? c.target : navigationTargetText(url);
        const LinkOrder order = parseLinkOrder(LastPathPart(text));
        EXPECT_EQ(order.isOrder, c.isOrder);
        if (!c.isOrder)
            continue;
        EXPECT_EQ(order.name, c.name);
        EXPECT_EQ(order.value, c.value);
        // A missing keyword becomes an empty string on both sides, so "none matches" is compared
        // like the rest.
        EXPECT_EQ(order.keyword ? QString::fromLatin1(order.keyword->keyword) : QString(),
                  QString::fromLatin1(c.keyword ? c.keyword : ""));
    }
    // Pins the size of the keyword table: a keyword added or removed has to be counted here too.
    EXPECT_EQ(linkOrderKeywords().size(), 21);
}

TEST(LinkOrderParser, OrdersComeOnlyFromLocalPagesInsideTheBaseFolder)
{
    // The base folder may be given with or without a closing slash. "/cd2" begins with the same
    // letters as "/cd" but is another folder, so a plain prefix comparison would not do.
    // "/cd/../etc" has to be resolved before it is compared. An address that is not a file, or is
    // empty, is never inside.
    EXPECT_TRUE(isLocalPageInside(QUrl(QStringLiteral("file:///cd/index.htm")), QStringLiteral("/cd")));
    EXPECT_TRUE(isLocalPageInside(QUrl(QStringLiteral("file:///cd/a/b.htm")), QStringLiteral("/cd/")));
    EXPECT_FALSE(isLocalPageInside(QUrl(QStringLiteral("file:///cd2/index.htm")), QStringLiteral("/cd")));
    EXPECT_FALSE(isLocalPageInside(QUrl(QStringLiteral("file:///cd/../etc/x.htm")), QStringLiteral("/cd")));
    EXPECT_FALSE(isLocalPageInside(QUrl(QStringLiteral("http://a.example/cd/x.htm")), QStringLiteral("/cd")));
    EXPECT_FALSE(isLocalPageInside(QUrl(), QStringLiteral("/cd")));
}

// A browser engine that only records what it was asked to do.
class RecordingView : public BrowserView {
public:
    // The widget belongs to the Qt parent, not to this view, so the view has no destructor that
    // deletes it.
    explicit RecordingView(QWidget *parent) : m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    void setLocalRoot(const QString &root) override { roots << root; }
    void navigate(const QUrl &url) override { navigated << url; }
    void stop() override { ++stops; }
    // Reports the last address asked for, as if each load had succeeded at once.
    QUrl currentUrl() const override { return navigated.isEmpty() ? QUrl() : navigated.back(); }
    QList<QUrl> navigated;
    QStringList roots;
    int stops = 0;

private:
    QWidget *m_widget;
};

class LinkOrderPageTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
        // The factory has to be in place before CreateEngine asks it for a view; the cast to
        // RecordingView further down relies on that.
        setBrowserViewFactory(
            [](QWidget *parent) -> std::unique_ptr<BrowserView> { return std::make_unique<RecordingView>(parent); });
        page = make(QStringLiteral("html/index.htm"), "<html></html>");
        browser = new TMHtml(form.get());
        ASSERT_TRUE(browser->CreateEngine());
        // Project paths start with a backslash and count from the base folder, so this names the
        // file that make() has just written.
        browser->SetFiles(QStringLiteral("\\html\\index.htm"));
        browser->SetStyle(QStringLiteral("File"));
        view = static_cast<RecordingView *>(browser->view());
        player = new StandInMediaPlayer(form.get());
        // ORDER_PLAY=Intro finds the player by this name.
        player->common.CommentName = QStringLiteral("Intro");
        make(QStringLiteral("media/intro.mpg"));
        player->Files = QStringLiteral("\\media\\intro.mpg");
    }
    void TearDown() override
    {
        // The factory is a global setting; without this, later tests would get recording views as
        // well.
        setBrowserViewFactory(nullptr);
        PlayerPageTest::TearDown();
    }
    // A link in the browser's page to `href` (relative to its folder).
    bool follow(const QString &href, const QUrl &origin = QUrl())
    {
        // With no origin given the link comes from the browser's own page. The href is resolved
        // against it as a browser would do: "ORDER_NONE" on html/index.htm becomes
        // html/ORDER_NONE.
        const QUrl from = origin.isEmpty() ? QUrl::fromLocalFile(page) : origin;
        const bool proceeds = form->HtmlBeforeNavigate(browser, from.resolved(QUrl(href)), from);
        // Lets work that the handler has queued run before the caller looks at the fakes.
        QCoreApplication::processEvents();
        return proceeds;
    }

    QString page;
    TMHtml *browser = nullptr;
    RecordingView *view = nullptr;
    StandInMediaPlayer *player = nullptr;
};

TEST_F(LinkOrderPageTest, TheBrowserLoadsItsPageWhenThePageStarts)
{
    const PageObjectHooks *hooks = pageObjectHooksOf(*browser);
    ASSERT_TRUE(hooks && hooks->start);
    // The link lies inside the base folder and points out of it, for the last case below.
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), at(QStringLiteral("html/passwd.htm"))));
    const QString root = base.path();
    // One style and file setting, with the address, the root and the refusal text that starting
    // the browser must lead to.
    struct Case {
        const char *style;
        const char *files; // null: the page below the base folder
        QUrl expected;
        QString root;    // the files its pages reach
        QString refused; // what it shows in place of a page
    };
    const QString webOnly = QStringLiteral(" is not shown: a browser of the style WebSite shows web addresses only.");
    const Case cases[] = {
        {"file", nullptr, QUrl::fromLocalFile(page), root, {}},
        {"FOLDER", nullptr, QUrl::fromLocalFile(page), root, {}},
        {"Other", nullptr, QUrl(), root, {}},
        // A web address is taken as a browser's address bar takes it.
        {"WebSite", "https://example.org/a?b=c", QUrl(QStringLiteral("https://example.org/a?b=c")), {}, {}},
        {"WebSite", "www.example.com", QUrl(QStringLiteral("http://www.example.com")), {}, {}},
        {"website", "localhost:8000/page.html", QUrl(QStringLiteral("http://localhost:8000/page.html")), {}, {}},
        {"WebSite", " 127.0.0.1:8080 ", QUrl(QStringLiteral("http://127.0.0.1:8080")), {}, {}},
        {"WebSite", "", QUrl(), {}, {}},
        // A web site browser takes what "Visit Website" takes, nothing else.
        {"WebSite", "file:///etc/passwd", QUrl(), {}, QStringLiteral("\"file:///etc/passwd\"") + webOnly},
        {"WebSite", "javascript:alert(1)", QUrl(), {}, QStringLiteral("\"javascript:alert(1)\"") + webOnly},
        {"WebSite", "data:text/html,<b>x</b>", QUrl(), {}, QStringLiteral("\"data:text/html,<b>x</b>\"") + webOnly},
        // A file or folder that leads out of the disc is said so.
        {"File", "\\..\\etc\\passwd", QUrl(), root,
         QStringLiteral("\"\\..\\etc\\passwd\" is not shown: its path leads out of the disc.")},
        {"File", "\\html\\passwd.htm", QUrl(), root,
         QStringLiteral("\"\\html\\passwd.htm\" is not shown: it is a link that leads outside the disc.")},
    };
    // Cases with null files use this path, which the fixture set; it is kept because each case
    // overwrites the browser's setting.
    const QString stored = browser->Files();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + (c.files ? c.files : ""));
        // The records are emptied so that each case is compared with its own calls alone.
        view->navigated.clear();
        view->roots.clear();
        view->loading(); // what the case before showed is over
        browser->SetStyle(QString::fromLatin1(c.style));
        browser->SetFiles(c.files ? QString::fromLatin1(c.files) : stored);
        hooks->start(*browser, *form);
        EXPECT_EQ(view->navigated, c.expected.isEmpty() ? QList<QUrl>() : QList<QUrl>{c.expected});
        // The root is set exactly once per start, even when nothing is loaded. For the WebSite
        // style it is empty, which takes back the disc root an earlier case set.
        EXPECT_EQ(view->roots, QStringList{c.root});
        EXPECT_EQ(browser->RefusalText(), c.refused);
        // What the engine refuses is shown the same way, until a page loads.
        if (c.refused.isEmpty() && !c.expected.isEmpty()) {
            // Plays the engine's part: the page allowed the address, but the engine turns it down
            // while loading.
            view->refused(QUrl(QStringLiteral("file:///etc/shadow")), QStringLiteral("it leads outside the disc"));
            EXPECT_EQ(browser->RefusalText(),
                      QStringLiteral("\"file:///etc/shadow\" is not shown: it leads outside the disc."));
            // The refusal takes the place of the engine's widget until the next load starts.
            // isVisibleTo() is used since the page itself is not shown here.
            EXPECT_FALSE(view->widget()->isVisibleTo(browser));
            view->loading();
            EXPECT_TRUE(browser->RefusalText().isEmpty());
            EXPECT_TRUE(view->widget()->isVisibleTo(browser));
        }
    }
    browser->SetFiles(stored);
    // The page is asked about every navigation from then on.
    browser->SetStyle(QStringLiteral("File"));
    // Starting the browser has installed this callback. A false result tells the engine not to
    // follow the link, as for any order.
    ASSERT_TRUE(view->beforeNavigate);
    EXPECT_FALSE(view->beforeNavigate(QUrl::fromLocalFile(at(QStringLiteral("html/ORDER_MINIMIZE"))),
                                      QUrl::fromLocalFile(page)));
}

TEST_F(LinkOrderPageTest, AnOrderRunsItsActionCancelsTheLinkAndReloadsThePage)
{
    EXPECT_FALSE(follow(QStringLiteral("ORDER_PLAY=Intro")));
    // The player is closed before it plays, so an order for a clip that is already running starts
    // it afresh.
    EXPECT_EQ(player->ran, (QStringList{QStringLiteral("ClosePlay"), QStringLiteral("Play")}));
    EXPECT_EQ(view->stops, 1);
    // The engine had begun to leave its page, so after the stop it is sent back to the same file.
    EXPECT_EQ(view->navigated, QList<QUrl>{QUrl::fromLocalFile(page)});
}

TEST_F(LinkOrderPageTest, AFileArgumentOpensBelowTheBaseFolder)
{
    const QString setup = make(QStringLiteral("setup/setup.exe"));
    QFile::setPermissions(setup, QFile::permissions(setup) | QFileDevice::ExeOwner);
    EXPECT_FALSE(follow(QStringLiteral("ORDER_OPENFILERUNPROGRAM=/setup/setup.exe")));
    ASSERT_EQ(fakes.shell.calls.size(), 1);
    // The leading slash means the base folder, not the root of the file system: "/setup/setup.exe"
    // is the file made above.
    EXPECT_EQ(fakes.shell.calls[0].target, setup);
}

TEST_F(LinkOrderPageTest, NearMissesAndOrderNoneStopWithoutRunning)
{
    // The last equals sign splits this into the name "ORDER_SHOWMESSAGE=a" and the value "b". No
    // keyword has that name, so no box appears, but the link is cancelled and the page reloads all
    // the same.
    EXPECT_FALSE(follow(QStringLiteral("ORDER_SHOWMESSAGE=a=b")));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(view->navigated.size(), 1) << "the page reloads";
    EXPECT_FALSE(follow(QStringLiteral("borders.htm")));
    EXPECT_EQ(view->navigated.size(), 2);
    EXPECT_FALSE(follow(QStringLiteral("ORDER_NONE")));
    // Three links were stopped but only two reloaded the page; ORDER_NONE makes the difference.
    EXPECT_EQ(view->stops, 3);
    EXPECT_EQ(view->navigated.size(), 2) << "ORDER_NONE leaves the browser where it is";
    EXPECT_TRUE(player->ran.isEmpty());
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    // An ordinary link proceeds untouched.
    EXPECT_TRUE(follow(QStringLiteral("next.htm")));
    EXPECT_EQ(view->stops, 3);
}

TEST_F(LinkOrderPageTest, ShowMessagePassesItsTextAndWebSiteBrowsersTakeNoOrders)
{
    EXPECT_FALSE(follow(QStringLiteral("ORDER_SHOWMESSAGE=Hello")));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Hello / My Menu")});
    browser->SetStyle(QStringLiteral("website"));
    // The same kind of link is now left to the browser, and the count of boxes stays at one.
    EXPECT_TRUE(follow(QStringLiteral("ORDER_SHOWMESSAGE=Again")));
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
}

TEST_F(LinkOrderPageTest, OrdersFromPagesElsewhereAreRefused)
{
    // A link and the page it stands on. One page comes from the web, the other is a local file
    // outside the base folder.
    struct Case {
        QString href;
        QUrl origin;
    };
    const Case cases[] = {
        {QStringLiteral("ORDER_PLAY=Intro"), QUrl(QStringLiteral("http://a.example/menu/index.htm"))},
        {QStringLiteral("ORDER_EXITCLOSE"), QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/x.htm"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        EXPECT_FALSE(follow(c.href, c.origin)) << "nothing loads";
    }
    EXPECT_TRUE(player->ran.isEmpty());
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    // Unlike an order that matches no keyword, a refused one does not touch the browser: it is
    // neither stopped nor reloaded.
    EXPECT_EQ(view->stops, 0);
    EXPECT_TRUE(view->navigated.isEmpty());
    EXPECT_EQ(closes->closes, 0);
}

// An order whose file argument leaves the base folder (by "..", a drive, a
// network path or a link on the disc that points elsewhere) runs as the
// action with a missing file does: its box, nothing handed to the desktop,
// and the browser back on its page.
TEST_F(LinkOrderPageTest, AnOrderWhoseFileLeavesTheBaseFolderGetsTheMissingFileBox)
{
    // The file really exists beside the base folder, so the box must come from where it lies and
    // not from its absence.
    make(QStringLiteral("../outside.exe"));
    // This link also has a real target, so a check for existence alone would let it through.
    ASSERT_TRUE(QFile::link(QStringLiteral("/bin/sh"), at(QStringLiteral("html/tool"))));
    const QString cases[] = {
        QStringLiteral("ORDER_OPENFILERUNPROGRAM=../outside.exe"),
        QStringLiteral("ORDER_PRINTFILE=C:/boot.ini"),
        QStringLiteral("ORDER_PLAYSOUND=//server/share/a.wav"),
        QStringLiteral("ORDER_OPENFILERUNPROGRAM=/html/tool"),
        QStringLiteral("ORDER_BROWSECDFOLDER=/html/tool"),
    };
    // The view is not cleared between cases, so stops and reloads add up and are compared with
    // this running count.
    int n = 0;
    for (const QString &href : cases) {
        SCOPED_TRACE(href.toStdString());
        fakes.boxes.shown.clear();
        EXPECT_FALSE(follow(href)) << "nothing loads";
        ++n;
        // The text is compared letter for letter; a change to the wording of the box has to be
        // made here too.
        EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("This appointed file not fond. / ERROR")});
        EXPECT_EQ(view->stops, n);
        EXPECT_EQ(view->navigated.size(), n) << "the page reloads";
    }
    EXPECT_TRUE(player->ran.isEmpty());
    EXPECT_TRUE(fakes.shell.calls.isEmpty());
    EXPECT_EQ(closes->closes, 0);
}

TEST_F(LinkOrderPageTest, AShowSubPageOrderClosesThePageForTheNamedOne)
{
    addPage(QStringLiteral("Sub one"), QStringLiteral("Sub1"), nullptr);
    EXPECT_FALSE(follow(QStringLiteral("ORDER_SHOWSUBPAGE=Sub one")));
    // The order does not open the page itself. It leaves the name for the close sequence and
    // closes the current page once.
    EXPECT_EQ(closes->nextPageAtClose, QStringLiteral("Sub one"));
    EXPECT_EQ(closes->closes, 1);
}

} // namespace

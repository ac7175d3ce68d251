// A page of the player with a live browser on the real engine: it loads a
// local HTML page of the project, and a link that a script of the page
// clicks, whose last element is an order, reaches the action executor while
// the link itself is cancelled.
#include "ActionTestSupport.h"

#include "objects/MyHtml.h"
#include "objects/ObjectBlocks.h"
#include "player/BrowserClipSteps.h"
#include "webengine/WebEngineBrowser.h"

#include <QTest>
#include <QUrl>
#include <QWebEngineView>

namespace {

class LiveBrowserTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
        installWebEngineBrowsers();
        make(QStringLiteral("media/intro.mpg"));
        player = new StandInMediaPlayer(form.get());
        player->common.CommentName = QStringLiteral("Intro");
        player->Files = QStringLiteral("\\media\\intro.mpg");
    }
    void TearDown() override
    {
        setBrowserViewFactory(nullptr);
        PlayerPageTest::TearDown();
    }

    TMHtml *liveBrowser()
    {
        const QList<QByteArray> block = {"object Browser1 : TMPHtml", "  Name = Browser1",
                                         "  Files = \\html\\index.htm", "  Style = File",
                                         "  Left = 0", "  Top = 0", "  Width = 320", "  Height = 200",
                                         "  CommentName = Pages", "end"};
        return qobject_cast<TMHtml *>(BrowserFromText(block, form.get(), true));
    }

    StandInMediaPlayer *player = nullptr;
};

TEST_F(LiveBrowserTest, ALocalPageLoadsAndAnOrderLinkRunsItsActionInsteadOfLoading)
{
    const QString index = make(QStringLiteral("html/index.htm"),
                               "<html><head><title>Menu page</title></head><body>"
                               "<a id='play' href='ORDER_PLAY=Intro'>Play</a>"
                               "<script>window.onload = function() {"
                               "  setTimeout(function() { document.getElementById('play').click(); }, 50);"
                               "};</script></body></html>");
    TMHtml *browser = liveBrowser();
    ASSERT_NE(browser, nullptr) << "the engine could not be made";
    auto *view = qobject_cast<QWebEngineView *>(browser->view()->widget());
    ASSERT_NE(view, nullptr);
    QList<bool> loads;
    QObject::connect(view, &QWebEngineView::loadFinished, [&loads](bool ok) { loads << ok; });

    form->resize(320, 200);
    form->show();
    const PageObjectHooks *hooks = pageObjectHooksOf(*browser);
    ASSERT_TRUE(hooks && hooks->start);
    hooks->start(*browser, *form);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !loads.isEmpty() && loads.front(); }, 30000))
        << "the local page did not load";
    EXPECT_EQ(view->title(), QStringLiteral("Menu page"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->ran.isEmpty(); }, 30000)) << "the order did not arrive";
    EXPECT_EQ(player->ran, (QStringList{QStringLiteral("ClosePlay"), QStringLiteral("Play")}));
    // The browser went back to its page; the order's address never loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads.count(true) >= 2; }, 30000));
    EXPECT_EQ(view->url(), QUrl::fromLocalFile(index));
}

} // namespace

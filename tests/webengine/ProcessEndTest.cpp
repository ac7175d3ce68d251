// A browser whose page's engine process ends from outside (killed, or
// ended by a crash signal) on the real engine: its place says so at once,
// never left blank without a word, and the page is loaded again once; a
// second end leaves the place saying so, until the browser is given an
// address again.
#include "ActionTestSupport.h"

#include "objects/MyHtml.h"
#include "objects/ObjectBlocks.h"
#include "player/BrowserClipSteps.h"
#include "webengine/WebEngineBrowser.h"

#include <QTest>
#include <QWebEngineView>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

namespace {

class ProcessEndTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        installBrowserAndClipSteps();
        installWebEngineBrowsers();
        // The page counts its loads in the title.
        page = make(QStringLiteral("html/index.htm"),
                    "<html><head><title>loading</title></head><body style='background:#2080e0'><script>"
                    "var n = Number(sessionStorage.getItem('loads') || 0) + 1;"
                    "sessionStorage.setItem('loads', n); document.title = 'load ' + n;"
                    "</script></body></html>");
    }
    void TearDown() override
    {
        setBrowserViewFactory(nullptr);
        PlayerPageTest::TearDown();
    }

    TMHtml *browser(const QByteArray &name)
    {
        const QList<QByteArray> block = {"object " + name + " : TMPHtml", "  Name = " + name,
                                         "  Files = \\html\\index.htm", "  Style = File",
                                         "  Left = 0", "  Top = 0", "  Width = 320", "  Height = 200",
                                         "  CommentName = Pages", "end"};
        return qobject_cast<TMHtml *>(BrowserFromText(block, form.get(), true));
    }

    QString page;
};

TEST_F(ProcessEndTest, ThePlaceSaysSoAndThePageIsLoadedAgainOnce)
{
    const struct {
        int signal;
        const char *how;
    } cases[] = {
        {SIGKILL, "was ended from outside"},
        {SIGSEGV, "crashed"},
    };
    form->resize(320, 200);
    form->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TMHtml *b = browser("Browser" + QByteArray::number(c.signal));
        ASSERT_NE(b, nullptr) << "no engine";
        QStringList said;
        QObject::connect(b, &TMyHtmlG::refusalShown, b, [&said](const QString &text) { said << text; });
        pageObjectHooksOf(*b)->start(*b, *form);
        auto *view = qobject_cast<QWebEngineView *>(b->view()->widget());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QLatin1String("load 1"); }, 30000))
            << view->title().toStdString();
        const QString address = QUrl::fromLocalFile(page).toString();

        // The first end: said in the place, and the page comes back.
        const qint64 first = view->page()->renderProcessPid();
        ASSERT_GT(first, 0);
        ASSERT_EQ(::kill(pid_t(first), c.signal), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 30000)) << "the place says nothing";
        EXPECT_EQ(said.front(), QStringLiteral("\"%1\" is not shown: the browser engine's process of this page %2;"
                                               " the page is loaded again.")
                                    .arg(address, QString::fromLatin1(c.how)));
        EXPECT_FALSE(view->isVisibleTo(b)) << "the notice stands in the page's place";
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QLatin1String("load 2"); }, 30000))
            << "the page came back: " << view->title().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->RefusalText().isEmpty(); }, 30000));
        EXPECT_TRUE(view->isVisibleTo(b));
        const qint64 second = view->page()->renderProcessPid();
        EXPECT_GT(second, 0);
        EXPECT_NE(second, first);

        // The second end: said, and not loaded again.
        ASSERT_EQ(::kill(pid_t(second), c.signal), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 2; }, 30000)) << "the place says nothing";
        EXPECT_EQ(said.back(), QStringLiteral("\"%1\" is not shown: the browser engine's process of this page %2"
                                              " once more; it is not loaded again.")
                                   .arg(address, QString::fromLatin1(c.how)));
        QTest::qWait(2000);
        EXPECT_EQ(said.size(), 2);
        EXPECT_EQ(b->RefusalText(), said.back()) << "the place still says so";
        EXPECT_FALSE(view->isVisibleTo(b));

        // The browser given its page again shows it.
        b->Navigate(QUrl::fromLocalFile(page));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->title() == QLatin1String("load 3"); }, 30000))
            << view->title().toStdString();
        EXPECT_TRUE(b->RefusalText().isEmpty());
        delete b;
    }
}

} // namespace

#include "player/PageSequence.h"

#include "objects/MyImage.h"
#include "FakeSeams.h"
#include "player/Actions.h"
#include "player/AutoRunForm.h"
#include "storage/ProjectModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "UnderWindowManager.h"

#include <X11/Xatom.h>

#include <functional>
#include <vector>


namespace {

// Builds page windows from the records, as the loader does, and counts the
// builds.
class FakePages : public PlayerPages {
public:
    QStringList built;
    QList<QPointer<TAutoRunForm>> windows;
    // Whatever the loader sets on a window it has just made.
    std::function<void(TAutoRunForm &window, const A_CForm &record)> onBuilt;

    // Pages whose objects do not read: they are never built.
    QStringList unbuildable;

    TAutoRunForm *OpenPlayerPage(const QString &pageName) override
    {
        A_CForm *record = appState().pageByPageName(pageName);
        if (!record || unbuildable.contains(pageName))
            return nullptr;
        if (auto *w = qobject_cast<TAutoRunForm *>(record->PageForm.data()))
            return w;
        auto *window = new TAutoRunForm;
        window->setObjectName(record->TabName);
        record->PageForm = window;
        if (onBuilt)
            onBuilt(*window, *record);
        built << pageName;
        windows << window;
        return window;
    }
};

// A user's answer on a modal page.
enum class Reply { Close, Accept, Confirm, StayTimeEnds };

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        resetSequenceEnvironment();
        appState().Role = AppRole::Player;
        fakes.dialogs.ran.clear();
        pages.built.clear();
        pages.windows.clear();
        pages.onBuilt = nullptr;
        pages.unbuildable.clear();
        shown.clear();
        wired.clear();
        quits.clear();
        replies.clear();
        SequenceEnvironment &env = sequenceEnvironment();
        env.pages = &pages;
        env.quit = [this](int code) { quits << code; };
        // Every showing runs the page's start action: that is the record
        // of which pages were shown.
        env.actions.runStartAction = [this](TAutoRunForm &page, const QString &, const QString &,
                                            const QString &, bool) { shown << page.PageData().PageName; };
        env.actions.wireObjects = [this](TAutoRunForm &page) { wired << page.PageData().PageName; };
        // The modal showing as the dialog runner does it, with the user's
        // answer of the script.
        fakes.dialogs.script = [this](QWidget *dialog, const QString &name) {
            auto *page = qobject_cast<TAutoRunForm *>(dialog);
            QPointer<TAutoRunForm> guard(page);
            page->show();
            switch (replies.value(name, Reply::Close)) {
            case Reply::Accept: page->AgreementAccepted = page->SecurityPassed = true; break;
            case Reply::Confirm: page->ExitConfirmed = true; break;
            case Reply::StayTimeEnds: page->Timer3Timer(); break;
            case Reply::Close: break;
            }
            if (guard && page->isVisible())
                page->close();
            return guard ? guard->property("modalResult").toInt() : 0;
        };
    }
    void TearDown() override
    {
        for (const QPointer<TAutoRunForm> &w : pages.windows)
            delete w.data();
        delete main.data();
        resetSequenceEnvironment();
        resetAppState();
    }

    A_CForm &addPage(const QString &name, const QString &tab)
    {
        auto record = std::make_unique<A_CForm>();
        record->PageName = name;
        record->TabName = tab;
        record->StartAction = QStringLiteral("None");
        appState().PageList.push_back(std::move(record));
        return *appState().PageList.back();
    }
    // The main page's window, as the start-up makes it.
    TAutoRunForm &makeMain()
    {
        A_CForm &record = addPage(QStringLiteral("Main"), QStringLiteral("MainPage"));
        main = new TAutoRunForm;
        record.PageForm = main.data();
        return *main;
    }
    TAutoRunForm *windowOf(const QString &name)
    {
        A_CForm *record = appState().pageByPageName(name);
        return record ? qobject_cast<TAutoRunForm *>(record->PageForm.data()) : nullptr;
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    seams::FakeSeams fakes;
    FakePages pages;
    QPointer<TAutoRunForm> main;
    QStringList shown, wired;
    QList<int> quits;
    QHash<QString, Reply> replies;
};

TEST_F(SequenceTest, SplashAgreementMainSubPageMainExitEnd)
{
    addPage("Splash", "SplashPage");
    addPage("Agreement", "AgreementPage");
    addPage("Info", "SubInfo");
    addPage("Exit", "ExitPage");
    TAutoRunForm &mainPage = makeMain();
    replies["AgreementPage"] = Reply::Accept;
    replies["ExitPage"] = Reply::Confirm;

    mainPage.show();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"SplashPage", "AgreementPage"}));
    EXPECT_EQ(shown, (QStringList{"Splash", "Agreement", "Main"}));
    EXPECT_EQ(wired.last(), "Main");
    EXPECT_TRUE(quits.isEmpty());
    // The splash and agreement windows are released once closed.
    flushDeletes();
    EXPECT_EQ(windowOf("Splash"), nullptr);
    EXPECT_EQ(windowOf("Agreement"), nullptr);

    // "Show SubPage" from the main page: the main page stays open behind.
    mainPage.NextPageName = QStringLiteral("Info");
    mainPage.close();
    TAutoRunForm *info = windowOf("Info");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(mainPage.isVisible());

    // Closing the sub page returns to the main page without running its
    // start action again.
    info->close();
    EXPECT_FALSE(info->isVisible());
    EXPECT_TRUE(mainPage.isVisible());
    EXPECT_TRUE(mainPage.NextPageName.isEmpty());
    EXPECT_EQ(shown, (QStringList{"Splash", "Agreement", "Main", "Info"}));

    // Closing the main page asks the exit page; its "OK" ends the program.
    mainPage.close();
    EXPECT_EQ(fakes.dialogs.ran.last(), "ExitPage");
    EXPECT_EQ(shown.last(), "Exit");
    EXPECT_FALSE(mainPage.isVisible());
    EXPECT_EQ(quits, (QList<int>{0}));
}

TEST_F(SequenceTest, RefusingTheAgreementEndsBeforeTheMainPage)
{
    addPage("Agreement", "AgreementPage");
    addPage("Secure", "SecurityPage");
    TAutoRunForm &mainPage = makeMain();
    replies["AgreementPage"] = Reply::Close; // the close box

    mainPage.show();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"AgreementPage"}));
    EXPECT_EQ(shown, (QStringList{"Agreement"}));
    EXPECT_FALSE(wired.contains("Main"));
    EXPECT_EQ(quits, (QList<int>{0}));
    EXPECT_TRUE(appState().PageSequenceStarted);
}

TEST_F(SequenceTest, FailingTheSecurityPageEndsToo)
{
    addPage("Agreement", "AgreementPage");
    addPage("Secure", "SecurityPage");
    TAutoRunForm &mainPage = makeMain();
    replies["AgreementPage"] = Reply::Accept;
    replies["SecurityPage"] = Reply::Close;

    mainPage.show();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"AgreementPage", "SecurityPage"}));
    EXPECT_FALSE(shown.contains("Main"));
    EXPECT_EQ(quits, (QList<int>{0}));
}

TEST_F(SequenceTest, StartActionChainsShowBeforeTheirPage)
{
    A_CForm &splash = addPage("Splash", "SplashPage");
    splash.StartAction = QStringLiteral("Show SubPage");
    splash.Files = QStringLiteral("a");
    addPage("A", "SubA");
    TAutoRunForm &mainPage = makeMain();
    mainPage.PageData().StartAction = QStringLiteral("SHOW SUBPAGE");
    mainPage.PageData().Files = QStringLiteral("B");
    A_CForm &b = addPage("B", "SubB");
    b.StartAction = QStringLiteral("Show SubPage");
    b.Files = QStringLiteral("C");
    addPage("C", "SubC");

    mainPage.show();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"SubA", "SplashPage", "SubC", "SubB"}));
    EXPECT_EQ(shown, (QStringList{"A", "Splash", "C", "B", "Main"}));
    // Chain pages show as sub pages: closing one brings the main page back,
    // and later "Show SubPage" opens them modeless.
    TAutoRunForm *a = sequence::openByName("A");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->windowModality(), Qt::NonModal);
}

TEST_F(SequenceTest, AProjectOfOneMainPageClosesAtOnce)
{
    TAutoRunForm &mainPage = makeMain();
    mainPage.show();
    EXPECT_TRUE(fakes.dialogs.ran.isEmpty());
    EXPECT_EQ(shown, (QStringList{"Main"}));
    mainPage.close();
    EXPECT_FALSE(mainPage.isVisible());
    EXPECT_EQ(quits, (QList<int>{0}));
}

struct ExitPageCase {
    const char *label;
    int staytime;
    bool clickContinue;
    Reply reply;
    bool ends;
};

class ExitPageAnswers : public SequenceTest, public ::testing::WithParamInterface<ExitPageCase> {};

TEST_P(ExitPageAnswers, EndOrReturn)
{
    const ExitPageCase &c = GetParam();
    A_CForm &exit = addPage("Exit", "ExitPage");
    exit.Staytime = c.staytime;
    exit.ClickContinue = c.clickContinue;
    TAutoRunForm &mainPage = makeMain();
    replies["ExitPage"] = c.reply;
    mainPage.show();
    mainPage.close();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"ExitPage"})) << c.label;
    EXPECT_EQ(!mainPage.isVisible(), c.ends) << c.label;
    EXPECT_EQ(quits.size(), c.ends ? 1 : 0) << c.label;
    TAutoRunForm *exitWindow = windowOf("Exit");
    ASSERT_NE(exitWindow, nullptr) << c.label;
    EXPECT_FALSE(exitWindow->isVisible()) << c.label;
    EXPECT_FALSE(exitWindow->Timer3->isActive()) << c.label;
    if (c.staytime) {
        EXPECT_EQ(exitWindow->Timer3->interval(), c.staytime * 1000) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitPageAnswers,
                         ::testing::Values(ExitPageCase{"cancel returns", 0, false, Reply::Close, false},
                                           ExitPageCase{"ok ends", 0, false, Reply::Confirm, true},
                                           ExitPageCase{"stay time ends", 5, false, Reply::StayTimeEnds, true},
                                           ExitPageCase{"cancel with a stay time ends", 5, false, Reply::Close, true},
                                           ExitPageCase{"click-continue ends", 0, true, Reply::Close, true}));

TEST_F(SequenceTest, ASubPageClosingTheMainPageTooRunsTheExitDecision)
{
    addPage("Info", "SubInfo");
    addPage("Exit", "ExitPage");
    TAutoRunForm &mainPage = makeMain();
    replies["ExitPage"] = Reply::Confirm;
    mainPage.show();
    TAutoRunForm *info = sequence::openByName("info");
    ASSERT_NE(info, nullptr);
    // "Exit/Close" with the close flag on the sub page.
    info->CloseMainToo = true;
    info->close();
    EXPECT_TRUE(fakes.dialogs.ran.isEmpty()); // no return to the main page either
    mainPage.close();
    EXPECT_EQ(fakes.dialogs.ran, (QStringList{"ExitPage"}));
    EXPECT_EQ(quits, (QList<int>{0}));
}

TEST_F(SequenceTest, AReleasedPageIsBuiltAgainWhenAskedFor)
{
    addPage("Splash", "SplashPage");
    TAutoRunForm &mainPage = makeMain();
    mainPage.show();
    flushDeletes();
    ASSERT_EQ(windowOf("Splash"), nullptr);

    TAutoRunForm *again = sequence::openByName("Splash");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(pages.built, (QStringList{"Splash", "Splash"}));
    EXPECT_EQ(shown.last(), "Splash");
    // A name no page has opens nothing.
    EXPECT_EQ(sequence::openByName("Nowhere"), nullptr);
}

TEST_F(SequenceTest, KeysCloseOnlySplashAndExitPagesWithClickContinue)
{
    struct Case {
        const char *tab;
        bool clickContinue, closes;
    };
    const Case cases[] = {
        {"SplashPage", true, true},
        {"exitpage", true, true},
        {"SplashPage", false, false},
        {"InfoPage", true, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        A_CForm &record = addPage(QStringLiteral("Page %1").arg(++n), QString::fromLatin1(c.tab));
        record.ClickContinue = c.clickContinue;
        TAutoRunForm *page = sequence::openByName(record.PageName);
        ASSERT_NE(page, nullptr) << c.tab;
        EXPECT_EQ(page->keyPreview, c.closes) << c.tab;
        QTest::keyClick(page, Qt::Key_Space);
        EXPECT_EQ(!page->isVisible(), c.closes) << c.tab;
        page->hide();
    }
}

struct ScreenWaitCase {
    int mainDelay;
    bool fades, advances;
    unsigned step;
    int waits;
};

class TheScreenPageWait : public SequenceTest, public ::testing::WithParamInterface<ScreenWaitCase> {};

TEST_P(TheScreenPageWait, EndsWhenOpaqueOrAfterTenSeconds)
{
    const ScreenWaitCase &c = GetParam();
    A_CForm &screen = addPage("Screen", "ScreenPage");
    screen.FadeIn = c.fades;
    screen.FadeInStep = 10;
    TAutoRunForm &mainPage = makeMain();
    mainPage.PageData().FadeInDelay = c.mainDelay;
    QList<unsigned> waits;
    sequenceEnvironment().wait = [&](TAutoRunForm &window, unsigned ms) {
        waits << ms;
        if (c.advances)
            window.Timer1Timer();
    };
    mainPage.show();
    TAutoRunForm *window = windowOf("Screen");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(waits.size(), c.waits) << c.mainDelay;
    EXPECT_EQ(waits.value(0), c.step) << c.mainDelay;
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(shown, (QStringList{"Screen", "Main"}));
    if (c.advances) {
        EXPECT_EQ(window->AlphaBlendValue(), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TheScreenPageWait,
                         ::testing::Values(ScreenWaitCase{5, true, true, 500, 10},   // ten ticks of 26 make it opaque
                                           ScreenWaitCase{0, true, false, 100, 100}, // never opaque: gives up after 10 s
                                           ScreenWaitCase{200, true, false, 10000, 1},
                                           ScreenWaitCase{10, false, false, 100, 1})); // without a fade: one wait

TEST_F(SequenceTest, ClosingShowsTheMainPageFadingInAgain)
{
    addPage("Info", "SubInfo");
    TAutoRunForm &mainPage = makeMain();
    mainPage.PageData().FadeIn = true;
    mainPage.PageData().FadeInStep = 10;
    mainPage.PageData().FadeInDelay = 0;
    mainPage.PageData().Shadow = true;
    mainPage.show();
    mainPage.Timer1->stop();
    mainPage.setAlphaBlendValue(255);

    TAutoRunForm *info = sequence::openByName("Info");
    ASSERT_NE(info, nullptr);
    info->close();
    EXPECT_TRUE(mainPage.AlphaBlend());
    EXPECT_EQ(mainPage.AlphaBlendValue(), 0);
    EXPECT_TRUE(mainPage.Timer1->isActive());
    EXPECT_EQ(mainPage.Timer1->interval(), 1);
    EXPECT_TRUE(mainPage.Timer4->isActive());
    mainPage.Timer4->stop();
}

TEST_F(SequenceTest, ShowingSetsUpCursorsAndRunsTheStartAction)
{
    TAutoRunForm &mainPage = makeMain();
    mainPage.PageData().CursorFile = QStringLiteral("\\cursors\\page.cur");
    mainPage.PageData().StartAction = QStringLiteral("Visit Website");
    mainPage.PageData().Files = QStringLiteral("http://example.org/");
    mainPage.PageData().Parameter = QStringLiteral("-x");
    mainPage.PageData().Closeb = QStringLiteral("True");
    auto *acting = new TMImage(&mainPage);
    acting->common.ClickAction = QStringLiteral("Visit Website");
    auto *idle = new TMImage(&mainPage);
    idle->common.ClickAction = QStringLiteral("NONE");
    auto *own = new TMImage(&mainPage);
    own->common.ClickAction = QStringLiteral("Play");
    own->common.CursorFile = QStringLiteral("\\cursors\\own.cur");
    QStringList resolved;
    sequenceEnvironment().resolveFile = [&](const QString &base, const QString &stored) {
        EXPECT_EQ(base, mainPage.BaseFolder());
        resolved << stored;
        return QString(); // not found
    };
    QStringList started;
    sequenceEnvironment().actions.runStartAction = [&](TAutoRunForm &, const QString &action,
                                                       const QString &files, const QString &parameter,
                                                       bool closeAfter) {
        started << action << files << parameter << (closeAfter ? "close" : "stay");
    };

    mainPage.show();
    EXPECT_EQ(resolved, (QStringList{"\\cursors\\page.cur", "\\cursors\\own.cur"}));
    EXPECT_EQ(acting->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(idle->cursor().shape(), Qt::PointingHandCursor);
    // A cursor file that does not load leaves the cursor as it was.
    EXPECT_NE(own->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(started, (QStringList{"Visit Website", "http://example.org/", "-x", "close"}));
}

// A page's start action closes the page afterwards only when its Closeb is
// exactly "True"; the real action executor runs a "Show Message" start
// action, whose box the fake seams answer.
TEST_F(SequenceTest, OnlyTheExactWordTrueClosesThePageAfterItsStartAction)
{
    sequenceEnvironment().actions = pageActionHooks();
    appState().PageSequenceStarted = true;
    const struct {
        const char *closeb;
        bool closes;
    } cases[] = {{"True", true}, {"true", false}, {"TRUE", false}, {"False", false}, {"", false}};
    for (const auto &c : cases) {
        fakes.boxes.shown.clear();
        A_CForm &record = addPage(QStringLiteral("Info"), QStringLiteral("InfoPage"));
        record.StartAction = QStringLiteral("Show Message");
        record.Files = QStringLiteral("Hello");
        record.Closeb = QString::fromLatin1(c.closeb);
        TAutoRunForm *page = pages.OpenPlayerPage(QStringLiteral("Info"));
        ASSERT_TRUE(page);
        page->show();
        EXPECT_EQ(fakes.boxes.shown.size(), 1) << c.closeb;
        EXPECT_EQ(page->isVisible(), !c.closes) << "Closeb \"" << c.closeb << "\"";
        page->hide();
        delete page;
        appState().PageList.clear();
    }
}

// A page asked for from the main page that cannot be built leaves the main
// page as it is, and the request is done: the main page's close box then
// closes it.
TEST_F(SequenceTest, APageThatCannotBeBuiltLeavesAMainPageThatStillCloses)
{
    addPage(QStringLiteral("Broken"), QStringLiteral("SubPage1"));
    pages.unbuildable << QStringLiteral("Broken");
    TAutoRunForm &mainPage = makeMain();
    mainPage.show();
    // As "Show SubPage" asks for it.
    mainPage.NextPageName = QStringLiteral("Broken");
    mainPage.close();
    EXPECT_TRUE(mainPage.isVisible());
    EXPECT_TRUE(quits.isEmpty());
    EXPECT_TRUE(mainPage.NextPageName.isEmpty());
    mainPage.close();
    EXPECT_FALSE(mainPage.isVisible());
    EXPECT_EQ(quits, QList<int>{0});
}

// A sub page that asks for a page that cannot be built stays as it is,
// as the main page does: the box has told the page, and the menu goes on
// from where it was.
TEST_F(SequenceTest, ASubPageAskingForAPageThatCannotBeBuiltStaysShown)
{
    addPage(QStringLiteral("Good"), QStringLiteral("SubPage1"));
    addPage(QStringLiteral("Broken"), QStringLiteral("SubPage2"));
    pages.unbuildable << QStringLiteral("Broken");
    TAutoRunForm &mainPage = makeMain();
    mainPage.show();
    TAutoRunForm *good = sequence::openByName(QStringLiteral("Good"));
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(good->isVisible());
    good->NextPageName = QStringLiteral("Broken");
    good->close();
    EXPECT_TRUE(good->isVisible()) << "the page that asked went, and nothing came in its place";
    EXPECT_TRUE(good->NextPageName.isEmpty());
    EXPECT_TRUE(mainPage.isVisible());
    EXPECT_TRUE(quits.isEmpty());
}

// ---- What the window manager makes of the screen page ----

// The screen background under a window manager (openbox): whatever border
// the page stores, it fills the screen without a frame, behind the other
// pages. Read from the X server: what the window asks of the manager
// (_MOTIF_WM_HINTS), the frame the manager gave it (_NET_FRAME_EXTENTS)
// and the manager's stacking (_NET_CLIENT_LIST_STACKING).
class ScreenPageUnderWindowManager : public UnderWindowManager<SequenceTest>,
                                     public ::testing::WithParamInterface<const char *> {};

TEST_P(ScreenPageUnderWindowManager, FillsTheScreenUnframedBehindTheMainPage)
{
    {
        const char *word = GetParam();
        A_CForm &screen = addPage(QStringLiteral("Screen"), QStringLiteral("ScreenPage"));
        screen.BorderStyle = QString::fromLatin1(word);
        screen.BackColor = screen.GradualColor = 0x00FF0000; // blue
        // As the loader makes a page: its border word first.
        pages.onBuilt = [](TAutoRunForm &window, const A_CForm &record) {
            window.SetBorderStyle(record.BorderStyle);
            window.setPageWidth(400);
            window.setPageHeight(300);
        };
        TAutoRunForm &mainPage = makeMain();
        mainPage.PageData().BackColor = mainPage.PageData().GradualColor = 0x000000FF; // red
        mainPage.SetBorderStyle(QStringLiteral("Single"));
        mainPage.setPageWidth(300);
        mainPage.setPageHeight(200);
        mainPage.show();
        TAutoRunForm *window = windowOf(QStringLiteral("Screen"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainPage));
        const Window screenWindow = Window(window->winId());
        const Window mainWindow = Window(mainPage.winId());
        // The manager sets the frame's extents once it has framed a window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return property(screenWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4 &&
                       property(mainWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
            },
            5000));

        // It asks for no decoration at all (flags: 2 decorations given).
        const std::vector<unsigned long> motif = property(screenWindow, "_MOTIF_WM_HINTS", AnyPropertyType);
        ASSERT_GE(motif.size(), 3u);
        EXPECT_TRUE(motif[0] & 2) << "the window names its decorations";
        EXPECT_EQ(motif[2], 0u) << "decorations asked for";
        // And the manager gives it none.
        EXPECT_EQ(property(screenWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL), (std::vector<unsigned long>{0, 0, 0, 0}));
        // While the main page keeps its title bar.
        EXPECT_GT(property(mainWindow, "_NET_FRAME_EXTENTS", XA_CARDINAL).at(2), 0u);

        // It fills the screen.
        const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() == screenRect; }, 5000))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();

        // Below the main page in the manager's stacking (bottom first).
        const std::vector<unsigned long> stacking =
            property(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        const auto at = [&](Window w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
        ASSERT_LT(at(screenWindow), qsizetype(stacking.size()));
        ASSERT_LT(at(mainWindow), qsizetype(stacking.size()));
        EXPECT_LT(at(screenWindow), at(mainWindow));

        const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(dir).filePath(QStringLiteral("screen-page-%1.png").arg(QLatin1String(word))));
    }
}

INSTANTIATE_TEST_SUITE_P(Borders, ScreenPageUnderWindowManager,
                         ::testing::Values("Single", "Sizeable", "SingleNoneIcon", "ToolWindow", "None"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The screen background stays behind the menu whatever the window manager
// is asked: it tells the manager that it takes no input and keeps below
// (its hints and state), and neither a click on it, nor a request to
// activate it, nor a sub page opened and closed, nor a Minimize and the
// menu's restoring bring it before the other pages or make it the active
// window.
class ScreenPageStaysBehindUnderWindowManager : public UnderWindowManager<SequenceTest> {
protected:
    Atom atom(const char *name) const { return XInternAtom(display, name, False); }
    qsizetype stackedAt(Window w) const
    {
        const std::vector<unsigned long> stacking =
            property(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        const auto at = std::find(stacking.begin(), stacking.end(), w);
        return at == stacking.end() ? -1 : at - stacking.begin();
    }
    Window activeWindow() const
    {
        const std::vector<unsigned long> active = property(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.empty() ? 0 : Window(active[0]);
    }
    // The screen page lies below every window of `above` and is not active.
    bool behind(Window screen, const QList<Window> &above) const
    {
        const qsizetype at = stackedAt(screen);
        if (at < 0 || activeWindow() == screen)
            return false;
        for (Window w : above)
            if (stackedAt(w) <= at)
                return false;
        return true;
    }
    // What the window manager makes of an event takes it a moment: the
    // screen page must stay behind the whole while, and be so at its end.
    void expectStaysBehind(const char *after, Window screen, const QList<Window> &above)
    {
        EXPECT_FALSE(QTest::qWaitFor([&] { return !behind(screen, above); }, 1500)) << "after " << after;
        EXPECT_TRUE(behind(screen, above)) << "after " << after;
    }
    bool mapped(Window w) const
    {
        XWindowAttributes a{};
        return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
    }
};

TEST_F(ScreenPageStaysBehindUnderWindowManager, OnAClickAnActivationASubPageAndAMinimize)
{
    A_CForm &screen = addPage(QStringLiteral("Screen"), QStringLiteral("ScreenPage"));
    screen.BorderStyle = QStringLiteral("Single");
    screen.BackColor = screen.GradualColor = 0x00FF0000; // blue
    addPage(QStringLiteral("Sub"), QStringLiteral("SubPage1")).BorderStyle = QStringLiteral("Single");
    pages.onBuilt = [](TAutoRunForm &window, const A_CForm &record) {
        window.SetBorderStyle(record.BorderStyle);
        window.setPageWidth(200);
        window.setPageHeight(100);
    };
    TAutoRunForm &mainPage = makeMain();
    mainPage.PageData().BackColor = mainPage.PageData().GradualColor = 0x000000FF; // red
    mainPage.SetBorderStyle(QStringLiteral("Single"));
    mainPage.setPageWidth(400);
    mainPage.setPageHeight(300);
    mainPage.show();
    TAutoRunForm *screenPage = windowOf(QStringLiteral("Screen"));
    ASSERT_NE(screenPage, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screenPage));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainPage));
    const Window screenWindow = Window(screenPage->winId());
    const Window mainWindow = Window(mainPage.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return behind(screenWindow, {mainWindow}); }, 5000));

    // Its hints take no input (InputHint set, input False) and its state
    // keeps it below.
    const std::vector<unsigned long> hints = property(screenWindow, "WM_HINTS", XA_WM_HINTS);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & InputHint);
    EXPECT_EQ(hints[1], 0u) << "the screen page accepts the input focus";
    const std::vector<unsigned long> state = property(screenWindow, "_NET_WM_STATE", XA_ATOM);
    EXPECT_NE(std::find(state.begin(), state.end(), atom("_NET_WM_STATE_BELOW")), state.end());

    // A click on it, beside the main page.
    const QRect whole = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(serverwindows::click(display, DefaultRootWindow(display), QPoint(whole.right() - 80, 50)));
    expectStaysBehind("a click on it", screenWindow, {mainWindow});

    // A request to activate it.
    serverwindows::askToActivate(display, screenWindow);
    expectStaysBehind("a request to activate it", screenWindow, {mainWindow});

    // A sub page opened, and closed.
    TAutoRunForm *sub = sequence::openByName(QStringLiteral("Sub"));
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sub));
    const Window subWindow = Window(sub->winId());
    expectStaysBehind("a sub page opened", screenWindow, {mainWindow, subWindow});
    sub->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mapped(subWindow); }, 5000));
    expectStaysBehind("the sub page closed", screenWindow, {mainWindow});

    // Minimize, and the menu restored as a task bar restores it.
    mainPage.RunAction(QStringLiteral("Minimize"), QString(), QString(), false, QStringLiteral("Normal"),
                       mainPage.Auto1, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mapped(mainWindow) && !mapped(screenWindow); }, 5000));
    serverwindows::askToActivate(display, mainWindow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapped(mainWindow); }, 5000));
    expectStaysBehind("a Minimize and restore", screenWindow, {mainWindow});
    // The program came back whole: the screen background with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mapped(screenWindow); }, 5000));
    expectStaysBehind("the screen page's return", screenWindow, {mainWindow});
}

} // namespace

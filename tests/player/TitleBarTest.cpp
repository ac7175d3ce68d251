// The title bar and border of a page window for each border word, as the
// window manager takes them: which buttons it offers (minimise, maximise,
// close) and whether the user can resize the page. The window flags are
// checked everywhere; what reaches the window manager only under one (the
// *UnderWindowManager* tests, run under openbox).
#include "player/AutoRunForm.h"

#include "player/PageSequence.h"
#include "storage/ProjectModel.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "UnderWindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <set>
#include <string>

namespace {

struct BorderCase {
    const char *word;
    bool title;    // a title bar at all
    bool minimise; // a minimise button
    bool close;    // a close button
    bool resize;   // the user can resize the page
};

// No border word offers maximising: the icons of a page never hold it.
const BorderCase kBorders[] = {
    {"None", false, false, false, false},
    {"Single", true, false, true, false},
    {"SingleNoneIcon", true, false, false, false},
    {"SingleMinimizeIcon", true, true, true, false},
    {"Sizeable", true, false, true, true},
    {"SizeableMinimizeIcon", true, true, true, true},
    {"SizeableNoneIcon", true, false, false, true},
    {"Dialog", true, false, false, false},
    {"ToolWindow", true, false, true, false},
    {"ToolWindowNoneIcon", true, false, false, false},
    {"SizeToolWin", true, false, true, true},
    {"SizeToolWinNoneIcon", true, false, false, true},
    {"AnyOtherWord", true, false, false, false},
};

class TitleBarTest : public ::testing::TestWithParam<BorderCase> {
protected:
    void SetUp() override
    {
        resetAppState();
        resetSequenceEnvironment();
        sequenceEnvironment().quit = [](int) {};
    }
    void TearDown() override
    {
        delete page.data();
        resetSequenceEnvironment();
        resetAppState();
    }
    TAutoRunForm &makePage(const BorderCase &c)
    {
        page = new TAutoRunForm;
        page->setObjectName(QStringLiteral("SubA"));
        page->PageData().TabName = QStringLiteral("SubA");
        page->PageData().BorderStyle = QString::fromLatin1(c.word);
        page->SetBorderStyle(QString::fromLatin1(c.word));
        page->setPageWidth(300);
        page->setPageHeight(200);
        return *page;
    }
    QPointer<TAutoRunForm> page;
};

} // namespace

TEST_P(TitleBarTest, TheWindowFlagsOfferTheButtonsOfTheBorderWord)
{
    const BorderCase c = GetParam();
    const Qt::WindowFlags f = makePage(c).windowFlags();
    EXPECT_EQ(!(f & Qt::FramelessWindowHint), c.title);
    EXPECT_EQ(bool(f & Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.close);
}

TEST_P(TitleBarTest, OnlyASizeableBorderLetsTheUserResize)
{
    const BorderCase c = GetParam();
    TAutoRunForm &p = makePage(c);
    p.show();
    const bool fixed = p.minimumSize() == p.maximumSize();
    EXPECT_EQ(!fixed, c.resize);
    EXPECT_EQ(p.size(), QSize(300, 200));
    // The program itself still sizes the page, shown or not.
    p.setPageWidth(420);
    p.setPageHeight(260);
    EXPECT_EQ(p.size(), QSize(420, 260));
    EXPECT_EQ(p.minimumSize() == p.maximumSize(), fixed);
    if (fixed) {
        EXPECT_EQ(p.maximumSize(), QSize(420, 260));
    }
    p.hide();
    p.resize(200, 150);
    EXPECT_EQ(p.size(), QSize(200, 150));
}

INSTANTIATE_TEST_SUITE_P(Borders, TitleBarTest, ::testing::ValuesIn(kBorders),
                         [](const ::testing::TestParamInfo<BorderCase> &info) {
                             return std::string(info.param.word);
                         });

// ---- What the window manager makes of it ----

namespace {

class TitleBarUnderWindowManager : public UnderWindowManager<TitleBarTest> {
protected:
    // The actions the window manager allows on `window`
    // (_NET_WM_ALLOWED_ACTIONS), by their names.
    std::set<std::string> allowedActions(Window window)
    {
        std::set<std::string> names;
        for (const unsigned long atom : property(window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM)) {
            if (char *name = XGetAtomName(display, Atom(atom))) {
                names.insert(name);
                XFree(name);
            }
        }
        return names;
    }
    // The functions the window asks for in its Motif hints; all of them
    // (MWM_FUNC_ALL) when it names none.
    unsigned long motifFunctions(Window window)
    {
        const std::vector<unsigned long> hints = property(window, "_MOTIF_WM_HINTS", AnyPropertyType);
        return hints.size() >= 2 && (hints[0] & 1) /* MWM_HINTS_FUNCTIONS */ ? hints[1] : 1;
    }
};

} // namespace

TEST_P(TitleBarUnderWindowManager, TheManagerOffersTheButtonsAndResizingOfTheBorderWord)
{
    const BorderCase c = GetParam();
    TAutoRunForm &p = makePage(c);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    const Window window = Window(p.winId());
    // The manager sets the allowed actions once it has framed the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allowedActions(window).count("_NET_WM_ACTION_MOVE") > 0; }, 5000));
    const std::set<std::string> actions = allowedActions(window);
    std::string all;
    for (const std::string &a : actions)
        all += a + " ";
    SCOPED_TRACE(all);
    // What a titled page asks of every manager: the buttons of its word,
    // and never maximising (_MOTIF_WM_HINTS functions: 8 minimise, 16
    // maximise, 32 close).
    if (c.title) {
        const unsigned long functions = motifFunctions(window);
        EXPECT_FALSE(functions & 1) << "the page leaves the manager to offer everything";
        EXPECT_EQ(bool(functions & 8), c.minimise);
        EXPECT_FALSE(functions & 16);
        EXPECT_EQ(bool(functions & 32), c.close);
    }
    // What this manager offers. It keeps the minimise and close buttons of
    // every window whatever the window asks (a manager's own choice), but
    // resizes and maximises only a window whose size may change.
    EXPECT_EQ(actions.count("_NET_WM_ACTION_RESIZE") > 0, c.resize);
    if (!c.resize) {
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MAXIMIZE_HORZ") + actions.count("_NET_WM_ACTION_MAXIMIZE_VERT"), 0u);
    }
    if (c.minimise) {
        EXPECT_EQ(actions.count("_NET_WM_ACTION_MINIMIZE"), 1u);
    }
    if (c.close) {
        EXPECT_EQ(actions.count("_NET_WM_ACTION_CLOSE"), 1u);
    }
    // What the manager's size hints hold: one size for a page the user may
    // not resize.
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, window, &hints, &supplied));
    const bool fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
                       hints.min_height == hints.max_height;
    EXPECT_EQ(fixed, !c.resize);
    EXPECT_EQ(p.size(), QSize(300, 200));

    // A picture of the frame, to look at.
    const QRect frame = p.frameGeometry().adjusted(-2, -2, 2, 2);
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("title-bar-%1.png").arg(QLatin1String(c.word))));
}

INSTANTIATE_TEST_SUITE_P(Borders, TitleBarUnderWindowManager, ::testing::ValuesIn(kBorders),
                         [](const ::testing::TestParamInfo<BorderCase> &info) {
                             return std::string(info.param.word);
                         });

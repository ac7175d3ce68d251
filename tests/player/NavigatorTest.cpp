/*
 * Checks the rules for moving between pages as plain function calls on values, with no window
 * opened. Closing is tested by tables: each row is copied into a set of facts, handed to the
 * decision function, and the answers are compared. The order of pages is tested on page records
 * built in memory, which point to one another by page name through their start action. The results
 * are turned into lists of names, so that a failure shows the whole order at once. Each chain test
 * starts with an empty list of pages and adds its own.
 */
#include "player/Navigator.h"

#include "storage/ProjectModel.h"

#include <gtest/gtest.h>

namespace {

using nav::Then;
using nav::WindowKind;

// One closing window and the expected decision. Rows are filled by position, so a new field must
// be added at the same place in every row. The label only serves to name the row in a failure
// message.
struct CloseCase {
    const char *label;
    WindowKind kind;
    const char *tab;
    const char *next;
    // Whether the asked-for page is in the project is handed in as a fact; the decision itself
    // gets no list of pages.
    bool nextExists;
    bool closeMainToo;
    bool exitConfirmed;
    bool exitPageWindow;
    bool refused;
    bool family98;
    // expected
    bool close;
    bool release;
    Then then;
};

// The rows also fix which fact wins. A refusal beats a requested page, and a requested page beats
// closing the main page too: "sub asks and closes main" still opens Info. A page that does not
// exist counts as none, so "Gone" leads the main page to ExitDecision. The main window is not
// closed by this decision in any row, while a preview closes and does nothing else, even with a
// page, mainToo and confirmed all set. Release is expected for the splash, agreement and security
// pages.
const CloseCase kCloseCases[] = {
    // label                       kind               tab              next    exists mainToo confirmed exitWin refused 98     close  release then
    {"preview",                    WindowKind::Preview, "SubA",        "Info", true,  true,   true,     false,  false,  false, true,  false, Then::Nothing},
    {"main plain",                 WindowKind::Main,  "MainPage",      "",     false, false,  false,    false,  false,  false, false, false, Then::ExitDecision},
    {"main asks for a page",       WindowKind::Main,  "MainPage",      "Info", true,  false,  false,    false,  false,  false, false, false, Then::OpenByName},
    {"main asks for a lost page",  WindowKind::Main,  "MainPage",      "Gone", false, false,  false,    false,  false,  false, false, false, Then::ExitDecision},
    {"main closed with a sub",     WindowKind::Main,  "MainPage",      "",     false, true,   false,    false,  false,  false, false, false, Then::ExitDecision},
    {"sub plain",                  WindowKind::Sub,   "SubA",          "",     false, false,  false,    false,  false,  false, true,  false, Then::ReturnToMain},
    {"sub asks for a page",        WindowKind::Sub,   "SubA",          "Info", true,  false,  false,    false,  false,  false, true,  false, Then::OpenByName},
    {"sub closes the main too",    WindowKind::Sub,   "SubA",          "",     false, true,   false,    false,  false,  false, true,  false, Then::Nothing},
    {"sub asks and closes main",   WindowKind::Sub,   "SubA",          "Info", true,  true,   false,    false,  false,  false, true,  false, Then::OpenByName},
    {"info page",                  WindowKind::Other, "InfoPage",      "",     false, false,  false,    false,  false,  false, true,  false, Then::ReturnToMain},
    {"info page asks for a page",  WindowKind::Other, "InfoPage",      "SubA", true,  false,  false,    false,  false,  false, true,  false, Then::OpenByName},
    {"splash is released",         WindowKind::Other, "SplashPage",    "",     false, false,  false,    false,  false,  false, true,  true,  Then::ReturnToMain},
    {"other, exit confirmed",      WindowKind::Other, "InfoPage",      "",     false, false,  true,     false,  false,  false, true,  false, Then::Nothing},
    {"other, closes main too",     WindowKind::Other, "InfoPage",      "",     false, true,   false,    false,  false,  false, true,  false, Then::Nothing},
    {"exit page window",           WindowKind::Other, "ExitPage",      "",     false, false,  false,    true,   false,  false, true,  false, Then::Nothing},
    {"exit page window on 98",     WindowKind::Other, "ExitPage",      "",     false, false,  false,    true,   false,  true,  true,  false, Then::ReturnToMain},
    {"agreement accepted",         WindowKind::Other, "AgreementPage", "",     false, false,  false,    false,  false,  false, true,  true,  Then::ReturnToMain},
    {"agreement refused",          WindowKind::Other, "AgreementPage", "",     false, false,  false,    false,  true,   false, true,  true,  Then::EndProgram},
    {"refused outweighs a page",   WindowKind::Other, "SecurityPage",  "SubA", true,  false,  false,    false,  true,   false, true,  true,  Then::EndProgram},
    {"security passed asks",       WindowKind::Other, "SecurityPage",  "SubA", true,  false,  false,    false,  false,  false, true,  true,  Then::OpenByName},
};

TEST(NavigatorTest, CloseDecisionsByWindowKindAndFlags)
{
    for (const CloseCase &c : kCloseCases) {
        nav::CloseFacts f;
        f.kind = c.kind;
        f.tabName = QString::fromLatin1(c.tab);
        f.nextPageName = QString::fromLatin1(c.next);
        f.nextPageExists = c.nextExists;
        f.closeMainToo = c.closeMainToo;
        f.exitConfirmed = c.exitConfirmed;
        f.isExitPageWindow = c.exitPageWindow;
        f.refused = c.refused;
        f.family98 = c.family98;
        const nav::CloseDecision d = nav::decideClose(f);
        EXPECT_EQ(d.close, c.close) << c.label;
        EXPECT_EQ(d.release, c.release) << c.label;
        // Compared as numbers so that a failure prints readable values for the enumeration.
        EXPECT_EQ(int(d.then), int(c.then)) << c.label;
    }
}

TEST(NavigatorTest, ExitPageDecidesWhetherTheMainPageCloses)
{
    struct Case {
        bool hasExit, confirmed;
        // Any value other than 0 lets the program end without a confirmation, negative ones
        // included, as the row with -1 shows.
        int staytime;
        bool clickContinue, closes;
    };
    const Case cases[] = {
        {false, false, 0, false, true}, // no exit page: the main page just closes
        {true, false, 0, false, false}, // "CANCEL" or the close box: back to the main page
        {true, true, 0, false, true},   // "OK"
        {true, false, 5, false, true},  // stay time: any close ends
        {true, false, -1, false, true},
        {true, false, 0, true, true},   // click-continue: any close ends
    };
    // The message is the four inputs run together: the row with an exit page, no confirmation and
    // stay time 5 prints as 1050.
    for (const Case &c : cases)
        EXPECT_EQ(nav::closeAfterExitPage(c.hasExit, c.confirmed, c.staytime, c.clickContinue), c.closes)
            << c.hasExit << c.confirmed << c.staytime << c.clickContinue;
}

TEST(NavigatorTest, WindowKindsByName)
{
    EXPECT_EQ(nav::windowKindOf("AutoRunForm", false), WindowKind::Main);
    // Names are compared without regard to case.
    EXPECT_EQ(nav::windowKindOf("AUTORUNFORM", false), WindowKind::Main);
    EXPECT_EQ(nav::windowKindOf("SubPage2", false), WindowKind::Sub);
    // Only the first three letters count, so "subway" is a sub page too, while "ASub", which
    // merely contains them, is not.
    EXPECT_EQ(nav::windowKindOf("subway", false), WindowKind::Sub);
    EXPECT_EQ(nav::windowKindOf("ASub", false), WindowKind::Other);
    EXPECT_EQ(nav::windowKindOf("ExitPage", false), WindowKind::Other);
    // The preview flag is stronger than the name: the same names that gave Main and Sub above now
    // give Preview.
    EXPECT_EQ(nav::windowKindOf("AutoRunForm", true), WindowKind::Preview);
    EXPECT_EQ(nav::windowKindOf("SubPage2", true), WindowKind::Preview);
}

// Builds small projects page by page and reads back the order in which a start chain shows them.
class ChainTest : public ::testing::Test {
protected:
    // With a file name the page gets the action that leads on to that page; without one its chain
    // ends. The record stays in place on the heap when the list grows, so a test can keep the
    // returned reference and change the page after adding more.
    A_CForm &add(const QString &name, const QString &tab, const QString &files = QString())
    {
        auto page = std::make_unique<A_CForm>();
        page->PageName = name;
        page->TabName = tab;
        page->StartAction = files.isEmpty() ? QStringLiteral("None") : QStringLiteral("Show SubPage");
        page->Files = files;
        pages.push_back(std::move(page));
        return *pages.back();
    }
    // Gives page names instead of pointers, in the order the pages are to be shown.
    QStringList chainOf(const A_CForm &page) const
    {
        QStringList names;
        for (const A_CForm *p : nav::startChain(pages, page))
            names << p->PageName;
        return names;
    }
    PageRecords pages;
};

TEST_F(ChainTest, ChainsShowTheirDeepPagesFirstAndTheNamedPageLast)
{
    A_CForm &main = add("Main", "MainPage", "A");
    add("A", "Sub1", "B");
    A_CForm &b = add("B", "Sub2");
    // Main leads to A and A to B. The page asked about is not part of its own chain, and B comes
    // before A, so that A ends up shown last.
    EXPECT_EQ(chainOf(main), (QStringList{"B", "A"}));

    // A longer chain: the pages behind A in their order, then A.
    b.StartAction = QStringLiteral("show subpage");
    // Both the action and the page name are written in lower case here and must still match "Show
    // SubPage" and "C".
    b.Files = QStringLiteral("c");
    add("C", "Sub3");
    EXPECT_EQ(chainOf(main), (QStringList{"B", "C", "A"}));

    // A missing name ends the chain there.
    b.Files = QStringLiteral("Gone");
    // C is still in the project but nothing leads to it any more. B itself stays in the chain
    // although the name it points to is not found.
    EXPECT_EQ(chainOf(main), (QStringList{"B", "A"}));
}

TEST_F(ChainTest, ChainsThatLeadBackEnd)
{
    A_CForm &splash = add("Splash", "SplashPage", "A");
    add("A", "Sub1", "B");
    add("B", "Sub2", "A");
    // The chain runs from Splash to A to B and back to A. A page already in the chain ends it, so
    // each is shown once.
    EXPECT_EQ(chainOf(splash), (QStringList{"B", "A"}));

    // Back to the page itself.
    A_CForm &main = add("Main", "MainPage", "C");
    add("C", "Sub3", "D");
    // Here the way back leads to the starting page, which ends the chain in the same way without
    // being listed.
    add("D", "Sub4", "Main");
    EXPECT_EQ(chainOf(main), (QStringList{"D", "C"}));

    // A page naming itself shows nothing.
    A_CForm &self = add("Self", "InfoPage", "self");
    EXPECT_TRUE(chainOf(self).isEmpty());
}

TEST_F(ChainTest, ChainsNeedTheStartActionAndAPageOfThatName)
{
    // The action is set but no page has this name, so there is nothing to show.
    A_CForm &info = add("Info", "InfoPage", "Nowhere");
    EXPECT_TRUE(chainOf(info).isEmpty());
    add("A", "Sub1");
    info.Files = QStringLiteral("a");
    EXPECT_EQ(chainOf(info), (QStringList{"A"}));
    // The file name still points to A, but without the action it is not followed.
    info.StartAction = QStringLiteral("None");
    EXPECT_TRUE(chainOf(info).isEmpty());
}

// The pages are added in a different order from the one expected, so the sequence must come from
// their tab names. The splash page's chain is shown before it, the screen page's chain after it,
// and the main page's own chain comes last. The second splash page and the exit page take no part.
TEST_F(ChainTest, SpecialPagesInTheirOrderWithTheirChains)
{
    A_CForm &main = add("Main", "MainPage", "C");
    add("Agree", "AgreementPage");
    add("Screen", "ScreenPage", "B");
    add("Splash", "SplashPage", "A");
    add("Second splash", "SplashPage");
    add("Secure", "SecurityPage");
    add("Exit", "ExitPage");
    add("A", "Sub1");
    add("B", "Sub2");
    add("C", "Sub3");

    QStringList order;
    // Each step is written as its page name with its marks, so one list comparison checks order,
    // kind and gate together. For example, the agreement page becomes "Agree (gate)".
    for (const nav::SequenceStep &s : nav::specialPageSequence(pages, main))
        order << QStringLiteral("%1%2%3")
                     .arg(s.page->PageName,
                          s.kind == nav::SequenceStep::Screen ? QStringLiteral(" (behind)") : QString(),
                          s.gate ? QStringLiteral(" (gate)") : QString());
    EXPECT_EQ(order, (QStringList{"A", "Splash", "Screen (behind)", "B", "Agree (gate)",
                                  "Secure (gate)", "C"}));
}

TEST_F(ChainTest, AProjectOfOnlyAMainPageHasNoSpecialPages)
{
    // The main page has no start action here, and it is not listed as a step itself.
    A_CForm &main = add("Main", "MainPage");
    EXPECT_TRUE(nav::specialPageSequence(pages, main).empty());
}

} // namespace

// The page rows and the action rows filled by the real inspector against a
// fake workspace and a fake page window, then edited with real key and
// mouse events.
#include "inspector/ActionRows.h"
#include "inspector/Inspector.h"
#include "inspector/PageRows.h"
#include "objects/MyLabel.h"
#include "objects/PageSurface.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"
#include "GridDriver.h"
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Style = ValueListEditor::EditStyle;

// Gives the inspector two pages, a page widget and one label to edit, and compares its grid with
// them. The fixture keeps the pages in the global application state; showPage and selectLabel
// choose what the grid shows and have to run before a row is clicked. Typing or picking then
// changes the page record, the label's action fields or the widget's size, or leaves a trace in
// the values and counters the fakes record. Table-driven tests check which rows appear, and the
// others follow single edits, refusals and refills that arrive later through the event loop.
class FakeSurface : public PageSurface {
public:
    // Not owned, and null until the fixture sets it. The size getters and setters use it without a
    // check, so it must point to a live widget before page rows are shown.
    QWidget *widget = nullptr;
    QString caption = QStringLiteral("Welcome");
    TColor color = Colors::clBtnFace;
    bool transparent = false;
    TColor transparentValue = 0;
    QWidget *pageWidget() const override { return widget; }
    QString pageCaption() const override { return caption; }
    void setPageCaption(const QString &c) override { caption = c; }
    int pageWidth() const override { return widget->width(); }
    int pageHeight() const override { return widget->height(); }
    // The size lives in the widget itself, so each setter passes the other dimension through:
    // width 640 on a 400 by 300 page gives 640 by 300.
    void setPageWidth(int w) override { widget->resize(w, widget->height()); }
    void setPageHeight(int h) override { widget->resize(widget->width(), h); }
    TColor pageColor() const override { return color; }
    void setPageColor(TColor c) override { color = c; }
    bool pageTransparentColor() const override { return transparent; }
    void setPageTransparentColor(bool on) override { transparent = on; }
    TColor pageTransparentColorValue() const override { return transparentValue; }
    void setPageTransparentColorValue(TColor c) override { transparentValue = c; }
    TImage *specialPicture(SpecialPicture) const override { return nullptr; }
};

// Records the calls meant for the page window instead of carrying them out. A test can read the
// last tab caption, count the refreshes and see each shadow call in order with its value.
class PageWorkspace : public FakeWorkspace {
public:
    FakeSurface surface;
    QString tabCaption;
    int refreshes = 0;
    QList<bool> shadows;
    // One surface serves whichever page is current, so its caption, colour and size do not change
    // when a test shows another page.
    PageSurface *pageSurface() override { return &surface; }
    void setPageTabCaption(const QString &c) override { tabCaption = c; }
    void refreshPageWindow(const QString *) override { ++refreshes; }
    void ShowPageShadow(bool show) override { shadows << show; }
    A_CForm *CurrentPage() override { return current; }
    // Not owned. SetUp and showPage set it to a page that the global page list holds.
    A_CForm *current = nullptr;
};

// Appends a page to the global list, which owns it; the returned pointer is good only while the
// list holds the page. The fade and shadow numbers all differ, so a row wired to the wrong field
// shows a wrong value. The list of sub page names is not rebuilt here: a caller that needs it does
// so afterwards.
A_CForm *addPage(const QString &name, const QString &tab)
{
    auto page = std::make_unique<A_CForm>();
    page->PageName = name;
    page->TabName = tab;
    page->Staytime = 3;
    page->PageShape = QStringLiteral("Normal");
    page->BorderStyle = QStringLiteral("bsSingle");
    page->BackImageStyle = QStringLiteral("Stretch");
    page->GradualStyle = QStringLiteral("None");
    page->GradualColor = Colors::clWhite;
    page->Shadow = true;
    page->ShadowXoff = 5;
    page->ShadowYoff = 6;
    page->ShadowAlpha = 50;
    page->FadeIn = true;
    page->FadeInDelay = 10;
    page->FadeInStep = 20;
    page->FadeOutDelay = 30;
    page->FadeOutStep = 40;
    page->CursorFile = QStringLiteral("   ");
    page->CursorHint = QStringLiteral("Tip");
    page->CursorShowHint = true;
    page->StartAction = QStringLiteral("Open File/Run Program");
    page->Files = QStringLiteral("\\setup.exe");
    page->Parameter = QStringLiteral("/q");
    page->Closeb = QStringLiteral("True");
    // Taken before the move, because the unique pointer is null after it.
    A_CForm *raw = page.get();
    appState().PageList.push_back(std::move(page));
    return raw;
}

// Base of the tests that need a filled grid. The inspector is given pointers to the workspace and
// the state, so it is created after them and dropped before them. The pages live outside the
// fixture, in the application state, and are reset on both sides of a test.
class PageActionRowsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The page list is global, so the reset comes before this test adds its own pages.
        resetAppState();
        mainPage = addPage(QStringLiteral("Main"), QStringLiteral("MainPage"));
        page2 = addPage(QStringLiteral("Page2"), QStringLiteral("SubPage1"));
        // Runs once both pages are in the list. Page2 is the one that counts as a sub page,
        // through its tab SubPage1.
        appState().rebuildSubPageNames();
        ws.current = mainPage;
        auto *layout = new QHBoxLayout(&window);
        area = new QWidget(&window);
        area->setFixedSize(500, 400);
        layout->addWidget(area);
        // The area has no layout, so nothing but an explicit resize changes the 400 by 300 of the
        // page widget. The size tests rely on that.
        pageWidget = new QWidget(area);
        pageWidget->setGeometry(12, 34, 400, 300);
        ws.surface.widget = pageWidget;
        ws.pageWidget = pageWidget;
        // A second place for the focus: clicking it is how a test leaves a cell without opening
        // another row.
        ws.edit2 = new QLineEdit(&window);
        layout->addWidget(ws.edit2);
        label = new TMLabel(pageWidget);
        // The same action as on the page but with another target, so a test can tell which of the
        // two an edit has reached.
        label->common.ClickAction = QStringLiteral("Open File/Run Program");
        label->common.Files = QStringLiteral("\\a.exe");
        // Freed through ws.frames in TearDown, whereas the label belongs to its parent widget.
        labelFrame = new FakeFrame;
        labelFrame->control = label;
        labelFrame->className = QStringLiteral("TMLabel");
        ws.frames << labelFrame;
        inspector = std::make_unique<TInspector>(&ws, &state);
        inspector->BuildPickLists();
        // The label's class is entered with an empty list of object rows, so the label tests
        // depend on its action rows alone.
        inspector->rows.objectRows.insert(QStringLiteral("TMLabel"), RowList{});
        layout->addWidget(inspector->ValueEdit);
        inspector->ValueEdit->show();
        gridtest::showActive(window, QSize(900, 500));
    }
    void TearDown() override
    {
        // Goes first, while the workspace, the frames and the pages it worked on still exist.
        inspector.reset();
        qDeleteAll(ws.frames);
        resetAppState();
    }

    void showPage(A_CForm *page)
    {
        // Current page and selection are changed before the fill, so the workspace already answers
        // for the page, and no longer for the label, when the inspector builds the rows.
        ws.current = page;
        ws.selectedItem = nullptr;
        labelFrame->selected = false;
        inspector->ShowPageProperties(page);
    }
    void selectLabel()
    {
        labelFrame->selected = true;
        ws.selectedItem = labelFrame;
        // The flag stands only while the rows are filled. It has to be down again before the test
        // types or picks.
        state.SelectingObject = true;
        inspector->ShowObjectProperties(labelFrame);
        state.SelectingObject = false;
    }
    ValueListEditor *grid() const { return inspector->ValueEdit; }
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    // Without the window made active again a cell could not take the focus
    // once a refill had moved it to the focus sink.
    void clickRow(const QString &key) { gridtest::clickRow(grid(), key, &window); }
    // Picks an entry of the current row's drop-down with the mouse.
    void pick(const QString &key, const QString &entry) { gridtest::pick(grid(), key, entry, &window); }
    QLineEdit *cell() const { return grid()->cellEditor(); }
    QStringList messages() const { return gridtest::messages(fakes); }

    seams::FakeSeams fakes;
    InspectorState state;
    PageWorkspace ws;
    QWidget window;
    QWidget *area = nullptr;
    QWidget *pageWidget = nullptr;
    TMLabel *label = nullptr;
    FakeFrame *labelFrame = nullptr;
    A_CForm *mainPage = nullptr;
    A_CForm *page2 = nullptr;
    std::unique_ptr<TInspector> inspector;
};

// Gives the word that the fixture tables use for a style. Anything other than Simple and Ellipsis
// reads as PickList.
QString styleName(Style s)
{
    return s == Style::Simple ? QStringLiteral("Simple") : s == Style::Ellipsis ? QStringLiteral("Ellipsis")
                                                                                : QStringLiteral("PickList");
}

// The fields from action to close are used only for a tab other than MainPage. The main page keeps
// what addPage gave it, which is why its case leaves them empty.
struct GoldenCase {
    const char *fixture;
    const char *tab;
    const char *action;
    const char *files;
    const char *parameter;
    const char *close;
};

class GoldenRows : public PageActionRowsTest, public ::testing::WithParamInterface<GoldenCase> {};

// Walks a tab-separated table and the grid side by side. A line holds the key, the value, the
// style, "yes" for read-only and the name of a pick list. The other fields of the page come from
// addPage, so changing a value there changes what both tables have to say.
TEST_P(GoldenRows, MatchTheHandWrittenTable)
{
    const GoldenCase &c = GetParam();
    A_CForm *page = mainPage;
    if (QString::fromLatin1(c.tab) != QLatin1String("MainPage")) {
        page = addPage(QStringLiteral("Splash"), QString::fromLatin1(c.tab));
        page->StartAction = QString::fromLatin1(c.action);
        page->Files = QString::fromLatin1(c.files);
        page->Parameter = QString::fromLatin1(c.parameter);
        page->Closeb = QString::fromLatin1(c.close);
    }
    showPage(page);

    QFile file(QStringLiteral(MENULOOM_FIXTURES "/inspector/") + QString::fromLatin1(c.fixture));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The table names a list instead of repeating its entries, so the names are resolved through
    // the lists of the inspector under test.
    QHash<QString, QStringList> named;
    for (const auto &[name, list] : inspector->lists().all())
        named.insert(QString::fromLatin1(name), *list);
    // Raised before each comparison, so the first table line meets grid row 1; row 0 holds no
    // property.
    int row = 0;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // This split keeps empty parts, unlike the one into lines, so a row with an empty value
        // still has its five fields.
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        ++row;
        // Stops the test before it asks the grid for a row past its end.
        ASSERT_LT(row, grid()->rowCount()) << "missing row " << f[0].toStdString();
        const ValueListEditor::ItemProp prop = grid()->itemProp(row);
        SCOPED_TRACE(f[0].toStdString());
        EXPECT_EQ(grid()->key(row), f[0]);
        EXPECT_EQ(grid()->value(row), f[1]);
        EXPECT_EQ(styleName(prop.Style), f[2]);
        EXPECT_EQ(prop.ReadOnly, f[3] == QLatin1String("yes"));
        // Both marks mean an empty list. The comparison below cannot tell them apart; they differ
        // only for someone reading the table.
        const QStringList expected = f[4] == QLatin1String("-") || f[4] == QLatin1String("()") ? QStringList()
                                                                                                : named.value(f[4]);
        if (f[4] != QLatin1String("-") && f[4] != QLatin1String("()")) {
            // Looking up an unknown name gives an empty list, so without this check a misspelt
            // name would match a row that has no entries.
            ASSERT_FALSE(expected.isEmpty()) << "no list " << f[4].toStdString();
        }
        EXPECT_EQ(prop.PickList, expected);
    }
    // The loop finds rows that are missing from the grid; this finds rows the grid has beyond the
    // end of the table.
    EXPECT_EQ(row, grid()->propertyCount());
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenRows,
                         ::testing::Values(GoldenCase{"main-page-rows.txt", "MainPage", "", "", "", ""},
                                           GoldenCase{"splash-page-rows.txt", "SplashPage", "Exit/Close", "", "",
                                                      "False"}));

// ---- The action-row table ----

struct ActionCase {
    const char *action;
    const char *tab; // of the current page
    // True puts the action on the label and looks for "Click Action"; false puts it on the main
    // page and looks for "Start Action".
    bool onObject;
    const char *targetKey; // null: only the action row
    Style targetStyle;
    bool targetReadOnly;
    bool parameterReadOnly;
    // Whether the Close row offers True and False. The row is expected to be read-only in both
    // cases, so the choice shows only in its pick list.
    bool closeChoice;
};

class ActionTable : public PageActionRowsTest, public ::testing::WithParamInterface<ActionCase> {};

// Sets one action, fills the grid and checks its tail: the action row, then target, Parameter and
// Close at row + 1 to row + 3. Rows are addressed relative to the action row, because the number
// of rows above it differs between a page and a label.
TEST_P(ActionTable, GivesTheRowsOfTheAction)
{
    const ActionCase &c = GetParam();
    // Set for an object's action too, since the Close choice of "Exit/Close" depends on the tab of
    // the current page.
    mainPage->TabName = QString::fromLatin1(c.tab);
    if (c.onObject) {
        label->common.ClickAction = QString::fromLatin1(c.action);
        selectLabel();
    } else {
        mainPage->StartAction = QString::fromLatin1(c.action);
        showPage(mainPage);
    }
    const QString actionKey = c.onObject ? QStringLiteral("Click Action") : QStringLiteral("Start Action");
    const int row = rowOf(actionKey);
    // An absent key gives -1, and row 0 is no property, so a real row is above zero.
    ASSERT_GT(row, 0);
    // The two action rows exclude each other: a page shows no "Click Action" and an object no
    // "Start Action".
    EXPECT_EQ(rowOf(c.onObject ? QStringLiteral("Start Action") : QStringLiteral("Click Action")), -1);
    EXPECT_EQ(grid()->value(row), QString::fromLatin1(c.action));
    if (!c.targetKey) {
        // With an unknown action the grid ends at the action row, with no target, Parameter or
        // Close after it.
        EXPECT_EQ(grid()->propertyCount(), row);
        return;
    }
    // Fatal on failure, since the checks below read up to row + 3.
    ASSERT_EQ(grid()->propertyCount(), row + 3);
    EXPECT_EQ(grid()->key(row + 1), QString::fromLatin1(c.targetKey));
    EXPECT_EQ(grid()->itemProp(row + 1).Style, c.targetStyle);
    EXPECT_EQ(grid()->itemProp(row + 1).ReadOnly, c.targetReadOnly);
    EXPECT_EQ(grid()->key(row + 2), QStringLiteral("Parameter"));
    EXPECT_EQ(grid()->itemProp(row + 2).ReadOnly, c.parameterReadOnly);
    EXPECT_EQ(grid()->key(row + 3), QStringLiteral("Close"));
    EXPECT_TRUE(grid()->itemProp(row + 3).ReadOnly);
    const QStringList closeList =
        c.closeChoice ? QStringList{QStringLiteral("True"), QStringLiteral("False")} : QStringList();
    EXPECT_EQ(grid()->itemProp(row + 3).PickList, closeList);
}

constexpr Style S = Style::Simple, E = Style::Ellipsis, P = Style::PickList;

// The "Exit/Close" cases pin down when Close can be chosen: SubPage1, SUBX and sub allow it, while
// Su and MainPage do not. That fits a test of the first three letters of the tab that ignores
// case. The action names themselves are matched with case, as "visit website" shows.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTable,
    ::testing::Values(
        ActionCase{"None", "MainPage", false, "File", S, true, true, false},
        ActionCase{"Open File/Run Program", "MainPage", false, "File", E, false, false, true},
        ActionCase{"Print File", "MainPage", true, "File", E, false, true, true},
        ActionCase{"Browse Cd/Folder", "MainPage", false, "Folder", E, false, true, true},
        ActionCase{"Visit Website", "MainPage", true, "Website", S, false, true, true},
        ActionCase{"Send Email", "MainPage", false, "Email", S, false, true, true},
        ActionCase{"Show SubPage", "MainPage", false, "SubPage", P, true, true, false},
        ActionCase{"Show Message", "MainPage", true, "Message", S, false, true, true},
        ActionCase{"Play Sound", "MainPage", false, "File", E, false, true, false},
        ActionCase{"Stop Sound", "MainPage", false, "File", S, true, true, false},
        ActionCase{"StopAll Sound", "MainPage", true, "File", S, true, true, false},
        ActionCase{"Play", "MainPage", true, "ObjectName", P, false, true, false},
        ActionCase{"Stop", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"Pause", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"Previous", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"Next", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"First/Back", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"Last/Step", "MainPage", false, "ObjectName", P, false, true, false},
        ActionCase{"Full Screen", "MainPage", true, "ObjectName", P, false, true, false},
        ActionCase{"Minimize", "MainPage", false, "File", S, true, true, false},
        ActionCase{"Exit/Close", "MainPage", false, "File", S, true, true, false},
        ActionCase{"Exit/Close", "SubPage1", false, "File", S, true, true, true},
        ActionCase{"Exit/Close", "SUBX", false, "File", S, true, true, true},
        ActionCase{"Exit/Close", "sub", false, "File", S, true, true, true},
        ActionCase{"Exit/Close", "SubPage1", true, "File", S, true, true, true},
        ActionCase{"Exit/Close", "Su", false, "File", S, true, true, false},
        // Older names give the rows of their current names.
        ActionCase{"SendEmail", "MainPage", false, "Email", S, false, true, true},
        ActionCase{"BrowseCd", "MainPage", false, "Folder", E, false, true, true},
        ActionCase{"PlaySound", "MainPage", true, "File", E, false, true, false},
        ActionCase{"PrintFile", "MainPage", false, "File", E, false, true, true},
        ActionCase{"OpenUrl", "MainPage", true, "Website", S, false, true, true},
        // Names compare exactly.
        ActionCase{"visit website", "MainPage", false, nullptr, S, false, false, false},
        ActionCase{"Jump", "MainPage", true, nullptr, S, false, false, false}));

// ---- Editing the action rows ----

TEST_F(PageActionRowsTest, PickingVisitWebsiteRenamesAndEmptiesTheTarget)
{
    selectLabel();
    // Kept from before the pick: the rows below the action row change their keys, but the action
    // row stays where it is.
    const int row = rowOf(QStringLiteral("Click Action"));
    pick(QStringLiteral("Click Action"), QStringLiteral("Visit Website"));
    EXPECT_EQ(label->common.ClickAction, QStringLiteral("Visit Website"));
    EXPECT_EQ(grid()->key(row + 1), QStringLiteral("Website"));
    // A path is no use as a website, so the old target "\\a.exe" goes from the grid and from the
    // label alike.
    EXPECT_EQ(grid()->value(row + 1), QString());
    EXPECT_EQ(grid()->itemProp(row + 1).Style, Style::Simple);
    EXPECT_FALSE(grid()->itemProp(row + 1).ReadOnly);
    EXPECT_EQ(label->common.Files, QString());
    EXPECT_TRUE(grid()->itemProp(row + 2).ReadOnly);
    const QStringList trueFalse{QStringLiteral("True"), QStringLiteral("False")};
    EXPECT_EQ(grid()->itemProp(row + 3).PickList, trueFalse);
    // The page's own action is untouched.
    EXPECT_EQ(mainPage->StartAction, QStringLiteral("Open File/Run Program"));
    EXPECT_EQ(mainPage->Files, QStringLiteral("\\setup.exe"));

    // The renamed row applies to the target.
    clickRow(QStringLiteral("Website"));
    QTest::keyClicks(cell(), QStringLiteral("x.org"));
    // Website is stored in Files, the field that held the path before. The action decides the name
    // of the row, not where its text goes.
    EXPECT_EQ(label->common.Files, QStringLiteral("x.org"));
}

TEST_F(PageActionRowsTest, PrintFileAfterOpenFileKeepsKeyAndTarget)
{
    // Gives Parameter a text whose survival can be seen: under "Print File" the row turns
    // read-only but keeps "-v".
    label->common.Parameter = QStringLiteral("-v");
    selectLabel();
    const int row = rowOf(QStringLiteral("Click Action"));
    pick(QStringLiteral("Click Action"), QStringLiteral("Print File"));
    EXPECT_EQ(grid()->key(row + 1), QStringLiteral("File"));
    // Both actions take a file, so the target stays, unlike after a pick of "Visit Website".
    EXPECT_EQ(grid()->value(row + 1), QStringLiteral("\\a.exe"));
    EXPECT_EQ(label->common.Files, QStringLiteral("\\a.exe"));
    EXPECT_TRUE(grid()->itemProp(row + 2).ReadOnly);
    EXPECT_EQ(grid()->value(row + 2), QStringLiteral("-v"));
}

TEST_F(PageActionRowsTest, ANewStartActionShowsAndStoresAnEmptyTarget)
{
    showPage(mainPage);
    const int row = rowOf(QStringLiteral("Start Action"));
    pick(QStringLiteral("Start Action"), QStringLiteral("Print File"));
    EXPECT_EQ(mainPage->StartAction, QStringLiteral("Print File"));
    EXPECT_EQ(grid()->key(row + 1), QStringLiteral("File"));
    // The same change from "Open File/Run Program" to "Print File" keeps the target on a label but
    // empties it on a page. Parameter is emptied with it and Close falls back to False, in the
    // grid and in the page record.
    EXPECT_EQ(grid()->value(row + 1), QString());
    EXPECT_EQ(grid()->value(row + 2), QString());
    EXPECT_EQ(grid()->value(row + 3), QStringLiteral("False"));
    EXPECT_EQ(mainPage->Files, QString());
    EXPECT_EQ(mainPage->Parameter, QString());
    EXPECT_EQ(mainPage->Closeb, QStringLiteral("False"));

    // Close is False by now, so picking True is a real change and shows that the row still writes
    // to the page.
    pick(QStringLiteral("Close"), QStringLiteral("True"));
    EXPECT_EQ(mainPage->Closeb, QStringLiteral("True"));
}

TEST_F(PageActionRowsTest, AKnownPickAfterAnUnknownStoredActionRefillsTheRows)
{
    label->common.ClickAction = QStringLiteral("Jump");
    selectLabel();
    const int row = rowOf(QStringLiteral("Click Action"));
    // An unknown action leaves only its own row, so there are no target rows to rename and the
    // grid has to be filled anew.
    ASSERT_EQ(grid()->propertyCount(), row);
    pick(QStringLiteral("Click Action"), QStringLiteral("Send Email"));
    EXPECT_EQ(label->common.ClickAction, QStringLiteral("Send Email"));
    // The refill comes through the event loop after the pick has returned, so the test waits up to
    // two seconds for it. The label has its new action before that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->propertyCount() == row + 3; }, 2000));
    EXPECT_EQ(grid()->key(row + 1), QStringLiteral("Email"));
    EXPECT_EQ(grid()->key(row + 3), QStringLiteral("Close"));
}

TEST_F(PageActionRowsTest, AKnownPickAfterAnUnknownStoredStartActionRefillsThePageRows)
{
    mainPage->StartAction = QStringLiteral("Jump");
    showPage(mainPage);
    const int pageRow = rowOf(QStringLiteral("Start Action"));
    // The grid ends at the action row here, so growth to pageRow + 3 below can only come from a
    // refill.
    ASSERT_EQ(grid()->propertyCount(), pageRow);
    pick(QStringLiteral("Start Action"), QStringLiteral("Visit Website"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->propertyCount() == pageRow + 3; }, 2000));
    EXPECT_EQ(grid()->key(pageRow + 1), QStringLiteral("Website"));
    EXPECT_EQ(mainPage->StartAction, QStringLiteral("Visit Website"));
}

// ---- Editing the page rows ----

TEST_F(PageActionRowsTest, TypingAnotherPagesNameIsRefusedAtOnce)
{
    showPage(mainPage);
    clickRow(QStringLiteral("Page name"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("Page"));
    // Every accepted key is stored at once. "Page" is free although "Page2" begins with it, so
    // whole names are compared.
    EXPECT_EQ(mainPage->PageName, QStringLiteral("Page"));
    EXPECT_EQ(ws.status, QStringLiteral("Page Properties"));
    EXPECT_TRUE(messages().isEmpty());
    QTest::keyClick(cell(), '2');
    // The key 2 would make "Page2", the name of the other page. One message is shown, and record,
    // tab caption and cell all hold "Page", the last accepted text, not the "Main" from before the
    // typing.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("The pagename \" Page2\" already exists!")});
    EXPECT_EQ(fakes.boxes.shown.first().caption, QStringLiteral("Information"));
    EXPECT_EQ(mainPage->PageName, QStringLiteral("Page"));
    EXPECT_EQ(ws.tabCaption, QStringLiteral("Page"));
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Page name"))), QStringLiteral("Page"));
}

TEST_F(PageActionRowsTest, ARenamedSubPageIsOfferedUnderItsNewName)
{
    showPage(page2);
    clickRow(QStringLiteral("Page name"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("Help"));
    // Main is missing because its tab is no sub page. The test does not rebuild the list itself,
    // so the renaming has to.
    EXPECT_EQ(appState().SubPageNames, QStringList{QStringLiteral("Help")});
}

TEST_F(PageActionRowsTest, SizeRowsApplyOnLeavingAndRestoreNonNumbers)
{
    showPage(mainPage);
    clickRow(QStringLiteral("Width"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("640"));
    EXPECT_EQ(pageWidget->width(), 400); // not before the cell is left
    // The click takes the focus from the cell, and that applies the width.
    QTest::mouseClick(ws.edit2, Qt::LeftButton);
    EXPECT_EQ(pageWidget->width(), 640);

    clickRow(QStringLiteral("Height"));
    cell()->selectAll();
    // Everything is selected, so one Backspace empties the cell, and an empty text is no number.
    QTest::keyClick(cell(), Qt::Key_Backspace);
    QTest::mouseClick(ws.edit2, Qt::LeftButton);
    // Refused by the click: told once the click is over.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !messages().isEmpty(); }, 2000));
    // The message puts a blank before the refused text, so an empty cell leaves just the blank
    // between the quotes.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("\" \" is invalidation!")});
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Height"))), QStringLiteral("300"));
    EXPECT_EQ(pageWidget->height(), 300);
}

TEST_F(PageActionRowsTest, OutOfRangeAlphaAndStepsRestoreSilently)
{
    showPage(mainPage);
    for (const char *key : {"Shadow Alpha(%)", "FadeInStep(%)", "FadeOutStep(%)"}) {
        // The nearest numbers outside the range on either side. The value 100, accepted further
        // down, shows that the upper limit itself is allowed.
        for (const char *typed : {"0", "101"}) {
            SCOPED_TRACE(std::string(key) + " " + typed);
            const QString k = QString::fromLatin1(key);
            // Read anew for each attempt, because the three rows hold different values: 50, 20 and
            // 40.
            const QString before = grid()->value(rowOf(k));
            clickRow(k);
            cell()->selectAll();
            QTest::keyClicks(cell(), QString::fromLatin1(typed));
            QTest::keyClick(cell(), Qt::Key_Return);
            EXPECT_EQ(grid()->value(rowOf(k)), before);
        }
    }
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(mainPage->ShadowAlpha, 50);
    // A refused alpha must not reach the page window either. The single shadow call expected at
    // the end therefore comes from the accepted 100.
    EXPECT_TRUE(ws.shadows.isEmpty());

    clickRow(QStringLiteral("Shadow Alpha(%)"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("100"));
    QTest::keyClick(cell(), Qt::Key_Return);
    EXPECT_EQ(mainPage->ShadowAlpha, 100);
    EXPECT_EQ(ws.shadows, QList<bool>{true});
}

TEST_F(PageActionRowsTest, StaytimeTakesTypingOnlyOnSplashAndExitPages)
{
    showPage(mainPage);
    clickRow(QStringLiteral("Staytime(s)"));
    QTest::keyClicks(cell(), QStringLiteral("9"));
    EXPECT_EQ(mainPage->Staytime, 3);
    // Had the main page taken the key, the cell would no longer read 3.
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Staytime(s)"))), QStringLiteral("3"));

    A_CForm *splash = addPage(QStringLiteral("Splash"), QStringLiteral("SplashPage"));
    showPage(splash);
    clickRow(QStringLiteral("Staytime(s)"));
    cell()->selectAll();
    QTest::keyClicks(cell(), QStringLiteral("7"));
    // Stored while typing, with no need to leave the cell, unlike the size rows.
    EXPECT_EQ(splash->Staytime, 7);
    // An empty cell is no number: the stored value comes back at once.
    QTest::keyClick(cell(), Qt::Key_Backspace);
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Staytime(s)"))), QStringLiteral("7"));
    EXPECT_EQ(splash->Staytime, 7);
}

TEST_F(PageActionRowsTest, ShapeAndBorderRunTheWindowRefreshOnce)
{
    showPage(mainPage);
    pick(QStringLiteral("PageShape"), QStringLiteral("ShapeImageStretch"));
    EXPECT_EQ(mainPage->PageShape, QStringLiteral("ShapeImageStretch"));
    // The fake counts calls, so a pick that refreshed the window twice would fail here.
    EXPECT_EQ(ws.refreshes, 1);
    pick(QStringLiteral("Shadow"), QStringLiteral("False"));
    EXPECT_FALSE(mainPage->Shadow);
    // The shadow has a call of its own, which must carry the new value and come once.
    EXPECT_EQ(ws.shadows, QList<bool>{false});
}

TEST(PageWholeNumber, AcceptsDecimalAndDollarHex)
{
    int v = 0;
    EXPECT_TRUE(pageWholeNumber(QStringLiteral("-12"), &v));
    EXPECT_EQ(v, -12);
    // The dollar sign marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_TRUE(pageWholeNumber(QStringLiteral("$1F"), &v));
    EXPECT_EQ(v, 31);
    // Only the refusal is checked, not what v holds after it. The C prefix 0x is refused, so the
    // dollar sign is the one way shown here to write hexadecimal.
    for (const char *bad : {"", " ", "1.5", "12a", "0x10"})
        EXPECT_FALSE(pageWholeNumber(QString::fromLatin1(bad), &v)) << bad;
}

} // namespace

namespace {

// One flow through both delayed refills: the grid's rows keep taking clicks
// and typing after each.
TEST_F(PageActionRowsTest, ClicksReachTheRowsAfterEachDelayedRefill)
{
    label->common.ClickAction = QStringLiteral("Jump");
    // Emptied so that the text typed into Email is the whole target.
    label->common.Files.clear();
    selectLabel();
    const int row = rowOf(QStringLiteral("Click Action"));
    pick(QStringLiteral("Click Action"), QStringLiteral("Send Email"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->propertyCount() == row + 3; }, 2000));
    // The refill has built the rows anew, so the row is looked up by its key and clicked before
    // cell() is used again.
    clickRow(QStringLiteral("Email"));
    QTest::keyClicks(cell(), QStringLiteral("a@b"));
    EXPECT_EQ(label->common.Files, QStringLiteral("a@b"));

    // The page part goes on with the same inspector and grid, so anything the first refill left
    // behind would disturb the clicks here.
    mainPage->StartAction = QStringLiteral("Jump");
    showPage(mainPage);
    const int pageRow = rowOf(QStringLiteral("Start Action"));
    pick(QStringLiteral("Start Action"), QStringLiteral("Visit Website"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid()->propertyCount() == pageRow + 3; }, 2000));
    clickRow(QStringLiteral("Website"));
    QTest::keyClicks(cell(), QStringLiteral("x.org"));
    EXPECT_EQ(mainPage->Files, QStringLiteral("x.org"));
    // The label is no longer selected, so typing into the page's Website must leave its target
    // alone.
    EXPECT_EQ(label->common.Files, QStringLiteral("a@b"));
}

} // namespace

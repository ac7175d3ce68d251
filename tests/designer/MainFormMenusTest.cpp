// The main window's menus, tool bars and pop-up menus against the texts the
// author sees: captions, hints, shortcuts and object names, in order.
#include "designer/document/DesignerContext.h"
#include "designer/window/MainForm.h"
#include "storage/ProjectModel.h"

#include "FakeSeams.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One row: object name (empty for a separator), caption, shortcut; a
// sub-menu's items follow it indented by "  " in the caption column.
struct Row {
    // Null, not an empty string, marks a separator: expected() tests the pointer and then emits
    // the caption alone as the whole row.
    const char *name;
    const char *caption;
    // Defaults to an empty string, so a row without a shortcut still ends in " | ", just as
    // rowsOf() prints an action that has none.
    const char *shortcut = "";
};

// The menu's items as rows; sub-menus are listed after their item with
// their captions indented.
std::vector<std::string> rowsOf(const QMenu *menu, const QString &indent = QString())
{
    // Flattens the tree depth first into one string per entry, in the form "name | caption |
    // shortcut", for example "Exit1 | Exit | Ctrl+E". Hidden and disabled actions are listed as
    // well, since neither state is looked at; tests that care about them check them apart. The
    // menu must not be null.
    std::vector<std::string> rows;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            // A separator carries the indent of its level, so one inside a first-level sub-menu
            // becomes "  -", the text kSubSep holds.
            rows.push_back((indent + QStringLiteral("-")).toStdString());
            continue;
        }
        rows.push_back((a->objectName() + QStringLiteral(" | ") + indent + a->text() + QStringLiteral(" | ") +
                        a->shortcut().toString())
                           .toStdString());
        // The sub-menu's rows directly follow the row of the item that opens it, with two more
        // spaces for each level. Moving an entry to another level therefore changes its text and
        // fails the comparison, even if the overall order stays the same.
        if (a->menu())
            for (const std::string &r : rowsOf(a->menu(), indent + QStringLiteral("  ")))
                rows.push_back(r);
    }
    return rows;
}

std::vector<std::string> expected(std::initializer_list<Row> rows, const char *suffix = "")
{
    // Builds the same strings as rowsOf() from the table. The suffix goes onto the object name
    // only, so one table can serve a menu and a pop-up copy of it: "Align1" with "_PopupMenu1"
    // gives "Align1_PopupMenu1 | Align | ". Separators have no name and take no suffix.
    std::vector<std::string> out;
    for (const Row &r : rows) {
        const std::string caption = r.caption;
        if (!r.name) {
            out.push_back(caption);
            continue;
        }
        out.push_back(std::string(r.name) + suffix + " | " + caption + " | " + r.shortcut);
    }
    return out;
}

// Separator rows for the top level and for a sub-menu. The two differ by the indent alone, and
// expected() copies their captions unchanged.
const Row kSep = {nullptr, "-"};
const Row kSubSep = {nullptr, "  -"};

// Fixture with a bare main window over an empty temporary folder: no project is written and the
// window is not shown, so the tests see menus and tool bars as the constructor leaves them. The
// one test that needs real widgets on the screen shows the window itself.
class MainFormMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Both global states are reset first, in case an earlier test left something behind. Role
        // and folder are then filled in before the window is constructed, so that they already
        // hold for anything its constructor reads.
        resetAppState();
        resetDesigner();
        appState().Role = AppRole::Designer;
        appState().DesignerFolder = folder.path();
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        // The window goes before the state is reset, so its destructor still finds the state it
        // was built with. Resetting an empty pointer does no harm if SetUp stopped early.
        form.reset();
        resetDesigner();
        resetAppState();
    }
    // Finds a menu by object name, not by caption, at any depth below the window. An unknown name
    // gives null, which rowsOf() would dereference, so a renamed menu ends the test run instead of
    // giving a readable mismatch.
    QMenu *menu(const char *name) const { return form->findChild<QMenu *>(QString::fromLatin1(name)); }

    // Members are destroyed in reverse order, so the fakes, declared first, outlive both the
    // folder and the window.
    seams::FakeSeams fakes;
    QTemporaryDir folder;
    std::unique_ptr<TMainForm> form;
};

TEST_F(MainFormMenus, MenuBarHoldsTheEightMenusInOrder)
{
    // Two lists are collected because the bar holds eight menus but shows seven: "Objects" exists
    // and is hidden. isVisible() reports the action's own flag here, so the test works without
    // showing the window.
    QStringList captions;
    QStringList visible;
    for (QAction *a : form->MainMenu1->actions()) {
        captions << a->text();
        if (a->isVisible())
            visible << a->text();
    }
    EXPECT_EQ(captions, (QStringList{"File", "Objects", "Edit", "Page", "View", "Option", "Tools", "Help"}));
    EXPECT_EQ(visible, (QStringList{"File", "Edit", "Page", "View", "Option", "Tools", "Help"}));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Menuloom"));
}

TEST_F(MainFormMenus, FileMenu)
{
    // The comparison covers names, captions, order, separators and shortcuts in one go. "Save
    // Single Executable and Run..." is listed without a key, so giving it one would fail the test
    // just as a changed caption would.
    EXPECT_EQ(rowsOf(menu("MenuFile")),
              expected({{"New2", "New Project...", "Ctrl+N"},
                        kSep,
                        {"Projectoption1", "Project Options"},
                        kSep,
                        {"Open2", "Open...", "Ctrl+O"},
                        {"Save2", "Save Normal", "Ctrl+S"},
                        {"SaveRun", "Save Normal and Run...", "Ctrl+T"},
                        {"SaveExecutable1", "Save Single Executable", "Ctrl+M"},
                        {"SaveSingleExecutableandRun1", "Save Single Executable and Run..."},
                        kSep,
                        {"CDIcon1", "CD Icon..."},
                        kSep,
                        {"ExeFilesSetting1", "Executable File Icon"},
                        kSep,
                        {"Publish1", "Publish CD"},
                        kSep,
                        {"Exit1", "Exit", "Ctrl+E"}}));
}

TEST_F(MainFormMenus, HiddenObjectsMenuRepeatsTheTools)
{
    // The captions are compared letter by letter, so spellings such as "ImageBotton" and
    // "ScroolText" have to match the menu exactly. The object names are built from them too:
    // "ScroolText" belongs to "ObjScroolText".
    const char *captions[] = {"None", "Label", "Button", "ImageBotton", "Image", "Bevel", "ALabel",
                              "ALinkLabel", "Text", "ScroolText", "Memo", "RichText", "Flash", "Browser",
                              "Avi", "MediaPlayer", "SlideShow", "Edit", "RadioButton", "CheckBox"};
    std::vector<std::string> want;
    for (const char *c : captions) {
        // Puts a separator before each entry but the first, so the 20 captions give 39 rows: 20
        // items with 19 separators between them.
        if (!want.empty())
            want.push_back("-");
        want.push_back("Obj" + std::string(c) + " | " + c + " | ");
    }
    EXPECT_EQ(rowsOf(menu("MenuObjects")), want);
    // A menu's place in the menu bar is represented by its menuAction(), so that action's flag is
    // the one that tells whether the menu is hidden.
    EXPECT_FALSE(menu("MenuObjects")->menuAction()->isVisible());
}

// The captions carry the two-space indent of a first-level sub-menu, as needed for the Edit menu
// and PopupMenu1. PopupMenu3 has the same items at its top level, so its test strips the indent
// again. A list defined at namespace scope keeps its elements for the whole run, so it can be read
// from the tests.
const std::initializer_list<Row> kAlignRows = {{"AligntoGrid1", "  Align to Grid"}, kSubSep,
                                               {"AlignLeft1", "  Align Left"},      {"AlignCenter1", "  Align Center"},
                                               {"AlignRight1", "  Align Right"},    kSubSep,
                                               {"AlignTop1", "  Align Top"},        {"AlignMiddle1", "  Align Middle"},
                                               {"AlignBottom1", "  Align Bottom"}};
// Indented like kAlignRows and reused for PopupMenu2. The small "l" in "largest" and the double
// space before the last "Value" are part of the compared text.
const std::initializer_list<Row> kSizeRows = {{"WidthSizetoSmallest1", "  Width Size to Smallest"},
                                              {"WidthSizetoLargest1", "  Width Size to Largest"},
                                              {"WidthSizetoValue1", "  Width Size to Value"},
                                              kSubSep,
                                              {"HeightSizetoSmallest1", "  Height Size to Smallest"},
                                              {"HeightSizetolargest1", "  Height Size to largest"},
                                              {"HeightSizetoValue1", "  Height Size to  Value"}};

// Builds the rows common to the Edit menu and PopupMenu1. These differ in the suffix of their
// object names and in the number of spaces in the Lock caption, which is why both are parameters.
// The order is Align, its items, Size, its items and then the rest, since rowsOf() lists sub-items
// right after their parent.
std::vector<std::string> editRows(const char *lock, const char *suffix)
{
    std::vector<std::string> rows = expected({{"StartAction1", "&Start Action"}, {"ClickAction1", "&Click Action"},
                                              kSep, {"Align1", "Align"}},
                                             suffix);
    for (const std::string &r : expected(kAlignRows, suffix))
        rows.push_back(r);
    // expected() returns a vector even for one row, so its single element is taken out with [0].
    rows.push_back(expected({{"Size1", "Size"}}, suffix)[0]);
    for (const std::string &r : expected(kSizeRows, suffix))
        rows.push_back(r);
    // The keys shown here are padded into the caption and the shortcut column is empty, so these
    // actions own no shortcut. For "Clone" the caption shows Ctrl+N, while the action that really
    // holds that shortcut is "New Project..." in the File menu. Turning the text into a real
    // shortcut would give two actions the same key.
    for (const std::string &r :
         expected({kSep, {"Copy1", "Copy                Ctrl+C"}, {"Paste1", "Paste               Ctrl+V"},
                   {"Delete1", "Delete              Del"}, {"Clear1", "Clear"}, kSep,
                   {"BringtoFront1", "Bring to Front"}, {"SendtoBack1", "Send to Back"}, kSep, {"Lock1", lock}, kSep,
                   {"Clone1", "Clone               Ctrl+N"}, kSep, {"SelectAll1", "Select All"}},
                  suffix))
        rows.push_back(r);
    return rows;
}

TEST_F(MainFormMenus, EditMenuWithItsSubMenusAndHiddenNudges)
{
    std::vector<std::string> want = editRows("Lock                 Ctrl+L", "");
    // The eight nudge actions come last in the Edit menu with real shortcuts. They show up in the
    // rows although they are hidden, because rowsOf() does not look at visibility. Their
    // visibility is then sampled on one Ctrl and one Shift action.
    for (const std::string &r : expected({{"CtrlUp", "CtrlUp", "Ctrl+Up"},
                                          {"CtrlDown", "CtrlDown", "Ctrl+Down"},
                                          {"CtrlRight", "CtrlRight", "Ctrl+Right"},
                                          {"CtrlLeft", "CtrlLeft", "Ctrl+Left"},
                                          {"ShiftUp", "ShiftUp", "Shift+Up"},
                                          {"ShiftDown", "ShiftDown", "Shift+Down"},
                                          {"ShiftRight", "ShiftRight", "Shift+Right"},
                                          {"ShiftLeft", "ShiftLeft", "Shift+Left"}}))
        want.push_back(r);
    EXPECT_EQ(rowsOf(menu("MenuEdit")), want);
    for (const char *nudge : {"CtrlUp", "ShiftLeft"})
        EXPECT_FALSE(form->action(QString::fromLatin1(nudge))->isVisible()) << nudge;
    // Align starts disabled with its items; with no page yet Size is off
    // too, as for an empty selection.
    EXPECT_FALSE(form->action(QStringLiteral("Align1"))->isEnabled());
    // The last Align item is checked as well as its parent, since the Edit menu disables the items
    // themselves and not just the entry that opens them. PopupMenu1 differs in this.
    EXPECT_FALSE(form->action(QStringLiteral("AlignBottom1"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("Size1"))->isEnabled());
}

TEST_F(MainFormMenus, PageViewOptionToolsAndHelpMenus)
{
    // Names and captions need not agree: "GetPage1" reads "Load From Template...", and
    // "KeepInForm1" in the Option menu reads "Keep In Page". Code finds an action by its name
    // while the user sees the caption, so each is pinned separately.
    EXPECT_EQ(rowsOf(menu("MenuPage")), expected({{"AddPage1", "Add Page"},
                                                  kSep,
                                                  {"DeletePage1", "Delete Current Page"},
                                                  {"CloneCurrentPage1", "Clone Current Page"},
                                                  kSep,
                                                  {"PreviewPage2", "Preview Page...", "Ctrl+R"},
                                                  {"GetPage1", "Load From Template..."}}));
    EXPECT_EQ(rowsOf(menu("MenuView")), expected({{"Toolbar", "Toolbar"},
                                                  {"Objects2", "Objects"},
                                                  {"Statusbar2", "Statusbar"},
                                                  {"PropertyEditor1", "Property Editor"},
                                                  {"ObjectTemplates1", "Object Templates"}}));
    // Each View item must be checkable and start out checked. The object name is added to the
    // message because the loop would otherwise not tell which item failed.
    for (QAction *a : menu("MenuView")->actions())
        EXPECT_TRUE(a->isCheckable() && a->isChecked()) << a->objectName().toStdString();
    EXPECT_EQ(rowsOf(menu("MenuOption")), expected({{"DisplayGrid1", "Display Grid"},
                                                    {"SnapToGrid1", "Snap To Grid"},
                                                    {"KeepInForm1", "Keep In Page"},
                                                    {"DesignSound1", "Design Sound"},
                                                    {"DesignHint1", "Design Hint"},
                                                    kSep,
                                                    {"GridSize1", "Grid Size"},
                                                    {"GridColor1", "Grid Color"},
                                                    kSep,
                                                    {"BackColor1", "Back Color"},
                                                    kSep,
                                                    {"DesignColor1", "Design Color"}}));
    EXPECT_EQ(rowsOf(menu("MenuTools")),
              expected({{"PageGroup1", "Page Templates Group..."},
                        kSep,
                        {"CreateNewLibPage1", "Insert Object Template Group..."},
                        {"DeleteLibPage1", "Delete Object Template Group..."},
                        kSep,
                        {"Add1", "Add Page BackImage To Current Object Template Group"},
                        {"SaveObjectToLib1", "Add Selected Object To Current Object Template Group"},
                        {"DeleteTemplateItem1", "Delete Current Template Group Item"}}));
    // The ampersands are expected because text() returns the caption with its mnemonic marks. The
    // name "echnicSupport1" must be matched exactly as it stands. "Template1" is listed here as
    // the last row although it is hidden, which the check after this one confirms.
    EXPECT_EQ(rowsOf(menu("MenuHelp")), expected({{"HelpContents1", "Menuloom &Help"},
                                                  {"echnicSupport1", "Technic Support"},
                                                  {"HomePage1", "&Home Page"},
                                                  kSep,
                                                  {"Whatsnew1", "What's new"},
                                                  kSep,
                                                  {"About1", "A&bout"},
                                                  {"Template1", "Template"}}));
    EXPECT_FALSE(form->action(QStringLiteral("Template1"))->isVisible());
}

TEST_F(MainFormMenus, PopupMenus)
{
    // The suffix keeps the pop-up's object names apart from those of the Edit menu, so looking up
    // "Align1" and "Align1_PopupMenu1" yields two different actions, each with its own enabled
    // state.
    EXPECT_EQ(rowsOf(form->PopupMenu1), editRows("Lock                Ctrl+L", "_PopupMenu1"));
    // In the pop-up both Align and Size start disabled; Align's items do not.
    EXPECT_FALSE(form->action(QStringLiteral("Align1_PopupMenu1"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("Size1_PopupMenu1"))->isEnabled());
    std::vector<std::string> align;
    for (const std::string &r : expected(kAlignRows, "_PopupMenu3"))
        align.push_back(r);
    // The drop-downs hold the items themselves, not indented.
    for (std::string &r : align) {
        // Takes the sub-menu indent out of a row. In "AlignLeft1_PopupMenu3 |   Align Left | " the
        // first double space follows the bar; removing two characters leaves the normal single
        // space. For a separator, "  -" becomes "-".
        const size_t at = r.find("  ");
        if (at != std::string::npos)
            r.erase(at, 2);
    }
    EXPECT_EQ(rowsOf(form->PopupMenu3), align);
    std::vector<std::string> size = expected(kSizeRows, "_PopupMenu2");
    for (std::string &r : size) {
        // Only the first double space is removed, so the one inside "Height Size to  Value"
        // survives, as the real caption requires. Each row of kSizeRows has the indent; a row
        // added without it would make erase() throw, as there is no npos check here.
        const size_t at = r.find("  ");
        r.erase(at, 2);
    }
    EXPECT_EQ(rowsOf(form->PopupMenu2), size);
    EXPECT_EQ(rowsOf(form->PopupMenu4),
              expected({{"DeleteTemplateItem1", "Delete Current Template Group Item"}}, "_PopupMenu4"));
    // The page pop-up repeats just the first four rows of the Page menu; preview and template
    // loading are left out, as is the separator before them.
    EXPECT_EQ(rowsOf(form->PopupMenu5), expected({{"AddPage1", "Add Page"},
                                                  kSep,
                                                  {"DeletePage1", "Delete Current Page"},
                                                  {"CloneCurrentPage1", "Clone Current Page"}},
                                                 "_PopupMenu5"));
}

// The tool bars' buttons with their hints, left to right; "|" stands for a
// separator.
std::vector<std::string> toolBarRows(const QToolBar *bar)
{
    // QAction::toolTip() falls back to the action's text when no tip is set. A row can therefore
    // show a hint that was never assigned, as "Select" does on the object bar. "widget" stands for
    // an action with neither name nor tip, such as the one a tool bar creates for an embedded
    // widget.
    std::vector<std::string> rows;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            rows.push_back("|");
        else if (!a->objectName().isEmpty() || !a->toolTip().isEmpty())
            rows.push_back((a->objectName() + QStringLiteral(" | ") + a->toolTip()).toStdString());
        else
            rows.push_back("widget");
    }
    return rows;
}

TEST_F(MainFormMenus, FileAndEditToolBar)
{
    // The two "widget" entries fix the places of the embedded controls, but say nothing about what
    // they are. The hint of the CD-icon box is therefore read from Image2 itself below.
    EXPECT_EQ(toolBarRows(form->ToolBar2),
              (std::vector<std::string>{"ToolButtonNew | New Project",
                                        "ToolButtonOpen | Open",
                                        "ToolButtonSave | Save Normal",
                                        "ToolButtonSaveExecutable | Save Single Executable",
                                        "ToolButtonSaveRun | Save Normal and Run...",
                                        "ToolButtonSaveExecutableRun | Save Single Executable and Run...",
                                        "|",
                                        "ToolButtonAddPage | Add Page",
                                        "ToolButtonDeletePage | Delete Page",
                                        "ToolButtonPreviewPage | Preview Page",
                                        "ToolButtonGetPage | Load From Template...",
                                        "|",
                                        "ToolButtonBringtoFront | BringtoFront",
                                        "ToolButtonSendtoBack | SendtoBack",
                                        "ToolButtonCopy | Copy",
                                        "ToolButtonPaste | Paste",
                                        "ToolButtonClone | Clone",
                                        "ToolButtonDelete | Delete",
                                        "ToolButtonLock | Lock",
                                        "ToolButtonSelectAll | Select All",
                                        "ToolButtonAlign | Align",
                                        "ToolButtonSize | Size",
                                        "|",
                                        "widget", // the CD-icon box
                                        "|",
                                        "ToolButtonExit | Exit",
                                        "widget"})); // the blank panel
    EXPECT_EQ(form->Image2->toolTip(), QStringLiteral("CD Icon"));
    // The Align and Size buttons must open the very pop-up objects whose rows the PopupMenus test
    // compares, so pointers are compared and not contents.
    EXPECT_EQ(form->action(QStringLiteral("ToolButtonAlign"))->menu(), form->PopupMenu3);
    EXPECT_EQ(form->action(QStringLiteral("ToolButtonSize"))->menu(), form->PopupMenu2);
}

TEST_F(MainFormMenus, ObjectToolBarIsOneExclusiveGroupWithSelectDown)
{
    // The row for "Select" repeats its caption, because toolTip() returns the text when no hint is
    // set. This list alone cannot show that the button has no hint, so the help events below test
    // what really appears.
    EXPECT_EQ(toolBarRows(form->ToolBar1), (std::vector<std::string>{"ToolButton_Select | Select",
                                                                      "ToolButton_Label | Add Label",
                                                                      "ToolButton_Button | Add Button",
                                                                      "ToolButton_ImageButton | Add ImageButton",
                                                                      "ToolButton_Image | Add Image",
                                                                      "ToolButton_Bevel | Add Bevel",
                                                                      "ToolButton_ALabel | Add ALabel",
                                                                      "ToolButton_Link | Add ALinkLabel",
                                                                      "ToolButton_Text | Add Text",
                                                                      "ToolButton_ScrollText | Add ScrollText",
                                                                      "ToolButton_Memo | Add Memo",
                                                                      "ToolButton_RichTextBox | Add RichText",
                                                                      "ToolButton_Flash | Add Flash",
                                                                      "ToolButton_Browser | Add Browser",
                                                                      "ToolButton_AVI | Add AVI",
                                                                      "ToolButton_MediaPlayer | Add MediaPlayer",
                                                                      "ToolButton_SlideShow | Add Slide Show",
                                                                      "ToolButton_Edit | Add Edit",
                                                                      "ToolButton_RadioButton | Add RadioButton",
                                                                      "ToolButton_CheckBox | Add CheckBox"}));
    EXPECT_EQ(form->action(QStringLiteral("ToolButton_Select"))->text(), QStringLiteral("Select"));
    // "Select" has a caption but no hint: its button shows none.
    QWidget *select = form->ToolBar1->widgetForAction(form->action(QStringLiteral("ToolButton_Select")));
    QWidget *label = form->ToolBar1->widgetForAction(form->action(QStringLiteral("ToolButton_Label")));
    // widgetForAction() gives null for an action that is not on the bar, and both pointers are
    // used right after this.
    ASSERT_TRUE(select && label);
    // Tips are placed at global positions and belong to real widgets, so the window has to be
    // shown before the events are sent.
    form->show();
    QHelpEvent onSelect(QEvent::ToolTip, QPoint(2, 2), select->mapToGlobal(QPoint(2, 2)));
    // The help event is sent directly, which handles it at once and avoids waiting for the hover
    // delay. "Select" has to come first: after the label's tip has appeared, a check that nothing
    // is visible would fail because of that tip.
    QApplication::sendEvent(select, &onSelect);
    EXPECT_FALSE(QToolTip::isVisible());
    QHelpEvent onLabel(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &onLabel);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Add Label"));
    // The tip belongs to the whole application and not to this window, so it is dismissed here and
    // not left to disturb a later check.
    QToolTip::hideText();
    // Counts the buttons that are down. One in total, together with the check that "Select" is
    // checked, means that no object tool is active when the window is new.
    int down = 0;
    for (QAction *a : form->ToolBar1->actions())
        down += a->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);
    EXPECT_TRUE(form->action(QStringLiteral("ToolButton_Select"))->isChecked());
    EXPECT_EQ(form->ListView1->toolTip(), QStringLiteral("Drag the item to the current page"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Multi - Selected"));
}

} // namespace

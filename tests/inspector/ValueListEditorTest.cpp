// The grid alone, driven with real key and mouse events: which events it
// raises, in which order, for each thing an author or the program does.
#include "inspector/ValueListEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Style = ValueListEditor::EditStyle;

// A grid with four rows, Caption, Width, Style and Picture, next to a line edit that can take the
// focus away. Each event writes one line to the log, and the tests compare the whole log, so an
// event too many fails as surely as a missing one.
class ValueListEditorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The layout, the grid and the line edit get the window as their parent and are deleted
        // with it, so there is no TearDown.
        auto *layout = new QVBoxLayout(&window);
        grid = new ValueListEditor(&window);
        outside = new QLineEdit(&window);
        outside->setObjectName(QStringLiteral("outside"));
        layout->addWidget(grid);
        layout->addWidget(outside);
        window.resize(300, 400);
        grid->insertRow(QStringLiteral("Caption"), QStringLiteral("ab"));
        grid->insertRow(QStringLiteral("Width"), QStringLiteral("10"));
        grid->insertRow(QStringLiteral("Style"), QStringLiteral("True"));
        // Rows count from one, so 3 is Style. The last value makes the row read-only to typing,
        // while a pick from the list can still change it.
        grid->setItemProp(3, {Style::PickList, {QStringLiteral("True"), QStringLiteral("False")}, true});
        grid->insertRow(QStringLiteral("Picture"), QStringLiteral("[None]"));
        grid->setItemProp(4, {Style::Ellipsis, {}, true});
        // The handlers are set after the rows were inserted, so filling the grid calls none of
        // them.
        grid->onSelectCell = [this](int col, int row, bool &) { log << QStringLiteral("select %1,%2").arg(col).arg(row); };
        grid->onKeyPress = [this](QChar &key) { log << QStringLiteral("key ") + key; };
        grid->onKeyUp = [this](int) { log << QStringLiteral("up"); };
        // The line is logged before the test's own hook runs. Whatever the hook causes therefore
        // stands after its "change" in the log.
        grid->onStringsChange = [this] {
            log << QStringLiteral("change");
            if (onChange)
                onChange();
        };
        grid->onValidate = [this](int col, int row, const QString &key, const QString &value) {
            log << QStringLiteral("validate %1,%2 %3=%4").arg(col).arg(row).arg(key, value);
            if (onValidate)
                onValidate();
        };
        grid->onEnter = [this] { log << QStringLiteral("enter"); };
        // The handler writes into the current row as a real editor would, so a press on the button
        // logs "button" and then "change".
        grid->onEditButtonClick = [this] {
            log << QStringLiteral("button");
            grid->setValue(grid->row(), QStringLiteral("[TBitmap]"));
        };
        window.show();
        QApplication::setActiveWindow(&window);
        // The grid's leaving and entering hang on the keyboard focus, and a widget gets the focus
        // only in an active window. The test stops here if the window does not become active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Puts the focus into the grid on `row`; the log starts empty.
    void focusRow(int row)
    {
        grid->setCurrentRow(row);
        // The reason matters: a line edit that gets the focus by Tab selects its text, and a typed
        // x would then replace "ab". With the mouse reason the x is added and gives "abx".
        grid->cellEditor()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), grid->cellEditor());
        // The log is emptied last because moving to the row may itself have raised events.
        log.clear();
    }
    QPoint rowCentre(int row, int col = 0) const
    {
        // The table's model counts from zero and has no title row in its count, so grid row 2 is
        // model row 1.
        return grid->table()->visualRect(grid->table()->model()->index(row - 1, col)).center();
    }
    // The click goes to the viewport because that is the widget of an item view that takes the
    // mouse, and visualRect gives its place in the viewport's coordinates.
    void clickRow(int row, int col = 0) { QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, rowCentre(row, col)); }
    void clickOutside() { QTest::mouseClick(outside, Qt::LeftButton); }
    void type(const QString &text) { QTest::keyClicks(grid->cellEditor(), text); }
    void pickEntry(const QString &entry)
    {
        QTest::mouseClick(grid->cellButton(), Qt::LeftButton);
        QListWidget *list = grid->dropDown();
        ASSERT_TRUE(list);
        const QList<QListWidgetItem *> items = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // The entry's rectangle is asked for only after the list is open, since the place of an
        // item depends on the list's layout.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }

    QWidget window;
    ValueListEditor *grid = nullptr;
    QLineEdit *outside = nullptr;
    QStringList log;
    std::function<void()> onChange;
    std::function<void()> onValidate;
};

// One line of the table: the row that has the focus at the start, what is done there, and the
// complete log expected afterwards.
struct ActionCase {
    const char *name;
    int row;
    std::function<void(ValueListEditorTest &)> act;
    QStringList events;
};

// The parameter is an index into actionCases(), so a case put in the middle changes the number of
// those behind it. The trace in the test adds the readable name.
class GridActions : public ValueListEditorTest, public ::testing::WithParamInterface<int> {};

// The list is built at the first call, which already happens when the suite is registered below.
// It is static, so the references the tests take into it stay valid.
const QList<ActionCase> &actionCases()
{
    static const QList<ActionCase> cases = {
        {"typing changes at each key and validates nothing", 1,
         [](ValueListEditorTest &t) { t.type(QStringLiteral("xy")); },
         {"key x", "change", "up", "key y", "change", "up"}},
        {"Delete is not a character", 1,
         [](ValueListEditorTest &t) {
             // Delete removes the character behind the cursor. At the end of "ab" it would change
             // nothing, so the cursor goes to the front and the text becomes "b".
             t.grid->cellEditor()->setCursorPosition(0);
             QTest::keyClick(t.grid->cellEditor(), Qt::Key_Delete);
         },
         {"change", "up"}},
        {"another row clicked validates, then selects", 1,
         [](ValueListEditorTest &t) {
             t.type(QStringLiteral("x"));
             // The old row is validated before the new one is selected, so a handler still finds
             // the grid on the row it is told about. The click hits the key column, hence column 0
             // in the select event.
             t.clickRow(2);
         },
         {"key x", "change", "up", "validate 1,1 Caption=abx", "select 0,2"}},
        {"a click on the current row leaves the edit open", 1,
         [](ValueListEditorTest &t) {
             t.type(QStringLiteral("x"));
             t.clickRow(1);
         },
         {"key x", "change", "up"}},
        {"Tab validates and moves on", 1,
         [](ValueListEditorTest &t) {
             t.type(QStringLiteral("x"));
             // The press of Tab raises the validation and the selection, and its release the last
             // "up". Tab raises no key event and selects the value column, while the mouse click
             // above reported the column it hit.
             QTest::keyClick(t.grid->cellEditor(), Qt::Key_Tab);
         },
         {"key x", "change", "up", "validate 1,1 Caption=abx", "select 1,2", "up"}},
        {"a click outside validates once", 2,
         [](ValueListEditorTest &t) {
             t.type(QStringLiteral("5"));
             // The first click outside validates 105, made of "10" and the typed 5. Coming back
             // logs "enter", and the second click has nothing new to validate because nothing was
             // typed in between.
             t.clickOutside();
             t.grid->cellEditor()->setFocus(Qt::MouseFocusReason);
             t.clickOutside();
         },
         {"key 5", "change", "up", "validate 1,2 Width=105", "enter"}},
        {"moving without typing validates nothing", 1,
         [](ValueListEditorTest &t) {
             // Whether a row is validated depends on typing, not on leaving. Neither the change of
             // row nor the click outside adds a validation here.
             t.clickRow(2);
             t.clickOutside();
         },
         {"select 0,2"}},
        {"a drop-down pick changes and is never validated", 3,
         [](ValueListEditorTest &t) {
             // The pick is complete in itself and raises its change at once. It does not count as
             // typing, so leaving the grid afterwards validates nothing.
             t.pickEntry(QStringLiteral("False"));
             t.clickOutside();
         },
         {"change"}},
        {"focus in the drop-down is not leaving", 3,
         [](ValueListEditorTest &t) {
             // Row 3 is set up read-only, and the x would be refused. It has to be writable here
             // so that there is a typed text waiting for validation.
             t.grid->setReadOnly(3, false);
             t.type(QStringLiteral("x"));
             QTest::mouseClick(t.grid->cellButton(), Qt::LeftButton);
             ASSERT_TRUE(t.grid->dropDown());
             // Escape closes the list without a choice. The focus went to the list and back with
             // no validation, and the typed "Truex" is validated only by the click outside.
             QTest::keyClick(t.grid->dropDown(), Qt::Key_Escape);
             t.clickOutside();
         },
         {"key x", "change", "up", "validate 1,3 Style=Truex"}},
        {"'...' on a read-only row: typing is refused, the button writes", 4,
         [](ValueListEditorTest &t) {
             // A refused key still logs "key x" and "up", but no "change" stands between them. The
             // button's change comes from setValue in the fixture's handler.
             t.type(QStringLiteral("x"));
             QTest::mouseClick(t.grid->cellButton(), Qt::LeftButton);
         },
         {"key x", "up", "button", "change"}},
        {"setValue from code changes at once", 1,
         [](ValueListEditorTest &t) {
             t.grid->setValue(2, QStringLiteral("20"));
             // This line stands behind "change" in the log, which shows that setValue raises the
             // event before it returns and does not queue it.
             t.log << QStringLiteral("returned");
         },
         {"change", "returned"}},
        {"setValue inside a change handler nests", 1,
         [](ValueListEditorTest &t) {
             // setKey raises a change, and that calls this same hook again. The flag lets only the
             // first call through; without it the two would call each other without end.
             bool once = true;
             t.onChange = [&t, once]() mutable {
                 if (!once)
                     return;
                 once = false;
                 t.grid->setKey(2, QStringLiteral("Height"));
                 t.log << QStringLiteral("nested returned");
             };
             t.type(QStringLiteral("x"));
         },
         {"key x", "change", "change", "nested returned", "up"}},
        {"a bulk update changes once at its end", 1,
         [](ValueListEditorTest &t) {
             // The updates nest. The inner endUpdate only lowers the depth, so "inner end" comes
             // before the single change that the outer one raises.
             t.grid->beginUpdate();
             t.grid->beginUpdate();
             t.grid->setValue(1, QStringLiteral("a"));
             // No "select" is logged although the rows are cleared and filled again: the grid
             // stood on row 1 before the update and stands there after it.
             t.grid->clearRows();
             t.grid->insertRow(QStringLiteral("Caption"), QStringLiteral("b"));
             t.grid->insertRow(QStringLiteral("Width"), QStringLiteral("3"));
             t.grid->endUpdate();
             t.log << QStringLiteral("inner end");
             t.grid->endUpdate();
         },
         {"inner end", "change"}},
        {"a validate handler that shows a box validates once", 1,
         [](ValueListEditorTest &t) {
             t.onValidate = [&t] {
                 // The scope is declared before the box and is therefore destroyed after it, so it
                 // covers the whole time in which the focus is away from the grid.
                 ValueListEditor::ModalScope scope(t.grid);
                 QWidget box;
                 QLineEdit answer(&box);
                 box.show();
                 QApplication::setActiveWindow(&box);
                 answer.setFocus();
                 // The change of focus is worked off here, while the box is still open. Without
                 // this the box could close before the grid had noticed anything.
                 QApplication::processEvents();
                 box.close();
                 QApplication::setActiveWindow(&t.window);
             };
             t.type(QStringLiteral("x"));
             t.clickRow(2);
             // The validation ran inside the click on row 2. The selection has to be carried
             // through after the box closes, and the focus has to end in the editor again.
             EXPECT_EQ(QApplication::focusWidget(), t.grid->cellEditor());
             t.clickOutside();
         },
         // The box took the focus and gave it back: the grid was not left
         // and not entered again.
         {"key x", "change", "up", "validate 1,1 Caption=abx", "select 0,2"}},
    };
    return cases;
}

TEST_P(GridActions, RaiseTheirEventsInOrder)
{
    // The reference points into the static list, which outlives the test.
    const ActionCase &c = actionCases()[GetParam()];
    SCOPED_TRACE(c.name);
    focusRow(c.row);
    c.act(*this);
    EXPECT_EQ(log, c.events);
}

// The end of the range is not part of it, so the last index is size minus one and new cases are
// taken in without a change here.
INSTANTIATE_TEST_SUITE_P(Table, GridActions, ::testing::Range(0, int(actionCases().size())));

TEST_F(ValueListEditorTest, RowsAreNumberedFromOneBelowTheTitleRow)
{
    // Five is the title row and the four rows of the fixture. Row 0 is the title row and has an
    // empty key.
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->key(1), QStringLiteral("Caption"));
    EXPECT_EQ(grid->key(0), QString());
    EXPECT_EQ(grid->table()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(grid->table()->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
    EXPECT_EQ(grid->table()->columnWidth(0), 151);
    // The selection asks for column 0 in row 2. The row is taken over, but the column ends at 1.
    grid->setSelection({0, 2, 0, 2});
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 1); // never the key column
}

TEST_F(ValueListEditorTest, TheValueEditorStaysOpenOnTheCurrentRow)
{
    focusRow(2);
    EXPECT_TRUE(grid->cellEditor()->isVisible());
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("10"));
    // The editor lies over the value cell of the current row.
    const QRect cell = grid->table()->visualRect(grid->table()->model()->index(1, 1));
    // Grid row 2 is model row 1, and column 1 holds the values. The centre of the editor's parent
    // is compared, so a frame slightly larger than the cell does no harm.
    EXPECT_TRUE(cell.contains(grid->cellEditor()->parentWidget()->geometry().center()));
    clickRow(4, 1);
    EXPECT_EQ(grid->cellEditor()->text(), QStringLiteral("[None]"));
    EXPECT_TRUE(grid->cellEditor()->isReadOnly());
    // Even on a read-only row the editor holds the focus. That is why a refused key is still
    // reported by the grid.
    EXPECT_EQ(QApplication::focusWidget(), grid->cellEditor());
}

TEST_F(ValueListEditorTest, AnEmptyGridSelectsNothingAndTheNextFillStartsAtRowOne)
{
    grid->beginUpdate();
    grid->clearRows();
    grid->endUpdate();
    // Without rows there is no current row, which is told by -1 and not by 0, the number of the
    // title row.
    EXPECT_EQ(grid->row(), -1);
    EXPECT_EQ(grid->selection(), ValueListEditor::GridRect{});
    EXPECT_FALSE(grid->cellEditor()->isVisible());
    log.clear();
    grid->beginUpdate();
    grid->insertRow(QStringLiteral("Name"), QStringLiteral("n"));
    grid->endUpdate();
    // The grid was empty, so the new first row has to be selected, and in its value column. The
    // selection comes before the one change that closes the update.
    EXPECT_EQ(log, (QStringList{"select 1,1", "change"}));
    EXPECT_EQ(grid->row(), 1);
}

TEST_F(ValueListEditorTest, DropDownsShowAtMostSixteenRows)
{
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QString::number(i);
    grid->setItemProp(3, {Style::PickList, many, true});
    focusRow(3);
    QTest::mouseClick(grid->cellButton(), Qt::LeftButton);
    QListWidget *list = grid->dropDown();
    ASSERT_TRUE(list);
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    // The division rounds up, so a row that is only partly visible counts as shown. With rows 17
    // high, a viewport from 256 to 272 gives 16; at 272 it is (272 + 16) / 17, which is 16 in
    // whole numbers.
    EXPECT_EQ((list->viewport()->height() + rowHeight - 1) / rowHeight, 16);
    // The limit is on the height of the list, not on its entries: all 40 stay in it and can be
    // reached by scrolling.
    EXPECT_EQ(list->count(), 40);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(grid->dropDown());
}

TEST_F(ValueListEditorTest, TheCellEditorsAreChildrenOfTheGrid)
{
    // Whatever holds the grid sees the focus inside it while a cell is edited.
    EXPECT_TRUE(window.isAncestorOf(grid->cellEditor()));
    // Both the editor and its button have to be inside the grid. Code that asks whether the focus
    // is still in the grid would otherwise take a click into the cell for leaving it.
    EXPECT_TRUE(grid->isAncestorOf(grid->cellEditor()));
    EXPECT_TRUE(grid->isAncestorOf(grid->cellButton()));
}

} // namespace

// The inspector's editing cycle against a fake workspace and a real label,
// with a row list of the test's own: what typing, Enter, picks, fills and
// the guard flags do to the object and to the grid.
#include "inspector/Inspector.h"
#include "inspector/InspectorText.h"
#include "objects/MyLabel.h"

#include "FakeSeams.h"
#include "GridDriver.h"
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Style = ValueListEditor::EditStyle;

// The cast is unchecked, so rows that use it may be registered only under a class whose frames
// hold a TMLabel, as SetUp does with "TMLabel".
TMLabel *labelOf(const RowTarget &t) { return static_cast<TMLabel *>(t.control); }

// The rows the test gives a label: enough kinds of row to drive every path
// of the cycle.
RowList testLabelRows()
{
    // The order matters to the tests: grid rows count from 1, so Caption is row 2 and
    // CommentViewer row 6, and both positions are written out as numbers below. Append a new row
    // at the end to keep them.
    RowList rows;
    rows.append({.key = QStringLiteral("Name"),
                 .value = [](const RowTarget &t) { return labelOf(t)->common.CommentName; },
                 .apply = [](const RowTarget &t, const QString &text) {
                     labelOf(t)->common.CommentName = text;
                     // The name is also shown in the object selector, so applying it asks for a
                     // refill; the fake workspace counts these in comboRefills.
                     return ApplyOutcome{.refillSelector = true};
                 }});
    rows.append({.key = QStringLiteral("Caption"),
                 .value = [](const RowTarget &t) { return labelOf(t)->Caption(); },
                 .apply = [](const RowTarget &t, const QString &text) {
                     labelOf(t)->SetCaption(text);
                     return ApplyOutcome{};
                 }});
    // With ValidationOnly, typing changes just the cell. The width reaches the label on Enter or
    // when the cell is left, so a half-typed 1 of 120 never resizes it.
    rows.append({.key = QStringLiteral("Width"),
                 .value = [](const RowTarget &t) { return QString::number(t.control->width()); },
                 .when = ApplyWhen::ValidationOnly,
                 .apply = [](const RowTarget &t, const QString &text) {
                     int w = 0;
                     // Text that is no integer, such as a lone minus sign, leaves the label alone
                     // and puts its current width back in the cell, without a message.
                     if (!cellInteger(text, &w))
                         return ApplyOutcome{.writeBack = QString::number(t.control->width())};
                     t.control->resize(w, t.control->height());
                     // frameFollows makes the selection frame take over the label's new geometry;
                     // the Enter test checks this through the bounds of the fake frame.
                     return ApplyOutcome{.writeBack = QString::number(w), .frameFollows = true};
                 }});
    rows.append({.key = QStringLiteral("Left"),
                 .value = [](const RowTarget &t) { return QString::number(t.control->x()); },
                 .when = ApplyWhen::ValidationOnly,
                 .apply = [](const RowTarget &t, const QString &text) {
                     int x = 0;
                     // Unlike Width, a refused value here also brings up a message, so the tests
                     // can count how often validation complains.
                     if (!cellInteger(text, &x))
                         return ApplyOutcome{.writeBack = QString::number(t.control->x()),
                                             .message = QStringLiteral("Left must be a whole number.")};
                     t.control->move(x, t.control->y());
                     return ApplyOutcome{.writeBack = QString::number(x), .frameFollows = true};
                 }});
    // A read-only pick row with a fixed list, named by a pointer to member of PickLists. It has no
    // apply function, as the tests only look at its entries.
    rows.append({.key = QStringLiteral("Layout"),
                 .value = [](const RowTarget &) { return QStringLiteral("top"); },
                 .style = Style::PickList,
                 .list = &PickLists::TextLayoutNames,
                 .readOnly = true});
    // The entries of this row come from the project's text object names and not from a fixed list,
    // so they can differ from one fill to the next.
    rows.append({.key = QStringLiteral("CommentViewer"),
                 .value = [](const RowTarget &t) { return labelOf(t)->common.CommentViewer; },
                 .style = Style::PickList,
                 .projectList = ProjectList::TextObjectNames,
                 .apply = [](const RowTarget &t, const QString &text) {
                     labelOf(t)->common.CommentViewer = text;
                     return ApplyOutcome{};
                 }});
    // Angle takes letters, in contrast to Width: typing x after 0 gives 0x without a beep.
    rows.append({.key = QStringLiteral("Angle"), .value = [](const RowTarget &) { return QStringLiteral("0"); }});
    // The value is two characters long on purpose, so that a key typed into the row meets text
    // that is already over the limit of one character.
    rows.append({.key = QStringLiteral("PasswordChar"),
                 .value = [](const RowTarget &) { return QStringLiteral("ab"); }});
    return rows;
}

// Each test gets a real window with a page, a line edit and the grid, while the workspace, the
// frames and the message boxes are fakes. Real widgets are needed because the tests check focus,
// mouse clicks and key events.
class InspectorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        auto *layout = new QHBoxLayout(&window);
        pageWidget = new QWidget(&window);
        pageWidget->setFixedSize(300, 300);
        layout->addWidget(pageWidget);
        ws.pageWidget = pageWidget;
        // This line edit is the place outside the grid: the tests click it to leave a cell, and
        // expect the focus there after a fill or a click on a locked object.
        ws.edit2 = new QLineEdit(&window);
        ws.edit2->setObjectName(QStringLiteral("Edit2"));
        layout->addWidget(ws.edit2);
        label = new TMLabel(pageWidget);
        label->setGeometry(10, 10, 100, 20);
        label->SetCaption(QStringLiteral("Old"));
        label->common.CommentName = QStringLiteral("Label1");
        other = new QWidget(pageWidget);
        // The frame copies the control's geometry when it is made, so the label must have its
        // position and size before this.
        labelFrame = frame(label, QStringLiteral("TMLabel"));
        otherFrame = frame(other, QStringLiteral("TMButton"));
        inspector = std::make_unique<TInspector>(&ws, &state);
        // The pick lists are built before the first fill, since the Layout row takes its entries
        // from them.
        inspector->BuildPickLists();
        inspector->rows.objectRows.insert(QStringLiteral("TMLabel"), testLabelRows());
        // Two rows only, fewer than the label has, so that switching between the two objects makes
        // the grid shrink and grow.
        inspector->rows.objectRows.insert(
            QStringLiteral("TMButton"),
            RowList{{.key = QStringLiteral("Name"), .value = [](const RowTarget &) { return QStringLiteral("B"); }},
                    {.key = QStringLiteral("Caption"), .value = [](const RowTarget &) { return QStringLiteral("b"); }}});
        layout->addWidget(inspector->ValueEdit);
        inspector->ValueEdit->show();
        gridtest::showActive(window, QSize(700, 400));
    }
    void TearDown() override
    {
        // The inspector goes first, while the workspace, the state and the frames it was given
        // still exist.
        inspector.reset();
        // The frames are made with plain new and have no other owner. The widgets they point to
        // belong to the window.
        qDeleteAll(ws.frames);
    }

    // Adding the frame to ws.frames is what lets select() deselect it later and TearDown delete
    // it.
    FakeFrame *frame(QWidget *control, const QString &className)
    {
        auto *f = new FakeFrame;
        f->control = control;
        f->className = className;
        f->bounds = control->geometry();
        ws.frames << f;
        return f;
    }
    // Selects one frame and fills the grid for it, as the design surface does.
    void select(FakeFrame *f)
    {
        for (FakeFrame *g : std::as_const(ws.frames))
            g->selected = g == f;
        ws.selectedItem = f;
        // The flag is up only during the fill, so that writing the object's values into the cells
        // is not taken for edits and applied back. GuardFlags checks that it blocks both typing
        // and validation.
        state.SelectingObject = true;
        inspector->ShowObjectProperties(f);
        state.SelectingObject = false;
    }
    ValueListEditor *grid() const { return inspector->ValueEdit; }
    int rowOf(const QString &key) const { return gridtest::rowOf(grid(), key); }
    // Clicks the value cell of the row with this key.
    void clickRow(const QString &key) { gridtest::clickRow(grid(), key); }
    // The editor belongs to the cell being edited, so the tests click a row before they type
    // through this.
    QLineEdit *cell() const { return grid()->cellEditor(); }

    seams::FakeSeams fakes;
    InspectorState state;
    FakeWorkspace ws;
    QWidget window;
    QWidget *pageWidget = nullptr;
    TMLabel *label = nullptr;
    QWidget *other = nullptr;
    FakeFrame *labelFrame = nullptr;
    FakeFrame *otherFrame = nullptr;
    // Declared last and so destroyed first, because it holds pointers to ws and state.
    std::unique_ptr<TInspector> inspector;
};

TEST_F(InspectorTest, ATextRowIsAppliedAtEveryKey)
{
    select(labelFrame);
    clickRow(QStringLiteral("Caption"));
    // With the old text selected the first key replaces it, so the caption becomes H and not OldH.
    cell()->selectAll();
    QTest::keyClick(cell(), 'H');
    EXPECT_EQ(label->Caption(), QStringLiteral("H"));
    QTest::keyClick(cell(), 'i');
    EXPECT_EQ(label->Caption(), QStringLiteral("Hi"));
    EXPECT_GT(labelFrame->invalidated, 0);
    EXPECT_EQ(fakes.sound.beeps, 0);
}

TEST_F(InspectorTest, ANumericRowFiltersKeysAndAppliesOnEnter)
{
    select(labelFrame);
    clickRow(QStringLiteral("Width"));
    cell()->clear();
    // The digits pass and the letter is swallowed with one beep, which leaves 12 in the cell.
    QTest::keyClicks(cell(), QStringLiteral("12a"));
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Width"))), QStringLiteral("12"));
    EXPECT_EQ(fakes.sound.beeps, 1);
    EXPECT_EQ(label->width(), 100); // nothing applied yet
    // Press and release are sent apart to show which of them applies the value: the press only
    // beeps, and the release resizes the label.
    QTest::keyPress(cell(), Qt::Key_Return);
    EXPECT_EQ(fakes.sound.beeps, 2); // Enter is no digit either
    EXPECT_EQ(label->width(), 100);
    QTest::keyRelease(cell(), Qt::Key_Return);
    EXPECT_EQ(label->width(), 12);
    EXPECT_EQ(labelFrame->bounds.width(), 12);
    EXPECT_EQ(grid()->row(), rowOf(QStringLiteral("Width")));
    EXPECT_EQ(QApplication::focusWidget(), cell());
}

TEST_F(InspectorTest, AValueThatIsNoNumberPutsTheCurrentOneBack)
{
    select(labelFrame);
    clickRow(QStringLiteral("Width"));
    cell()->clear();
    // A minus sign passes the key filter, as it may begin a number, but alone it is no integer, so
    // only validation can refuse it.
    QTest::keyClicks(cell(), QStringLiteral("-"));
    QTest::mouseClick(ws.edit2, Qt::LeftButton); // the cell is left
    EXPECT_EQ(label->width(), 100);
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Width"))), QStringLiteral("100"));
}

TEST_F(InspectorTest, ABadNumberIsPutBackWithOneMessage)
{
    select(labelFrame);
    clickRow(QStringLiteral("Left"));
    cell()->clear();
    QTest::keyClicks(cell(), QStringLiteral("-"));
    // Enter validates the minus sign, shows the message and writes 10 back. Leaving the cell then
    // validates that 10, which is accepted, so the count of boxes stays at one.
    QTest::keyClick(cell(), Qt::Key_Return);
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Left"))), QStringLiteral("10"));
    EXPECT_EQ(label->x(), 10);
    QTest::mouseClick(ws.edit2, Qt::LeftButton); // leaving validates the restored value
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Left must be a whole number."));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    clickRow(QStringLiteral("Left"));
    cell()->clear();
    QTest::keyClicks(cell(), QStringLiteral("-4"));
    QTest::keyClick(cell(), Qt::Key_Return);
    EXPECT_EQ(label->x(), -4);
    EXPECT_EQ(labelFrame->bounds.x(), -4);
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
}

struct KeyCase {
    const char *row;
    // Characters below 0x20 are sent as Ctrl combinations, the others as plain key clicks.
    QString typed;
    QString value; // the row's value afterwards
    int beeps;
};

class KeyFilter : public InspectorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilter, PassesOrSwallowsTypedCharacters)
{
    const KeyCase &c = GetParam();
    select(labelFrame);
    clickRow(QString::fromLatin1(c.row));
    // This drops a selection and puts the cursor at the end, so typed text is appended: 100 and
    // -.5 give 100-.5.
    cell()->end(false);
    for (QChar ch : c.typed) {
        if (ch.unicode() < 0x20) {
            // A control character as the keyboard gives it (Ctrl+V).
            const int key = Qt::Key_A + ch.unicode() - 1;
            // The key code is worked back from the control character: 0x16 is 22, and Key_A + 22 -
            // 1 is Key_V. The event is built by hand so that its text is the control character
            // itself.
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, QString(ch));
            QApplication::sendEvent(cell(), &press);
            QApplication::sendEvent(cell(), &release);
        } else {
            QTest::keyClick(cell(), ch.toLatin1());
        }
    }
    EXPECT_EQ(grid()->value(rowOf(QString::fromLatin1(c.row))), c.value);
    EXPECT_EQ(fakes.sound.beeps, c.beeps);
}

// In the second case x and the space are swallowed with a beep each and only 1 arrives, giving
// 1001. In the last case ab is cut to a with one beep, then c is added.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyFilter,
    ::testing::Values(KeyCase{"Width", QStringLiteral("-.5"), QStringLiteral("100-.5"), 0},
                      KeyCase{"Width", QStringLiteral("x1 "), QStringLiteral("1001"), 2},
                      KeyCase{"Width", QStringLiteral("\x16"), QStringLiteral("100"), 1}, // Ctrl+V
                      KeyCase{"Angle", QStringLiteral("x"), QStringLiteral("0x"), 0},
                      // The value is cut to one character and the key still types.
                      KeyCase{"PasswordChar", QStringLiteral("c"), QStringLiteral("ac"), 1}));

// The editing keys must get past the digit filter without a beep: Backspace at the end turns 100
// into 10, and Delete at the start leaves 0.
TEST_F(InspectorTest, BackspaceAndDeleteWorkInANumericRow)
{
    select(labelFrame);
    clickRow(QStringLiteral("Width"));
    cell()->end(false);
    QTest::keyClick(cell(), Qt::Key_Backspace);
    cell()->home(false);
    QTest::keyClick(cell(), Qt::Key_Delete);
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("Width"))), QStringLiteral("0"));
    EXPECT_EQ(fakes.sound.beeps, 0);
}

TEST_F(InspectorTest, AShorterFillMakesTheLastRowCurrentALongerOneKeepsTheRowNumber)
{
    select(labelFrame);
    clickRow(QStringLiteral("CommentViewer"));
    const int row = grid()->row();
    ASSERT_EQ(row, 6);
    // Row 6 does not exist among the button's two rows, so the last one, row 2, becomes current.
    // Going back to the label keeps 2; the earlier 6 is not remembered.
    select(otherFrame);
    EXPECT_EQ(grid()->row(), 2);
    EXPECT_EQ(state.InspectorRow, 2);
    EXPECT_EQ(grid()->key(2), QStringLiteral("Caption"));
    select(labelFrame);
    EXPECT_EQ(grid()->row(), 2);
    EXPECT_EQ(state.InspectorRow, 2);
    EXPECT_FALSE(state.InspectorFilling);
}

TEST_F(InspectorTest, AnUnknownClassGivesAnEmptyGrid)
{
    select(labelFrame);
    // No rows are registered for this class name, so the fill has nothing to show and the current
    // row becomes -1. The next fill that has rows starts at row 1.
    FakeFrame *odd = frame(new QWidget(pageWidget), QStringLiteral("TOddThing"));
    select(odd);
    EXPECT_EQ(grid()->propertyCount(), 0);
    EXPECT_EQ(grid()->row(), -1);
    EXPECT_FALSE(state.InspectorFilling);
    select(labelFrame);
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_EQ(state.InspectorRow, 1);
}

// The parameter is a pointer to a bool member of InspectorState, so the same test runs once for
// each guard flag.
class GuardFlags : public InspectorTest, public ::testing::WithParamInterface<bool InspectorState::*> {};

TEST_P(GuardFlags, KeepEditsFromBeingApplied)
{
    select(labelFrame);
    clickRow(QStringLiteral("Caption"));
    // The flag is raised after select(), which would otherwise clear SelectingObject again at its
    // end.
    state.*GetParam() = true;
    QTest::keyClicks(cell(), QStringLiteral("x"));
    // Validation is called directly as well, since a guard on the change event alone would still
    // let a value through here.
    inspector->ValueEditValidate(1, grid()->row(), QString(), QString());
    EXPECT_EQ(label->Caption(), QStringLiteral("Old"));
    clickRow(QStringLiteral("Width"));
    cell()->setText(QString());
    QTest::keyClicks(cell(), QStringLiteral("7"));
    QTest::keyClick(cell(), Qt::Key_Return);
    EXPECT_EQ(label->width(), 100);
}

INSTANTIATE_TEST_SUITE_P(Flags, GuardFlags,
                         ::testing::Values(&InspectorState::SelectingObject, &InspectorState::InspectorFilling));

TEST_F(InspectorTest, AValidationOnlyValueStillBeingTypedIsDroppedByAFill)
{
    select(labelFrame);
    clickRow(QStringLiteral("Width"));
    cell()->clear();
    QTest::keyClicks(cell(), QStringLiteral("50"));
    select(otherFrame);
    EXPECT_EQ(label->width(), 100);
    // The typed 50 must not land on the newly selected object either, although the grid already
    // shows that one when the old cell closes.
    EXPECT_NE(other->width(), 50);
    EXPECT_EQ(QApplication::focusWidget(), ws.edit2);
}

TEST_F(InspectorTest, ALockedObjectSendsTheFocusAwayWithAMessage)
{
    select(labelFrame);
    labelFrame->locked = true;
    ws.edit2->setFocus();
    // Table rows count from 0, so index 1 is grid row 2, the Caption. The click is sent by hand
    // because clickRow() insists that the clicked row becomes current, which is not what this test
    // is about.
    const QRect cellRect = grid()->table()->visualRect(grid()->table()->model()->index(1, 1));
    QTest::mouseClick(grid()->table()->viewport(), Qt::LeftButton, {}, cellRect.center());
    EXPECT_EQ(QApplication::focusWidget(), ws.edit2);
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("The object is Locked, that can not change any propertys."));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Information);
    EXPECT_EQ(fakes.boxes.shown[0].buttons, seams::Buttons::Ok);
    // The keys go to whatever holds the focus, which is the line edit by now, so the caption stays
    // as it was.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    EXPECT_EQ(label->Caption(), QStringLiteral("Old"));
}

TEST_F(InspectorTest, ARowKeepsItsPickEntriesUntilTheNextFill)
{
    ws.page.TextObjectNames = {QStringLiteral("Label1")};
    select(labelFrame);
    const int viewer = rowOf(QStringLiteral("CommentViewer"));
    // The project gains a name after the fill. The row still offers the old entries, and only the
    // second select() picks up Memo1.
    ws.page.TextObjectNames << QStringLiteral("Memo1");
    EXPECT_EQ(grid()->itemProp(viewer).PickList, QStringList{QStringLiteral("Label1")});
    EXPECT_FALSE(grid()->itemProp(viewer).ReadOnly);
    select(labelFrame);
    EXPECT_EQ(grid()->itemProp(viewer).PickList, (QStringList{QStringLiteral("Label1"), QStringLiteral("Memo1")}));
    const int layout = rowOf(QStringLiteral("Layout"));
    EXPECT_EQ(grid()->itemProp(layout).PickList, inspector->lists().TextLayoutNames);
    EXPECT_TRUE(grid()->itemProp(layout).ReadOnly);
}

TEST_F(InspectorTest, APickIsAppliedAtOnce)
{
    ws.page.TextObjectNames = {QStringLiteral("Label1"), QStringLiteral("Memo1")};
    select(labelFrame);
    clickRow(QStringLiteral("CommentViewer"));
    QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
    QListWidget *list = grid()->dropDown();
    ASSERT_TRUE(list);
    // Item 1 is the second entry, Memo1. The label has it without Enter or leaving the cell.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(label->common.CommentViewer, QStringLiteral("Memo1"));
}

TEST_F(InspectorTest, ASelectorRefillKeepsTheSelectorIndex)
{
    select(labelFrame);
    ws.comboIndex = 1;
    clickRow(QStringLiteral("Name"));
    // One key means one apply and so one refill. The index is set to 1 beforehand to show that the
    // refill restores it and does not fall back to the first entry.
    QTest::keyClicks(cell(), QStringLiteral("x"));
    EXPECT_EQ(label->common.CommentName, QStringLiteral("Label1x"));
    EXPECT_EQ(ws.comboRefills, 1);
    EXPECT_EQ(ws.comboIndex, 1);
}

TEST_F(InspectorTest, WithoutSelectionEditsGoToThePageAndWithSeveralNowhere)
{
    A_CForm *applied = nullptr;
    inspector->rows.pageRows = {{.key = QStringLiteral("PageName"),
                                 .value = [](const RowTarget &t) { return t.page->PageName; },
                                 .apply = [&applied](const RowTarget &t, const QString &text) {
                                     // Storing the page shows that the target handed to the row is
                                     // the workspace's own page and not a copy.
                                     applied = t.page;
                                     t.page->PageName = text;
                                     return ApplyOutcome{};
                                 }}};
    ws.page.PageName = QStringLiteral("Main");
    state.SelectingObject = true;
    inspector->ShowPageProperties(&ws.page);
    state.SelectingObject = false;
    // setValue() raises the change event as typing would, and with no frame selected the edit goes
    // to the page.
    grid()->setValue(1, QStringLiteral("Start"));
    EXPECT_EQ(applied, &ws.page);
    EXPECT_EQ(ws.page.PageName, QStringLiteral("Start"));
    // Several selected and no single frame: nothing is applied.
    labelFrame->selected = otherFrame->selected = true;
    ws.selectedItem = nullptr;
    grid()->setValue(1, QStringLiteral("Else"));
    EXPECT_EQ(ws.page.PageName, QStringLiteral("Start"));
}

TEST_F(InspectorTest, ActionRowsFollowTheKindsRowsAndTheirChangeRebuildsThem)
{
    QStringList asked;
    inspector->rows.actionRows = [&asked](const QString &action, const QString &target, const QString &parameter,
                                          const QString &close) {
        asked = {action, target, parameter, close};
        return RowList{{.key = QStringLiteral("Click Action"), .value = [action](const RowTarget &) { return action; }}};
    };
    int rebuilds = 0;
    inspector->rebuildActionRows = [&rebuilds] { ++rebuilds; };
    label->common.ClickAction = QStringLiteral("Show SubPage");
    label->common.Files = QStringLiteral("Sub1");
    label->common.Close = true;
    select(labelFrame);
    // The label's Files arrives as the target, the parameter is empty, and the Close flag is
    // passed as the text True.
    EXPECT_EQ(asked, (QStringList{"Show SubPage", "Sub1", "", "True"}));
    // Rows count from 1, so propertyCount() is also the number of the last row: the action row
    // comes after the label's own.
    EXPECT_EQ(grid()->key(grid()->propertyCount()), QStringLiteral("Click Action"));
    EXPECT_EQ(rebuilds, 0);
    clickRow(QStringLiteral("Click Action"));
    grid()->setValue(grid()->row(), QStringLiteral("None"));
    // The fill alone asked for no rebuild; the one change does, even though this row has no apply
    // function.
    EXPECT_EQ(rebuilds, 1);
}

} // namespace

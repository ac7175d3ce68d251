// The inspector's open pick list as an author uses it in the main window
// under a window manager (tests/designer/with-window-manager.sh): a click
// picks the entry under the pointer, the list takes Home, End, the arrows
// and Return, at most one editor is open over the grid, and values are
// shown whole in the Value column and in the cell being edited. Every
// click and key goes through the window system's delivery.
#include "designer/document/DesignerContext.h"
#include "objects/PageObject.h"
#include "platform/Colors.h"

#include "FramedDesignerFixture.h"

#include <QDir>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QListWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace {

class PickListUnderWindowManager : public FramedDesignerFixture {
protected:
    void SetUp() override
    {
        FramedDesignerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        click(frame("Button1"), QPoint(5, 5));
        ASSERT_GT(rowOf(QStringLiteral("Click Action")), 0);
    }

    QWindow *window() const { return form->windowHandle(); }
    void click(QWidget *w, QPoint at) { input.click(w, at); }
    void key(unsigned long keysym) { input.key(keysym); }
    QString valueOf(const QString &k) const { return grid()->value(rowOf(k)); }
    // Opens the drop-down of row `k` with a click on the cell's button.
    QListWidget *openList(const QString &k)
    {
        clickCell(k);
        if (HasFatalFailure())
            return nullptr;
        QToolButton *button = grid()->cellButton();
        EXPECT_TRUE(button->isVisible());
        click(button, button->rect().center());
        QListWidget *list = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            list = grid()->dropDown();
            return list && list->windowHandle() && list->windowHandle()->isExposed();
        }, 3000));
        return list;
    }
    // Clicks the entry `entry` of the open list where it shows.
    void clickEntry(QListWidget *list, const QString &entry)
    {
        const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        // An entry out of sight is scrolled to, as the author scrolls.
        if (!list->viewport()->rect().contains(list->visualItemRect(found.first()).center())) {
            list->scrollToItem(found.first());
            QTest::qWait(50);
        }
        const QRect at = list->visualItemRect(found.first());
        ASSERT_TRUE(list->viewport()->rect().contains(at.center()));
        // The author aims where the entry showed first.
        const int shownAt = list->verticalScrollBar()->value();
        input.moveTo(list->viewport(), at.center());
        QTest::qWait(150);
        EXPECT_EQ(list->verticalScrollBar()->value(), shownAt) << "the list scrolled under the pointer";
        EXPECT_EQ(list->itemAt(at.center()), found.first());
        input.button(true);
        input.button(false);
    }
    const PageObject *button1() const { return asPageObject(object("Button1")); }
};

TEST_F(PickListUnderWindowManager, AClickPicksTheEntryUnderThePointer)
{
    // Each entry from whatever the row held before, the same entry twice
    // running, and entries far down the list as well as near the top; on
    // an object's row high in the grid and on the page's row at its foot.
    const char *picks[] = {"Show SubPage", "Play", "Open File/Run Program", "Exit/Close", "Show SubPage",
                           "Show SubPage", "None", "Minimize", "Show SubPage", "Visit Website"};
    for (const bool onPage : {false, true}) {
        SCOPED_TRACE(onPage ? "the page's Start Action" : "the button's Click Action");
        const QString row = onPage ? QStringLiteral("Start Action") : QStringLiteral("Click Action");
        if (onPage)
            click(page()->ImageDesign, QPoint(300, 250));
        for (const char *pick : picks) {
            SCOPED_TRACE(pick);
            QListWidget *list = openList(row);
            ASSERT_TRUE(list);
            clickEntry(list, QString::fromLatin1(pick));
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
            EXPECT_EQ(valueOf(row).toStdString(), pick);
            const QString stored =
                onPage ? designer().editor.CurrentPage->StartAction : button1()->common.ClickAction;
            EXPECT_EQ(stored.toStdString(), pick);
        }
    }
}

TEST_F(PickListUnderWindowManager, TheOpenListTakesTheKeysOfAList)
{
    QListWidget *list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    key(0xff50 /* Home */);
    EXPECT_EQ(list->currentRow(), 0);
    key(0xff54 /* Down */);
    EXPECT_EQ(list->currentRow(), 1);
    // Moving in the list picks nothing yet.
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "None");
    key(0xff0d /* Return */);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(valueOf(QStringLiteral("Click Action")).toStdString(), "Open File/Run Program");
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "Open File/Run Program");

    // End and Up from there; Escape closes the list and keeps the value.
    list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    key(0xff57 /* End */);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    key(0xff52 /* Up */);
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text().toStdString() : "", "Minimize");
    key(0xff1b /* Escape */);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "Open File/Run Program");
    // The keys reach the cell again.
    EXPECT_EQ(QApplication::focusWidget(), grid()->cellEditor());
}

// Whether `text` shows whole in the value cell of row `r` as the grid draws
// it (two pixels in from the cell's left edge).
bool showsWhole(ValueListEditor *grid, int r, const QString &text)
{
    const QFontMetrics fm(grid->table()->font());
    const QRect cell = grid->table()->visualRect(grid->table()->model()->index(r - 1, 1));
    return 2 + fm.horizontalAdvance(text) <= cell.width() - 1;
}

// Whether the open cell editor shows all of its text.
bool editorShowsWhole(ValueListEditor *grid)
{
    QLineEdit *edit = grid->cellEditor();
    if (!edit->isVisible())
        return false;
    const QFontMetrics fm(edit->font());
    // The line edit keeps two pixels free on either side of its text.
    const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 4;
    const QRect inGrid(edit->mapTo(grid, QPoint(0, 0)), edit->size());
    return fm.horizontalAdvance(edit->text()) <= room && grid->rect().contains(inGrid);
}

TEST_F(PickListUnderWindowManager, ValuesShowWholeInTheColumnAndWhileEdited)
{
    QListWidget *list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    clickEntry(list, QStringLiteral("Open File/Run Program"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    const int action = rowOf(QStringLiteral("Click Action"));
    ASSERT_EQ(grid()->value(action), QStringLiteral("Open File/Run Program"));
    // While it is the cell being edited, with its button beside it.
    EXPECT_TRUE(editorShowsWhole(grid())) << grid()->cellEditor()->width();
    // And drawn in the column once another row is current.
    clickCell(QStringLiteral("Parameter"));
    ASSERT_FALSE(HasFatalFailure());
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    grid()->grab().save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("inspector-action-whole.png")));
    EXPECT_TRUE(showsWhole(grid(), action, QStringLiteral("Open File/Run Program")))
        << grid()->table()->columnWidth(1);
    // The columns still lie inside the pane, both in view.
    EXPECT_LE(grid()->table()->columnWidth(0) + grid()->table()->columnWidth(1),
              grid()->table()->viewport()->width());

    // A value that the pane can hold only over the key column is edited
    // whole there.
    const QString parameter = QStringLiteral("--start-in-the-folder --language=english");
    input.type(QStringLiteral("x"));
    grid()->setValue(rowOf(QStringLiteral("Parameter")), parameter);
    EXPECT_TRUE(editorShowsWhole(grid())) << grid()->cellEditor()->width();
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    grid()->grab().save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("inspector-long-value-edited.png")));
    // One longer than any pane fills the grid's width and shows whole in
    // the editor's tip and on hover.
    const QString longer = parameter + QStringLiteral(" --fullscreen --quiet --no-sound --log=autorun.log --x=1");
    grid()->setValue(rowOf(QStringLiteral("Parameter")), longer);
    EXPECT_EQ(grid()->cellEditor()->toolTip().toStdString(), longer.toStdString());
    EXPECT_EQ(grid()->cellEditor()->parentWidget()->geometry().left(), 0);
    clickCell(QStringLiteral("Click Action"));
    ASSERT_FALSE(HasFatalFailure());
    const int r = rowOf(QStringLiteral("Parameter"));
    const QRect cell = cellRect(r);
    input.moveTo(grid()->table()->viewport(), cell.center() + QPoint(1, 0));
    input.moveTo(grid()->table()->viewport(), cell.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == longer; }, 3000))
        << QToolTip::text().toStdString();
    // A value that shows whole needs no tip.
    input.moveTo(grid()->table()->viewport(), cellRect(rowOf(QStringLiteral("Close"))).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible() || QToolTip::text() != longer; }, 3000));
}

// At most one editor shows over the grid: the current row's, over its own
// cell, and the open list only while its row is current.
void expectOneEditor(ValueListEditor *grid, const char *after)
{
    SCOPED_TRACE(after);
    int shown = 0;
    for (QLineEdit *edit : grid->findChildren<QLineEdit *>())
        if (edit->isVisible())
            ++shown;
    EXPECT_LE(shown, 1);
    if (grid->row() < 1)
        return;
    QWidget *box = grid->cellEditor()->parentWidget();
    const QRect cell = grid->table()->visualRect(grid->table()->model()->index(grid->row() - 1, 1));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry().top(), cell.top());
    EXPECT_EQ(box->geometry().right(), cell.right());
    EXPECT_EQ(grid->cellEditor()->text().toStdString(), grid->value(grid->row()).toStdString());
    if (QListWidget *list = grid->dropDown()) {
        EXPECT_TRUE(list->isVisible());
    }
}

TEST_F(PickListUnderWindowManager, OneEditorAtMostWhileActionRowsChange)
{
    const char *picks[] = {"Play", "Show SubPage", "Play", "None", "Play"};
    for (const char *pick : picks) {
        SCOPED_TRACE(pick);
        QListWidget *list = openList(QStringLiteral("Click Action"));
        ASSERT_TRUE(list);
        clickEntry(list, QString::fromLatin1(pick));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
        QTest::qWait(50);
        expectOneEditor(grid(), "the pick");
        const int target = rowOf(QStringLiteral("Click Action")) + 1;
        // The target row's own editor, then its list, then another row.
        click(grid()->table()->viewport(), cellRect(target).center());
        expectOneEditor(grid(), "the target row");
        if (grid()->itemProp(target).Style == ValueListEditor::EditStyle::PickList) {
            click(grid()->cellButton(), grid()->cellButton()->rect().center());
            QTest::qWait(100);
            expectOneEditor(grid(), "the target's list");
            key(0xff1b /* Escape */);
            expectOneEditor(grid(), "the target's list closed");
        }
        clickCell(QStringLiteral("Caption"));
        expectOneEditor(grid(), "another row");
    }
    // The page's rows and back.
    click(page()->ImageDesign, QPoint(300, 250));
    expectOneEditor(grid(), "the page");
    click(frame("Button1"), QPoint(5, 5));
    expectOneEditor(grid(), "the object again");
}

TEST_F(PickListUnderWindowManager, AListOpenedFromTheKeyboardTakesTheKeysToo)
{
    clickCell(QStringLiteral("Click Action"));
    ASSERT_FALSE(HasFatalFailure());
    input.chord(0xffe9 /* Alt */, 0xff54 /* Down */);
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid()->dropDown() != nullptr; }, 2000));
    QListWidget *list = grid()->dropDown();
    key(0xff50 /* Home */);
    EXPECT_EQ(list->currentRow(), 0);
    key(0xff54 /* Down */);
    key(0xff54 /* Down */);
    EXPECT_EQ(list->currentRow(), 2);
    key(0xff0d /* Return */);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "Print File");
}

TEST_F(PickListUnderWindowManager, TheButtonsReleasePicksTheEntryUnderThePointer)
{
    // The hand moves while the button is down: the entry under the pointer
    // when it is let go is the one picked, as in any drop-down list.
    QListWidget *list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    auto entryAt = [list](const char *text) {
        return list->visualItemRect(list->findItems(QString::fromLatin1(text), Qt::MatchExactly).first()).center();
    };
    input.moveTo(list->viewport(), entryAt("Show SubPage"));
    input.button(true);
    input.moveTo(list->viewport(), entryAt("Show SubPage") + QPoint(0, 8));
    input.moveTo(list->viewport(), entryAt("Play"));
    input.button(false);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(valueOf(QStringLiteral("Click Action")).toStdString(), "Play");
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "Play");
}

TEST_F(PickListUnderWindowManager, TheTypedTargetRowsListTakesKeysAndClicks)
{
    // "ObjectName" takes typing and offers the page's media objects.
    designer().editor.CurrentPage->MediaObjectNames = {QStringLiteral("MediaPlayer1"), QStringLiteral("SlideShow1"),
                                                       QStringLiteral("SlideShow2")};
    QListWidget *list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    clickEntry(list, QStringLiteral("Play"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    ASSERT_GT(rowOf(QStringLiteral("ObjectName")), 0);
    list = openList(QStringLiteral("ObjectName"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    key(0xff50 /* Home */);
    EXPECT_EQ(list->currentRow(), 0);
    key(0xff54 /* Down */);
    EXPECT_EQ(list->currentRow(), 1);
    key(0xff0d /* Return */);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(valueOf(QStringLiteral("ObjectName")).toStdString(), "SlideShow1");
    EXPECT_EQ(button1()->common.Files.toStdString(), "SlideShow1");
    expectOneEditor(grid(), "the pick by Return");
    list = openList(QStringLiteral("ObjectName"));
    ASSERT_TRUE(list);
    clickEntry(list, QStringLiteral("SlideShow2"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(button1()->common.Files.toStdString(), "SlideShow2");
    expectOneEditor(grid(), "the pick by a click");
    // Typing goes on in the same one editor.
    input.type(QStringLiteral("x"));
    EXPECT_EQ(button1()->common.Files.toStdString(), "SlideShow2x");
    expectOneEditor(grid(), "typing");
}

TEST_F(PickListUnderWindowManager, AfterARealBoxRaisedByAClickTheViewsAndTheListFollowTheClickedObject)
{
    seams::setMessageBoxes(nullptr);
    click(frame("Label1"), QPoint(5, 5));
    clickCell(QStringLiteral("Width"));
    ASSERT_FALSE(HasFatalFailure());
    key(0xff57 /* End */);
    for (int i = 0; i < 3; ++i)
        key(0xff08 /* BackSpace */);
    input.type(QStringLiteral("1.5"));
    // The click on Button1 raises the box. The hand lets the button go
    // whenever the box comes, and then clicks OK on the screen.
    bool held = false, answered = false;
    QTimer watcher;
    watcher.setInterval(50);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || answered || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        answered = true;
        watcher.stop();
        if (held) {
            held = false;
            input.button(false);
        }
        // Once the manager has framed and placed it.
        QTimer::singleShot(300, [this, box] {
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            input.click(ok, ok->rect().center());
        });
    });
    watcher.start();
    input.moveTo(frame("Button1"), QPoint(5, 5));
    held = true;
    input.button(true);
    if (held) {
        held = false;
        input.button(false);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 5000));
    // Every view names the clicked object.
    EXPECT_EQ(valueOf(QStringLiteral("Name")).toStdString(), "Button1");
    EXPECT_EQ(qobject_cast<TMover *>(designer().editor.SelectedItem.data()), frame("Button1"));
    QTest::qWait(200);
    QListWidget *list = openList(QStringLiteral("Click Action"));
    ASSERT_TRUE(list);
    key(0xff50 /* Home */);
    EXPECT_EQ(list->currentRow(), 0);
    key(0xff54 /* Down */);
    EXPECT_EQ(list->currentRow(), 1);
    key(0xff0d /* Return */);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !grid()->dropDown(); }, 2000));
    EXPECT_EQ(button1()->common.ClickAction.toStdString(), "Open File/Run Program");
    EXPECT_EQ(object("Label1")->width(), 100);
}

// The cells of the grid's value column, as the X server shows them, that are
// painted in the selection colour outside the editor of the current row.
int highlightedCellsBesideTheEditor(ValueListEditor *grid)
{
    QTableWidget *table = grid->table();
    QWidget *viewport = table->viewport();
    const QPoint at = viewport->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        viewport->screen()->grabWindow(0, at.x(), at.y(), viewport->width(), viewport->height()).toImage();
    const QRgb highlight = toQColor(Colors::clHighlight).rgb() & 0xFFFFFF;
    const QRect editor(grid->cellEditor()->parentWidget()->geometry());
    int cells = 0;
    for (int r = 1; r < grid->rowCount(); ++r) {
        const QRect cell = table->visualRect(table->model()->index(r - 1, 1)).intersected(viewport->rect());
        if (cell.isEmpty() || editor.intersects(cell))
            continue;
        int painted = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == highlight)
                    ++painted;
        if (painted > cell.width() * cell.height() / 2)
            ++cells;
    }
    return cells;
}

TEST_F(PickListUnderWindowManager, APressOnTheButtonLetGoOverAnotherRowLeavesOneRowCurrent)
{
    // The hand presses the list's button, slips onto rows above and below
    // and lets go there: the row with the editor stays the one current row,
    // and no other is painted as selected.
    clickCell(QStringLiteral("Click Action"));
    ASSERT_FALSE(HasFatalFailure());
    const int action = rowOf(QStringLiteral("Click Action"));
    ASSERT_EQ(highlightedCellsBesideTheEditor(grid()), 0);
    for (const int offset : {-2, 1}) {
        SCOPED_TRACE(offset);
        QToolButton *button = grid()->cellButton();
        input.moveTo(button, button->rect().center());
        input.button(true);
        const QRect other = cellRect(action + offset);
        input.moveTo(grid()->table()->viewport(), other.center() + QPoint(0, 3));
        input.moveTo(grid()->table()->viewport(), other.center());
        input.button(false);
        QTest::qWait(100);
        EXPECT_EQ(grid()->row(), action);
        EXPECT_EQ(grid()->cellEditor()->parentWidget()->geometry().top(), cellRect(action).top());
        EXPECT_EQ(highlightedCellsBesideTheEditor(grid()), 0);
        // A click on another row still makes it current.
        clickCell(QStringLiteral("Caption"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(highlightedCellsBesideTheEditor(grid()), 0);
        clickCell(QStringLiteral("Click Action"));
        ASSERT_FALSE(HasFatalFailure());
    }
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    grid()->grab().save(
        QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("inspector-press-and-slip.png")));
}

} // namespace

// The inspector's cells as edit boxes, in the main window under a window
// manager (tests/designer/with-window-manager.sh), with every key and click
// made by the X server: Ctrl+A selects a cell's text, and a value longer
// than its cell keeps to its cell once the focus has left it.
#include "designer/document/DesignerContext.h"
#include "objects/PageObject.h"

#include "FramedDesignerFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>

namespace {

class InspectorCellsUnderWindowManager : public FramedDesignerFixture {
protected:
    // The click into the cell, which edits it.
    void clickCell(const QString &k)
    {
        ASSERT_NO_FATAL_FAILURE(FramedDesignerFixture::clickCell(k));
        ASSERT_EQ(QApplication::focusWidget(), grid()->cellEditor());
    }
    // The cell as the X server shows it.
    QImage shown(const QRect &cell) const
    {
        const QPoint at = grid()->table()->viewport()->mapToGlobal(cell.topLeft());
        return grid()->screen()->grabWindow(0, at.x(), at.y(), cell.width(), cell.height()).toImage();
    }
};

TEST_F(InspectorCellsUnderWindowManager, CtrlASelectsTheCellsTextSoTypingReplacesIt)
{
    // A number row, whose key filter takes digits only, and a text row.
    const struct {
        const char *object;
        const char *row;
        const char *typed;
        const char *value;
    } cases[] = {
        {"Label1", "Width", "40", "40"},
        {"Button1", "Caption", "stop", "stop"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        input.click(frame(c.object), QPoint(5, 5));
        clickCell(QString::fromLatin1(c.row));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(grid()->cellEditor()->text().isEmpty());
        const int beeps = fakes.sound.beeps;
        input.chord(0xffe3 /* Control_L */, 'a');
        EXPECT_EQ(grid()->cellEditor()->selectedText(), grid()->cellEditor()->text());
        EXPECT_EQ(fakes.sound.beeps, beeps) << "Ctrl+A was taken for a character";
        input.type(QString::fromLatin1(c.typed));
        input.key(0xff0d /* Return */);
        EXPECT_EQ(grid()->value(rowOf(QString::fromLatin1(c.row))).toStdString(), c.value);
    }
    EXPECT_EQ(object("Label1")->width(), 40);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(InspectorCellsUnderWindowManager, ALongValueKeepsToItsCellOnceTheFocusHasLeft)
{
    input.click(frame("Button1"), QPoint(5, 5));
    const int action = rowOf(QStringLiteral("Click Action"));
    ASSERT_GT(action, 0);
    grid()->setCurrentRow(action);
    grid()->setValue(action, QStringLiteral("Visit Website"));
    const int website = rowOf(QStringLiteral("Website"));
    ASSERT_GT(website, 0);
    clickCell(QStringLiteral("Website"));
    ASSERT_FALSE(HasFatalFailure());
    const QRect name = cellRect(website, 0);
    const QImage before = shown(name);
    // While it is typed, the address shows whole over the key column.
    input.type(QStringLiteral("www.example.com-the-address-of-a-site-far-too-long.example.org"));
    const QString typed = grid()->value(website);
    EXPECT_LT(grid()->cellEditor()->parentWidget()->geometry().left(), name.right());
    // The focus goes to the object selector, whose list is closed again:
    // the value is the row's, and the Name column shows its key again,
    // with nothing of the value over it.
    input.click(form->ComboBox1, QPoint(20, form->ComboBox1->height() / 2));
    input.key(0xff1b /* Escape */);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !grid()->hasGridFocus(); }, 2000));
    QTest::qWait(100);
    EXPECT_EQ(grid()->value(website), typed);
    EXPECT_EQ(asPageObject(object("Button1"))->common.Files, typed);
    EXPECT_TRUE(shown(name) == before) << "the value is drawn over the Name column";
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    grid()->grab().save(
        QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("inspector-long-value-left.png")));
    // Back in the cell, it shows whole again.
    input.click(grid()->table()->viewport(), cellRect(website).center());
    EXPECT_LT(grid()->cellEditor()->parentWidget()->geometry().left(), name.right());
}

} // namespace

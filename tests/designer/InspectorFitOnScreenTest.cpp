// The inspector pane as an author sees it on a real X server: it shows
// either the grid or "Multi - Selected", never both; every key and the
// whole value column with its buttons are in view; the pane keeps the width
// the author drags it to; pick lists open inside the screen and as wide as
// their longest entry; a greyed row stays greyed when it is the current one.
#include "designer/document/EditCommands.h"
#include "designer/document/ProjectCommands.h"
#include "inspector/Inspector.h"

#include "../inspector/GridDriver.h"
#include "DesignerFixture.h"

#include "platform/Colors.h"

#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QWindow>

namespace {

class InspectorFitOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"),
                                          400, 300);
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        main.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Two"), QRect(10, 80, 100, 20)));
        sample.addPage(QStringLiteral("Splash"), QStringLiteral("SplashPage"), QStringLiteral("Hello"), 300, 200);
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::Exposed);
    }

    // Exactly one of the grid and the label shows, and it has the whole
    // body of the pane.
    void expectOneShown(bool grid, const char *when)
    {
        SCOPED_TRACE(when);
        QWidget *shown = grid ? static_cast<QWidget *>(this->grid()) : form->Label1;
        QWidget *other = grid ? static_cast<QWidget *>(form->Label1) : this->grid();
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(other->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([shown] { return shown->height() == shown->parentWidget()->height(); }, 1000))
            << shown->height() << " of " << shown->parentWidget()->height();
    }

    // Every part of every row in view: each key whole in its column, the
    // value column and the current cell's editor with its button inside
    // the grid's viewport, and no sideways scroll bar.
    void expectRowsInView(const char *what)
    {
        SCOPED_TRACE(what);
        QTableWidget *table = grid()->table();
        const QFontMetrics fm(table->font());
        for (int row = 1; row <= grid()->propertyCount(); ++row)
            EXPECT_LE(26 + fm.horizontalAdvance(grid()->key(row)), table->columnWidth(0)) << grid()->key(row).toStdString();
        EXPECT_LE(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
        EXPECT_GE(table->columnWidth(1), 100);
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(form->ScrollBox2->horizontalScrollBar()->isVisible());
        QWidget *box = grid()->cellEditor()->parentWidget();
        const QRect editor(box->mapTo(table->viewport(), QPoint(0, 0)), box->size());
        EXPECT_TRUE(table->viewport()->rect().contains(editor));
        EXPECT_TRUE(QRect(QPoint(0, 0), form->Panel2->size())
                        .contains(QRect(table->viewport()->mapTo(form->Panel2, QPoint(0, 0)), table->viewport()->size())));
        // The row holds the editor's text at the height the grid draws values.
        EXPECT_LE(grid()->cellEditor()->sizeHint().height(), editor.height() + 2);
        EXPECT_LE(editor.height(), fm.height() + 8);
    }
};

TEST_F(InspectorFitOnScreen, TheGridOrTheMultiSelectionLabelShowsNeverBoth)
{
    expectOneShown(true, "at start-up");
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(frame("Label2"), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    expectOneShown(false, "two objects selected");
    form->edit().Clear2Click();
    expectOneShown(true, "after Clear");
    form->project().selectCdRoot = [this](const QString &, QString *chosen) {
        *chosen = cd;
        return true;
    };
    form->project().Open2Click();
    expectOneShown(true, "after Open");
}

TEST_F(InspectorFitOnScreen, EveryKeyAndTheWholeValueColumnAreInView)
{
    expectRowsInView("page rows");
    gridtest::clickRow(grid(), QStringLiteral("BackColor"), form.get());
    expectRowsInView("page rows, the colour row current");
    EXPECT_TRUE(grid()->cellButton()->isVisible());
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    gridtest::clickRow(grid(), QStringLiteral("GraphicCommentViewer"), form.get());
    expectRowsInView("label rows");
    // The row with the widest key current.
    QString widest;
    for (int row = 1; row <= grid()->propertyCount(); ++row)
        if (grid()->fontMetrics().horizontalAdvance(grid()->key(row)) > grid()->fontMetrics().horizontalAdvance(widest))
            widest = grid()->key(row);
    gridtest::clickRow(grid(), widest, form.get());
    expectRowsInView("label rows, the widest key current");
}

TEST_F(InspectorFitOnScreen, ThePaneKeepsTheWidthTheAuthorDragsItTo)
{
    const int start = form->Panel2->width();
    QSplitterHandle *handle = form->Splitter1->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    for (int by : {70, -40}) {
        const int before = form->Panel2->width();
        // Through the window, as the window system delivers a drag.
        QWindow *window = form->windowHandle();
        const QPoint at = handle->mapTo(form.get(), grip);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseMove(window, at + QPoint(by / 2, 0));
        QTest::mouseMove(window, at + QPoint(by, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(by, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Panel2->width() == before + by; }, 2000))
            << "dragged by " << by << ": " << form->Panel2->width() << " from " << before;
    }
    const int set = start + 30;
    // Selecting, reading the project again and a larger window keep it.
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    form->project().selectCdRoot = [this](const QString &, QString *chosen) {
        *chosen = cd;
        return true;
    };
    form->project().Open2Click();
    form->resize(1100, 720);
    QTest::qWait(50);
    EXPECT_EQ(form->Panel2->width(), set);
    EXPECT_EQ(form->ComboBox1->width(), 265);
    expectRowsInView("a wider pane");
}

TEST_F(InspectorFitOnScreen, PickListsOpenInsideTheScreenAsWideAsTheirLongestEntry)
{
    const QRect room = form->screen()->availableGeometry();
    // The window low on the screen: the row lies near its bottom edge.
    for (int bottomGap : {600, 40}) {
        SCOPED_TRACE(bottomGap);
        form->move(room.left() + 200, room.top());
        QTest::qWait(30);
        gridtest::clickRow(grid(), QStringLiteral("GradualStyle"), form.get());
        QWidget *box = grid()->cellEditor()->parentWidget();
        const int cellBottom = box->mapToGlobal(QPoint(0, box->height())).y();
        form->move(form->x(), form->y() + (room.bottom() - bottomGap) - cellBottom);
        QTest::qWait(30);
        QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
        QListWidget *list = grid()->dropDown();
        ASSERT_TRUE(list);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        const QRect shown = list->geometry();
        EXPECT_TRUE(room.contains(shown)) << shown.y() << "+" << shown.height() << " on " << room.height();
        const QRect cell(box->mapToGlobal(QPoint(0, 0)), box->size());
        if (bottomGap > 400)
            EXPECT_EQ(shown.top(), cell.bottom() + 1); // below when there is room
        else
            EXPECT_EQ(shown.bottom(), cell.top() - 1); // else above
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->visualItemRect(list->item(i)).left() +
                                          list->fontMetrics().horizontalAdvance(list->item(i)->text()));
        EXPECT_LE(widest, list->viewport()->width()) << "TopLeftBottomRight and the like are whole";
        QTest::keyClick(list, Qt::Key_Escape);
        QTest::qWait(20);
    }
}

TEST_F(InspectorFitOnScreen, AGreyedStaytimeStaysGreyedAsTheCurrentRowAfterARefill)
{
    gridtest::clickRow(grid(), QStringLiteral("Staytime(s)"), form.get());
    ASSERT_TRUE(grid()->cellCover());
    EXPECT_TRUE(grid()->cellCover()->isVisible());
    // On the splash page the same row is current, and typed into,
    // uncovered.
    form->PageControl1->setCurrentIndex(1);
    QTest::qWait(30);
    ASSERT_EQ(grid()->key(grid()->row()), QStringLiteral("Staytime(s)"));
    EXPECT_FALSE(grid()->cellCover()->isVisible());
    gridtest::clickRow(grid(), QStringLiteral("Staytime(s)"), form.get());
    EXPECT_FALSE(grid()->cellCover()->isVisible());
    // Back on the main page the fill keeps the row current: the cell shows
    // the greyed bar, not the stored number.
    form->PageControl1->setCurrentIndex(0);
    QTest::qWait(30);
    ASSERT_EQ(grid()->key(grid()->row()), QStringLiteral("Staytime(s)"));
    EXPECT_TRUE(grid()->cellCover()->isVisible());
    const QImage cell = grid()->cellCover()->grab().toImage();
    EXPECT_EQ(cell.pixelColor(cell.width() - 3, cell.height() / 2), toQColor(Colors::clBtnFace));
}

} // namespace

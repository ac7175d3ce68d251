// Inspector edits in the real designer: an edit that changes what the page
// or an object stores counts as a change of the project (so closing asks
// to save it), one that writes the value it had does not.
#include "designer/dialogs/ColorForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/MyLabel.h"
#include "objects/PageObject.h"
#include "platform/Colors.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class InspectorEdits : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 300, 200);
        main.color = 0x0000C0FF;
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        SamplePage &info =
            sample.addPage(QStringLiteral("Info"), QStringLiteral("SubPage1"), QStringLiteral("Info page"), 320, 200);
        info.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Back"), QRect(10, 10, 100, 20)));
        // Under an X server without a window manager the window is only
        // exposed, not activated.
        writeDisc(sample);
        writeSettings("[Option]\r\n");
        showDesigner(QSize(1000, 700), Shown::ActiveOffscreen);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        page()->Resizer1->SnaptoGrid = false;
        // The colour editor answers with `chosenColor`.
        fakes.dialogs.script = [this](QWidget *dialog, const QString &name) {
            if (name == QLatin1String("ColorForm")) {
                auto *colors = qobject_cast<TColorForm *>(dialog);
                colors->ChosenColor = chosenColor;
                colors->Accepted = true;
                return 1;
            }
            return 0;
        };
    }

    // A click on the empty page shows the page's rows.
    void showPageRows()
    {
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier,
                          QPoint(page()->ImageDesign->width() - 5, page()->ImageDesign->height() - 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Page name"));
    }
    // A click on the label shows its rows; selecting counts as a change of
    // its own, so the flag is cleared after it.
    void showLabelRows()
    {
        QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_EQ(grid()->key(1), QStringLiteral("Name"));
        designer().document.setModified(false);
    }
    void typeAndEnter(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    }
    void typeAndLeave(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        // Leaving the cell for the first row validates it.
        designertest::clickValue(grid(), grid()->key(1));
    }
    void pressEllipsis(const QString &key)
    {
        designertest::clickValue(grid(), key);
        ASSERT_TRUE(grid()->cellButton() && grid()->cellButton()->isVisible());
        QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
    }
    void pick(const QString &key, const QString &entry) { gridtest::pick(grid(), key, entry, form.get()); }
    bool modified() const { return designer().document.isModified(); }

    TColor chosenColor = 0;
};

TEST_F(InspectorEdits, AnEditThatChangesAStoredValueMarksTheProjectModified)
{
    const struct {
        const char *name;
        bool onPage;
        std::function<void()> edit;
        bool modifies;
    } cases[] = {
        {"typed page name", true, [this] { designertest::typeInto(grid(), "Page name", "Start"); },
         true},
        {"width typed and Enter", true, [this] { typeAndEnter("Width", "320"); }, true},
        {"width typed at its size", true, [this] { typeAndEnter("Width", QString::number(page()->width())); }, false},
        {"height typed and left", true, [this] { typeAndLeave("Height", "150"); }, true},
        {"back colour chosen", true,
         [this] {
             chosenColor = 0x00112233;
             pressEllipsis("BackColor");
         },
         true},
        {"back colour chosen as it was", true,
         [this] {
             chosenColor = page()->pageColor();
             pressEllipsis("BackColor");
         },
         false},
        {"fade picked", true,
         [this] { pick("FadeIn", gridtest::valueOf(grid(), "FadeIn") == "True" ? "False" : "True"); }, true},
        {"fade picked as it was", true, [this] { pick("FadeIn", gridtest::valueOf(grid(), "FadeIn")); }, false},
        {"start action picked", true, [this] { pick("Start Action", "Minimize"); }, true},
        {"label caption typed", false, [this] { designertest::typeInto(grid(), "Caption", "Two"); },
         true},
        {"label width typed at its size", false, [this] { typeAndEnter("Width", "100"); }, false},
        {"label top typed", false, [this] { typeAndEnter("Top", "40"); }, true},
        {"label colour chosen", false,
         [this] {
             chosenColor = 0x000000FF;
             pressEllipsis("FontBackColor");
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onPage)
            showPageRows();
        else
            showLabelRows();
        if (HasFatalFailure())
            return;
        designer().document.setModified(false);
        c.edit();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(modified(), c.modifies);
    }
}

TEST_F(InspectorEdits, ExitAfterAnInspectorEditAsksToSaveIt)
{
    showPageRows();
    ASSERT_FALSE(modified());
    designertest::typeInto(grid(), QStringLiteral("Page name"), QStringLiteral("Start"));
    form->action(QStringLiteral("Exit1"))->trigger();
    // The save question was asked and cancelled: the window and the edit stay.
    EXPECT_TRUE(fakes.dialogs.ran.contains(QStringLiteral("SaveChangeForm")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(designer().editor.CurrentPage->PageName, QStringLiteral("Start"));
}

// ---- Values shown as soon as the object has them ----

TEST_F(InspectorEdits, ADragShowsTheNewPlaceInTheRowsAtOnce)
{
    TMover *label = frame("Label1");
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(20, 15));
    QTest::mouseMove(label, QPoint(35, 25));
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(35, 25));
    ASSERT_EQ(object("Label1")->pos(), QPoint(40, 30));
    EXPECT_EQ(gridtest::valueOf(grid(), "Left"), QStringLiteral("40"));
    EXPECT_EQ(gridtest::valueOf(grid(), "Top"), QStringLiteral("30"));
    // A second drag of the selected label, and a resize by the grips'
    // nudge keys, show as well.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseMove(label, QPoint(3, 5));
    QTest::mouseMove(label, QPoint(1, 5));
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, QPoint(1, 5));
    EXPECT_EQ(gridtest::valueOf(grid(), "Left"), QString::number(object("Label1")->x()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(gridtest::valueOf(grid(), "Width"), QString::number(object("Label1")->width()));
    EXPECT_EQ(gridtest::valueOf(grid(), "Width"), QStringLiteral("101"));
}

TEST_F(InspectorEdits, AFontThatGrowsAnAutoSizedLabelShowsItsNewHeight)
{
    ASSERT_TRUE(writePropertyText(object("Label1"), "AutoSize", "True"));
    showLabelRows();
    const int before = object("Label1")->height();
    TFontValue big;
    big.Name = QStringLiteral("Arial");
    big.Height = -48;
    fakes.common.fonts << big;
    pressEllipsis(QStringLiteral("Font"));
    ASSERT_GT(object("Label1")->height(), before);
    EXPECT_EQ(gridtest::valueOf(grid(), "Height"), QString::number(object("Label1")->height()));
    EXPECT_EQ(gridtest::valueOf(grid(), "Width"), QString::number(object("Label1")->width()));
}

TEST_F(InspectorEdits, AWidthTypedIntoThePageRowsStaysAsTheWindowTakesIt)
{
    showPageRows();
    typeAndEnter(QStringLiteral("Width"), QStringLiteral("360"));
    EXPECT_EQ(page()->width(), 360);
    EXPECT_EQ(gridtest::valueOf(grid(), "Width"), QStringLiteral("360"));
    // The window resized from elsewhere shows in the rows.
    page()->setPageHeight(180);
    EXPECT_EQ(gridtest::valueOf(grid(), "Height"), QStringLiteral("180"));
}

// The share of a cell's pixels on the screen in the colour `colour`: what
// the window system shows, not a fresh drawing of the grid.
double shareOnScreen(ValueListEditor *grid, int row, QColor colour)
{
    QTableWidget *table = grid->table();
    const QRect cell = table->visualRect(table->model()->index(row - 1, 1));
    const QPoint at = table->viewport()->mapTo(table->window(), cell.topLeft());
    const QImage shot = table->window()
                            ->screen()
                            ->grabWindow(table->window()->winId(), at.x(), at.y(), cell.width(), cell.height())
                            .toImage();
    if (shot.isNull() || shot.width() == 0)
        return -1;
    int hits = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            hits += QColor(shot.pixel(x, y)).rgb() == colour.rgb();
    return double(hits) / (shot.width() * shot.height());
}

TEST_F(InspectorEdits, OnScreenTheCloseRowOfASubPageFollowsTheClickActionAtOnce)
{
    QTabBar *bar = form->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(form->PageControl1->currentIndex(), 1);
    QTest::mouseClick(frame("Label2"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(grid()->key(1), QStringLiteral("Name"));
    const int close = gridtest::rowOf(grid(), QStringLiteral("Close"));
    ASSERT_GT(close, 0);
    grid()->table()->scrollTo(grid()->table()->model()->index(close - 1, 1));
    const QColor face = toQColor(Colors::clBtnFace);
    // "None": closing is not in use, so the row shows "Disabled".
    ASSERT_TRUE(QTest::qWaitFor([&] { return shareOnScreen(grid(), close, face) > 0.5; }));

    // What the grid draws from here on.
    struct PaintLog : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } log;
    QApplication::processEvents();
    grid()->table()->viewport()->installEventFilter(&log);
    pick(QStringLiteral("Click Action"), QStringLiteral("Exit/Close"));
    ASSERT_EQ(asPageObject(object("Label2"))->common.ClickAction, QStringLiteral("Exit/Close"));
    EXPECT_EQ(grid()->itemProp(close).PickList, (QStringList{"True", "False"}));
    // A sub page may close: the row is live and shows its value as soon as
    // the window system has drawn the change.
    QApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shareOnScreen(grid(), close, face) < 0.5; }, 2000))
        << shareOnScreen(grid(), close, face);
    // Drawn again because its look changed, not only because the drop-down
    // happened to lie over it (under a compositing window manager nothing
    // is exposed when a pop-up closes).
    const QRect cell = grid()->table()->visualRect(grid()->table()->model()->index(close - 1, 1));
    QRegion listed;
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.painted.contains(cell.center()); }, 2000));
    grid()->table()->viewport()->removeEventFilter(&log);

    // The sub page's own start action alike.
    QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier,
                      QPoint(page()->ImageDesign->width() - 5, page()->ImageDesign->height() - 5));
    ASSERT_EQ(grid()->key(1), QStringLiteral("Page name"));
    const int pageClose = gridtest::rowOf(grid(), QStringLiteral("Close"));
    ASSERT_GT(pageClose, 0);
    grid()->table()->scrollTo(grid()->table()->model()->index(pageClose - 1, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shareOnScreen(grid(), pageClose, face) > 0.5; }));
    pick(QStringLiteral("Start Action"), QStringLiteral("Exit/Close"));
    EXPECT_EQ(designer().editor.CurrentPage->StartAction, QStringLiteral("Exit/Close"));
    EXPECT_EQ(grid()->itemProp(pageClose).PickList, (QStringList{"True", "False"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shareOnScreen(grid(), pageClose, face) < 0.5; }, 2000))
        << shareOnScreen(grid(), pageClose, face);
}

} // namespace

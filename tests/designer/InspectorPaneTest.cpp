// The inspector in the real designer: the surface's selection fills the
// grid, an edit still being typed reaches the object it was typed for, and
// several selected objects hide the grid behind "Multi - Selected". The
// label's rows here are the test's own stand-ins.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/Inspector.h"
#include "inspector/InspectorText.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Opens the designer on one 400 by 300 page with two labels, then swaps the inspector's row tables
// for short ones whose read and write steps the tests can watch. Clicks on label frames or on the
// bare page change the selection, which refills the grid through these rows; keys typed into the
// cell editor travel back through a row's apply step to the control. The rows go in after the
// designer has started, and each test makes a selection before it reads them.
class InspectorPane : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"),
                                          400, 300);
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        main.addObject(SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Two"), QRect(10, 80, 100, 20)));
        startDesigner(sample);
        // A fatal assertion inside a helper returns from that helper only, so this check keeps
        // installRows from using a form that never came up.
        if (HasFatalFailure())
            return;
        installRows();
    }

    void installRows()
    {
        TInspector *inspector = form->inspector();
        ASSERT_TRUE(inspector);
        ASSERT_EQ(designer().inspector, inspector);
        // The cast is unchecked. It holds because these rows are registered under TMLabel alone.
        auto label = [](const RowTarget &t) { return static_cast<TMLabel *>(t.control); };
        RowList rows;
        rows.append({.key = QStringLiteral("Caption"),
                     .value = [label](const RowTarget &t) { return label(t)->Caption(); },
                     .apply = [label](const RowTarget &t, const QString &text) {
                         label(t)->SetCaption(text);
                         return ApplyOutcome{};
                     }});
        // ValidationOnly holds typed text back until the cell is left, whereas Caption, which sets
        // no such condition, is applied at each keystroke.
        rows.append({.key = QStringLiteral("Width"),
                     .value = [](const RowTarget &t) { return QString::number(t.control->width()); },
                     .when = ApplyWhen::ValidationOnly,
                     .apply = [this](const RowTarget &t, const QString &text) {
                         int w = 0;
                         // Text that is not an integer leaves the control alone, and the cell gets
                         // the current width back.
                         if (!cellInteger(text, &w))
                             return ApplyOutcome{.writeBack = QString::number(t.control->width())};
                         // Logs the target together with the caption the grid shows at that
                         // moment, which reveals whether the edit landed before or after the grid
                         // was refilled.
                         widened << t.control->objectName() + QStringLiteral(" while showing ") + grid()->value(1);
                         t.control->resize(w, t.control->height());
                         return ApplyOutcome{.writeBack = QString::number(w), .frameFollows = true};
                     }});
        inspector->rows.objectRows.insert(QStringLiteral("TMLabel"), rows);
        inspector->rows.pageRows = {{.key = QStringLiteral("PageName"),
                                     .value = [](const RowTarget &t) { return t.page->PageName; }}};
        // Only the test's own rows: no action rows after them.
        inspector->rows.actionRows = nullptr;
    }

    // Rows count from 1 but the model from 0, so row 2 is model row 1; column 1 holds the values.
    // The rectangle is in viewport coordinates, hence the click on the viewport.
    void clickValue(int row)
    {
        const QRect cell = grid()->table()->visualRect(grid()->table()->model()->index(row - 1, 1));
        QTest::mouseClick(grid()->table()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QStringList widened;
};

TEST_F(InspectorPane, TheSurfacesSelectionFillsTheGridAndATypedWidthReachesItsObject)
{
    EXPECT_EQ(form->inspector()->lists().ActionNames.size(), 21); // built with the window
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(grid()->isVisibleTo(form.get()));
    ASSERT_EQ(grid()->propertyCount(), 2);
    EXPECT_EQ(grid()->value(1), QStringLiteral("One"));
    EXPECT_EQ(grid()->value(2), QStringLiteral("100"));

    clickValue(2);
    ASSERT_EQ(QApplication::focusWidget(), grid()->cellEditor());
    // With the old text selected, typing replaces 100 instead of adding to it.
    grid()->cellEditor()->selectAll();
    QTest::keyClicks(grid()->cellEditor(), QStringLiteral("120"));
    EXPECT_EQ(object("Label1")->width(), 100);

    // Selecting the other label ends the pending edit. It must reach Label1 before the grid turns
    // to Label2.
    QTest::mouseClick(frame("Label2"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(object("Label1")->width(), 120);
    EXPECT_EQ(frame("Label1")->width(), 120);
    // Comparing the whole list also proves that the width was applied exactly once.
    EXPECT_EQ(widened, QStringList{QStringLiteral("Label1 while showing One")});
    EXPECT_EQ(grid()->value(1), QStringLiteral("Two"));
    EXPECT_EQ(object("Label2")->width(), 100);
    EXPECT_EQ(designer().editor.InspectorRow, 2); // the same row, now the second label's

    // Typing into the text row reaches the second label at once.
    clickValue(1);
    // Puts the cursor at the end without selecting, so the key extends Two to Two! rather than
    // replacing it.
    grid()->cellEditor()->end(false);
    QTest::keyClick(grid()->cellEditor(), '!');
    EXPECT_EQ(static_cast<TMLabel *>(object("Label2"))->Caption(), QStringLiteral("Two!"));
    EXPECT_EQ(static_cast<TMLabel *>(object("Label1"))->Caption(), QStringLiteral("One"));
}

TEST_F(InspectorPane, SeveralSelectedHideTheGridAndTheEmptySurfaceFillsItAgain)
{
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(frame("Label2"), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(grid()->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Label1->isVisibleTo(form.get()));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Multi - Selected"));
    EXPECT_TRUE(grid()->parentWidget() == form->Label1->parentWidget());
    EXPECT_TRUE(form->Panel2->isAncestorOf(grid()->cellEditor()));

    // This point lies clear of both labels, which end at x 110 and y 100, so the click lands on
    // the bare page.
    QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    EXPECT_TRUE(grid()->isVisibleTo(form.get()));
    EXPECT_FALSE(form->Label1->isVisibleTo(form.get()));
    ASSERT_EQ(grid()->propertyCount(), 1);
    EXPECT_EQ(grid()->key(1), QStringLiteral("PageName"));
    EXPECT_EQ(grid()->value(1), QStringLiteral("Main"));
}

} // namespace

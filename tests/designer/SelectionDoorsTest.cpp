// Every way the selection changes in the main window (a click on a frame
// or on the empty page, the object selector, Select All, Clear, Delete, a
// page switch) reaches the inspector, the object selector and the status
// bar through the document's one signal, and fills the inspector's rows
// once per change at most.
#include "designer/document/DesignerContext.h"
#include "designer/document/DesignerDocument.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/window/ObjectSelector.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SelectionDoors : public DesignerFixture {
protected:
    // The sample: "Main" with Label1 and Button1, the sub page "Info" with
    // Label2; the grid's fills are counted from here on.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        sample.addDefaultPages();
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        // A fill raises exactly one change of the grid, at its end; a fill
        // made for a selection runs while the selection flag is up.
        std::function<void()> original = grid()->onStringsChange;
        grid()->onStringsChange = [this, original] {
            if (designer().editor.SelectingObject)
                ++fills;
            if (original)
                original();
        };
    }

    QComboBox *combo() const { return form->ComboBox1; }
    QString status() const { return form->StatusPanel0->text(); }
    QString entryName() const
    {
        return combo()->currentIndex() < 0 ? QString() : objectItemParts(combo()->currentText()).name;
    }
    QString pageStatus() const { return designer().editor.CurrentPage->PageName + QStringLiteral(" Properties"); }
    bool showsRow(const QString &key) const
    {
        for (int r = 1; r < grid()->rowCount(); ++r)
            if (grid()->key(r) == key)
                return true;
        return false;
    }
    void clickFrame(const char *name, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(frame(name), Qt::LeftButton, mods, QPoint(5, 5));
    }
    void clickEmptyPage() { QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200)); }
    void choose(const QString &component)
    {
        int item = -1;
        for (int i = 0; i < combo()->count(); ++i)
            if (objectItemParts(combo()->itemText(i)).name == component)
                item = i;
        ASSERT_GE(item, 0) << component.toStdString();
        chooseItem(item);
    }
    // Opens the object selector's list and clicks item `item`.
    void chooseItem(int item)
    {
        combo()->showPopup();
        QAbstractItemView *view = combo()->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(item, 0)).center());
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    }

    int fills = 0;
};

// One step of a session and what the views show after it.
struct Step {
    const char *what;
    std::function<void()> act;
    int fills;            // fills of the inspector's rows by the step
    const char *entry;    // the object selector's entry; "" for none, "page" for the page's
    const char *status;   // the status bar's first panel; "page" for the page's
    const char *row;      // a row the inspector shows; null when the grid gives way
};

TEST_F(SelectionDoors, EachDoorRefreshesTheViewsOnceThroughTheDocument)
{
    const Step steps[] = {
        {"a click on a frame", [this] { clickFrame("Button1"); }, 1, "Button1", "Objects 2/2 Properties",
         "Click Action"},
        {"a click on the same frame again", [this] { clickFrame("Button1"); }, 1, "Button1",
         "Objects 2/2 Properties", "Click Action"},
        {"the object selector", [this] { choose(QStringLiteral("Label1")); }, 1, "Label1",
         "Objects 1/2 Properties", "Click Action"},
        {"a second frame added with Ctrl", [this] { clickFrame("Button1", Qt::ControlModifier); }, 0, "",
         "All Properties", nullptr},
        {"a click on the empty page", [this] { clickEmptyPage(); }, 1, "page", "page", "Start Action"},
        {"another click on the empty page", [this] { clickEmptyPage(); }, 0, "page", "page",
         "Start Action"},
        {"Select All", [this] { form->action(QStringLiteral("SelectAll1"))->trigger(); }, 0, "",
         "All Properties", nullptr},
        {"the page entry of the object selector",
         [this] { chooseItem(0); }, 1, "page", "page", "Start Action"},
        {"a page switch by its tab",
         [this] {
             QTabBar *bar = form->PageControl1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
         },
         1, "page", "page", "Start Action"},
        {"a click on the sub page's frame", [this] { clickFrame("Label2"); }, 1, "Label2",
         "Objects 1/1 Properties", "Click Action"},
        {"Delete", [this] { form->action(QStringLiteral("Delete1"))->trigger(); }, 1, "page", "page",
         "Start Action"},
        {"back to the main page",
         [this] {
             QTabBar *bar = form->PageControl1->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
         },
         1, "page", "page", "Start Action"},
        {"Clear", [this] { form->action(QStringLiteral("Clear1"))->trigger(); }, 1, "page", "page",
         "Start Action"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        QSignalSpy changes(&designer().document, &DesignerDocument::selectionChanged);
        fills = 0;
        step.act();
        if (HasFatalFailure())
            return;
        EXPECT_EQ(fills, step.fills);
        EXPECT_GE(changes.size(), 1);
        const QString entry = QString::fromLatin1(step.entry);
        if (entry == QLatin1String("page"))
            EXPECT_EQ(combo()->currentIndex(), 0);
        else
            EXPECT_EQ(entryName(), entry);
        const QString shown = QString::fromLatin1(step.status);
        EXPECT_EQ(status(), shown == QLatin1String("page") ? pageStatus() : shown);
        if (step.row) {
            EXPECT_TRUE(grid()->isVisible());
            EXPECT_FALSE(form->Label1->isVisible());
            EXPECT_TRUE(showsRow(QString::fromLatin1(step.row)));
        } else {
            EXPECT_FALSE(grid()->isVisible());
            EXPECT_TRUE(form->Label1->isVisible());
        }
    }
}

// An object the object selector does not list (its entry gone) still gets
// the inspector, but the selector and the status bar stay as they were.
TEST_F(SelectionDoors, AnObjectWithoutAnEntryLeavesTheSelectorAndStatusBarBe)
{
    clickEmptyPage();
    ASSERT_EQ(status(), pageStatus());
    for (int i = combo()->count() - 1; i > 0; --i)
        if (objectItemParts(combo()->itemText(i)).name == QLatin1String("Button1"))
            combo()->removeItem(i);
    clickFrame("Button1");
    EXPECT_EQ(designer().editor.InspectedControl.data(), frame("Button1")->Control.data());
    EXPECT_TRUE(showsRow(QStringLiteral("Click Action")));
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(status(), pageStatus());
}

} // namespace

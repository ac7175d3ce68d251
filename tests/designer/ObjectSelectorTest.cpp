// The object selector above the inspector grid: its item texts read back,
// the drawing's layout, and choosing items with the mouse in the real main
// window. A picture of the open list goes to the build folder.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/window/ObjectSelector.h"
#include "designer/surface/Resizer.h"
#include "inspector/ImageList2.h"
#include "inspector/ValueListEditor.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectList.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// ---- The item text ----

struct PartsCase {
    QString text;
    const char *name;
    const char *className;
};

class ObjectItemText : public ::testing::TestWithParam<PartsCase> {};

TEST_P(ObjectItemText, GivesNameAndClassAfterTheLastMarker)
{
    const ObjectItemParts parts = objectItemParts(GetParam().text);
    EXPECT_EQ(parts.name, QString::fromLatin1(GetParam().name));
    EXPECT_EQ(parts.className, QString::fromLatin1(GetParam().className));
}

const QString blanks(222, QLatin1Char(' '));

INSTANTIATE_TEST_SUITE_P(
    Items, ObjectItemText,
    ::testing::Values(
        PartsCase{pageListEntry(QStringLiteral("Main")), "Main", "TForm"},
        PartsCase{objectListEntry(QStringLiteral("Title"), QStringLiteral("Label"), QStringLiteral("Label1"),
                                  QStringLiteral("TMLabel")),
                  "Label1", "TMLabel"},
        // Display names holding the markers do not move the split.
        PartsCase{objectListEntry(QStringLiteral("a::<::b"), QStringLiteral("Label"), QStringLiteral("Label2"),
                                  QStringLiteral("TMLabel")),
                  "Label2", "TMLabel"},
        PartsCase{objectListEntry(QStringLiteral("x::>::TForm"), QStringLiteral("Button"), QStringLiteral("Button1"),
                                  QStringLiteral("TMButton")),
                  "Button1", "TMButton"},
        // The class is kept as it stands; the name is trimmed.
        PartsCase{QStringLiteral("n[ Label ]") + blanks + QStringLiteral("::<:: L1 ::>::TMLabel "), "L1",
                  "TMLabel "},
        PartsCase{QStringLiteral("no markers"), "", ""}));

TEST(ObjectItemIcons, FollowTheClassTable)
{
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TForm")), 0);
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TMLabel")), 3);
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TMCheckBox")), 18);
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TMSlideShow")), 32);
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TMBevel")), 34);
    EXPECT_EQ(objectItemIconIndex(QStringLiteral("TMPanel")), -1);
}

TEST(ObjectItemLayout, PutsTheKindLabelAtLeastAtOneHundred)
{
    EXPECT_EQ(objectItemLayout(0, 16, 0).kindX, 100);   // an empty name
    EXPECT_EQ(objectItemLayout(0, 16, 40).kindX, 100);
    EXPECT_EQ(objectItemLayout(0, 16, 120).kindX, 152); // a long name pushes it right
    EXPECT_EQ(objectItemLayout(3, 0, 0).kindX, 100);    // a class without an icon
    const ObjectItemLayout at = objectItemLayout(5, 16, 10);
    EXPECT_EQ(at.iconX, 7);
    EXPECT_EQ(at.prefixX, 25);
}

// ---- In the main window ----

class ObjectSelector : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 400, 300);
        sample.lastRecord().StartAction = QStringLiteral("Open File/Run Program");
        main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("One"), QRect(10, 10, 100, 20)));
        TMLabel *odd = SampleProject::label(QStringLiteral("Label2"), QStringLiteral("Two"), QRect(10, 60, 100, 20));
        odd->common.CommentName = QStringLiteral("a::<::b");
        main.addObject(odd);
        TMLabel *unnamed = SampleProject::label(QStringLiteral("Label3"), QStringLiteral("3"), QRect(10, 110, 100, 20));
        unnamed->common.CommentName.clear();
        main.addObject(unnamed);
        main.addObject(SampleProject::button(QStringLiteral("Button1"), QStringLiteral("Go"), QRect(10, 160, 80, 25)));
        writeDisc(sample);
        writeSettings("[Option]\r\n");

        showDesigner(QSize(1000, 700), Shown::Active);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(form->currentPageForm());
        ASSERT_EQ(combo()->count(), 5);
    }

    QComboBox *combo() const { return form->ComboBox1; }
    TResizer *resizer() const { return form->currentPageForm()->Resizer1; }
    TMover *frame(const char *name) const
    {
        for (TMover *m : resizer()->Movers)
            if (m->ControlName == QLatin1String(name))
                return m;
        return nullptr;
    }
    int itemOf(const QString &component) const
    {
        for (int i = 0; i < combo()->count(); ++i)
            if (objectItemParts(combo()->itemText(i)).name == component)
                return i;
        return -1;
    }
    // Opens the list and clicks item `i`.
    void choose(int i)
    {
        ASSERT_GE(i, 0);
        combo()->showPopup();
        QAbstractItemView *view = combo()->view();
        ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
        const QRect cell = view->visualRect(view->model()->index(i, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(QTest::qWaitFor([view] { return !view->isVisible(); }));
    }
    QStringList keys() const
    {
        QStringList k;
        for (int r = 1; r < form->ValueEdit->rowCount(); ++r)
            k << form->ValueEdit->key(r);
        return k;
    }
    QList<bool> selectedFlags() const
    {
        QList<bool> flags;
        for (TMover *m : resizer()->Movers)
            flags << m->Selected;
        return flags;
    }

};

TEST_F(ObjectSelector, IsPlacedAboveTheGridWithItsSizes)
{
    // 265 by 23 pixels at the pane's left, in a pane at least as wide.
    EXPECT_EQ(combo()->height(), 23);
    EXPECT_EQ(combo()->width(), 265);
    EXPECT_GE(form->Panel2->width(), 265);
    EXPECT_EQ(combo()->mapTo(form->Panel2, QPoint(0, 0)).x(), 0);
    EXPECT_EQ(combo()->maxVisibleItems(), 16);
    combo()->showPopup();
    QAbstractItemView *view = combo()->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    EXPECT_EQ(view->visualRect(view->model()->index(1, 0)).height(), 17);
    combo()->hidePopup();
    EXPECT_LT(combo()->mapTo(form.get(), QPoint(0, 0)).y(), form->ValueEdit->mapTo(form.get(), QPoint(0, 0)).y());
}

TEST_F(ObjectSelector, AnObjectItemSelectsThatFrameAloneAndThePageItemClearsEverySelection)
{
    choose(itemOf(QStringLiteral("Button1")));
    EXPECT_EQ(selectedFlags(), (QList<bool>{false, false, false, true}));
    EXPECT_EQ(designer().editor.SelectedItem, frame("Button1"));
    EXPECT_EQ(designer().editor.InspectedControl, frame("Button1")->Control.data());
    EXPECT_TRUE(form->ValueEdit->isVisible());
    EXPECT_TRUE(keys().contains(QStringLiteral("Click Action"))) << keys().join(QLatin1Char(',')).toStdString();

    // Another object takes the selection over.
    choose(itemOf(QStringLiteral("Label1")));
    EXPECT_EQ(selectedFlags(), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(designer().editor.SelectedItem, frame("Label1"));

    choose(0);
    EXPECT_EQ(selectedFlags(), (QList<bool>{false, false, false, false}));
    EXPECT_EQ(designer().editor.SelectedItem, nullptr);
    EXPECT_EQ(designer().editor.PreviousInspectedControl, frame("Label1")->Control.data());
    EXPECT_EQ(designer().editor.InspectedControl, form->currentPageForm());
    const QStringList rows = keys();
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.mid(rows.size() - 4), (QStringList{QStringLiteral("Start Action"), QStringLiteral("File"),
                                                     QStringLiteral("Parameter"), QStringLiteral("Close")}));
    EXPECT_EQ(rows.first(), QStringLiteral("Page name"));
}

TEST_F(ObjectSelector, FindsAnObjectWhoseDisplayNameHoldsTheMarker)
{
    const int item = itemOf(QStringLiteral("Label2"));
    ASSERT_GT(item, 0);
    EXPECT_TRUE(combo()->itemText(item).startsWith(QStringLiteral("a::<::b[ ")));
    choose(item);
    EXPECT_EQ(selectedFlags(), (QList<bool>{false, true, false, false}));
    EXPECT_EQ(designer().editor.SelectedItem, frame("Label2"));

    // Selected on the design surface, it is found in the list as well.
    choose(0);
    QTest::mouseClick(frame("Label2"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(combo()->currentIndex(), item);
}

TEST_F(ObjectSelector, ChangesNothingWhileTheWindowCloses)
{
    choose(itemOf(QStringLiteral("Label1")));
    const QStringList before = keys();
    designer().Closing = true;
    choose(itemOf(QStringLiteral("Button1")));
    designer().Closing = false;
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(selectedFlags(), (QList<bool>{true, false, false, false}));
    EXPECT_EQ(designer().editor.SelectedItem, frame("Label1"));
}

// The page renamed in the inspector is listed under its new name at once,
// as it is typed, and its entry stays the chosen one.
TEST_F(ObjectSelector, ThePageRenamedInTheInspectorIsListedUnderItsNewName)
{
    choose(0);
    ASSERT_EQ(form->ValueEdit->key(1), QStringLiteral("Page name"));
    designertest::retype(form->ValueEdit, QStringLiteral("Page name"), QStringLiteral("Welcome"));
    EXPECT_EQ(designer().editor.CurrentPage->PageName, QStringLiteral("Welcome"));
    EXPECT_EQ(combo()->count(), 5);
    EXPECT_TRUE(combo()->itemText(0).startsWith(QStringLiteral("Welcome[ Welcome ]"))) << combo()->itemText(0).toStdString();
    EXPECT_EQ(objectItemParts(combo()->itemText(0)).name, QStringLiteral("Welcome"));
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->currentIndex()), QStringLiteral("Welcome"));
    // The grid keeps the cell being typed into.
    EXPECT_EQ(QApplication::focusWidget(), form->ValueEdit->cellEditor());
    EXPECT_EQ(form->ValueEdit->value(1), QStringLiteral("Welcome"));
    // Choosing the renamed page's entry shows its rows under the new name.
    choose(itemOf(QStringLiteral("Label1")));
    choose(0);
    EXPECT_EQ(form->ValueEdit->value(1), QStringLiteral("Welcome"));
    EXPECT_EQ(form->StatusPanel0->text(), QStringLiteral("Welcome Properties"));
}

// Columns of `image` holding a pixel of exactly `rgb`.
QList<int> columnsWith(const QImage &image, QRgb rgb, const QRect &within)
{
    QList<int> columns;
    for (int x = within.left(); x <= within.right(); ++x)
        for (int y = within.top(); y <= within.bottom(); ++y)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) {
                columns << x;
                break;
            }
    return columns;
}

TEST_F(ObjectSelector, DrawsIconNameAndGreyKindInTheListAndInTheBox)
{
    combo()->showPopup();
    QAbstractItemView *view = combo()->view();
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->isVisible(); }));
    QWidget *popup = view->window();
    const QImage list = popup->grab().toImage();
    ASSERT_TRUE(list.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("object-selector.png"))) ||
                (QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR)) &&
                 list.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("object-selector.png")))));
    const QPoint viewAt = view->viewport()->mapTo(popup, QPoint(0, 0));
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    // The unnamed label: its grey kind label starts at x = 100 of the item.
    const QRect unnamed = view->visualRect(view->model()->index(itemOf(QStringLiteral("Label3")), 0));
    const QList<int> greyColumns = columnsWith(list, grey, unnamed.translated(viewAt));
    ASSERT_FALSE(greyColumns.isEmpty());
    EXPECT_GE(greyColumns.first() - viewAt.x() - unnamed.left(), 100);
    EXPECT_LT(greyColumns.first() - viewAt.x() - unnamed.left(), 112);
    // Nothing of the hidden part shows: the grey text ends well inside.
    EXPECT_LT(greyColumns.last() - viewAt.x(), 200);
    // The icon of a label sits at x = 2, drawn on the list's base colour.
    QImage expected(16, 16, QImage::Format_RGB32);
    expected.fill(view->palette().base().color());
    {
        QPainter p(&expected);
        p.drawPixmap(0, 0, ImageList2().at(3));
    }
    const QRect iconRect(viewAt + unnamed.topLeft() + QPoint(2, 0), QSize(16, 16));
    EXPECT_EQ(list.copy(iconRect).convertToFormat(QImage::Format_RGB32), expected);
    // The list is no wider than its box: the hidden part of the texts does
    // not widen it.
    EXPECT_LE(popup->width(), combo()->width() + 35);
    combo()->hidePopup();

    // The closed box shows the chosen item the same way: its kind in grey.
    choose(itemOf(QStringLiteral("Button1")));
    const QImage box = combo()->grab().toImage();
    box.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("object-selector-box.png")));
    EXPECT_FALSE(columnsWith(box, grey, box.rect()).isEmpty());
}

} // namespace

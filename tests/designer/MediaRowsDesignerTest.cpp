// The browser's and the slide show's rows in the real designer: the
// browser-style switch renames the target row in the grid and keeps the
// object list's entry through its refills; a slide show's width typed with
// Enter moves its frame; a renamed slide show is what the action rows of
// another object offer.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/Inspector.h"
#include "inspector/MediaRows.h"
#include "objects/MyHtml.h"
#include "objects/MySlideShow.h"
#include "objects/ObjectClasses.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerFixture.h"
#include "DesignerGridSupport.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test starts from the same page: a label with a Play action, a browser in the File style
// and a slide show 180 wide. The tests click an object's frame to fill the inspector's grid, and
// look the objects up again by name instead of keeping the pointers made in SetUp.
class DesignerMediaRows : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main = sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"),
                                          500, 400);
        TMLabel *label = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Go"), QRect(10, 10, 60, 20));
        label->common.ClickAction = QStringLiteral("Play");
        main.addObject(label);
        auto *html = new TMPHtml;
        html->setObjectName(QStringLiteral("Browser1"));
        html->common.CommentName = QStringLiteral("Browser1");
        html->SetStyle(QStringLiteral("File"));
        html->SetFiles(QStringLiteral("\\index.htm"));
        html->setGeometry(100, 10, 200, 120);
        main.addObject(html);
        auto *show = new TMSlideShow;
        show->setObjectName(QStringLiteral("SlideShow1"));
        show->common.CommentName = QStringLiteral("SlideShow1");
        show->setGeometry(100, 200, 180, 150);
        main.addObject(show);
        startDesigner(sample);
        if (HasFatalFailure())
            return;
        // Cleared after the start, so that the switch test's zero for stopped covers nothing
        // counted while the designer was opening.
        browserSwitchStats() = {};
    }

    int rowOf(const QString &key) const { return designertest::rowOf(grid(), key); }
    void clickValue(const QString &key) { designertest::clickValue(grid(), key); }
    void typeInto(const QString &key, const QString &text) { designertest::typeInto(grid(), key, text); }

};

TEST_F(DesignerMediaRows, BrowserStyleSwitchRenamesTheTargetRow)
{
    QTest::mouseClick(frame("Browser1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Rows are addressed by number here because the key of row 3 is the style's own name and
    // changes with the switch from File to WebSite; looking it up by key would lose it.
    ASSERT_EQ(grid()->key(2), QStringLiteral("Browser Style"));
    ASSERT_EQ(grid()->key(3), QStringLiteral("File"));
    EXPECT_EQ(grid()->value(3), QStringLiteral("\\index.htm"));
    EXPECT_EQ(grid()->key(4), QStringLiteral("Left"));
    const int index = form->ComboBox1->currentIndex();
    const int items = form->ComboBox1->count();
    // Above 0 rules out both no selection (-1) and the first entry, so a refill that fell back to
    // either would show in the comparison after the switch.
    ASSERT_GT(index, 0);

    clickValue(QStringLiteral("Browser Style"));
    grid()->setValue(2, QStringLiteral("WebSite"));
    auto *html = static_cast<TMPHtml *>(object("Browser1"));
    EXPECT_EQ(html->Style(), QStringLiteral("WebSite"));
    // Switching the style empties the target: the old \index.htm goes from the object as well as
    // from the grid's row.
    EXPECT_EQ(html->Files(), QString());
    EXPECT_EQ(grid()->key(3), QStringLiteral("WebSite"));
    EXPECT_EQ(grid()->value(3), QString());
    EXPECT_EQ(grid()->itemProp(3).Style, ValueListEditor::EditStyle::Simple);
    EXPECT_EQ(form->ComboBox1->currentIndex(), index);
    EXPECT_EQ(form->ComboBox1->count(), items);
    EXPECT_EQ(browserSwitchStats().stopped, 0);

    // The target reaches the object without Enter, unlike the slide show's width below, and the
    // browser's caption follows it.
    typeInto(QStringLiteral("WebSite"), QStringLiteral("www.x.org"));
    EXPECT_EQ(html->Files(), QStringLiteral("www.x.org"));
    EXPECT_EQ(html->Caption(), QStringLiteral("www.x.org"));
}

// The browser's block keeps its target as code-page text: a character it
// cannot hold is refused as it is typed, with a box that names it.
TEST_F(DesignerMediaRows, ABrowserTargetTheBlockCannotHoldIsRefused)
{
    QTest::mouseClick(frame("Browser1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    auto *html = static_cast<TMPHtml *>(object("Browser1"));
    designertest::retype(grid(), QStringLiteral("File"), QStringLiteral("\\caf"));
    ASSERT_EQ(html->Files(), QStringLiteral("\\caf"));
    // Emptied so that the count of 1 below belongs to the one refused character.
    fakes.boxes.shown.clear();
    // The bytes E6 97 A5 are one character in UTF-8: their payload bits 0110, 010111 and 100101
    // join to 0x65E5, the code point the box must name.
    designertest::typeCharacter(grid()->cellEditor(), QString::fromUtf8("\xE6\x97\xA5"));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.contains(QString::fromUtf8("\"\xE6\x97\xA5\" (U+65E5)")));
    EXPECT_EQ(html->Files(), QStringLiteral("\\caf"));
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("File"))), QStringLiteral("\\caf"));
    // Typing goes on in the same cell after the refusal. C3 A9 is U+00E9, which is accepted, so
    // the text grows from \caf and the number of boxes stays at 1.
    designertest::typeText(grid()->cellEditor(), QString::fromUtf8("\xC3\xA9.htm"));
    EXPECT_EQ(html->Files(), QString::fromUtf8("\\caf\xC3\xA9.htm"));
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
}

TEST_F(DesignerMediaRows, SlideShowWidthAndRename)
{
    QTest::mouseClick(frame("SlideShow1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Left is row 26 here and row 4 for the browser, so a row number holds for one class of object
    // only.
    ASSERT_EQ(grid()->key(26), QStringLiteral("Left"));
    auto *show = static_cast<TMSlideShow *>(object("SlideShow1"));
    typeInto(QStringLiteral("Width"), QStringLiteral("150"));
    // Still the 180 from SetUp: the typed digits wait for Enter, so the object does not pass
    // through widths such as 1 and 15 on the way to 150.
    EXPECT_EQ(show->width(), 180);
    QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    EXPECT_EQ(show->width(), 150);
    EXPECT_EQ(frame("SlideShow1")->geometry(), show->geometry());

    A_CForm *record = designer().editor.CurrentPage;
    ASSERT_TRUE(record);
    // The page's record keeps its own list of media object names. The old name must be in it
    // first, or its absence after the renaming would prove nothing.
    ASSERT_TRUE(record->MediaObjectNames.contains(QStringLiteral("SlideShow1")));
    typeInto(QStringLiteral("Name"), QStringLiteral("Photos"));
    EXPECT_TRUE(record->MediaObjectNames.contains(QStringLiteral("Photos")));
    EXPECT_FALSE(record->MediaObjectNames.contains(QStringLiteral("SlideShow1")));

    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const int target = rowOf(QStringLiteral("ObjectName"));
    // Checked before the row's properties are read, since the label must have an ObjectName row
    // for its pick list to mean anything.
    ASSERT_GT(target, 0);
    EXPECT_TRUE(grid()->itemProp(target).PickList.contains(QStringLiteral("Photos")));
}

} // namespace

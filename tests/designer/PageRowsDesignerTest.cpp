// The page rows in the real designer: the background styles repaint the
// design page, a renamed sub page is offered to the next action rows, a
// size typed at the present size leaves the window alone, and the main
// page's icon is the CD-icon box's picture.
#include "designer/document/DesignerContext.h"
#include "designer/surface/EditForm.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/window/MainForm.h"
#include "designer/surface/Resizer.h"
#include "inspector/ValueListEditor.h"
#include "objects/ImageBase.h"
#include "objects/MyLabel.h"
#include "objects/ObjectClasses.h"
#include "platform/Picture.h"
#include "storage/PictureData.h"
#include "storage/ProjectModel.h"

#include "../player/LoaderSample.h"
#include "DesignerGridSupport.h"
#include "DesignerFixture.h"
#include "FakeSeams.h"

#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the designer through simulated clicks and key presses on the inspector grid, then
// compares what the page record holds, what the grid's cells show and which pixels were painted.
// SetUp writes a two-page sample project and the settings, opens the designer on them and brings
// up the main page's rows. The grid shows the rows of whatever was clicked last, so a test clicks
// the page or the label before it looks for a row. Message boxes, file choices and dialogs are
// answered by fakes, which have to be prepared before the click that needs them.
QByteArray pngBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts the resize events a widget gets.
class ResizeCounter : public QObject {
public:
    int resizes = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        // Returning false lets the event go on to the widget, so counting a resize does not
        // suppress it.
        return false;
    }
};

// Holds an orange main page of 300 by 200 with one label, whose click action names the sub page
// "Info".
class DesignerPageRows : public DesignerFixture {
protected:
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        LoaderSample sample;
        SamplePage &main =
            sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Menu"), 300, 200);
        // The colour's low byte is red and its high byte blue: FF red, C0 green, 00 blue. Pixels
        // read through designPixel have the opposite order.
        main.color = 0x0000C0FF; // orange
        TMLabel *label = SampleProject::label(QStringLiteral("Label1"), QStringLiteral("More"), QRect(10, 10, 100, 20));
        label->common.ClickAction = QStringLiteral("Show SubPage");
        label->common.Files = QStringLiteral("Info");
        main.addObject(label);
        sample.addPage(QStringLiteral("Info"), QStringLiteral("SubPage1"), QStringLiteral("Info page"), 320, 200);
        writeDisc(sample);
        // No grid, so the background is the page's own colours only.
        writeSettings("[Option]\r\nDisplayGrid=0\r\n");

        showDesigner(QSize(1100, 760), Shown::Active);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(page());
        page()->Resizer1->SnaptoGrid = false;
        showPageRows();
    }

    // Looked up on each call, so after showTab it gives the record of the page now shown.
    A_CForm *record() const { return designer().editor.CurrentPage; }
    // A click on the empty page shows the page's own rows.
    void showPageRows()
    {
        // Five pixels in from the bottom right corner, (295, 195) on the main page, is well clear
        // of the label, which ends near (110, 30).
        QTest::mouseClick(page()->ImageDesign, Qt::LeftButton, Qt::NoModifier,
                          QPoint(page()->ImageDesign->width() - 5, page()->ImageDesign->height() - 5));
        // The first row's key tells the page's rows from an object's. A failure here leaves only
        // this helper; the calling test runs on.
        ASSERT_EQ(grid()->key(1), QStringLiteral("Page name"));
    }
    void showTab(int index)
    {
        QTabBar *bar = form->PageControl1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(form->PageControl1->currentIndex(), index);
        ASSERT_TRUE(page());
    }
    int rowOf(const QString &key) const { return designertest::rowOf(grid(), key); }
    void clickValue(const QString &key) { designertest::clickValue(grid(), key); }
    // Typed and applied with Enter.
    void typeInto(const QString &key, const QString &text)
    {
        designertest::typeInto(grid(), key, text);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_Return);
    }
    void pick(const QString &key, const QString &entry)
    {
        clickValue(key);
        grid()->openDropDown();
        QListWidget *list = grid()->dropDown();
        ASSERT_TRUE(list && list->isVisible());
        const auto items = list->findItems(entry, Qt::MatchExactly);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // Exactly one match is required, so a missing entry stops here before first() is called on
        // an empty list. The collected texts serve only the failure message.
        ASSERT_EQ(items.size(), 1) << entry.toStdString() << " in " << shown.join(QLatin1Char(',')).toStdString()
                                   << " row " << grid()->key(grid()->row()).toStdString();
        // An entry scrolled out of view has a rectangle outside the viewport, and a click there
        // would miss it.
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    }
    // Reads the page's own picture rather than the screen. The mask drops the alpha byte, so
    // opaque red compares equal to 0xFF0000.
    QRgb designPixel(int x, int y) const { return page()->ImageDesign->picture.pixel(x, y) & 0xFFFFFF; }

};

TEST_F(DesignerPageRows, PickingAGradualStyleRepaintsTheDesignPage)
{
    // Set straight on the record, so it is the style picked next that has to bring this colour
    // onto the page.
    record()->GradualColor = 0x00FF0000; // blue, against the orange page
    pick(QStringLiteral("GradualStyle"), QStringLiteral("TopBottom"));
    EXPECT_EQ(record()->GradualStyle, QStringLiteral("TopBottom"));
    const int w = page()->ImageDesign->picture.width(), h = page()->ImageDesign->picture.height();
    // Keeps the two sampled rows, 1 and h - 2, inside the picture and well apart.
    ASSERT_GT(h, 10);
    EXPECT_NE(designPixel(w / 2, 1), designPixel(w / 2, h - 2));

    pick(QStringLiteral("GradualStyle"), QStringLiteral("None"));
    // Without a gradient both rows carry the same plain page colour again.
    EXPECT_EQ(designPixel(w / 2, 1), designPixel(w / 2, h - 2));
}

TEST_F(DesignerPageRows, PickingABackImageStyleRepaintsTheDesignPage)
{
    // A small red background picture: drawn once at the corner, or tiled
    // over the whole page.
    ASSERT_TRUE(page()->BackImage->Picture().setStored(
        StoredPicture{QStringLiteral("TPNGObject"), pngBytes(20, 20, Qt::red)}));
    // The picture is 20 pixels square, so (5, 5) lies in the copy at the corner and (45, 45)
    // outside it. When tiled, 45 = 2 * 20 + 5, which is again a red point, in the third tile
    // across and down.
    pick(QStringLiteral("BackImageStyle"), QStringLiteral("Normal"));
    EXPECT_EQ(designPixel(5, 5), 0xFF0000u);
    EXPECT_NE(designPixel(45, 45), 0xFF0000u);

    pick(QStringLiteral("BackImageStyle"), QStringLiteral("Tile"));
    EXPECT_EQ(record()->BackImageStyle, QStringLiteral("Tile"));
    EXPECT_EQ(designPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(designPixel(45, 45), 0xFF0000u);
}

TEST_F(DesignerPageRows, ARenamedSubPageIsOfferedByTheNextActionRows)
{
    showTab(1);
    showPageRows();
    ASSERT_EQ(grid()->value(1), QStringLiteral("Info"));
    typeInto(QStringLiteral("Page name"), QStringLiteral("Details"));
    // The record is now the sub page's, because showTab made that page the current one.
    EXPECT_EQ(record()->PageName, QStringLiteral("Details"));

    showTab(0);
    // Selecting the label fills the grid with its rows, among them the one that offers sub pages.
    QTest::mouseClick(frame("Label1"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const int row = rowOf(QStringLiteral("SubPage"));
    ASSERT_GT(row, 0);
    // Comparing the whole list also proves that the old name "Info" is gone and that the main page
    // is not offered.
    EXPECT_EQ(grid()->itemProp(row).PickList, QStringList{QStringLiteral("Details")});
}

// A page keeps its settings as code-page text: a character it has no byte
// for is refused as it is typed or pasted, with a box that names it, and
// the row, the page and its window keep what they held.
TEST_F(DesignerPageRows, AValueThePageFileCannotHoldIsRefusedNamingTheCharacter)
{
    const struct {
        const char *key;
        // A function rather than a value, because the field is read again after each step. Message
        // and File both read Files, so the text of one case is still there when the next begins.
        std::function<QString()> stored;
        const char *action; // the start action that shows the row
    } cases[] = {
        {"Caption", [this] { return page()->pageCaption(); }, nullptr},
        {"Page name", [this] { return record()->PageName; }, nullptr},
        {"Hint", [this] { return record()->CursorHint; }, nullptr},
        {"Cursor", [this] { return record()->CursorFile; }, nullptr},
        {"Message", [this] { return record()->Files; }, "Show Message"},
        {"File", [this] { return record()->Files; }, "Open File/Run Program"},
        {"Parameter", [this] { return record()->Parameter; }, "Open File/Run Program"},
    };
    // The accented letter is within the code page, so this text is accepted and becomes the value
    // that the refusals must preserve.
    const QString typed = QString::fromUtf8("Caf\xC3\xA9 ");
    auto retype = [this](const QString &key, const QString &text) { designertest::retype(grid(), key, text); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        // Picks an action only when another one is set; Parameter follows File under the same
        // action and needs no second pick.
        if (c.action && grid()->value(rowOf(QStringLiteral("Start Action"))) != QLatin1String(c.action))
            pick(QStringLiteral("Start Action"), QString::fromLatin1(c.action));
        ASSERT_GT(rowOf(key), 0);
        // Emptied for each row, so the counts below start anew: one box after the typed character,
        // two after the paste.
        fakes.boxes.shown.clear();
        retype(key, typed);
        ASSERT_EQ(c.stored(), typed);
        // One key that types a character beyond the code page.
        designertest::typeCharacter(grid()->cellEditor(), QString::fromUtf8("\xE6\x97\xA5"));
        ASSERT_EQ(fakes.boxes.shown.size(), 1);
        const QString text = fakes.boxes.shown.first().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8("\"\xE6\x97\xA5\" (U+65E5)"))) << text.toStdString();
        // The box has to name the row as well as the character.
        EXPECT_TRUE(text.contains(key)) << text.toStdString();
        EXPECT_EQ(c.stored(), typed);
        EXPECT_EQ(grid()->value(rowOf(key)), typed);
        // The open editor is checked apart from the cell, since it could still show the refused
        // character while the stored value is right.
        EXPECT_EQ(grid()->cellEditor()->text(), typed);

        // The whole value pasted at once, as in "Café 日本 €".
        QApplication::clipboard()->setText(QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"));
        // Selecting everything first makes the paste replace the whole value. Its accented letter
        // and euro sign would fit, yet nothing of it may be taken.
        QTest::keyClick(grid()->cellEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid()->cellEditor(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(fakes.boxes.shown.size(), 2);
        EXPECT_EQ(c.stored(), typed);
        EXPECT_EQ(grid()->value(rowOf(key)), typed);
        // What the code page holds is still taken, the euro sign too.
        retype(key, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
        // Still two, so the accepted text raised no further box.
        EXPECT_EQ(fakes.boxes.shown.size(), 2);
        EXPECT_EQ(c.stored(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    }
    // The design frame shows the caption the page took.
    ASSERT_TRUE(page()->Frame);
    EXPECT_EQ(page()->Frame->caption, QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(DesignerPageRows, ASizeTypedAtThePresentSizeLeavesTheWindowAlone)
{
    for (const char *key : {"Height", "Width"}) {
        SCOPED_TRACE(key);
        const QSize size = page()->size();
        const QString present = QString::number(QLatin1String(key) == QLatin1String("Height") ? size.height()
                                                                                             : size.width());
        // No page can have a size of -7, so finding it afterwards shows that nothing wrote these
        // fields, not even with the same size.
        page()->LastWidth = -7;
        page()->LastHeight = -7;
        ResizeCounter counter;
        // The filter is in place only while the value is typed, so other resizes are not counted.
        page()->installEventFilter(&counter);
        typeInto(QString::fromLatin1(key), present);
        page()->removeEventFilter(&counter);
        EXPECT_EQ(counter.resizes, 0);
        EXPECT_EQ(page()->size(), size);
        EXPECT_EQ(page()->LastWidth, -7);
        EXPECT_EQ(page()->LastHeight, -7);
        EXPECT_EQ(grid()->value(rowOf(QString::fromLatin1(key))), present);
    }
    // A different value does resize, so the row is live.
    typeInto(QStringLiteral("Width"), QStringLiteral("260"));
    EXPECT_EQ(page()->width(), 260);
}

TEST_F(DesignerPageRows, TheMainPagesIconIsShownInTheCdIconBoxAndClearingItEmptiesTheBox)
{
    const QString file = QDir(folder.path()).filePath(QStringLiteral("icon.png"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pngBytes(16, 16, Qt::red));
    f.close();
    // The box starts empty, so a picture found there later must come from the load.
    ASSERT_TRUE(form->Image2->pixmap().isNull());

    fakes.common.files = {file};
    // Stands in for the user once the dialog opens: it presses the buttons and returns the
    // dialog's result, 1 after OK and 0 if another dialog came up.
    fakes.dialogs.script = [](QWidget *d, const QString &) {
        auto *editor = qobject_cast<TImageEditorForm *>(d);
        // A fatal assertion cannot be used in a function that returns a value, so the check is
        // followed by an explicit return that avoids the null pointer.
        EXPECT_TRUE(editor);
        if (!editor)
            return 0;
        QTest::mouseClick(editor->Button1, Qt::LeftButton); // load
        QTest::mouseClick(editor->Button4, Qt::LeftButton); // OK
        return 1;
    };
    clickValue(QStringLiteral("PageIcon"));
    // The cell button belongs to the row selected just before, so clickValue has to come first.
    QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("PageIcon"))), QStringLiteral("[TPNGObject]"));
    ASSERT_FALSE(form->Image2->pixmap().isNull());
    // The loaded file is red all over, so a point inside the icon must be red in the box too.
    EXPECT_EQ(form->Image2->pixmap().toImage().pixel(8, 8) & 0xFFFFFF, 0xFF0000u);

    // Replaces the first script, so the next dialog is cleared instead of loaded.
    fakes.dialogs.script = [](QWidget *d, const QString &) {
        auto *editor = qobject_cast<TImageEditorForm *>(d);
        EXPECT_TRUE(editor);
        if (!editor)
            return 0;
        QTest::mouseClick(editor->Button3, Qt::LeftButton); // clear
        QTest::mouseClick(editor->Button4, Qt::LeftButton); // OK
        return 1;
    };
    clickValue(QStringLiteral("PageIcon"));
    QTest::mouseClick(grid()->cellButton(), Qt::LeftButton);
    // With the picture cleared the cell shows its default text in place of the picture's type
    // name.
    EXPECT_EQ(grid()->value(rowOf(QStringLiteral("PageIcon"))), QStringLiteral("[Default]"));
    EXPECT_TRUE(form->Image2->pixmap().isNull());
}

} // namespace

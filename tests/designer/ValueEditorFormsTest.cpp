// The inspector's value editors as dialogs: the colour editor's palette and
// markers, the image editor's placement and its buttons, the text editor's
// text, the rich-text editor driven with real keys and clicks. Each test
// scripts the modal showing through the dialog seam; screenshots of the
// dialogs go to the build folder.
#include "designer/dialogs/ColorForm.h"
#include "designer/document/DesignerContext.h"
#include "designer/dialogs/ColorBox.h"
#include "designer/dialogs/ImageEditorForm.h"
#include "designer/dialogs/RichTextBoxForm.h"
#include "designer/dialogs/TextForm.h"
#include "objects/MyRichTextBox.h"
#include "platform/Colors.h"
#include "platform/FontForm.h"
#include "platform/Picture.h"
#include "platform/Rtf.h"
#include "storage/TextBytes.h"
#include "storage/Types.h"

#include "FakeSeams.h"
#include "MetafileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QCheckBox>

#include <gtest/gtest.h>

namespace {

// The result of save is dropped, so a screenshot that cannot be written does not fail a test. The
// folder name is a macro holding a string literal; it joins with the rest of the pattern at
// compile time, as QStringLiteral needs.
void shoot(QWidget *w, const char *name)
{
    // QPixmap::save creates no folders, so the path is made first; mkpath also succeeds when the
    // folder is already there.
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    w->grab().save(QStringLiteral(MENULOOM_SHOT_DIR "/%1.png").arg(QString::fromLatin1(name)));
}

// A picture of one flat colour, encoded to PNG in memory. Tests write these bytes to a file and
// can later compare a saved copy with them byte for byte. The default colour has a full alpha
// byte, so it is opaque.
QByteArray png(int w, int h, QRgb colour = 0xFF3080C0)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// A failed ASSERT here leaves just this helper: the failure is recorded but the calling test runs
// on. The file is closed and flushed when f goes out of scope, so the data is on disk once the
// call returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// ---- Colour editor ----

class ColorEditor : public ::testing::Test {
protected:
    seams::FakeSeams fakes;
    TColorForm form;
    // The first palette pixel of a colour, row by row from the top.
    static QPoint firstPixel(QRgb rgb)
    {
        // The comparison covers all 32 bits, so callers pass colours with the alpha byte 0xFF. A
        // colour that is not found gives (-1, -1), a point that lies in none of the rectangles
        // tested below.
        const QImage &img = TColorForm::palette();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == rgb)
                    return {x, y};
        return {-1, -1};
    }
};

TEST_F(ColorEditor, ThePaletteKeepsTheLayoutTheMarkersNeed)
{
    const QImage &img = TColorForm::palette();
    // An ASSERT, because the pixel positions and ranges that follow mean nothing on a picture of
    // another size.
    ASSERT_EQ(img.size(), QSize(209, 187));
    EXPECT_EQ(img.pixel(0, 0), TColorForm::Background);
    // White under Image4, black under Image5, greys between x 35 and 174
    // from y 154, honeycomb colours above y 153.
    const QPoint white = firstPixel(0xFFFFFFFF), black = firstPixel(0xFF000000);
    // The search runs from the top row down, so finding white first in this corner also proves
    // that no white pixel lies above row 152. The rectangle spans x 0 to 33 and y 152 to 185; the
    // one for black spans x 175 to 208, where 208 is the last column.
    EXPECT_TRUE(QRect(0, 152, 34, 34).contains(white)) << white.x() << "," << white.y();
    EXPECT_TRUE(QRect(175, 152, 34, 34).contains(black)) << black.x() << "," << black.y();
    int colours = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Background, white and black were dealt with above; what is left must belong to the
            // grey row or to the honeycomb.
            if (c.rgb() == TColorForm::Background || c == Qt::white || c == Qt::black)
                continue;
            const bool grey = c.red() == c.green() && c.green() == c.blue();
            if (y >= 154) {
                EXPECT_TRUE(grey && x >= 35 && x <= 174) << x << "," << y;
            } else {
                // This branch holds rows 0 to 153, so the check fails just for row 153, the gap
                // between honeycomb and greys. A marker search that confused the two areas would
                // depend on that gap.
                EXPECT_LE(y, 152);
                ++colours;
            }
        }
    // Counts pixels, not distinct colours. Without a lower bound, a palette with an empty
    // honeycomb would pass the loop unnoticed.
    EXPECT_GT(colours, 1000);
}

TEST_F(ColorEditor, EachKindOfColourShowsItsMarkers)
{
    const QImage &img = TColorForm::palette();
    // Samples are taken from the palette itself, so the test holds no colour values of its own.
    // The second point works out as (50, 46): 11 + 39 across and 1 + 40 + 5 down.
    const QPoint greyCell(42, 165);
    const QRgb grey = img.pixel(greyCell);
    const QPoint honeyCell(11 + 13 * 3, 1 + 10 * 4 + 5);
    const QRgb honey = img.pixel(honeyCell);
    // Were the sample to fall between cells, the honeycomb case would ask for a marker on the
    // background.
    ASSERT_NE(honey, TColorForm::Background);
    struct Case {
        const char *name;
        TColor color;
        bool image2, image3, image4, image5;
        const char *digits;
    };
    // TColor keeps red in its low byte, so samples read from the image go through fromQColor. The
    // digits are null where the value comes from a palette pixel; then just the length of the text
    // is checked. The window colour must stay a system colour, shown as FF000005 with no marker,
    // whatever shade it stands for on screen.
    const Case cases[] = {
        {"white", 0xFFFFFF, false, false, true, false, "00FFFFFF"},
        {"black", 0x000000, false, false, false, true, "00000000"},
        {"grey row", fromQColor(QColor(grey)), false, true, false, false, nullptr},
        {"honeycomb", fromQColor(QColor(honey)), true, false, false, false, nullptr},
        {"window colour", Colors::clWindow, false, false, false, false, "FF000005"},
        {"not on the palette", 0x123457, false, false, false, false, "00123457"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One form serves all the cases, so each selection must also hide what the case before it
        // showed: after white, for instance, black needs Image4 hidden again.
        form.SelectColor(c.color);
        // The form is never shown in this test, and isVisible would then be false for all of its
        // children. isHidden tells whether the marker itself was hidden, shown parent or not.
        EXPECT_EQ(!form.Image2->isHidden(), c.image2);
        EXPECT_EQ(!form.Image3->isHidden(), c.image3);
        EXPECT_EQ(!form.Image4->isHidden(), c.image4);
        EXPECT_EQ(!form.Image5->isHidden(), c.image5);
        EXPECT_EQ(form.newColor(), c.color);
        EXPECT_EQ(form.ColorBox1->Selected(), c.color);
        if (c.digits)
            EXPECT_EQ(form.Label2->text(), QString::fromLatin1(c.digits));
        else
            EXPECT_EQ(form.Label2->text().size(), 8);
        // For a colour missing from the palette this is (-1, -1); the two cases that use the point
        // have colours read from the palette, so there it is a real pixel.
        const QPoint p = firstPixel(toQColor(c.color).rgb());
        // The marker is placed from the topmost, leftmost pixel of the cell's colour, not from the
        // point that was sampled. A first pixel at (50, 40) would put Image2 at (45, 39) from the
        // palette's corner, and Image3 for a grey goes 8 to the left instead of 5.
        if (c.image2) {
            EXPECT_EQ(form.Image2->pos(), form.Image1->pos() + p + QPoint(-5, -1));
        }
        if (c.image3) {
            EXPECT_EQ(form.Image3->pos(), form.Image1->pos() + p + QPoint(-8, -1));
        }
    }
}

TEST_F(ColorEditor, ClicksPickCellsTheBackgroundAndOtherButtonsNothingCancelKeepsTheLastOk)
{
    const QImage &img = TColorForm::palette();
    // The point (76, 26): 11 + 65 across, 1 + 20 + 5 down. The expected colour is read from the
    // same pixel the click will hit.
    const QPoint cell(11 + 13 * 5, 1 + 10 * 2 + 5);
    const TColor cellColour = fromQColor(QColor(img.pixel(cell)));
    // The script runs while EditColor is in its modal showing, so it can look at the form between
    // clicks. It captures by reference, and it ends with 1 where it pressed OK and 0 where it
    // pressed Cancel, the values of an accepted and a rejected QDialog.
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("ColorForm"));
        QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, cell);
        EXPECT_EQ(form.newColor(), cellColour);
        // The grey between the cells and the right button change nothing.
        EXPECT_EQ(img.pixel(1, 1), TColorForm::Background);
        QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        // This point lies in the white cell, where a left click would pick white, as the second
        // script does. Unchanged colour after it therefore shows that the button matters, not the
        // place.
        QTest::mouseClick(form.Image1, Qt::RightButton, Qt::NoModifier, QPoint(17, 170));
        EXPECT_EQ(form.newColor(), cellColour);
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 1;
    };
    // The edit starts from another colour than the cell's, so ChosenColor can match only through
    // the click.
    ASSERT_TRUE(form.EditColor(0x0000FF));
    EXPECT_EQ(form.ChosenColor, cellColour);
    shoot(&form, "value-editor-colour");

    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(17, 170)); // white
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        return 0;
    };
    // Two colours could wrongly end up in ChosenColor here, the start value of this edit and the
    // white clicked before Cancel. It must still hold the result of the first edit.
    EXPECT_FALSE(form.EditColor(0x00FF00));
    EXPECT_EQ(form.ChosenColor, cellColour);
}

TEST_F(ColorEditor, CustomAsksTheSystemDialogWithoutPresetAndTheColourBoxPicks)
{
    // One answer for two clicks on the button: the first click uses it up and the second finds
    // none, which stands for a cancelled dialog.
    fakes.common.colors = {0x102030};
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // Checked before the second click, which would add a record of its own. The bare word shows
    // that no starting colour went along with the request.
    EXPECT_EQ(fakes.common.calls, QStringList{QStringLiteral("syscolor")});
    EXPECT_EQ(form.newColor(), TColor(0x102030));
    // A cancelled dialog keeps the colour.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(form.newColor(), TColor(0x102030));
    const int red = form.ColorBox1->findText(QStringLiteral("Red"));
    ASSERT_GE(red, 0);
    // Setting the index from code does not make a QComboBox emit activated, which is kept for a
    // choice by the user. The signal is sent by hand to reach the form's handler.
    form.ColorBox1->setCurrentIndex(red);
    emit form.ColorBox1->activated(red);
    EXPECT_EQ(form.newColor(), Colors::clRed);
    EXPECT_EQ(form.Label2->text(), QStringLiteral("000000FF"));
}

// ---- Image editor ----

TEST(ImagePlacement, TheTableOfSizes)
{
    TImageEditorForm form;
    struct Case {
        int w, h;
        QRect preview;
        bool stretch;
    };
    // The preview area is 291 by 183 at (10, 10), and a picture that fits keeps all of it. A
    // larger one is scaled by its tighter side and centred: for 600x100 the top is (203 - 48) div
    // 2 = 77. At 292x183 one pixel too many is enough: 183 * 291 / 292 = 182.4, so the height
    // becomes 182.
    const Case cases[] = {
        {32, 32, QRect(10, 10, 291, 183), false},
        {291, 183, QRect(10, 10, 291, 183), false},
        {600, 100, QRect(10, 77, 291, 48), true}, // 291 / 6 = 48.5 rounds to the even 48
        {100, 600, QRect(140, 10, 30, 183), true}, // 183 / 6 = 30.5: the even 30, left (311 - 30) div 2
        {292, 183, QRect(10, 10, 291, 182), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.w).arg(c.h).toStdString());
        form.PlacePicture(c.w, c.h);
        EXPECT_EQ(form.Image1->geometry(), c.preview);
        EXPECT_EQ(form.Image1->Stretch, c.stretch);
        // Center and Stretch exclude each other: a picture that fits is centred unscaled, and a
        // scaled one already has a rectangle of its own shape.
        EXPECT_EQ(form.Image1->Center, !c.stretch);
    }
}

class ImageEditor : public ::testing::Test {
protected:
    // No folder of an earlier test is where the file dialogs start.
    void SetUp() override
    {
        resetDesigner();
        ASSERT_TRUE(dir.isValid());
    }
    // The folder remembered by the file dialogs outlives the fixture, while the temporary folder
    // is deleted with it; without this reset a later test could start in a folder that is gone.
    void TearDown() override { resetDesigner(); }
    QString path(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // Members are built in this order and destroyed in reverse, so the fakes are there before the
    // form is made and until after it is gone. Keep form last.
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    TImageEditorForm form;
};

TEST_F(ImageEditor, LoadSaveAsClearAndOk)
{
    // The size of the wide case in the placement table, so the preview rectangle expected after
    // loading is the same (10, 77, 291, 48).
    const QByteArray bytes = png(600, 100);
    writeFile(path("wide.png"), bytes);
    writeFile(path("broken.png"), "not a picture");
    // The file dialog answers in this order, one name for each click on Load: first the good
    // picture, then the one that does not decode.
    fakes.common.files = {path("wide.png"), path("broken.png")};
    fakes.common.saveFiles = {path("copy.bmp")};
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("ImageEditorForm"));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[None]"));
        // With no picture there is nothing to save or clear, so both buttons start disabled and
        // Load turns Save As on.
        EXPECT_FALSE(form.Button2->isEnabled());
        EXPECT_FALSE(form.Button3->isEnabled());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[TPNGObject] 600x100"));
        EXPECT_EQ(form.Image1->geometry(), QRect(10, 77, 291, 48));
        EXPECT_TRUE(form.Button2->isEnabled());
        // A file that does not decode: one error box, the preview stays.
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(fakes.boxes.shown.size(), 1);
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[TPNGObject] 600x100"));
        // Save As writes the picture's own bytes, whatever the name says.
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        shoot(&form, "value-editor-image");
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return 1;
    };
    // A null start value opens the editor empty, which is what the first checks of the script rely
    // on.
    ASSERT_TRUE(form.EditPicture(nullptr, 1));
    ASSERT_TRUE(form.ChosenGraphic);
    EXPECT_EQ(form.ChosenGraphic->graphicClass(), QStringLiteral("TPNGObject"));
    QFile saved(path("copy.bmp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Equal bytes show that the PNG was passed through and not encoded again, although the chosen
    // name ends in .bmp.
    EXPECT_EQ(saved.readAll(), bytes);
    // Two Open dialogs, the second for the broken file, come before the Save dialog, so that one
    // has index 2. The ASSERT keeps the indexes below within the list.
    ASSERT_GE(fakes.common.calls.size(), 3);
    EXPECT_EQ(fakes.common.calls[0], QStringLiteral("file  [%1]").arg(TImageEditorForm::openFilter(1)));
    // Save As opens where Load found the picture.
    EXPECT_EQ(fakes.common.calls[2],
              QStringLiteral("save Save As|%1|Portable Network Graphics (*.png)|*.png|png").arg(dir.path()));

    // Opened on that picture: Clear then OK gives true and no picture;
    // Cancel after Clear gives false.
    TPictureValue start;
    // Taken before the next edit, which leaves ChosenGraphic null.
    start.assign(*form.ChosenGraphic);
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[TPNGObject] 600x100"));
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[None]"));
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return 1;
    };
    // True together with a null ChosenGraphic means that the user accepted an empty picture. A
    // caller must look at the return value first, since the pointer alone does not tell clearing
    // from cancelling. Mode 0 offers icons, yet the PNG passed in is shown all the same.
    EXPECT_TRUE(form.EditPicture(&start, 0));
    EXPECT_EQ(form.ChosenGraphic, nullptr);
    EXPECT_EQ(form.OpenFilter, QStringLiteral("All (*.ico)|*.ico"));
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        return 0;
    };
    EXPECT_FALSE(form.EditPicture(&start, 1));
    // Clear empties the editor's picture; the value the caller passed in stays as it was.
    EXPECT_FALSE(start.isEmpty());
}

// Each mode offers its own kinds of file in the Open dialog the Load button
// shows: icons, every picture kind, PNG only, bitmaps only.
TEST_F(ImageEditor, EachModeOffersItsOwnFilesToLoad)
{
    const struct {
        int mode;
        const char *filter;
    } cases[] = {
        {0, "All (*.ico)|*.ico"},
        {1, "All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|"},
        {2, "Portable Network Graphics (*.png)|*.png"},
        {3, "Bitmaps (*.bmp)|*.bmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // The record is emptied so that entry 0 belongs to this mode. With no file name queued,
        // the Open dialog ends as if cancelled, and its filter is all that is looked at.
        fakes.common.calls.clear();
        fakes.common.files.clear();
        fakes.dialogs.script = [&](QWidget *, const QString &) {
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            QTest::mouseClick(form.Button5, Qt::LeftButton);
            return 0;
        };
        EXPECT_FALSE(form.EditPicture(nullptr, c.mode));
        ASSERT_EQ(fakes.common.calls.size(), 1);
        // Takes what follows the first bracket and drops the closing one: "file  [All
        // (*.ico)|*.ico]" becomes "All (*.ico)|*.ico".
        const QString filter = fakes.common.calls[0].section(QLatin1Char('['), 1).chopped(1);
        EXPECT_TRUE(filter.startsWith(QString::fromLatin1(c.filter))) << filter.toStdString();
        // The table gives mode 1 only up to the first bar, so a prefix is all that can be compared
        // there. For modes 2 and 3 the whole filter must match, which shows that no other kinds
        // are offered.
        if (c.mode >= 2) {
            EXPECT_EQ(filter, QString::fromLatin1(c.filter));
        }
    }
}

// A picture file larger than a page may carry is refused when it is chosen,
// before it is read, with a box that says the bound; the preview keeps what
// it showed.
TEST_F(ImageEditor, APictureTooLargeForAPageIsRefusedWhenChosen)
{
    // A small picture is loaded first so that there is a preview to keep when the large file is
    // refused.
    writeFile(path("small.png"), png(20, 10));
    QFile huge(path("huge.bmp"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_EQ(huge.write("BM"), 2);
    // One byte past the bound, the smallest size that must be refused. Rounded to one decimal it
    // still reads 128.0 MiB in the message, the same figure as the limit.
    ASSERT_TRUE(huge.resize(MaxPictureFileBytes + 1)); // sparse: takes no room
    huge.close();
    fakes.common.files = {path("small.png"), path("huge.bmp")};
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[TPNGObject] 20x10"));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_EQ(form.Label1->text(), QStringLiteral("[TPNGObject] 20x10"));
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return 1;
    };
    ASSERT_TRUE(form.EditPicture(nullptr, 1));
    // Exactly one box for two loads: the small picture raised none, and the refusal is not
    // followed by a second error about decoding.
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text,
              QStringLiteral("The picture file \"%1\" is too large (128.0 MiB). A picture may be at most 128 MiB; "
                             "please use a smaller picture.")
                  .arg(path("huge.bmp")));
    // A refused file does not spoil the edit: OK still hands back the picture loaded before it.
    ASSERT_TRUE(form.ChosenGraphic);
    EXPECT_EQ(form.ChosenGraphic->size(), QSize(20, 10));
}

// An enhanced metafile 100 pixels square at 96 dots per inch: a red
// rectangle over its middle.
QByteArray emf()
{
    // The rectangle leaves a margin of 25 pixels all round, so a test can tell the drawn middle
    // from the undrawn corner. The bytes must come out the same on each call, since a saved copy
    // is compared with a fresh one.
    return mfw::Emf(100, 100).brush(1, mfw::rgb(255, 0, 0)).select(1).stock(8).rectangle(QRect(25, 25, 50, 50)).bytes();
}

TEST_F(ImageEditor, AMetafileIsShownDrawnAtItsSize)
{
    writeFile(path("drawing.emf"), emf());
    fakes.common.files = {path("drawing.emf")};
    fakes.common.saveFiles = {path("again.emf")};
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(fakes.boxes.shown.isEmpty());
        EXPECT_TRUE(form.Label1->text().startsWith(QStringLiteral("[TMetafile] "))) << form.Label1->text().toStdString();
        EXPECT_TRUE(form.Button2->isEnabled());
        // The picture is drawn from its records, centred at its own size.
        const QImage shown = form.Image1->grab().toImage();
        const QSize size = form.Image1->picture()->size();
        EXPECT_EQ(size, QSize(100, 100));
        // The rectangle the 100x100 picture takes up inside the larger preview. Its centre falls
        // in the red part, and a point 5 pixels in from its corner lies in the 25-pixel margin, so
        // drawing at a wrong place or scale would show.
        const QRect frame = placedPictureRect(form.Image1->size(), size, false, true);
        EXPECT_EQ(shown.pixelColor(frame.center()), QColor(255, 0, 0));
        EXPECT_NE(shown.pixelColor(frame.topLeft() + QPoint(5, 5)), QColor(255, 0, 0));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        return 1;
    };
    ASSERT_TRUE(form.EditPicture(nullptr, 1));
    EXPECT_EQ(fakes.common.calls.last(),
              QStringLiteral("save Save As|%1|All(*.wmf;*.emf)|*.wmf;*.emf|Enhanced Metafiles (*.emf)|*.emf|Metafiles "
                             "(*.wmf)|*.wmf|wmf")
                  .arg(dir.path()));
    QFile saved(path("again.emf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The metafile is drawn for the preview but saved as its own records, byte for byte.
    EXPECT_EQ(saved.readAll(), emf());
}

TEST(ImageEditorFilters, SaveFilterByKind)
{
    EXPECT_EQ(TImageEditorForm::saveFilter(QStringLiteral("TBitmap")), QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    EXPECT_EQ(TImageEditorForm::saveFilter(QStringLiteral("TIcon")), QStringLiteral("Icons (*.ico)|*.ico"));
    EXPECT_EQ(TImageEditorForm::saveFilter(QStringLiteral("TMetafile")),
              QStringLiteral("All(*.wmf;*.emf)|*.wmf;*.emf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"));
    // A class without a known file kind gives an empty filter. Comparing with QString() accepts
    // both a null and an empty string.
    EXPECT_EQ(TImageEditorForm::saveFilter(QStringLiteral("TOther")), QString());
}

// ---- Text editor ----

TEST(TextEditor, EditedTextIsEveryLineFollowedByCrLf)
{
    seams::FakeSeams fakes;
    TTextForm form;
    struct Case {
        const char *typed; // keys typed into an emptied memo ("\n" is Enter)
        QStringList lines;
        const char *text;
    };
    // The last line counts when it has text, Enter or not, but an empty one after the final Enter
    // does not. So "ab" gives one line, while "ab", Enter, Enter leaves three paragraphs in the
    // memo and gives two lines. Just an emptied memo gives no line at all.
    const Case cases[] = {
        {"", {}, ""},
        {"\n", {QString()}, "\r\n"},
        {"ab", {"ab"}, "ab\r\n"},
        {"ab\ncd", {"ab", "cd"}, "ab\r\ncd\r\n"},
        {"ab\n\n", {"ab", ""}, "ab\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        fakes.dialogs.script = [&](QWidget *, const QString &name) {
            EXPECT_EQ(name, QStringLiteral("TextForm"));
            // The memo opens with the old text, and any of it left after this click would show up
            // in the lines compared below.
            QTest::mouseClick(form.Button3, Qt::LeftButton); // Clear
            for (char ch : QByteArray(c.typed)) {
                if (ch == '\n')
                    QTest::keyClick(form.Memo1, Qt::Key_Return);
                else
                    QTest::keyClicks(form.Memo1, QString(QChar(ch)));
            }
            QTest::mouseClick(form.Button1, Qt::LeftButton);
            return 1;
        };
        ASSERT_TRUE(form.EditText(QStringLiteral("old\r\ntext\r\n")));
        EXPECT_EQ(form.EditedLines, c.lines);
        EXPECT_EQ(form.EditedText, QString::fromLatin1(c.text));
    }
}

TEST(TextEditor, AlignmentCancelAndTheTextFiles)
{
    resetDesigner(); // no folder of an earlier test is where the file dialogs start
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    TTextForm form;
    const QString in = QDir(dir.path()).filePath(QStringLiteral("in.txt"));
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out.txt"));
    writeFile(in, "one\r\ntwo\r\n");
    fakes.common.files = {in};
    fakes.common.saveFiles = {out};
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        // alignment() may carry vertical flags too; the mask keeps the horizontal part. The 2
        // passed to EditLines is what asks for centred text.
        EXPECT_EQ(form.Memo1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("a\nb"));
        QTest::mouseClick(form.Button4, Qt::LeftButton);
        // The line end that closes the file does not become an empty last line in the memo. Save
        // As writes it back, which is why the copy further down equals the input exactly.
        EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("one\ntwo"));
        QTest::mouseClick(form.Button5, Qt::LeftButton);
        shoot(&form, "value-editor-text");
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        return 0;
    };
    // By the time of Cancel the memo holds the text of the loaded file, not the lines it was
    // opened with. Neither may reach EditedText.
    const QString before = form.EditedText;
    EXPECT_FALSE(form.EditLines({QStringLiteral("a"), QStringLiteral("b")}, 2));
    EXPECT_EQ(form.EditedText, before);
    // Save As opens where Load found its file.
    EXPECT_EQ(fakes.common.calls,
              (QStringList{QStringLiteral("file  [Text File  (*.txt)|*.txt]"),
                           QStringLiteral("save Save As|%1|Text File  (*.txt)|*.txt|txt").arg(dir.path())}));
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("one\r\ntwo\r\n"));
    // EditText always shows the text left-aligned.
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        EXPECT_EQ(form.Memo1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        return 0;
    };
    // The form was last shown centred, so this call has to set the alignment back; the check
    // itself is in the script.
    form.EditText(QStringLiteral("x"));
}

// ---- Rich-text editor ----

// "Load..." takes UTF-8 with or without its mark, and the code page for
// bytes that are no UTF-8; "Save As..." writes the code page while every
// character has a byte and UTF-8 once one has not, never a '?'.
TEST(TextEditor, LoadReadsUtf8OrTheCodePageAndSaveAsKeepsEveryCharacter)
{
    resetDesigner();
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    TTextForm form;
    auto file = [&](const char *name) { return QDir(dir.path()).filePath(QString::fromLatin1(name)); };
    // In the code page 0x80 is the euro sign and 0x93 and 0x94 are curly quotes. A lone 0xE9
    // before a space is no UTF-8, so that file is read byte by byte; in mixed.txt this turns the
    // valid pair C3 A9 into two characters as well. The literal after the mark is split because
    // the C of the next word would be taken as a further hex digit.
    const struct {
        const char *name;
        QByteArray bytes;
        QString shown;
    } loads[] = {
        {"utf8.txt", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\r\n\xE2\x82\xAC", QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n\xE2\x82\xAC")},
        {"marked.txt", "\xEF\xBB\xBF" "Caf\xC3\xA9\r\n", QString::fromUtf8("Caf\xC3\xA9")},
        {"codepage.txt", "Caf\xE9 \x80 \x93" "x\x94\r\n", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D")},
        // Valid UTF-8 up to a byte that is not: the code page throughout.
        {"mixed.txt", "\xC3\xA9 \xE9", QString::fromUtf8("\xC3\x83\xC2\xA9 \xC3\xA9")},
        {"plain.txt", "one\r\ntwo\r\n", QStringLiteral("one\ntwo")},
    };
    // The choice is made for the whole file: in fits.txt the accented letter is the single byte
    // E9, but in wide.txt, where the Japanese characters have no byte, it becomes C3 A9. No mark
    // is written in front, so loading it again depends on the bytes being recognised as UTF-8.
    const struct {
        const char *name;
        QString typed;
        QByteArray bytes;
    } saves[] = {
        {"fits.txt", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80\r\n"},
        {"wide.txt", QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"),
         "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC\r\n"},
    };
    // The names are handed out in the order they are queued, so these loops must run in the same
    // order as the clicks in the script: first all the loads, then one load after each save.
    for (const auto &l : loads) {
        writeFile(file(l.name), l.bytes);
        fakes.common.files << file(l.name);
    }
    for (const auto &c : saves) {
        fakes.common.saveFiles << file(c.name);
        fakes.common.files << file(c.name); // and loaded again
    }
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        for (const auto &l : loads) {
            SCOPED_TRACE(l.name);
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            EXPECT_EQ(form.Memo1->toPlainText(), l.shown);
        }
        for (const auto &c : saves) {
            SCOPED_TRACE(c.name);
            form.Memo1->setPlainText(c.typed);
            QTest::mouseClick(form.Button5, Qt::LeftButton);
            QFile saved(file(c.name));
            // EXPECT and not ASSERT, because a failed ASSERT returns without a value and a script
            // has to return an int.
            EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
            EXPECT_EQ(saved.readAll(), c.bytes);
            // Emptied first, so the text seen after Load must have come from the file.
            form.Memo1->clear();
            QTest::mouseClick(form.Button4, Qt::LeftButton);
            EXPECT_EQ(form.Memo1->toPlainText(), c.typed);
        }
        return 0;
    };
    form.EditText(QString());
    // No box appeared for reading by the code page, nor for a save that had to change to UTF-8.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

class RichTextEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The fixture is bytes and the box takes a string; decode1252 bridges the two, and
        // encode1252 does the reverse when the result is compared.
        box.SetDataString(decode1252(fixture()));
    }
    // Three paragraphs: centred with one bold word, right-aligned in a second font and in red, and
    // a blue bullet item with a hanging indent. The colour table starts with an empty entry, so
    // cf1 is red and cf0 the default colour. Sizes are in half points: fs24 is 12 points.
    static QByteArray fixture()
    {
        return QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                          "\\pard\\qc\\f0\\fs24 Centred \\b bold\\b0\\par"
                          "\\pard\\qr\\f1\\fs20\\cf1 right red\\cf0\\par"
                          "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200\\f0\\cf2 bullet\\par}");
    }
    QString path(const char *name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    // Panel 0 holds the caret's line and column, panel 1 the word "Modified" or nothing.
    QString status(int i) const { return form.StatusPanels[i]->text(); }
    seams::FakeSeams fakes;
    QTemporaryDir dir;
    TMRichTextBox box;
    TRichTextBoxForm form;
};

TEST_F(RichTextEditor, TheBoxsRichTextComesBackUnchanged)
{
    // Read back from the box, not taken from the fixture: the box may write its rich text in
    // another form, and what must survive the editor is the box's own.
    const QByteArray before = encode1252(box.LinesAsDataString());
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("RichTextBoxForm"));
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Line and column count from 1 and are padded with spaces, so the text has to be matched
        // exactly. Opening a text leaves it unmodified.
        EXPECT_EQ(status(0), QStringLiteral("Line:   1   Col:   1"));
        EXPECT_EQ(status(1), QString());
        const QTextDocument *doc = form.Editor->document();
        EXPECT_EQ(doc->blockCount(), 3);
        EXPECT_EQ(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_TRUE(doc->findBlockByNumber(2).textList());
        // The buttons follow the paragraph at the caret, which stands in the centred first one.
        EXPECT_TRUE(form.CenterAlign->isChecked());
        shoot(&form, "value-editor-richtext");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        form.hide();
        return 1;
    };
    ASSERT_TRUE(form.EditRichText(&box));
    EXPECT_EQ(QString::fromLatin1(form.EditedLines), QString::fromLatin1(before));
}

TEST_F(RichTextEditor, TypingMarksModifiedNewClearsItCaretAndBoldOnTheSelectionOnly)
{
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Clear removes the fixture's text and leaves the document unmodified, so the "Modified"
        // checked next is due to the typing alone.
        QTest::mouseClick(form.Button3, Qt::LeftButton); // C&lear
        EXPECT_EQ(status(1), QString());
        QTest::keyClicks(form.Editor, QStringLiteral("abc def"));
        EXPECT_EQ(status(1), QStringLiteral("Modified"));
        // The column is that of the caret, one past the seven typed characters.
        EXPECT_EQ(status(0), QStringLiteral("Line:   1   Col:   8"));
        QTest::keyClick(form.Editor, Qt::Key_Return);
        QTest::keyClicks(form.Editor, QStringLiteral("xy"));
        EXPECT_EQ(status(0), QStringLiteral("Line:   2   Col:   3"));
        // Select "def" with the keys and make it bold.
        QTest::keyClick(form.Editor, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(form.Editor, Qt::Key_Right);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(form.Editor, Qt::Key_Right, Qt::ShiftModifier);
        QTest::mouseClick(form.BoldButton, Qt::LeftButton);
        const QTextBlock first = form.Editor->document()->firstBlock();
        // A block's length includes its paragraph end, hence the 1 taken off, leaving seven
        // characters. A cursor reports the format of the character before it, hence the 1 added:
        // "d" has index 4 and is read from position 5.
        for (int i = 0; i < first.length() - 1; ++i) {
            QTextCursor c(first);
            c.setPosition(first.position() + i + 1);
            EXPECT_EQ(c.charFormat().fontWeight() >= QFont::Bold, i >= 4) << i;
        }
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        EXPECT_EQ(status(1), QString());
        EXPECT_TRUE(form.Editor->toPlainText().isEmpty());
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        form.hide();
        return 0;
    };
    EXPECT_FALSE(form.EditRichText(&box));
}

TEST_F(RichTextEditor, ADropOnAModifiedTextAsksFirstAndNeverLosesIt)
{
    const QString dropped = path("dropped.rtf");
    writeFile(dropped, "{\\rtf1\\ansi dropped text\\par}");
    struct Case {
        const char *name;
        QList<seams::Answer> answers;
        QStringList saveNames;
        bool opened;
    };
    // An empty list of save names makes the Save dialog end as cancelled. The drop may replace the
    // typed text in just two ways: the text was really written to a file, or the user said No.
    const Case cases[] = {
        {"cancel", {seams::Answer::Cancel}, {}, false},
        {"yes, save cancelled", {seams::Answer::Yes}, {}, false},
        // The save's folder does not exist: the write fails.
        {"yes, save failed", {seams::Answer::Yes}, {path("no such folder/kept.rtf")}, false},
        {"yes, saved", {seams::Answer::Yes}, {path("saved.txt")}, true},
        {"no", {seams::Answer::No}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same freshly typed text, since a case before it may have left
        // the dropped one. Typing, unlike setting text from code, marks the document as a user
        // would.
        form.Editor->clear();
        QTest::keyClicks(form.Editor, QStringLiteral("typed"));
        fakes.boxes.shown.clear();
        fakes.boxes.answers = c.answers;
        fakes.common.saveFiles = c.saveNames;
        form.DropFiles({dropped});
        // Not a count of one, because a save that fails may add a box of its own. The question
        // must be the first.
        ASSERT_FALSE(fakes.boxes.shown.isEmpty());
        EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("Save changes to Untitled?"));
        EXPECT_EQ(fakes.boxes.shown[0].buttons, seams::Buttons::YesNoCancel);
        EXPECT_EQ(form.Editor->toPlainText(), c.opened ? QStringLiteral("dropped text") : QStringLiteral("typed"));
        // Text that was not saved must still count as modified, or the next drop would replace it
        // without asking.
        if (!c.opened) {
            EXPECT_TRUE(form.Editor->document()->isModified());
        }
    }
    EXPECT_FALSE(QFileInfo::exists(path("no such folder/kept.rtf")));
    // Saved under a .txt name, the text is rich text all the same.
    QFile saved(path("saved.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isRtf(saved.readAll()));
    // An unmodified text takes the drop at once; a long name is not cut.
    QString deep = dir.path();
    for (char c : {'a', 'b', 'c'})
        deep = QDir(deep).filePath(QString(100, QLatin1Char(c)));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longName = QDir(deep).filePath(QStringLiteral("long.rtf"));
    ASSERT_GT(longName.size(), 300);
    writeFile(longName, "{\\rtf1 long\\par}");
    // Depends on the last case above: it opened the dropped file, which left the text unmodified.
    fakes.boxes.shown.clear();
    form.DropFiles({longName});
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    EXPECT_EQ(form.Editor->toPlainText(), QStringLiteral("long"));
}

// A plain text opened in the rich-text editor is read as the text editor
// reads it; saved, every character is kept in the rich text.
TEST_F(RichTextEditor, APlainTextOpensAsUtf8OrTheCodePageAndSavesWhole)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"utf8.txt", "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC")},
        {"marked.txt", "\xEF\xBB\xBF\xE2\x82\xAC 5", QString::fromUtf8("\xE2\x82\xAC 5")},
        {"codepage.txt", "Caf\xE9 \x80", QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.bytes);
        fakes.common.files = {path(c.name)};
        // Calls the command directly, without the form being shown; the name comes from the fake
        // Open dialog.
        form.FileOpenCmdExecute();
        EXPECT_EQ(form.Editor->toPlainText(), c.shown);
    }
    // The editor still holds the last file of the table, the one read by the code page, and that
    // is the text expected back.
    fakes.common.saveFiles = {path("saved.rtf")};
    ASSERT_TRUE(form.FileSaveAsCmdExecute());
    QFile saved(path("saved.rtf"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtfToPlainText(saved.readAll()), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"));
    // These characters have no byte in the code page, so the rich text has to carry them in
    // escaped form. A new file name is used because saving over an existing file would raise a
    // question.
    form.Editor->setPlainText(QString::fromUtf8("L\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"));
    fakes.common.saveFiles = {path("wide.rtf")};
    ASSERT_TRUE(form.FileSaveAsCmdExecute());
    QFile wide(path("wide.rtf"));
    ASSERT_TRUE(wide.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtfToPlainText(wide.readAll()), QString::fromUtf8("L\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"));
}

TEST_F(RichTextEditor, APlainTextOpensInTheDefaultFormatWhateverTheTextBeforeHad)
{
    // The text before begins bold, in another font and size, and the caret
    // stands there.
    writeFile(path("bold.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs40\\b\\i Loud\\par}");
    fakes.common.files = {path("bold.rtf")};
    form.FileOpenCmdExecute();
    form.Editor->moveCursor(QTextCursor::Start);
    // Makes sure the caret really carries the bold format; otherwise the checks after the second
    // file would prove nothing.
    ASSERT_EQ(form.Editor->currentCharFormat().fontWeight(), QFont::Bold);
    writeFile(path("plain.txt"), "quiet words");
    fakes.common.files = {path("plain.txt")};
    form.FileOpenCmdExecute();
    ASSERT_EQ(form.Editor->toPlainText(), QStringLiteral("quiet words"));
    QTextCursor at(form.Editor->document());
    // The format read is that of the character before position 3, the third letter of the new
    // text.
    at.setPosition(3);
    const QTextCharFormat f = at.charFormat();
    EXPECT_NE(f.fontWeight(), QFont::Bold);
    EXPECT_FALSE(f.fontItalic());
    EXPECT_EQ(f.fontPointSize(), 8.0);
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("MS Sans Serif")});
    // What is typed next is in the same format, and the tool bar says so.
    EXPECT_FALSE(form.BoldButton->isChecked());
    EXPECT_EQ(form.FontSize->value(), 8);
}

TEST_F(RichTextEditor, SaveAsAsksBeforeReplacingAFile)
{
    const QString existing = path("old.rtf");
    writeFile(existing, "old");
    QTest::keyClicks(form.Editor, QStringLiteral("new"));
    // Two saves under the same name, the first answered with No and the second with Yes. The names
    // and the answers are used up in step.
    fakes.common.saveFiles = {existing, existing};
    fakes.boxes.answers = {seams::Answer::No, seams::Answer::Yes};
    // No makes the command return false and leaves the old file's content alone, which the read
    // below confirms.
    EXPECT_FALSE(form.FileSaveAsCmdExecute());
    EXPECT_EQ(fakes.boxes.shown.last().text, QStringLiteral("OK to overwrite %1").arg(existing));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // The same QFile is opened again later, and open fails on one that is still open. It also
    // keeps the file from being held while the form writes to it.
    f.close();
    EXPECT_TRUE(form.FileSaveAsCmdExecute());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(rtfToPlainText(f.readAll()), QStringLiteral("new"));
    // Saving ends the modified state that the typing began.
    EXPECT_EQ(form.StatusPanels[1]->text(), QString());
    EXPECT_EQ(form.Button5->text(), QStringLiteral("&Saver As..."));
}

// ---- Font dialog ----

TEST(FontDialog, EveryPartOfTheFontComesBackWithItsColour)
{
    seams::FakeSeams fakes;
    TFontForm form;
    // Size and Height are two views of one value: setSize takes points, and the result is later
    // checked as a Height.
    TFontValue initial;
    initial.Name = QStringLiteral("Arial");
    initial.setSize(10);
    initial.Charset = 0;
    fakes.dialogs.script = [&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("FontDialog"));
        EXPECT_EQ(form.FontSize->value(), 10);
        form.FontStyle->setCurrentIndex(3); // Bold Italic
        form.FontSize->setValue(16);
        QTest::mouseClick(form.Underline, Qt::LeftButton);
        QTest::mouseClick(form.StrikeOut, Qt::LeftButton);
        form.FontColor->setCurrentIndex(form.FontColor->findText(QStringLiteral("Red")));
        shoot(&form, "value-editor-font");
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
        // Returns the dialog's own result, so Execute gives true only if the OK button really
        // accepted the dialog.
        return form.result();
    };
    TFontValue chosen;
    ASSERT_TRUE(form.Execute(initial, &chosen));
    EXPECT_EQ(chosen.Name, QStringLiteral("Arial")); // the face untouched keeps its stored name
    // 16 points at 96 dots per inch are 16 * 96 / 72 = 21.3 pixels, rounded to 21. A negative
    // Height measures the characters without the extra space above them.
    EXPECT_EQ(chosen.Height, -21);
    // Bold and italic come from the one entry of the style list, underline and strike-out from
    // their check boxes; all four must be joined in the one value.
    EXPECT_EQ(chosen.Style, fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(chosen.Color, Colors::clRed);
    EXPECT_EQ(chosen.Charset, 0);
    fakes.dialogs.script = [&](QWidget *, const QString &) {
        QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        return form.result();
    };
    TFontValue untouched = initial;
    // After Cancel the value behind the pointer must be as the caller left it, so it can be passed
    // in without a copy being kept.
    EXPECT_FALSE(form.Execute(initial, &untouched));
    EXPECT_EQ(untouched, initial);
}

} // namespace

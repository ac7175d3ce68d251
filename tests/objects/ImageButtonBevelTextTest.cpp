// The image button and the bevel as component text: the golden texts of a
// new object and of one with every stored property away from its default,
// byte for byte, and back.
#include "GoldenText.h"
#include "objects/MyBevel.h"
#include "objects/MyImageButton.h"
#include "platform/Picture.h"
#include "storage/ComponentText.h"
#include "storage/PropertyTable.h"

#include "../platform/PictureSamples.h"

#include <QFile>
#include <QPoint>

#include <gtest/gtest.h>

#include <memory>

namespace {

using golden::expectGolden;
using golden::fixture;
using golden::readBack;

// Pictures written byte by byte, so the golden texts do not depend on an
// encoder.
void setBitmap(TPictureValue &p)
{
    // ASSERT_TRUE returns from this helper alone: if the picture is refused, the test is marked as
    // failed but goes on to the golden comparison.
    ASSERT_TRUE(p.setStored(StoredPicture{QStringLiteral("TBitmap"), samples::rle8Bitmap()}));
}
// A second graphic class beside the bitmap, so that the full button's text holds pictures stored
// under two class names.
void setGif(TPictureValue &p)
{
    ASSERT_TRUE(p.setStored(StoredPicture{QStringLiteral("TGIFImage"), samples::oneFrameGif()}));
}

// Starts from a default TFontValue, so fields without a parameter keep their defaults. style is a
// set of bits: fsBold | fsItalic asks for both, 0 for none.
TFontValue font(const char *name, int height, int style, TColor color)
{
    TFontValue f;
    f.Name = QLatin1String(name);
    f.Height = height;
    f.Style = style;
    f.Color = color;
    return f;
}

class ImageButtonBevelText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // readBack is given nothing but text, so the class named on the object line has to be
        // registered before an object can be made from it. gtest runs SetUp before each test, so
        // tests that share a process register both classes again.
        registerClass(TMImageButtonClass());
        registerClass(TMBevelClass());
    }
};

TEST_F(ImageButtonBevelText, NewImageButtonWritesTheGoldenText)
{
    QWidget page;
    auto *button = static_cast<TMImageButton *>(NewMImageButton(QPoint(16, 24), &page));
    // The names are part of the compared text, so they are set by hand to the fixed values the
    // golden file holds.
    button->setObjectName(QStringLiteral("ImageButton1"));
    button->common.CommentName = QStringLiteral("ImageButton1");
    EXPECT_EQ(button->size(), QSize(100, 25));
    // isHidden tells whether the button itself was hidden. isVisible would be false here in any
    // case, because the page is never shown.
    EXPECT_FALSE(button->isHidden());
    expectGolden(button, "new-imagebutton.txt");
}

// Margin and Spacing at 2 and TextX, TextY at 0 are their declared
// defaults: not written, and a text without them reads back 2 and 0.
TEST_F(ImageButtonBevelText, DeclaredDefaultsAreNotWrittenAndReadBack)
{
    TMImageButton button;
    button.setObjectName(QStringLiteral("ImageButton2"));
    const QByteArray text = ComponentToText(&button);
    // The two spaces in front and the " = " behind tie the search to a property line, so the name
    // inside a longer one does not count. indexOf gives -1 when nothing is found.
    for (const char *name : {"Margin", "Spacing", "TextX", "TextY"})
        EXPECT_EQ(text.indexOf(QByteArray("  ") + name + " = "), -1) << name;
    auto back = readBack(text);
    // back keeps the object alive and copy is a typed pointer into it. qobject_cast gives null for
    // another class, so the ASSERT has to stand before the first use of copy.
    auto *copy = qobject_cast<TMImageButton *>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Margin(), 2);
    EXPECT_EQ(copy->Spacing(), 2);
    EXPECT_EQ(copy->TextX(), 0);
    EXPECT_EQ(copy->TextY(), 0);

    // The other direction: Margin 0 has to be written because its default is 2, although the same
    // 0 is left out for TextX. What counts is the declared default, not whether the value is zero.
    button.SetMargin(0);
    button.SetTextY(-3);
    const QByteArray changed = ComponentToText(&button);
    EXPECT_NE(changed.indexOf("  Margin = 0\r\n"), -1);
    EXPECT_NE(changed.indexOf("  TextY = -3\r\n"), -1);
}

TEST_F(ImageButtonBevelText, ImageButtonWithEveryPropertySetWritesTheGoldenText)
{
    // Values that are easily mixed up differ from each other, such as Sound1 to Sound4 or Margin 4
    // and Spacing 6, so two properties swapped by the writer show up in the golden text.
    TMImageButton button;
    button.setObjectName(QStringLiteral("ImageButton7"));
    button.setGeometry(8, 16, 120, 40);
    button.SetCursor(crHandPoint);
    button.SetHint(QStringLiteral("press me"));
    button.SetFont(font("Arial", -13, fsBold, Colors::clNavy));
    button.setVisible(false);
    button.SetFontIn(font("Arial", -13, fsUnderline, Colors::clRed));
    button.SetFontOut(font("Impact", -16, 0, Colors::clBlack));
    button.SetFontDown(font("Arial", -13, fsBold | fsItalic, Colors::clBlue));
    button.SetButtonLayout(TImageButtonLayout::bbsImageRight);
    button.SetCaption(QStringLiteral("Start"));
    // ImageNormal() gives access to the button's own picture, which is filled in place, so no
    // setter call has to follow.
    setBitmap(button.ImageNormal());
    setGif(button.ImageDown());
    setBitmap(button.ImageOver());
    button.SetButtonStyle(TImageButtonStyle::bbsFlat);
    button.SetMargin(4);
    button.SetSpacing(6);
    button.SetTextX(1);
    button.SetTextY(-2);
    // A reference, not a copy: the assignments through c must land in the button that is written
    // below.
    CommonBlock &c = button.common;
    c.Sound = true;
    c.SoundType = QStringLiteral("Sound1");
    c.SoundOut = true;
    c.SoundOutType = QStringLiteral("Sound2");
    c.SoundDown = true;
    c.SoundDownType = QStringLiteral("Sound3");
    c.SoundUp = true;
    c.SoundUpType = QStringLiteral("Sound4");
    c.CommentText = QStringLiteral("Starts the show");
    c.CommentViewer = QStringLiteral("Label1");
    setGif(button.GraphicComment());
    c.GraphicCommentViewer = QStringLiteral("Image1");
    // The doubled backslash is C++ escaping; the stored value begins with a single one.
    c.CursorFile = QStringLiteral("\\hand.cur");
    button.SetSlide(true);
    button.SetShowHint(true);
    button.SetButtomType(QStringLiteral("Submit"));
    c.ClickAction = QStringLiteral("Open File/Run Program");
    c.Files = QStringLiteral("\\setup.exe");
    c.Parameter = QStringLiteral("/quiet");
    c.StartDirectory = QStringLiteral("\\");
    c.Close = true;
    // Disabling also moves the button to the Disabled state, which the copy read from the text
    // must show again at the end.
    button.setEnabled(false);
    c.CommentName = QStringLiteral("Start button");
    // What every control stores besides, kept as given.
    button.kept.Tag = 7;
    button.kept.HelpType = 0;
    button.kept.HelpKeyword = QStringLiteral("start");
    button.kept.HelpContext = 3;
    expectGolden(&button, "full-imagebutton.txt");

    // The golden text pins down the writer alone. Reading it back checks that the values also
    // reach a new object, with a few properties of different kinds standing for the rest.
    auto back = readBack(ComponentToText(&button));
    auto *copy = qobject_cast<TMImageButton *>(back.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ButtonStyle(), TImageButtonStyle::bbsFlat);
    EXPECT_EQ(copy->ImageOver().stored(), button.ImageOver().stored());
    EXPECT_EQ(copy->FontOut(), button.FontOut());
    EXPECT_EQ(copy->State(), TMyImageButton::ButtonState::Disabled);
}

TEST_F(ImageButtonBevelText, NewBevelWritesTheGoldenText)
{
    QWidget page;
    auto *bevel = static_cast<TMBevel *>(NewMBevel(QPoint(16, 24), &page));
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->common.CommentName = QStringLiteral("Bevel1");
    // A new bevel starts at 50 x 50, unlike the image button's 100 x 25.
    EXPECT_EQ(bevel->size(), QSize(50, 50));
    expectGolden(bevel, "new-bevel.txt");
}

TEST_F(ImageButtonBevelText, BevelWithEveryPropertySetWritesTheGoldenText)
{
    TMBevel bevel;
    bevel.setObjectName(QStringLiteral("Bevel3"));
    bevel.setGeometry(0, 8, 100, 60);
    bevel.SetCursor(crCross);
    bevel.SetHint(QStringLiteral("drag here"));
    // Brush(), Pen() and Constraints() return pointers to the bevel's own parts, so these calls
    // change the bevel directly.
    bevel.Brush()->SetColor(Colors::clYellow);
    bevel.Pen()->SetColor(Colors::clBtnShadow);
    bevel.Pen()->SetMode(TPenMode::pmXor);
    bevel.Pen()->SetStyle(TPenStyle::psDot);
    bevel.Pen()->SetWidth(3);
    bevel.SetAlign(TAlign::alClient);
    // The top side is left out, and the copy at the end must come back with the same three sides.
    bevel.SetAnchors(akLeft | akRight | akBottom);
    bevel.SetStartColor(Colors::clRed);
    bevel.SetEndColor(0x123456);
    // The bevel's 100 x 60 lies inside these limits, 20 to 300 wide and 10 to 400 high, so they do
    // not conflict with the geometry set above.
    bevel.Constraints()->SetMaxHeight(400);
    bevel.Constraints()->SetMaxWidth(300);
    bevel.Constraints()->SetMinHeight(10);
    bevel.Constraints()->SetMinWidth(20);
    bevel.SetShowHint(true);
    bevel.SetShape(TMBevelShape::bsa_RoundRect);
    bevel.SetStyle(TMBevelStyle::bsy_Raised);
    // Sets the brush's style too: stored as Brush.Style = bsDiagCross.
    bevel.SetFillStyle(TMFillStyle::fsDiagCross);
    bevel.setVisible(false);
    CommonBlock &c = bevel.common;
    c.Sound = true;
    c.SoundType = QStringLiteral("Sound5");
    c.SoundOut = true;
    c.SoundOutType = QStringLiteral("Sound6");
    c.SoundDown = true;
    c.SoundDownType = QStringLiteral("Sound7");
    c.SoundUp = true;
    c.SoundUpType = QStringLiteral("Sound8");
    c.CommentText = QStringLiteral("A handle");
    c.CommentViewer = QStringLiteral("Memo1");
    setBitmap(bevel.GraphicComment());
    c.GraphicCommentViewer = QStringLiteral("Image2");
    c.CursorFile = QStringLiteral("\\move.cur");
    // These two go to false while the other flags go to true, since the test wants values away
    // from their defaults.
    c.DSound = false;
    c.DDesign = false;
    c.ClickAction = QStringLiteral("Show SubPage");
    c.Files = QStringLiteral("SubPage1");
    c.Parameter = QStringLiteral("x");
    c.StartDirectory = QStringLiteral("\\docs");
    c.Close = true;
    c.CommentName = QStringLiteral("Handle");
    c.WindowsMoveHandle = true;
    bevel.kept.Tag = 7;
    bevel.kept.HelpType = 0;
    bevel.kept.HelpKeyword = QStringLiteral("handle");
    bevel.kept.HelpContext = 3;
    expectGolden(&bevel, "full-bevel.txt");

    auto back = readBack(ComponentToText(&bevel));
    auto *copy = qobject_cast<TMBevel *>(back.get());
    ASSERT_NE(copy, nullptr);
    // Pen and brush are compared as whole values. The brush includes the style that SetFillStyle
    // gave it, so this also covers the link between the two.
    EXPECT_EQ(copy->look().pen, bevel.look().pen);
    EXPECT_EQ(copy->look().brush, bevel.look().brush);
    EXPECT_EQ(copy->Constraints()->MinWidth(), 20);
    EXPECT_EQ(copy->Anchors(), akLeft | akRight | akBottom);
}

// A fill style read from text sets the brush style, whatever stands before
// it; a Brush.Style after it has the last word.
TEST_F(ImageButtonBevelText, FillStyleFromTextSetsTheBrushStyle)
{
    // Written by hand, so that the order of the lines is fixed. bsCross differs from the style
    // that fsHorizontal stands for: if FillStyle did not reach the brush, bsCross would remain and
    // the first check below would fail.
    const QByteArray text = "object Bevel1: TMBevel\r\n"
                            "  Brush.Style = bsCross\r\n"
                            "  FillStyle = fsHorizontal\r\n"
                            "end\r\n";
    auto back = readBack(text);
    auto *bevel = qobject_cast<TMBevel *>(back.get());
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->Brush()->Style(), TBrushStyle::bsHorizontal);
    EXPECT_EQ(bevel->FillStyle(), TMFillStyle::fsHorizontal);
}

} // namespace

// The image button's states with real mouse events on a page, and what it
// paints in each: pictures, fonts, faces, frames and the grey caption.
#include "objects/MyImageButton.h"
#include "platform/Picture.h"

#include "../platform/PictureSamples.h"

#include <QApplication>
#include <QImage>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBack = 0xFF123456;
constexpr QRgb kShadow = 0xFF808080, kHighlight = 0xFFFFFFFF, kFace = 0xFFD4D0C8, kFrame = 0xFF000000;

void setPng(TPictureValue &p, const QImage &image)
{
    ASSERT_TRUE(p.setStored(StoredPicture{QStringLiteral("TPNGObject"), samples::encode(image, "PNG")}));
}

TFontValue heightFont(int height)
{
    TFontValue f;
    f.Height = height;
    return f;
}

// The button alone over a known background.
QImage rendered(const QWidget &w)
{
    QImage out(w.size(), QImage::Format_ARGB32);
    out.fill(kBack);
    const_cast<QWidget &>(w).render(&out, QPoint(), QRegion(), QWidget::RenderFlags());
    return out;
}

// A shown page with one left-layout button at (50, 50): red normal, green
// over and blue down pictures of 16 x 16, and three fonts told apart by
// their heights.
class ImageButtonMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(300, 200);
        button = new TMImageButton(&page);
        button->move(50, 50);
        button->SetButtonLayout(TImageButtonLayout::bbsImageLeft);
        setPng(button->ImageNormal(), samples::solid(16, 16, samples::red));
        setPng(button->ImageOver(), samples::solid(16, 16, samples::green));
        setPng(button->ImageDown(), samples::solid(16, 16, samples::blue));
        button->SetFontIn(heightFont(-13));
        button->SetFontOut(heightFont(-11));
        button->SetFontDown(heightFont(-15));
        button->OnClick = [this](QObject *sender) {
            EXPECT_EQ(sender, button);
            ++clicks;
        };
        button->OnMouseEnter = [this](QObject *) { ++enters; };
        button->OnMouseLeave = [this](QObject *) { ++leaves; };
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTest::mouseMove(window(), outside);
    }
    void TearDown() override
    {
        // No button stays held for the next test.
        if (QApplication::mouseButtons() != Qt::NoButton)
            QTest::mouseRelease(window(), Qt::LeftButton, {}, outside);
    }

    // Events go through the page's window, as the window system delivers
    // them: to the control under the pointer, or to the one holding the
    // mouse while a button is down.
    QWindow *window() { return page.windowHandle(); }
    const TPictureValue *shown() const { return &button->shownPicture(); }
    int fontHeight() const { return button->Font().Height; }

    const QPoint over{60, 60};
    const QPoint outside{10, 10};
    QWidget page;
    TMImageButton *button = nullptr;
    int clicks = 0, enters = 0, leaves = 0;
};

TEST_F(ImageButtonMouse, EnterPressDragOutReleaseClicksNothing)
{
    EXPECT_FALSE(button->MouseOver());
    EXPECT_EQ(shown(), &button->ImageNormal());

    QTest::mouseMove(window(), over);
    EXPECT_TRUE(button->MouseOver());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(fontHeight(), -13);
    EXPECT_EQ(shown(), &button->ImageOver());

    QTest::mousePress(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Down);
    EXPECT_EQ(fontHeight(), -15);
    EXPECT_EQ(shown(), &button->ImageDown());

    // Held and dragged out: the button leaves, the normal picture returns,
    // but it is still down until the release.
    QTest::mouseMove(window(), outside);
    EXPECT_FALSE(button->MouseOver());
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(fontHeight(), -11);
    EXPECT_EQ(shown(), &button->ImageNormal());
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Down);

    // Back in and out again while held follows the pointer.
    QTest::mouseMove(window(), over);
    EXPECT_TRUE(button->MouseOver());
    EXPECT_EQ(shown(), &button->ImageDown());
    QTest::mouseMove(window(), outside);
    EXPECT_EQ(enters, 2);
    EXPECT_EQ(leaves, 2);

    QTest::mouseRelease(window(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Up);
    // A release always takes FontIn; the next crossing sets the right one.
    EXPECT_EQ(fontHeight(), -13);
    EXPECT_EQ(leaves, 2);
    EXPECT_EQ(shown(), &button->ImageNormal());
}

TEST_F(ImageButtonMouse, ReleaseOverTheButtonClicksOnce)
{
    QTest::mouseMove(window(), over);
    QTest::mousePress(window(), Qt::LeftButton, {}, over);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Up);
    EXPECT_EQ(fontHeight(), -13);
    EXPECT_EQ(shown(), &button->ImageOver());

    // The second press of a double click does not press the button again.
    clicks = 0;
    QTest::mouseDClick(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(clicks, 1);

    // Other buttons neither press nor click.
    clicks = 0;
    QTest::mousePress(window(), Qt::RightButton, {}, over);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Up);
    QTest::mouseRelease(window(), Qt::RightButton, {}, over);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ImageButtonMouse, SlideShiftsOnlyWhileHeldOverTheButton)
{
    button->SetSlide(true);
    QTest::mouseMove(window(), over);
    EXPECT_EQ(rendered(*button).pixel(2, 4), samples::green);

    QTest::mousePress(window(), Qt::LeftButton, {}, over);
    QImage held = rendered(*button);
    // The down picture, 2 pixels right and down, on a sunken face.
    EXPECT_EQ(held.pixel(4, 6), samples::blue);
    EXPECT_EQ(held.pixel(19, 21), samples::blue);
    EXPECT_NE(held.pixel(3, 6), samples::blue);
    EXPECT_EQ(held.pixel(1, 1), kShadow);

    QTest::mouseMove(window(), outside);
    const QImage out = rendered(*button);
    EXPECT_EQ(out.pixel(2, 4), samples::red);
    EXPECT_NE(out.pixel(18, 20), samples::red);
    EXPECT_EQ(out.pixel(1, 1), kHighlight); // the face stays raised
}

TEST_F(ImageButtonMouse, DisabledShowsTheNormalPictureAGreyCaptionAndNoFlatFrame)
{
    button->SetButtonStyle(TImageButtonStyle::bbsFlat);
    button->SetCaption(QStringLiteral("Go"));
    TFontValue big = heightFont(-20);
    big.Style = fsBold;
    button->SetFontIn(big);
    button->setEnabled(false);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Disabled);

    QTest::mouseMove(window(), over);
    EXPECT_TRUE(button->MouseOver());
    EXPECT_EQ(shown(), &button->ImageNormal());
    QTest::mousePress(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Disabled);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(clicks, 0);

    const QImage image = rendered(*button);
    EXPECT_EQ(image.pixel(0, 0), kBack);
    EXPECT_EQ(image.pixel(99, 24), kBack);
    EXPECT_EQ(image.pixel(50, 0), kBack);
    // The caption is inked in the grey-text colour: fully covered pixels are
    // that grey, the edges lie between it and the background.
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 20; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            grey += p == kShadow;
            EXPECT_TRUE(qRed(p) >= qRed(kBack) && qRed(p) <= 0x80) << x << ", " << y;
        }
    }
    EXPECT_GT(grey, 5);

    button->setEnabled(true);
    EXPECT_EQ(button->State(), TMyImageButton::ButtonState::Up);
    EXPECT_EQ(shown(), &button->ImageOver());
}

TEST(ImageButton, NegativeMarginIsIgnored)
{
    TMImageButton button;
    button.SetMargin(5);
    button.SetMargin(-5);
    EXPECT_EQ(button.Margin(), 5);
    button.SetMargin(0);
    EXPECT_EQ(button.Margin(), 0);
}

// The flat frame: none at rest, raised while hovered or held with the mouse
// elsewhere, sunken while held over the button.
TEST_F(ImageButtonMouse, FlatFrameFollowsTheState)
{
    button->SetButtonStyle(TImageButtonStyle::bbsFlat);
    setPng(button->ImageNormal(), QImage());
    button->ImageNormal().clear();
    button->ImageOver().clear();
    button->ImageDown().clear();
    auto corners = [this] {
        const QImage i = rendered(*button);
        return std::array<QRgb, 4>{i.pixel(0, 0), i.pixel(50, 24), i.pixel(99, 12), i.pixel(0, 12)};
    };
    using A = std::array<QRgb, 4>;
    EXPECT_EQ(corners(), (A{kBack, kBack, kBack, kBack}));
    QTest::mouseMove(window(), over);
    EXPECT_EQ(corners(), (A{kHighlight, kShadow, kShadow, kHighlight}));
    QTest::mousePress(window(), Qt::LeftButton, {}, over);
    EXPECT_EQ(corners(), (A{kShadow, kHighlight, kHighlight, kShadow}));
    QTest::mouseMove(window(), outside);
    EXPECT_EQ(corners(), (A{kHighlight, kShadow, kShadow, kHighlight}));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, outside);
    EXPECT_EQ(corners(), (A{kBack, kBack, kBack, kBack}));
}

// A bitmap loses its bottom-left colour in the flat and borderless styles;
// the default style draws it as it is. Other graphics keep their pixels.
TEST(ImageButton, BitmapTransparencyOnlyWithoutTheDefaultFace)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(samples::yellow);
    picture.setPixel(1, 1, samples::blue);
    for (auto [style, graphic, corner] : {
             std::tuple{TImageButtonStyle::bbsDefault, "BMP", samples::yellow},
             std::tuple{TImageButtonStyle::bbsFlat, "BMP", kBack},
             std::tuple{TImageButtonStyle::bbsBorderNone, "BMP", kBack},
             std::tuple{TImageButtonStyle::bbsFlat, "PNG", samples::yellow},
         }) {
        SCOPED_TRACE(int(style));
        TMImageButton button;
        button.resize(20, 20);
        button.SetButtonLayout(TImageButtonLayout::bbsImageMiddle);
        button.SetButtonStyle(style);
        ASSERT_TRUE(button.ImageNormal().setStored(
            StoredPicture{QLatin1String(graphic == std::string("BMP") ? "TBitmap" : "TPNGObject"),
                          samples::encode(picture, graphic)}));
        const QImage image = rendered(button);
        EXPECT_EQ(image.pixel(8, 8), corner);
        EXPECT_EQ(image.pixel(9, 9), samples::blue);
    }
}

TEST(ImageButton, NewButtonDrawsARaisedFaceWithItsCaptionCentred)
{
    QWidget page;
    auto *button = static_cast<TMImageButton *>(NewMImageButton(QPoint(0, 0), &page));
    const QImage image = rendered(*button);
    ASSERT_EQ(image.size(), QSize(100, 25));
    // Rounded corners, a window-frame outline and a 1-pixel raised bevel.
    for (auto [x, y, colour] : {std::tuple{0, 0, kFace}, {99, 24, kFace}, {1, 0, kFrame}, {0, 12, kFrame},
                                {99, 12, kFrame}, {50, 24, kFrame}, {1, 1, kHighlight}, {97, 1, kHighlight},
                                {98, 1, kShadow}, {50, 23, kShadow}, {98, 12, kShadow}, {2, 2, kFace}}) {
        EXPECT_EQ(image.pixel(x, y), colour) << x << ", " << y;
    }
    // The caption's ink lies centred, within a pixel or two.
    QRect ink;
    for (int y = 2; y < 23; ++y)
        for (int x = 2; x < 98; ++x)
            if (qGray(image.pixel(x, y)) < 0x60)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isNull());
    EXPECT_NEAR(ink.center().x(), 50, 3);
    EXPECT_NEAR(ink.center().y(), 12, 3);
}

// A caption wider than the button is cut at its edges.
TEST(ImageButton, CaptionIsClippedToTheButton)
{
    TMImageButton button;
    button.resize(30, 20);
    button.SetButtonStyle(TImageButtonStyle::bbsBorderNone);
    button.SetCaption(QStringLiteral("A caption far wider than the button"));
    QImage big(60, 20, QImage::Format_ARGB32);
    big.fill(kBack);
    button.render(&big, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < 60; ++x)
            ASSERT_EQ(big.pixel(x, y), kBack) << x << ", " << y;
}

} // namespace

// The image object's looks: display style, drawing, transparency, the
// picture states of the mouse, GIF animation and its mouse events.
#include "objects/MyImage.h"
#include "platform/Picture.h"

#include "../platform/PictureSamples.h"
#include "MetafileWriter.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QPoint>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fully opaque, so it compares equal to a pixel read back from the ARGB image.
constexpr QRgb grey = 0xFF808080;

// Loads a picture the way a stored one comes: the name of its graphic class and the raw bytes. A
// failed assertion leaves this helper, not the calling test.
void setPicture(TPictureValue &p, const char *graphicClass, const QByteArray &bytes)
{
    ASSERT_TRUE(p.setStored(StoredPicture{QLatin1String(graphicClass), bytes}));
}

void setPng(TPictureValue &p, const QImage &image)
{
    setPicture(p, "TPNGObject", samples::encode(image, "PNG"));
}

// The control drawn over a grey background.
QImage rendered(QWidget &w)
{
    QImage out(w.size(), QImage::Format_ARGB32);
    out.fill(grey);
    // The flags leave out the window background, so a pixel the control does not paint stays grey
    // and can be told from a painted one.
    w.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

struct StyleCase {
    const char *word;
    bool startAutoSize, startStretch, startCenter;
    bool autoSize, stretch, center;
};

TEST(ImageDisplayStyle, EachWordSetsTheSwitchesAndOtherTextsChangeNone)
{
    // For the four exact words each switch starts opposite to its expected value, so a switch left
    // untouched is noticed. For the other texts start and end are the same: another letter case or
    // an empty text changes nothing.
    const StyleCase cases[] = {
        {"Normal", true, true, true, false, false, false},
        {"Stretch", true, false, true, false, true, false},
        {"Center", true, true, false, false, false, true},
        {"AutoSize", false, true, true, true, false, false},
        {"stretch", false, false, true, false, false, true},
        {"AUTOSIZE", false, true, false, false, true, false},
        {"center", true, false, false, true, false, false},
        {"", true, true, true, true, true, true},
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(c.word);
        TMImage image;
        image.SetAutoSize(c.startAutoSize);
        image.SetStretch(c.startStretch);
        image.SetCenter(c.startCenter);
        image.SetDisplayStyle(QLatin1String(c.word));
        // The text is kept as given, even when it set no switch.
        EXPECT_EQ(image.DisplayStyle(), QLatin1String(c.word));
        EXPECT_EQ(image.AutoSize(), c.autoSize);
        EXPECT_EQ(image.Stretch(), c.stretch);
        EXPECT_EQ(image.Center(), c.center);
    }
}

TEST(ImageDisplayStyle, AutoSizeTakesThePictureSizeButNotAnEmptyOne)
{
    TMImage image;
    image.SetDisplayStyle(QStringLiteral("AutoSize"));
    // Without a picture there is nothing to measure, so the control keeps the size it was made
    // with.
    EXPECT_EQ(image.size(), QSize(105, 105));
    setPng(image.Picture(), samples::solid(7, 3, samples::red));
    EXPECT_EQ(image.size(), QSize(7, 3));
    // Emptying the picture must not shrink the control to nothing; it stays at the last picture's
    // 7 x 3.
    image.Picture().clear();
    EXPECT_EQ(image.size(), QSize(7, 3));
    // A metafile is measured, not drawn: it sizes the control all the same.
    setPicture(image.Picture(), "TMetafile", samples::emf(1000, 500));
    EXPECT_EQ(image.size(), image.Picture().size());
    // Without this, two empty sizes would satisfy the comparison above.
    EXPECT_FALSE(image.size().isEmpty());
}

struct DrawCase {
    const char *style;
    // A negative greyAt means that no grey is left to look for, as the stretched picture covers
    // the whole control.
    QPoint redAt, greyAt;
};

// A 4 x 2 red picture in a 10 x 10 control.
TEST(ImageDrawing, PictureIsDrawnAtTheTopLeftCentredOrStretched)
{
    // The points sit on the edges. Normal covers x 0 to 3, so (3, 1) is the last red and (4, 1)
    // already grey. Centred, the left edge is (10 - 4) / 2 = 3 and the top (10 - 2) / 2 = 4, so
    // (3, 4) is red and (2, 4) grey.
    const DrawCase cases[] = {
        {"Normal", QPoint(3, 1), QPoint(4, 1)},
        {"Center", QPoint(3, 4), QPoint(2, 4)},
        {"Stretch", QPoint(9, 9), QPoint(-1, -1)},
    };
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.style);
        TMImage image;
        image.resize(10, 10);
        setPng(image.Picture(), samples::solid(4, 2, samples::red));
        image.SetDisplayStyle(QLatin1String(c.style));
        const QImage out = rendered(image);
        EXPECT_EQ(out.pixel(c.redAt), samples::red);
        if (c.greyAt.x() >= 0) {
            EXPECT_EQ(out.pixel(c.greyAt), grey);
        }
    }
}

// A 40 x 20 metafile, red on its left half and blue on its right, in a
// 100 x 100 control; an enhanced one and an old one with the placeable box
// (ten units a pixel).
QList<QByteArray> halfAndHalfMetafiles()
{
    // Both metafiles come to the same size: the old one's box of 400 x 200 units, at 960 units an
    // inch and 96 pixels an inch, is 40 x 20 pixels. The enhanced one gives its brushes the
    // numbers 1 and 2, while the old one counts them from 0 in the order they are made.
    const quint32 red = mfw::rgb(255, 0, 0), blue = mfw::rgb(0, 0, 255);
    return {mfw::Emf(40, 20).brush(1, red).brush(2, blue).stock(8).select(1).rectangle(QRect(0, 0, 20, 20))
                .select(2).rectangle(QRect(20, 0, 20, 20)).bytes(),
            mfw::Wmf(true, QRect(0, 0, 400, 200), 960).brush(red).brush(blue).select(0)
                .rectangle(QRect(0, 0, 200, 200)).select(1).rectangle(QRect(200, 0, 200, 200)).bytes()};
}

struct MetafileDrawCase {
    const char *style;
    QPoint redAt, blueAt, greyAt;
};

TEST(ImageDrawing, MetafileIsDrawnAtTheTopLeftCentredOrStretched)
{
    // Centred, the picture starts at (30, 40), with red on x 30 to 49 and blue on 50 to 69.
    // Stretched, the colours meet at x = 50. Normal ends at x 39 and y 19, so (50, 50) is grey.
    const MetafileDrawCase cases[] = {
        {"Normal", QPoint(5, 5), QPoint(35, 15), QPoint(50, 50)},
        {"Center", QPoint(35, 45), QPoint(65, 55), QPoint(5, 5)},
        {"Stretch", QPoint(10, 90), QPoint(90, 10), QPoint(-1, -1)},
    };
    for (const QByteArray &bytes : halfAndHalfMetafiles()) {
        for (const MetafileDrawCase &c : cases) {
            SCOPED_TRACE(c.style);
            TMImage image;
            image.resize(100, 100);
            setPicture(image.Picture(), "TMetafile", bytes);
            // The points are worked out for 40 x 20; with another size the pixel checks below
            // would mean nothing.
            ASSERT_EQ(image.Picture().size(), QSize(40, 20));
            image.SetDisplayStyle(QLatin1String(c.style));
            const QImage out = rendered(image);
            EXPECT_EQ(out.pixel(c.redAt), samples::red);
            EXPECT_EQ(out.pixel(c.blueAt), samples::blue);
            if (c.greyAt.x() >= 0) {
                EXPECT_EQ(out.pixel(c.greyAt), grey);
            }
        }
    }
}

TEST(ImageDrawing, AutoSizedMetafileTakesItsOwnSizeAndFillsIt)
{
    TMImage image;
    // The style is set before there is a picture, so it is the new picture that resizes the
    // control.
    image.SetDisplayStyle(QStringLiteral("AutoSize"));
    setPicture(image.Picture(), "TMetafile", halfAndHalfMetafiles().first());
    EXPECT_EQ(image.size(), QSize(40, 20));
    const QImage out = rendered(image);
    EXPECT_EQ(out.pixel(1, 1), samples::red);
    // Close to the far corner of 40 x 20, to show that the drawing reaches the edge.
    EXPECT_EQ(out.pixel(38, 18), samples::blue);
}

// sixColours has white at its bottom left.
TEST(ImageDrawing, TransparentBitmapLosesItsBottomLeftColourAlsoAfterANewPicture)
{
    TMImage image;
    image.resize(3, 2);
    // Switched on before the picture arrives: SetPicture brings in one that is not transparent
    // itself, and the control must apply its own switch to it.
    image.SetTransparent(true);
    TPictureValue source; // not transparent itself
    setPicture(source, "TBitmap", samples::encode(samples::sixColours(), "BMP"));
    image.SetPicture(source);
    QImage out = rendered(image);
    EXPECT_EQ(out.pixel(0, 1), grey);
    EXPECT_EQ(out.pixel(0, 0), samples::red);

    // Switching off brings the white corner back, so the picture did not lose it for good.
    image.SetTransparent(false);
    out = rendered(image);
    EXPECT_EQ(out.pixel(0, 1), samples::white);
}

TEST(ImageDrawing, TransparentSwitchLeavesOtherGraphicsAlone)
{
    TMImage image;
    image.resize(3, 2);
    image.SetTransparent(true);
    // The same pixels as in the bitmap test, but as a PNG: the corner colour rule does not reach
    // it.
    setPng(image.Picture(), samples::sixColours());
    EXPECT_EQ(rendered(image).pixel(0, 1), samples::white);
}

// The picture states the player drives, each picture told by its size.
class ImageStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts with the normal picture shown, one pixel wide, and no hover or pressed picture.
        setPng(image.PictureOut(), samples::solid(1, 1, samples::red));
        image.SetPicture(image.PictureOut());
    }
    void withIn() { setPng(image.PictureIn(), samples::solid(2, 2, samples::green)); }
    void withDown() { setPng(image.PictureDown(), samples::solid(3, 3, samples::blue)); }
    void expectShown(int width, int selectPic)
    {
        EXPECT_EQ(image.Picture().width(), width);
        EXPECT_EQ(image.SelectPic(), selectPic);
    }
    TMImage image;
};

// The state table: which picture each step shows (told by its width: 1 the
// normal, 2 the hover, 3 the pressed picture) and the SelectPic it leaves,
// with and without a hover and a pressed picture.
TEST_F(ImageStates, EachStepShowsOnlyPicturesTheImageHas)
{
    // One call together with what it must leave behind. The four steps below hold zeros, which
    // at() replaces for each case.
    struct Step {
        void (TMyImage::*step)();
        const char *name;
        int shown;
        int selectPic;
    };
    const Step enter{&TMyImage::MouseEnterPicture, "enter", 0, 0};
    const Step down{&TMyImage::MouseDownPicture, "down", 0, 0};
    const Step up{&TMyImage::MouseUpPicture, "up", 0, 0};
    const Step leave{&TMyImage::MouseLeavePicture, "leave", 0, 0};
    // Takes the step by value, so the shared one stays unchanged and can be used in every case.
    auto at = [](Step s, int shown, int selectPic) {
        s.shown = shown;
        s.selectPic = selectPic;
        return s;
    };
    // A step whose picture is missing keeps what is shown. Without a hover picture, entering stays
    // at 1, and releasing the button stays at 3 because there is no hover picture to return to;
    // leaving then goes back to 1. Without a pressed picture, down stays at 2.
    const struct {
        const char *name;
        bool hover, pressed;
        std::vector<Step> steps;
    } cases[] = {
        {"all pictures", true, true, {at(enter, 2, 2), at(down, 3, 3), at(up, 2, 2), at(leave, 1, 1)}},
        {"no hover picture", false, true, {at(enter, 1, 1), at(down, 3, 3), at(up, 3, 3), at(leave, 1, 1)}},
        {"no pressed picture", true, false, {at(enter, 2, 2), at(down, 2, 2), at(up, 2, 2), at(leave, 1, 1)}},
        {"normal picture only", false, false, {at(enter, 1, 1), at(down, 1, 1), at(up, 1, 1), at(leave, 1, 1)}},
    };
    for (const auto &c : cases) {
        // A new image for each case, since a picture or state left from the case before would
        // change the outcome.
        TMImage fresh;
        setPng(fresh.PictureOut(), samples::solid(1, 1, samples::red));
        fresh.SetPicture(fresh.PictureOut());
        if (c.hover)
            setPng(fresh.PictureIn(), samples::solid(2, 2, samples::green));
        if (c.pressed)
            setPng(fresh.PictureDown(), samples::solid(3, 3, samples::blue));
        for (const Step &s : c.steps) {
            (fresh.*s.step)();
            EXPECT_EQ(fresh.Picture().width(), s.shown) << c.name << ", " << s.name;
            EXPECT_EQ(fresh.SelectPic(), s.selectPic) << c.name << ", " << s.name;
        }
    }
}

TEST_F(ImageStates, LeavingInTheNormalStateKeepsWhatIsShown)
{
    // What an image viewer shows stays until the object itself leaves
    // another state.
    setPng(image.Picture(), samples::solid(5, 5, samples::yellow));
    // The yellow picture was put in directly, without a state change, so SelectPic is still 1 and
    // leaving has nothing to undo.
    image.MouseLeavePicture();
    expectShown(5, 1);
}

TEST_F(ImageStates, LeavingRestoresAnEmptyNormalPicture)
{
    withIn();
    // Unlike the hover and pressed steps, leaving does not skip an empty picture: otherwise the
    // hover picture would stay after the mouse is gone.
    image.PictureOut().clear();
    image.MouseEnterPicture();
    image.MouseLeavePicture();
    EXPECT_TRUE(image.Picture().isEmpty());
    EXPECT_EQ(image.SelectPic(), 1);
}

TEST_F(ImageStates, OwnPicturesAreCopies)
{
    TPictureValue source;
    setPng(source, samples::solid(4, 4, samples::black));
    image.SetPictureIn(source);
    // Emptying the source after it was handed over shows that the image does not share it.
    source.clear();
    image.MouseEnterPicture();
    expectShown(4, 2);
    EXPECT_FALSE(image.PictureIn().isEmpty());
}

class ImageGif : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.resize(2, 2);
        setPicture(image.Picture(), "TGIFImage", samples::twoFrameGif());
    }
    TMImage image;
};

TEST_F(ImageGif, StaysOnItsFirstFrameWhilePlayGifIsOff)
{
    EXPECT_FALSE(image.Picture().isAnimating());
    EXPECT_EQ(rendered(image).pixel(0, 0), samples::red);
    // Checked after the rendering, so that painting is shown not to move the GIF on either.
    EXPECT_EQ(image.Picture().currentFrame(), 0);
}

TEST_F(ImageGif, StartedItAdvancesAndSwitchingOffStopsIt)
{
    image.StartGif();
    EXPECT_TRUE(image.PlayGif());
    EXPECT_TRUE(image.Picture().isAnimating());
    // The waiting runs the event loop, without which the animation's timer could not fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return image.Picture().currentFrame() == 1; }));
    EXPECT_EQ(rendered(image).pixel(0, 0), samples::blue);
    image.SetPlayGif(false);
    EXPECT_FALSE(image.Picture().isAnimating());
}

TEST_F(ImageGif, PaintStopsAnAnimationStartedBehindTheSwitch)
{
    // Starts the picture directly, not through StartGif, so PlayGif stays off; the next paint sees
    // the mismatch and stops the animation.
    image.Picture().startAnimation();
    ASSERT_TRUE(image.Picture().isAnimating());
    rendered(image);
    EXPECT_FALSE(image.Picture().isAnimating());
}

TEST_F(ImageGif, HoverGifRunsOnlyWhilePlayGifIsOn)
{
    setPicture(image.PictureIn(), "TGIFImage", samples::twoFrameGif());
    image.MouseEnterPicture();
    EXPECT_FALSE(image.Picture().isAnimating());
    // Back to the normal state first, so that the second entering is a real change that brings the
    // hover GIF in again, this time with PlayGif on.
    image.MouseLeavePicture();
    image.StartGif();
    image.MouseEnterPicture();
    EXPECT_TRUE(image.Picture().isAnimating());
}

TEST(ImageEvents, EnterAndLeaveRaiseTheMouseEventsWithTheImage)
{
    TMImage image;
    // One list for both handlers, so the order of the events is checked together with their
    // sender.
    QList<std::pair<char, QObject *>> seen;
    image.OnMouseEnter = [&](QObject *sender) { seen.append({'E', sender}); };
    image.OnMouseLeave = [&](QObject *sender) { seen.append({'L', sender}); };
    // The events are sent straight to the image, so the test needs neither a visible window nor a
    // real mouse.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&image, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&image, &leave);
    const QList<std::pair<char, QObject *>> expected = {{'E', &image}, {'L', &image}};
    EXPECT_EQ(seen, expected);
}

} // namespace

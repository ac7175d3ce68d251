// Page shapes, drop shadows and the transparent colour: the window masks
// and the shadow's steps offscreen, and what the X server shows under a
// real window system.
#include "player/AutoRunForm.h"

#include "objects/ImageBase.h"
#include "platform/Picture.h"
#include "platform/WindowShape.h"
#include "player/PageImage.h"
#include "player/Shadow.h"
#include "storage/PictureData.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// PNG keeps every pixel as it is, so a mask made from the stored picture can be compared exactly
// with one made from the original image.
StoredPicture png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return StoredPicture{QStringLiteral("TPNGObject"), bytes};
}

// A white picture with a black disc in it: the white around and the white
// square in the middle are cut away.
QImage discWithHole(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // No outline, and QPainter does not smooth edges unless asked, so the picture has only pure
    // black and pure white pixels. Blended greys at the edge would make the cut-out region
    // uncertain.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(0, 0, w, h));
    p.setBrush(Qt::white);
    // The square is 6 by 6 around the middle. For a 60 by 40 picture it covers x from 27 to 32 and
    // y from 17 to 22, so the point (30, 20) falls in the hole.
    p.drawRect(QRect(w / 2 - 3, h / 2 - 3, 6, 6));
    return image;
}

class PageShapeTest : public ::testing::Test {
protected:
    // The application state is reset before and after each test, so that nothing set by one form
    // carries over to the next test.
    void SetUp() override { resetAppState(); }
    void TearDown() override { resetAppState(); }

    // Only stores the picture and the word. The window changes when ApplyPageShape or FormResize
    // runs, so every test calls one of them afterwards. A failed ASSERT leaves just this helper,
    // not the test that called it.
    void giveShape(TAutoRunForm &form, const QImage &shape, const QString &word)
    {
        ASSERT_TRUE(form.ShapeImage->Picture().setStored(png(shape)));
        form.PageData().PageShape = word;
    }
};

TEST_F(PageShapeTest, NormalShapeSizesTheWindowToThePicture)
{
    TAutoRunForm form;
    form.move(30, 40);
    const QImage shape = discWithHole(60, 40);
    giveShape(form, shape, QStringLiteral("ShapeImageNormal"));
    form.ApplyPageShape(form.PageData().PageShape);
    EXPECT_EQ(form.size(), QSize(60, 40));
    // Taking the picture's size must not move the window.
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    // The expected mask is made from the same picture: black stays, white is cut out.
    EXPECT_EQ(form.mask(), RegionFromBitmap(shape));
    EXPECT_FALSE(form.mask().contains(QPoint(30, 20))); // the hole
    EXPECT_TRUE(form.mask().contains(QPoint(10, 20)));
}

TEST_F(PageShapeTest, StretchShapeKeepsTheWindowSizeAndStretchesThePicture)
{
    TAutoRunForm form;
    form.resize(200, 100);
    const QImage shape = discWithHole(20, 10);
    giveShape(form, shape, QStringLiteral("ShapeImageStretch"));
    form.ApplyPageShape(form.PageData().PageShape);
    EXPECT_EQ(form.size(), QSize(200, 100));
    // QImage scales without smoothing by default, so the stretched picture still has only black
    // and white, and the two masks can be equal pixel for pixel.
    EXPECT_EQ(form.mask(), RegionFromBitmap(shape.scaled(200, 100)));
    // The picture is stretched ten times each way. (40, 50) comes from pixel (4, 5) in the disc,
    // (100, 50) from (10, 5) in the hole, and (2, 2) from the white corner.
    EXPECT_TRUE(form.mask().contains(QPoint(40, 50)));
    EXPECT_FALSE(form.mask().contains(QPoint(100, 50))); // the hole
    EXPECT_FALSE(form.mask().contains(QPoint(2, 2)));
}

TEST_F(PageShapeTest, OtherWordsOrNoPictureKeepTheRectangle)
{
    // The shape word is matched exactly, unlike page names: in lower case it is not recognised and
    // the window stays a rectangle. Qt returns an empty region when no mask is set.
    for (const char *word : {"Normal", "shapeimagestretch", "Oval", ""}) {
        TAutoRunForm form;
        giveShape(form, discWithHole(20, 20), QString::fromLatin1(word));
        form.ApplyPageShape(form.PageData().PageShape);
        EXPECT_TRUE(form.mask().isEmpty()) << word;
    }
    // The other way round: a valid word with no picture. The window must keep both its rectangle
    // and the size a new form has.
    TAutoRunForm empty;
    empty.PageData().PageShape = QStringLiteral("ShapeImageStretch");
    empty.ApplyPageShape(empty.PageData().PageShape);
    EXPECT_TRUE(empty.mask().isEmpty());
    EXPECT_EQ(empty.size(), QSize(628, 418));
}

TEST_F(PageShapeTest, TheShadowTakesThePageShapeAndLosesItForNormal)
{
    TAutoRunForm form;
    form.PageData().Shadow = true;
    form.resize(80, 50);
    giveShape(form, discWithHole(8, 5), QStringLiteral("ShapeImageStretch"));
    form.ApplyPageShape(form.PageData().PageShape);
    // Applying the shape to the page passes it on to the shadow in the same call.
    EXPECT_EQ(form.ShadowForm->mask(), form.mask());
    EXPECT_FALSE(form.ShadowForm->ShapeImageBmp->hasPicture()); // cleared once applied

    // The shape picture is still stored, but the word given decides, and the shadow must drop the
    // mask it had.
    form.ApplyPageShape(QStringLiteral("Normal"));
    EXPECT_TRUE(form.ShadowForm->mask().isEmpty());
}

TEST_F(PageShapeTest, ResizeReshapesAndPlacesTheShadowAtItsOffset)
{
    TAutoRunForm form;
    form.PageData().Shadow = true;
    form.PageData().ShadowXoff = 12;
    form.PageData().ShadowYoff = -4;
    form.PageData().ShadowColor = 0x0000FF;
    giveShape(form, discWithHole(10, 10), QStringLiteral("ShapeImageStretch"));
    form.move(100, 100);
    form.resize(120, 90);
    form.FormResize(); // a hidden widget gets its resize event when shown
    EXPECT_EQ(form.mask(), RegionFromBitmap(discWithHole(10, 10).scaled(120, 90)));
    // The offset is added to the page's position and may be negative: 100 + 12 = 112 and 100 - 4 =
    // 96. The size is the page's own.
    EXPECT_EQ(form.ShadowForm->geometry(), QRect(112, 96, 120, 90));
    EXPECT_EQ(form.ShadowForm->color(), 0x0000FF);
}

// A framed page's shadow has the frame's size: the shape cuts the page's
// own area inside it, and the title bar above keeps its whole width.
TEST_F(PageShapeTest, AFramedPagesShadowIsCutWhereThePageIs)
{
    TShadow shadow;
    // Frame size for a page of 80 by 50: one pixel at the left, right and bottom and 20 for the
    // title bar, so 1 + 80 + 1 = 82 and 20 + 50 + 1 = 71.
    shadow.resize(82, 71);
    const QImage shape = discWithHole(80, 50);
    shadow.ShapeImageBmp->setPicture(shape);
    shadow.ApplyShadowShape();
    EXPECT_EQ(shadow.mask(), RegionFromBitmap(shape)) << "unframed: the page's own shape";

    // Setting the area is enough to renew the mask. The shape from the last apply is still known,
    // so the picture is not handed over again.
    shadow.setPageArea(QRect(1, 20, 80, 50));
    EXPECT_EQ(shadow.mask(), RegionFromBitmap(shape).translated(1, 20) + QRegion(0, 0, 82, 20));
    // The hole is at (40, 25) in the page, so in the shadow it is moved by the area's corner to
    // (41, 45).
    EXPECT_FALSE(shadow.mask().contains(QPoint(1 + 40, 20 + 25))) << "the hole, where the page has it";
    EXPECT_TRUE(shadow.mask().contains(QPoint(1 + 40, 20 + 10)));

    // Without a shape the frame casts its whole shadow.
    shadow.ApplyShadowShape();
    EXPECT_TRUE(shadow.mask().isEmpty());
    // A shape with nothing left casts none.
    QImage blank(80, 50, QImage::Format_RGB32);
    blank.fill(Qt::white);
    shadow.setPageArea(QRect(0, 0, 80, 50));
    shadow.ShapeImageBmp->setPicture(blank);
    shadow.ApplyShadowShape();
    // An empty region would mean no mask and so a full rectangular shadow. A shape with nothing
    // left is therefore expressed by a region that is not empty but lies wholly outside the
    // window.
    EXPECT_FALSE(shadow.mask().isEmpty());
    EXPECT_FALSE(shadow.mask().intersects(shadow.rect()));
}

// The shadow's alpha once the page is opaque: nearest, halves to even.
TEST_F(PageShapeTest, ShadowOpacityWaitsForTheFadeAndFollowsShadowAlpha)
{
    struct Case {
        int percent, alpha;
        bool onScreen;
    };
    // 40 percent of 255 is 102, 1 percent is 2.55 and becomes 3, and 250 percent is held at 255. A
    // shadow with alpha 0 is not put on the screen at all.
    const Case cases[] = {{40, 102, true}, {0, 0, false}, {100, 255, true}, {1, 3, true}, {250, 255, true}};
    for (const Case &c : cases) {
        TAutoRunForm form;
        form.PageData().Shadow = true;
        form.PageData().ShadowAlpha = c.percent;
        form.PageData().TabName = QStringLiteral("InfoPage");
        form.setAlphaBlend(true);
        form.setAlphaBlendValue(128); // still fading in
        form.ShowShadow();
        // Being shown and being on screen are separate here. ShowShadow marks the shadow as shown
        // with alpha 1 and starts the timer; it becomes visible only when the timer gives it its
        // real alpha.
        EXPECT_TRUE(form.ShadowForm->isShown());
        EXPECT_EQ(form.ShadowForm->AlphaBlendValue(), 1);
        EXPECT_FALSE(form.ShadowForm->isVisible()) << "all but transparent: not on screen";
        EXPECT_TRUE(form.Timer4->isActive());
        // The timer's handler is called directly, so the test needs no waiting. With the page at
        // 128 it must change nothing and keep the timer running.
        form.Timer4Timer();
        EXPECT_TRUE(form.Timer4->isActive()) << "waits for the fade-in";
        EXPECT_EQ(form.ShadowForm->AlphaBlendValue(), 1);

        // The page is now fully opaque, which is what the handler waits for. It sets the shadow's
        // alpha and stops the timer.
        form.setAlphaBlendValue(255);
        form.Timer4Timer();
        EXPECT_FALSE(form.Timer4->isActive());
        EXPECT_EQ(form.ShadowForm->AlphaBlendValue(), c.alpha) << c.percent;
        EXPECT_EQ(form.ShadowForm->isVisible(), c.onScreen) << c.percent;
        form.ShadowForm->hide();
    }
}

TEST_F(PageShapeTest, TheScreenPageNeverShowsItsShadow)
{
    TAutoRunForm form;
    form.PageData().Shadow = true;
    form.PageData().ShadowAlpha = 50;
    // The only difference from a page that would show its shadow: it is switched on, has an alpha
    // and the page is opaque, yet the tab name keeps it away.
    form.PageData().TabName = QStringLiteral("ScreenPage");
    form.setAlphaBlendValue(255);
    form.ShowShadow();
    form.Timer4Timer();
    EXPECT_FALSE(form.ShadowForm->isShown());
    EXPECT_FALSE(form.ShadowForm->isVisible());
}

TEST_F(PageShapeTest, APageWithoutShadowShowsNone)
{
    TAutoRunForm form;
    form.PageData().Shadow = false;
    form.ShowShadow();
    EXPECT_FALSE(form.ShadowForm->isShown());
    // No timer may be left running for a shadow that is not wanted.
    EXPECT_FALSE(form.Timer4->isActive());
}

TEST_F(PageShapeTest, TheTransparentColourCutsItsPixelsOut)
{
    TAutoRunForm form;
    form.resize(40, 30);
    form.PageData().BackColor = 0x00FF00; // the page's background: green
    // Both background colours are the same, so the page is one flat green without a gradient and
    // every pixel matches the transparent colour.
    form.PageData().GradualColor = 0x00FF00;
    form.TransparentColor = true;
    form.TransparentColorValue = 0x00FF00;
    // The size does not change between the calls, so LastWidth is set to a value no real width can
    // equal before each FormResize.
    form.LastWidth = -1;
    form.FormResize();
    EXPECT_FALSE(form.mask().isEmpty()) << "a mask that hides the whole page";
    // As with the blank shadow shape, hiding everything takes a region that is not empty but lies
    // off the page.
    EXPECT_FALSE(form.mask().intersects(QRect(0, 0, 40, 30)));

    form.TransparentColorValue = 0x0000FF; // a colour the page does not show
    form.LastWidth = -1;
    form.FormResize();
    // With no matching pixel the mask is the full rectangle, not the empty region of a window
    // without a mask.
    EXPECT_EQ(form.mask(), QRegion(0, 0, 40, 30));
}

// ---- Under a real X server ----

class PageShapeOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so the tests below can rely on a real X
        // server. TearDown still runs.
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        resetAppState();
        // A plain blue window lies below everything the test shows.
        below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // Without this the palette colour below might not be painted, and the tests need a known
        // blue wherever a page is cut out.
        below.setAutoFillBackground(true);
        QPalette p = below.palette();
        p.setColor(QPalette::Window, QColor(0, 0, 255));
        below.setPalette(p);
        // Large enough to lie under the test pages, which start at (100, 100) and are at most 120
        // by 80.
        below.setGeometry(0, 0, 600, 500);
        below.setMouseTracking(true);
        below.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    }
    void TearDown() override { resetAppState(); }

    // Reads the screen itself, not a widget, so it sees what the X server has put together from
    // all windows at that point.
    QRgb screenPixel(QPoint at) const
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    }
    // Showing and masking take effect on the server some time after the calls return, so the pixel
    // is read again for up to three seconds.
    bool waitForPixel(QPoint at, QRgb rgb) const
    {
        return QTest::qWaitFor([&] { return screenPixel(at) == (rgb & 0xFFFFFF); }, 3000);
    }

    QWidget below;
};

// A borderless red page at (100, 100).
void makeRedPage(TAutoRunForm &page, QSize size)
{
    // With no border the page's own area starts at the window's corner, so a point (x, y) in the
    // page is (100 + x, 100 + y) on the screen.
    page.SetBorderStyle(QStringLiteral("None"));
    page.PageData().BackColor = 0x0000FF; // TColor: red
    page.PageData().GradualColor = 0x0000FF;
    page.resize(size);
    page.move(100, 100);
}

TEST_F(PageShapeOnScreen, ShapedPageShowsWhatLiesBelowThroughItsCutOuts)
{
    TAutoRunForm page;
    makeRedPage(page, QSize(120, 80));
    ASSERT_TRUE(page.ShapeImage->Picture().setStored(png(discWithHole(120, 80))));
    page.PageData().PageShape = QStringLiteral("ShapeImageStretch");
    page.LastWidth = -1;
    page.FormResize();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The three points cover the three parts of the picture. The hole of a 120 by 80 picture runs
    // from (57, 37) to (62, 42), so (60, 40) is in it.
    EXPECT_TRUE(waitForPixel(QPoint(100 + 20, 100 + 40), qRgb(255, 0, 0))) << "inside the disc";
    EXPECT_TRUE(waitForPixel(QPoint(100 + 60, 100 + 40), qRgb(0, 0, 255))) << "the hole";
    EXPECT_TRUE(waitForPixel(QPoint(100 + 2, 100 + 2), qRgb(0, 0, 255))) << "outside the disc";

    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    // Saves the top left part of the screen for looking at; the result is not checked.
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 300, 250).save(QDir(dir).filePath(QStringLiteral("page-shape.png")));
}

TEST_F(PageShapeOnScreen, TransparentColourShowsWhatLiesBehind)
{
    TAutoRunForm page;
    makeRedPage(page, QSize(80, 60));
    page.TransparentColor = true;
    page.TransparentColorValue = 0x0000FF; // the page's own red
    auto *label = new QWidget(&page);       // one green patch stays
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(0, 255, 0));
    label->setPalette(p);
    label->setGeometry(10, 10, 20, 20);
    // The green patch must be there before this pass. The mask follows what the page shows, so the
    // patch is kept while the red around it is cut away.
    page.LastWidth = -1;
    page.FormResize();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_TRUE(waitForPixel(QPoint(100 + 15, 100 + 15), qRgb(0, 255, 0)));
    // Plain page red at this point, outside the patch, so the blue window below must show through.
    EXPECT_TRUE(waitForPixel(QPoint(100 + 60, 100 + 40), qRgb(0, 0, 255)));
}

} // namespace

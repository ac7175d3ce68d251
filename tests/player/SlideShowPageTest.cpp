// A slide show on a player page: the page lists its folder under the base
// folder when it is shown and starts the show when Play is on; the page's
// actions drive the real show.
#include "ActionTestSupport.h"

#include "objects/MyLabel.h"
#include "objects/MySlideShow.h"

#include "../platform/PictureSamples.cpp"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

class SlideShowPageTest : public PlayerPageTest {
protected:
    void SetUp() override
    {
        PlayerPageTest::SetUp();
        for (const char *name : {"one.bmp", "two.png", "three.bmp"}) {
            const char *format = QByteArray(name).endsWith("png") ? "PNG" : "BMP";
            make(QStringLiteral("pics/") + QLatin1String(name),
                 samples::encode(samples::solid(12, 9, samples::yellow), format));
        }
        slides = new TMSlideShow(form.get());
        slides->setObjectName(QStringLiteral("SlideShow1"));
        slides->common.CommentName = QStringLiteral("Slides");
        slides->SetPicPath(QStringLiteral("\\pics"));
        // Quick transitions, so the pictures follow each other at once.
        slides->SetStep(50);
        slides->SetDelay(5);
        slides->SetShowMode(QStringLiteral("Turn"));
    }

    QString counter() const { return slides->CounterPanel()->text(); }

    TMSlideShow *slides = nullptr;
};

TEST_F(SlideShowPageTest, AShownPageRunsItsShowThroughThePicturesAndRoundAgain)
{
    slides->SetInterval(50);
    slides->SetPlay(true);
    form->show();
    EXPECT_EQ(slides->PicPath(), QDir::cleanPath(at(QStringLiteral("pics"))) + QLatin1Char('/'));
    EXPECT_EQ(slides->PictureList(), (QStringList{"one.bmp", "three.bmp", "two.png"}));
    EXPECT_TRUE(slides->CaptionLabel()->isHidden());
    EXPECT_FALSE(slides->PicShow()->isHidden());
    EXPECT_TRUE(slides->VisibleTV());
    EXPECT_TRUE(slides->ControlBar()->isEnabled());
    EXPECT_TRUE(slides->IsShowing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter() == QLatin1String("3/3"); }, 5000)) << counter().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter() == QLatin1String("1/3"); }, 5000)) << counter().toStdString();
    EXPECT_EQ(slides->ShownName(), QStringLiteral("one.bmp"));
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(SlideShowPageTest, WithoutPlayTheShowWaitsWithItsBarReady)
{
    form->show();
    EXPECT_FALSE(slides->IsShowing());
    EXPECT_TRUE(slides->PlayButton()->isEnabled());
    EXPECT_TRUE(slides->NextButton()->isEnabled());
    EXPECT_FALSE(slides->PriorButton()->isEnabled());
    QTest::mouseClick(slides->PlayButton(), Qt::LeftButton);
    EXPECT_TRUE(slides->IsShowing());
}

// A folder that is not there, or that would lie outside the base folder,
// leaves the show empty, with the picture area shown and nothing to press.
TEST_F(SlideShowPageTest, AMissingOrEscapingFolderLeavesTheShowEmpty)
{
    make(QStringLiteral("../outside/a.bmp"), samples::encode(samples::solid(2, 2, samples::red), "BMP"));
    for (const char *stored : {"\\gone", "\\..\\outside", "\\pics\\one.bmp"}) {
        SCOPED_TRACE(stored);
        auto *other = new TMSlideShow(form.get());
        other->SetPicPath(QLatin1String(stored));
        other->SetPlay(true);
        form->show();
        EXPECT_TRUE(other->PicPath().isEmpty());
        EXPECT_TRUE(other->PictureList().isEmpty());
        EXPECT_FALSE(other->IsShowing());
        EXPECT_TRUE(other->CaptionLabel()->isHidden());
        EXPECT_FALSE(other->PicShow()->isHidden());
        EXPECT_FALSE(other->PlayButton()->isEnabled());
        form->hide();
        delete other;
    }
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

// The page may be shown again later: the show finds its folder again.
TEST_F(SlideShowPageTest, ShownAgainThePageFindsTheFolderAgain)
{
    form->show();
    form->hide();
    form->show();
    EXPECT_EQ(slides->PictureList().size(), 3);
    EXPECT_FALSE(slides->PicPath().isEmpty());
}

TEST_F(SlideShowPageTest, ActionsDriveTheShow)
{
    form->show();
    // Before the first picture, "Previous" shows the last one.
    run(QStringLiteral("Previous"), QStringLiteral("slides"));
    EXPECT_EQ(counter(), QStringLiteral("3/3"));
    run(QStringLiteral("Next"), QStringLiteral("Slides"));
    EXPECT_EQ(counter(), QStringLiteral("3/3"));
    run(QStringLiteral("First/Back"), QStringLiteral("Slides"));
    EXPECT_EQ(counter(), QStringLiteral("1/3"));
    EXPECT_TRUE(slides->IsShowing());
    run(QStringLiteral("Pause"), QStringLiteral("Slides"));
    EXPECT_FALSE(slides->IsShowing());
    run(QStringLiteral("Play"), QStringLiteral("Slides"));
    EXPECT_TRUE(slides->IsShowing());
    run(QStringLiteral("Stop"), QStringLiteral("Slides"));
    EXPECT_FALSE(slides->IsShowing());
    // Last, then next at the last: the last one again.
    run(QStringLiteral("Last/Step"), QStringLiteral("Slides"));
    EXPECT_EQ(counter(), QStringLiteral("3/3"));
    EXPECT_EQ(slides->CurrentIndex(), 2);
    run(QStringLiteral("Full Screen"), QStringLiteral("Slides"));
    EXPECT_TRUE(slides->IsFullScreen());
    run(QStringLiteral("Full Screen"), QStringLiteral("Slides"));
    EXPECT_FALSE(slides->IsFullScreen());
}

// The show gives mouse feedback like any page object: its sound and its
// comment on entering, the viewer's own text back on leaving, and a click
// on its pictures runs its click action.
TEST_F(SlideShowPageTest, TheShowGivesFeedbackAndRunsItsClickAction)
{
    auto *viewer = new TMLabel(form.get());
    viewer->common.CommentName = QStringLiteral("Info");
    viewer->SetCaption(QStringLiteral("Hello"));
    viewer->common.CaptionBack = QStringLiteral("Hello");
    slides->common.Sound = true;
    slides->common.SoundType = QStringLiteral("Sound3");
    slides->common.CommentText = QStringLiteral("Our pictures");
    slides->common.CommentViewer = QStringLiteral("info");
    slides->common.ClickAction = QStringLiteral("Show Message");
    slides->common.Files = QStringLiteral("Clicked the show");
    form->show();

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), slides->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(slides, &enter);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("Our pictures"));
    EXPECT_EQ(fakes.sound.played, QStringList{QStringLiteral("SOUND3")});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(slides, &leave);
    EXPECT_EQ(viewer->Caption(), QStringLiteral("Hello"));

    QTest::mouseClick(slides->PicShow(), Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown.first().text, QStringLiteral("Clicked the show"));
    // The bar's buttons are the show's own.
    QTest::mouseClick(slides->NextButton(), Qt::LeftButton);
    EXPECT_EQ(fakes.boxes.shown.size(), 1);
}

// ---- Under a real X server ----

class SlideShowOnScreen : public SlideShowPageTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server";
        SlideShowPageTest::SetUp();
    }
    static QRgb screenPixel(QPoint at)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF;
    }
    static bool waitForPixel(QPoint at, QRgb rgb)
    {
        return QTest::qWaitFor([&] { return screenPixel(at) == (rgb & 0xFFFFFF); }, 3000);
    }
};

// Full screen puts the picture over the whole screen, above the page
// windows, and a double click on it brings it back into the page.
TEST_F(SlideShowOnScreen, FullScreenCoversTheScreenAboveThePagesAndComesBack)
{
    QWidget below;
    below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    below.setAutoFillBackground(true);
    QPalette blue = below.palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    below.setPalette(blue);
    below.setGeometry(0, 0, 1024, 768);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

    slides->SetImageStyle(QStringLiteral("Stretch"));
    form->setGeometry(100, 100, 300, 260);
    slides->setGeometry(10, 10, 180, 180);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    run(QStringLiteral("Next"), QStringLiteral("Slides"));
    slides->PicShow()->Stop();
    const QPoint farCorner(1000, 740);
    EXPECT_TRUE(waitForPixel(farCorner, qRgb(0, 0, 255)));

    run(QStringLiteral("Full Screen"), QStringLiteral("Slides"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(slides->PicShow()));
    EXPECT_TRUE(waitForPixel(farCorner, samples::yellow)) << "the picture, stretched over the screen";
    EXPECT_TRUE(waitForPixel(QPoint(5, 5), samples::yellow));
    const QString dir = QStringLiteral(MENULOOM_SHOT_DIR);
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 320, 240).save(QDir(dir).filePath(QStringLiteral("slideshow-full-screen.png")));

    QTest::mouseDClick(slides->PicShow(), Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_FALSE(slides->IsFullScreen());
    EXPECT_TRUE(waitForPixel(farCorner, qRgb(0, 0, 255)));
    EXPECT_TRUE(waitForPixel(QPoint(100 + 10 + 90, 100 + 10 + 80), samples::yellow)) << "the picture in the page";
}

} // namespace

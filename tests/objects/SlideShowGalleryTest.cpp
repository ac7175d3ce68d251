// Writes a gallery of the slide show into the build folder's "gallery" for
// a reviewer to look at: a new one as the designer shows it, one with its
// pictures at rest, one halfway through a transition and one without bar.
#include "objects/MySlideShow.h"

#include "FakeSeams.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Draws one of two scenes that differ in colour only, so the gallery shows which picture is on
// display.
QImage scene(QSize size, bool second)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, second ? QColor(20, 60, 160) : QColor(250, 200, 60));
    g.setColorAt(1, second ? QColor(40, 180, 220) : QColor(200, 60, 30));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(image.rect().adjusted(20, 15, -20, -15));
    return image;
}

TEST(SlideShowGallery, ANewShowPicturesAndATransition)
{
    // Declared before the page, the fakes and the folder outlive the slide shows, which are
    // destroyed with it.
    seams::FakeSeams fakes;
    QTemporaryDir folder;
    ASSERT_TRUE(scene(QSize(150, 110), false).save(folder.filePath(QStringLiteral("a.png"))));
    ASSERT_TRUE(scene(QSize(150, 110), true).save(folder.filePath(QStringLiteral("b.png"))));
    const QString path = folder.path() + QLatin1Char('/');

    QWidget page;
    // Room for four shows, 190 apart from x = 5: 5, 195, 385 and 575.
    page.resize(4 * 190 + 10, 200);
    auto *fresh = static_cast<TMSlideShow *>(NewMSlideShow(QPoint(5, 10), &page));
    Q_UNUSED(fresh);
    // Makes a show with both pictures loaded. With exact timing off, progress depends on the ticks
    // the test gives and not on the clock.
    auto prepared = [&](int x) {
        auto *s = static_cast<TMSlideShow *>(NewMSlideShow(QPoint(x, 10), &page));
        s->SetPicPath(path);
        s->LoadFolder(path);
        s->UpdateButtons();
        s->SetVisibleL(false);
        s->SetVisibleP(true);
        s->SetShowMode(QStringLiteral("Turn"));
        s->SetStyle(83);
        s->SetExactTiming(false);
        s->SetStep(50);
        return s;
    };
    TMSlideShow *rest = prepared(195);
    rest->SlideTimer();
    rest->PicShow()->Stop();
    TMSlideShow *moving = prepared(385);
    // The first picture is brought to rest, then the second is started. One tick at step 50 leaves
    // the transition unfinished, so Busy() still holds and the image shows both pictures.
    moving->SlideTimer();
    moving->PicShow()->Stop();
    moving->SlideTimer();
    moving->PicShow()->TimerTick();
    EXPECT_TRUE(moving->PicShow()->Busy());
    TMSlideShow *bare = prepared(575);
    bare->SetVisibleM(false);
    bare->SetImageStyle(QStringLiteral("Stretch"));
    bare->SlideTimer();
    bare->PicShow()->Stop();

    page.show();
    const QImage shot = page.grab().toImage();
    const QString dir = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/slideshow.png")));
    // The second of two pictures is already counted while its transition is still running.
    EXPECT_EQ(moving->CounterPanel()->text(), QStringLiteral("2/2"));
}

} // namespace

// A media player without its bar on a page of the designer, as the X server
// shows it: the black box with its red caption, also after the picture that
// the media module lays onto the box has been painted again by itself, as a
// video picture is. The designer's CTest entries paint as the program does,
// without Qt's look at the widgets above an opaque one that repaints
// (QT_NO_SUBTRACTOPAQUESIBLINGS, set by the program before its application
// object).
#include "objects/MyMediaPlayer.h"
#include "platform/BackgroundLoad.h"
#include "platform/EmbeddedMedia.h"
#include "platform/MediaPlayback.h"

#include "DesignerFixture.h"

#include <QDir>
#include <QLabel>
#include <QScreen>

namespace {

// Counts the paintings of one widget.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class MediaPlayerOnScreen : public DesignerFixture {
protected:
    void SetUp() override
    {
        setUpOnScreen();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (qEnvironmentVariableIntValue("QT_NO_SUBTRACTOPAQUESIBLINGS") != 1)
            GTEST_SKIP() << "paints as the program does only with QT_NO_SUBTRACTOPAQUESIBLINGS=1: run through CTest";
        // The program's own media: the module's picture on the display.
        seams::setMedia(nullptr);
        embeddedMediaLoad().wait();
        if (!embeddedMediaModule().loaded())
            GTEST_SKIP() << "the media module cannot be loaded here: " << embeddedMediaFailure().toStdString();
    }

    // The control as the X server shows it.
    QImage shown(const QWidget *w) const
    {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
    }
    // The red pixels of the caption's corner of the control.
    int redInCaptionCorner(const QWidget *w) const
    {
        const QImage picture = shown(w);
        int red = 0;
        for (int y = 0; y < 20 && y < picture.height(); ++y)
            for (int x = 0; x < 120 && x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                red += c.red() >= 160 && c.green() < 80 && c.blue() < 80;
            }
        return red;
    }
};

TEST_F(MediaPlayerOnScreen, WithoutItsBarItIsABlackBoxWithItsRedCaption)
{
    // A file named and on the disc, and a label beside the player.
    LoaderSample sample;
    SamplePage &main =
        sample.addPage(QStringLiteral("Main"), QStringLiteral("MainPage"), QStringLiteral("Media"), 400, 300);
    main.color = 0x00FFFFFF;
    auto *made = new TMMediaPlayer;
    made->setObjectName(QStringLiteral("MediaPlayer1"));
    made->common.CommentName = QStringLiteral("MediaPlayer1");
    made->setGeometry(40, 40, 240, 180);
    made->SetVisibleM(false);
    made->SetFiles(QStringLiteral("\\media\\tune.wav"));
    main.addObject(made);
    main.addObject(SampleProject::label(QStringLiteral("Label1"), QStringLiteral("Our film"), QRect(40, 240, 120, 20)));
    writeDisc(sample);
    writeSettings("[Option]\r\n");
    showDesigner(QSize(1000, 700), Shown::Exposed);
    if (HasFatalFailure())
        return;
    auto *player = qobject_cast<TMMediaPlayer *>(object("MediaPlayer1"));
    ASSERT_TRUE(player);
    ASSERT_FALSE(player->ControlBar->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return redInCaptionCorner(player) >= 20; }, 5000))
        << "no caption when the page opened";

    // What the playback laid onto the display (the module's picture).
    QWidget *picture = nullptr;
    for (QWidget *child : player->DisplayPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != player->CaptionLabel)
            picture = child;
    ASSERT_TRUE(picture) << "the media module laid nothing onto the display";
    PaintCounter paints;
    picture->installEventFilter(&paints);
    // The picture painted again by itself, as each frame of a film is.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        const int before = paints.count;
        picture->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return redInCaptionCorner(player) >= 20; }, 3000))
            << "the picture's painting covered the caption";
    }
    // Black everywhere else, down to the bottom where the bar would be.
    const QImage box = shown(player);
    for (const QPoint at : {QPoint(box.width() / 2, box.height() / 2), QPoint(20, box.height() - 6),
                            QPoint(box.width() - 20, box.height() - 6)})
        EXPECT_EQ(box.pixel(at) & 0xFFFFFF, 0u) << at.x() << ',' << at.y();
    QDir().mkpath(QStringLiteral(MENULOOM_SHOT_DIR));
    box.save(QDir(QStringLiteral(MENULOOM_SHOT_DIR)).filePath(QStringLiteral("media-player-without-bar.png")));
}

} // namespace

// A page window with a real media player object on the recording media
// fake: what showing the page does with it, the media actions addressed to
// it, a click on its video, closing the page, and the window's hidden
// sound players on the same seam.
#include "ActionTestSupport.h"

#include "objects/MediaButtons.h"
#include "objects/MyLabel.h"
#include "objects/MyMediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using seams::MediaState;

// Runs media players and hidden sounds against a fake backend that records its calls, so the tests
// can compare the exact order of open, play, stop and seek. The usual path is to make a file, add
// a player with addPlayer, show the form, which opens the file, and then read the recorded calls,
// the backend's state and the player's widgets. Files and player settings must therefore be in
// place before the form is shown. The hidden sound tests use no player object and take their
// backend straight from the list of fakes.
class MediaPlayerPageTest : public PlayerPageTest {
protected:
    TMMediaPlayer *addPlayer(const QString &files, bool veriDede = false, bool bar = true)
    {
        auto *player = new TMMediaPlayer(form.get());
        player->setObjectName(QStringLiteral("MediaPlayer1"));
        // The media actions find the player by this name, not by its object name.
        player->common.CommentName = QStringLiteral("Film");
        player->setGeometry(10, 10, 200, 150);
        player->SetFiles(files);
        player->SetVeriDede(veriDede);
        player->SetVisibleM(bar);
        player->show();
        // The newest fake is taken to be this player's, so nothing else may create a backend
        // between the constructor and here.
        backend = fakes.media.made.last();
        // Forgets calls made while setting up, so that tests see only what showing the page
        // causes.
        backend->calls.clear();
        return player;
    }
    // Null until addPlayer runs, and pointing to the latest player's backend after each call.
    seams::FakeMediaPlayback *backend = nullptr;
};

TEST_F(MediaPlayerPageTest, ShowingThePageOpensAndStartsThePlayer)
{
    const QString path = make(QStringLiteral("media/intro.avi"));
    TMMediaPlayer *player = addPlayer(QStringLiteral("\\media\\intro.avi"), true);
    form->show();

    EXPECT_EQ(player->FileName(), path);
    // Only the first two calls are fixed; later ones may follow without failing the test.
    EXPECT_EQ(backend->calls.mid(0, 2), (QStringList{QStringLiteral("open ") + path, QStringLiteral("play")}));
    EXPECT_EQ(backend->state(), MediaState::Playing);
    EXPECT_TRUE(player->PositionTimer->isActive());
    // The bar takes the lowest 20 of the player's 150 pixels, which leaves 130 for the video.
    EXPECT_EQ(player->DisplayRect, QRect(0, 0, 200, 130));
    EXPECT_EQ(backend->videoRect, QRect(0, 0, 200, 130));
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), TMediaButtons::btPause | TMediaButtons::btStop);
    EXPECT_FALSE(player->TrackBar->isHidden());
    EXPECT_EQ(player->TrackBar->width(), 80);
    // isVisibleTo asks about the label's own state relative to the player, whether or not the page
    // is on screen.
    EXPECT_FALSE(player->CaptionLabel->isVisibleTo(player));
    EXPECT_TRUE(player->ControlBar->isEnabled());

    // The window coming up gives the position bar no focus, which would
    // pause the film.
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    EXPECT_FALSE(player->TrackBar->hasFocus());
    EXPECT_EQ(backend->state(), MediaState::Playing);
}

TEST_F(MediaPlayerPageTest, WithoutVeriDedeOrBarThePlayerWaitsWithTheWholeVideo)
{
    make(QStringLiteral("song.wav"));
    TMMediaPlayer *player = addPlayer(QStringLiteral("\\song.wav"), false, false);
    form->show();
    EXPECT_FALSE(backend->calls.contains(QStringLiteral("play")));
    EXPECT_EQ(backend->state(), MediaState::Stopped);
    // With the bar off the video gets all 150 pixels of height, against 130 with it.
    EXPECT_EQ(player->DisplayRect, QRect(0, 0, 200, 150));
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), TMediaButtons::btPlay);
    EXPECT_TRUE(player->TrackBar->isHidden());
}

TEST_F(MediaPlayerPageTest, AMissingOrOutsideFileIsNotOpened)
{
    // A file beside the base folder, which a stored path may not reach.
    const QString outside = make(QStringLiteral("../outside.wav"));
    for (const char *files : {"\\nothing.wav", "\\..\\outside.wav", ""}) {
        SCOPED_TRACE(files);
        TMMediaPlayer *player = addPlayer(QLatin1String(files), true);
        player->SetVisibleTV(true);
        form->show();
        EXPECT_TRUE(backend->calls.isEmpty());
        EXPECT_TRUE(player->TrackBar->isHidden());
        EXPECT_FALSE(player->CaptionLabel->isVisibleTo(player));
        EXPECT_EQ(player->TrackBarW(), 80);
        // Hiding the form makes the next round's show a real one again, and deleting the player
        // leaves only the new one on the page.
        form->hide();
        delete player;
    }
    QFile::remove(outside);
}

TEST_F(MediaPlayerPageTest, AFileTheBackendRefusesIsNeitherPlayedNorOffered)
{
    make(QStringLiteral("letter.avi"));
    TMMediaPlayer *player = addPlayer(QStringLiteral("\\letter.avi"), true);
    // Set after the player has its backend but before the show. The file exists, so the open call
    // is reached and it is the backend that says no.
    backend->opens = false;
    form->show();
    // The whole list is compared: even with automatic start asked for, no play may follow the
    // failed open.
    EXPECT_EQ(backend->calls, QStringList{QStringLiteral("open ") + at(QStringLiteral("letter.avi"))});
    EXPECT_FALSE(player->PositionTimer->isActive());
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), 0);
    EXPECT_FALSE(player->CaptionLabel->isVisibleTo(player));
    // The file is named in an error box.
    QApplication::processEvents();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text,
              QStringLiteral("The file \"%1\" cannot be played.\n"
                             "It is no sound or video file that can be played on this computer.")
                  .arg(QDir::toNativeSeparators(at(QStringLiteral("letter.avi")))));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
}

TEST_F(MediaPlayerPageTest, MediaActionsReachTheBackend)
{
    make(QStringLiteral("intro.avi"));
    TMMediaPlayer *player = addPlayer(QStringLiteral("\\intro.avi"));
    form->show();
    backend->calls.clear();

    // The name is given in capitals while the player is called "Film", so the match must ignore
    // case.
    run(QStringLiteral("Play"), QStringLiteral("FILM"));
    // Play starts from the beginning, even for a file that was just opened.
    EXPECT_EQ(backend->calls, (QStringList{"stop", "seek 0", "play"}));
    EXPECT_EQ(backend->state(), MediaState::Playing);

    // Pause and Stop act only once the timer has seen it playing.
    backend->calls.clear();
    run(QStringLiteral("Pause"), QStringLiteral("Film"));
    EXPECT_TRUE(backend->calls.isEmpty());
    // Called directly in place of waiting for the timer to fire. The Pause before it left no call
    // at all, while the same Pause after it reaches the backend.
    player->PlayTimer();
    run(QStringLiteral("Pause"), QStringLiteral("Film"));
    EXPECT_EQ(backend->state(), MediaState::Paused);
    run(QStringLiteral("Stop"), QStringLiteral("Film"));
    EXPECT_EQ(backend->state(), MediaState::Stopped);
    EXPECT_FALSE(player->PositionTimer->isActive());

    run(QStringLiteral("Full Screen"), QStringLiteral("Film"));
    EXPECT_TRUE(player->IsFullScreen());
    run(QStringLiteral("Full Screen"), QStringLiteral("Film"));
    EXPECT_FALSE(player->IsFullScreen());
    // Back from full screen, the panel must be a child of the player again, or the video would
    // stay outside the page.
    EXPECT_EQ(player->DisplayPanel->parentWidget(), player);
}

TEST_F(MediaPlayerPageTest, ClickingTheVideoRunsThePlayersActionOnce)
{
    TMMediaPlayer *player = addPlayer(QString());
    player->common.ClickAction = QStringLiteral("Show Message");
    player->common.Files = QStringLiteral("Hello");
    // More objects on the page show that the action runs once per click and not once per object.
    for (int i = 0; i < 3; ++i)
        new TMLabel(form.get());
    form->show();
    // The click goes to the panel, the child that shows the video, and has to find its way to the
    // player's action.
    QTest::mouseClick(player->DisplayPanel, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Hello / My Menu")});
}

TEST_F(MediaPlayerPageTest, ClosingThePagePausesAPlayingPlayerAndSkipsTheFade)
{
    make(QStringLiteral("intro.avi"));
    addPlayer(QStringLiteral("\\intro.avi"), true);
    form->PageData().FadeOut = true;
    form->show();
    // Without this the pause below would prove nothing.
    ASSERT_EQ(backend->state(), MediaState::Playing);
    form->close();
    EXPECT_EQ(backend->state(), MediaState::Paused);
    // Checked straight after close, with no events run in between, so the page has to be gone at
    // once although a fade is set.
    EXPECT_FALSE(form->isVisible());
}

// "Play Sound" on the window's own hidden player goes through the media
// seam: a toggle of open-and-play and stop-and-close.
TEST_F(MediaPlayerPageTest, HiddenSoundPlayersPlayOnTheMediaSeam)
{
    // With no factory set, the sound is played through the media seam, where the fake can record
    // it.
    setSoundFilePlayerFactory(nullptr);
    const QString path = make(QStringLiteral("click.wav"));
    // Drops fakes made earlier, so that the first entry is the sound's own.
    fakes.media.made.clear();
    run(QStringLiteral("Play Sound"), QStringLiteral("\\click.wav"));
    ASSERT_EQ(fakes.media.made.size(), 1);
    seams::FakeMediaPlayback *sound = fakes.media.made.first();
    EXPECT_EQ(sound->calls, (QStringList{QStringLiteral("open ") + path, QStringLiteral("play")}));
    run(QStringLiteral("Play Sound"), QStringLiteral("\\click.wav"));
    // Skips the open and play of the first run. The same file asked for again stops the sound
    // instead of restarting it.
    EXPECT_EQ(sound->calls.mid(2), (QStringList{"stop", "close"}));
    EXPECT_EQ(fakes.media.made.size(), 1);
}

} // namespace

namespace {

TEST_F(MediaPlayerPageTest, AHiddenSoundThatCannotBePlayedIsNamedInABox)
{
    setSoundFilePlayerFactory(nullptr);
    const QString path = make(QStringLiteral("letter.wav"));
    fakes.media.made.clear();
    // The sound's backend does not exist yet, so the refusal is set on the source of the fakes and
    // not on a single one.
    fakes.media.opens = false;
    run(QStringLiteral("Play Sound"), QStringLiteral("\\letter.wav"));
    QApplication::processEvents();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_TRUE(fakes.boxes.shown[0].text.startsWith(
        QStringLiteral("The file \"%1\" cannot be played.\n").arg(QDir::toNativeSeparators(path))))
        << fakes.boxes.shown[0].text.toStdString();
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));

    // One the backend gives up on later, with the backend's reason.
    ASSERT_EQ(fakes.media.made.size(), 1);
    // The backend already made is used again for the next file, so its own flag has to be turned,
    // not the shared one.
    fakes.media.made.first()->opens = true;
    fakes.boxes.shown.clear();
    const QString other = make(QStringLiteral("tune.wav"));
    run(QStringLiteral("Play Sound"), QStringLiteral("\\tune.wav"));
    // Here opening succeeded and the failure comes afterwards. The backend's reason then takes the
    // place of the general second sentence in the box.
    fakes.media.made.first()->raiseError(QStringLiteral("No decoder"));
    QApplication::processEvents();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text,
              QStringLiteral("The file \"%1\" cannot be played.\nNo decoder").arg(QDir::toNativeSeparators(other)));
}

} // namespace

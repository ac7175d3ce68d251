// The media player object on the recording media fake: its parts and their
// places, the switches that show and hide them, the operations the player
// calls, the position timer, the bar's buttons and full screen.
#include "objects/MediaButtons.h"
#include "objects/MyMediaPlayer.h"
#include "objects/ObjectClasses.h"
#include "objects/ObjectFactory.h"

#include "FakeSeams.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using seams::MediaState;
// The button values are bits of a mask: SetEnabledButtons and EnabledButtons take and give them
// joined with |, while button() and press() take a single one.
constexpr int kPlay = TMediaButtons::btPlay, kPause = TMediaButtons::btPause, kStop = TMediaButtons::btStop;

// Gives each test a new player, made by the object factory on a page that is not shown, with the
// fakes standing in for playback, message boxes and screen. Tests act on `player` and read the
// effect from `backend`, the fake playback that this player created; they also write to the fake
// directly to set up a state.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerObjectClasses();
        page = std::make_unique<QWidget>();
        page->resize(640, 480);
        player = static_cast<TMMediaPlayer *>(CreatePageObject(okMediaPlayer, QPoint(13, 27), page.get()));
        ASSERT_NE(player, nullptr);
        // Exactly one playback may have been made, or last() might not be the one this player
        // uses. A fatal failure in SetUp also makes gtest skip the test body, so the tests need
        // not check either pointer.
        ASSERT_EQ(fakes.media.made.size(), 1);
        backend = fakes.media.made.last();
    }

    // Opened and playing, the caption gone as the page window leaves it.
    void openAndPlay()
    {
        // The name has to be set before OpenMedia. The recorded calls are cleared last, so a test
        // sees only those it causes itself. The assertion leaves just this helper when it fails;
        // the test that called it still goes on.
        player->SetFileName(QStringLiteral("/cd/clip.avi"));
        ASSERT_TRUE(player->OpenMedia());
        player->SetVisibleL(false);
        player->Play();
        backend->calls.clear();
    }

    // Declared before the page, so it is built first and destroyed last: the player goes with its
    // page while the fakes still exist.
    seams::FakeSeams fakes;
    std::unique_ptr<QWidget> page;
    TMMediaPlayer *player = nullptr;
    seams::FakeMediaPlayback *backend = nullptr;
};

TEST_F(MediaPlayerTest, NewPlayerIsABlackBoxWithTheRedCaptionAndNoUsableButton)
{
    EXPECT_EQ(player->objectName(), QStringLiteral("MediaPlayer1"));
    // The factory snaps the point to a grid of 8: 13 / 8 = 1.6 goes up to 16 and 27 / 8 = 3.4 goes
    // down to 24.
    EXPECT_EQ(player->geometry(), QRect(16, 24, 180, 180));
    EXPECT_FALSE(player->isHidden());
    EXPECT_EQ(player->Color(), Colors::clBlack);
    EXPECT_EQ(player->Font().Color, 255);
    EXPECT_FALSE(player->TabStop());
    EXPECT_TRUE(player->Border());

    // A lowered one-pixel bevel; the bar along the bottom, the display
    // above it.
    EXPECT_EQ(player->ControlBar->geometry(), QRect(1, 157, 178, 22));
    // One pixel of bevel on each side leaves 180 - 2 = 178. The bar takes the lowest 22 of those
    // rows, so it starts at 1 + 178 - 22 = 157, and the display gets the other 156.
    EXPECT_EQ(player->DisplayPanel->geometry(), QRect(1, 1, 178, 156));
    EXPECT_EQ(player->FullScreenButton->pos(), QPoint(86, 0));
    EXPECT_EQ(player->FullScreenButton->toolTip(), QStringLiteral("FullScreen"));
    // The page is never shown here, so isVisible() would be false for every part. isVisibleTo asks
    // whether the part would appear if the player did.
    EXPECT_TRUE(player->ControlBar->isVisibleTo(player));
    EXPECT_FALSE(player->TrackBar->isVisibleTo(player));

    EXPECT_EQ(player->CaptionLabel->text(), QStringLiteral("MediaPlayer"));
    EXPECT_EQ(player->CaptionLabel->pos(), QPoint(2, 2));
    EXPECT_EQ(player->CaptionLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(player->CaptionLabel->isVisibleTo(player));

    EXPECT_EQ(player->MciPlayer->EnabledButtons(), 0);
    EXPECT_FALSE(player->PositionTimer->isActive());
    EXPECT_EQ(player->PositionTimer->interval(), 500);

    // Even with buttons enabled, nothing can be pressed while the caption
    // shows.
    player->MciPlayer->SetEnabledButtons(kPlay | kPause | kStop);
    for (auto b : {TMediaButtons::btPlay, TMediaButtons::btPause, TMediaButtons::btStop})
        EXPECT_FALSE(player->MciPlayer->button(b)->isEnabled()) << b;
    EXPECT_FALSE(player->FullScreenButton->isEnabled());
}

TEST_F(MediaPlayerTest, CaptionShowsTheFileAndMediaPlayerWhenThereIsNone)
{
    player->SetFiles(QStringLiteral("\\video\\intro.avi"));
    EXPECT_EQ(player->CaptionLabel->text(), QStringLiteral("\\video\\intro.avi"));
    // A path can be longer than the default caption, so the label has to grow with its text or the
    // end would be cut off.
    EXPECT_GE(player->CaptionLabel->width(), player->CaptionLabel->sizeHint().width());
    player->SetFiles(QString());
    EXPECT_EQ(player->CaptionLabel->text(), QStringLiteral("MediaPlayer"));
}

TEST_F(MediaPlayerTest, TheCaptionSwitchDecidesWhetherTheBarCanBeUsed)
{
    // Two conditions meet here. The caption switch turns the whole bar on or off, and in Qt a
    // child of a disabled widget counts as disabled. With the bar on, the mask decides button by
    // button: Play is in it, Stop is not.
    player->MciPlayer->SetEnabledButtons(kPlay);
    player->SetVisibleL(false);
    EXPECT_FALSE(player->CaptionLabel->isVisibleTo(player));
    EXPECT_TRUE(player->ControlBar->isEnabled());
    EXPECT_TRUE(player->MciPlayer->button(TMediaButtons::btPlay)->isEnabled());
    EXPECT_FALSE(player->MciPlayer->button(TMediaButtons::btStop)->isEnabled());
    player->SetVisibleL(true);
    EXPECT_TRUE(player->CaptionLabel->isVisibleTo(player));
    EXPECT_FALSE(player->ControlBar->isEnabled());
}

TEST_F(MediaPlayerTest, WithoutTheBarTheVideoFillsTheControl)
{
    player->SetVisibleM(false);
    EXPECT_FALSE(player->ControlBar->isVisibleTo(player));
    // The display gains the 22 rows of the bar: 156 + 22 = 178.
    EXPECT_EQ(player->DisplayPanel->geometry(), QRect(1, 1, 178, 178));
    // DisplayRect is relative to the display panel, so it starts at 0,0 although the panel sits at
    // 1,1 in the player.
    EXPECT_EQ(player->DisplayRect, QRect(0, 0, 178, 178));
    EXPECT_EQ(backend->videoDisplay, player->DisplayPanel);
    EXPECT_EQ(backend->videoRect, QRect(0, 0, 178, 178));

    // Without the border as well, all of it.
    player->SetBorder(false);
    EXPECT_EQ(player->DisplayPanel->geometry(), QRect(0, 0, 180, 180));

    player->SetVisibleM(true);
    // Without the bevel the full 180 rows are shared out: 180 - 22 = 158 for the display, and the
    // bar starts there.
    EXPECT_EQ(player->DisplayPanel->geometry(), QRect(0, 0, 180, 158));
    EXPECT_EQ(player->ControlBar->geometry(), QRect(0, 158, 180, 22));
}

TEST_F(MediaPlayerTest, TrackBarStandsAtTheRightOfTheBarWithItsWidth)
{
    player->SetTrackBarW(60);
    player->SetVisibleTV(true);
    EXPECT_TRUE(player->TrackBar->isVisibleTo(player));
    // The track bar is placed from the right edge of the 178 wide control bar: 178 - 60 = 118.
    EXPECT_EQ(player->TrackBar->geometry(), QRect(118, 0, 60, 22));
}

TEST_F(MediaPlayerTest, OpeningSetsTheRangeOrAnswersFalse)
{
    fakes.media.made.clear();
    backend->length = 7300;
    player->SetFileName(QStringLiteral("/cd/song.wav"));
    ASSERT_TRUE(player->OpenMedia());
    // The whole list is compared, so opening must not start or move the playback as well.
    EXPECT_EQ(backend->calls, QStringList{QStringLiteral("open /cd/song.wav")});
    EXPECT_EQ(player->TrackBar->maximum(), 7300);

    backend->opens = false;
    // 5 is a marker: a failed open has to leave the range as it was, neither reset it nor take the
    // length of 7300 again. It must not put up a message box either; the caller learns of it by
    // the return value alone.
    player->TrackBar->setMaximum(5);
    EXPECT_FALSE(player->OpenMedia());
    EXPECT_EQ(player->TrackBar->maximum(), 5);
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
}

TEST_F(MediaPlayerTest, PlayAndClosePlaySetTimerAndButtons)
{
    player->SetFileName(QStringLiteral("/cd/song.wav"));
    ASSERT_TRUE(player->OpenMedia());
    player->Play();
    EXPECT_EQ(backend->state(), MediaState::Playing);
    EXPECT_TRUE(player->PositionTimer->isActive());
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), kPause | kStop);

    // Moved off zero first, so the 0 checked below proves that ClosePlay rewinds.
    backend->at = 2500;
    player->ClosePlay();
    EXPECT_EQ(backend->state(), MediaState::Stopped);
    EXPECT_EQ(backend->position(), 0);
    EXPECT_FALSE(player->PositionTimer->isActive());
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), kPlay);

    // The backend stays stopped from here on, so it is the flag that UpdateControl follows: set,
    // it offers pause and stop; cleared, it offers play.
    player->SetVeriDede(true);
    player->UpdateControl();
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), kPause | kStop);
    player->SetVeriDede(false);
    player->UpdateControl();
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), kPlay);
}

TEST_F(MediaPlayerTest, PauseTogglesBetweenPlayingAndPaused)
{
    openAndPlay();
    player->Pause();
    EXPECT_EQ(backend->state(), MediaState::Paused);
    player->Pause();
    EXPECT_EQ(backend->state(), MediaState::Playing);
}

TEST_F(MediaPlayerTest, PreviousTwiceRestoresTheTimerAndStepsBackToZero)
{
    openAndPlay();
    // From 5, the first call leaves the position at 1 with playback paused and the timer off. The
    // second brings it to 0 and sets both going again.
    backend->at = 5;
    ASSERT_TRUE(player->PositionTimer->isActive());

    player->Previous();
    EXPECT_EQ(backend->state(), MediaState::Paused);
    EXPECT_FALSE(player->PositionTimer->isActive());
    EXPECT_EQ(backend->position(), 1);

    player->Previous();
    EXPECT_EQ(backend->state(), MediaState::Playing);
    EXPECT_TRUE(player->PositionTimer->isActive());
    EXPECT_EQ(backend->position(), 0);
}

TEST_F(MediaPlayerTest, PauseAndPreviousWithNothingOpenDoNothing)
{
    // No file has been opened in this test. The empty call list shows that both operations stop
    // before they reach the backend.
    player->Pause();
    player->Previous();
    EXPECT_TRUE(backend->calls.isEmpty());
    EXPECT_FALSE(player->PositionTimer->isActive());
}

TEST_F(MediaPlayerTest, TimerLoopsAnEndedFileWithAutoRewind)
{
    openAndPlay();
    player->SetAutoRewind(true);
    // The flag is cleared by hand and the timer's handler is called directly, so the test need not
    // wait for the 500 ms tick. A single "play" must be enough to restart from 0, with no separate
    // open or seek, and PlayTimer has to set the flag again.
    player->SetMPlaying(false);
    backend->finish();
    player->PlayTimer();
    EXPECT_EQ(backend->calls, QStringList{QStringLiteral("play")});
    EXPECT_EQ(backend->state(), MediaState::Playing);
    EXPECT_EQ(backend->position(), 0);
    EXPECT_TRUE(player->MPlaying());
    EXPECT_TRUE(player->PositionTimer->isActive());
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), kPause | kStop);
}

TEST_F(MediaPlayerTest, TimerLeavesAnEndedFileWithoutAutoRewind)
{
    // The same steps as in the test above but without AutoRewind, so the handler must neither call
    // the backend nor set the flag.
    openAndPlay();
    player->SetMPlaying(false);
    backend->finish();
    player->PlayTimer();
    EXPECT_TRUE(backend->calls.isEmpty());
    EXPECT_FALSE(player->MPlaying());
}

TEST_F(MediaPlayerTest, TimerMovesThePositionBarWhilePlaying)
{
    openAndPlay();
    // QSlider clamps a value to its range, so 4321 can only arrive because OpenMedia set the
    // maximum from a length at least that large.
    backend->at = 4321;
    player->PlayTimer();
    EXPECT_EQ(player->TrackBar->value(), 4321);
    EXPECT_TRUE(player->MPlaying());
    // Moving the bar does not seek while the timer runs.
    EXPECT_TRUE(backend->calls.isEmpty());
}

TEST_F(MediaPlayerTest, DraggingThePositionBarSeeksWhileTheTimerIsOff)
{
    openAndPlay();
    // The counterpart of the test above: the same change of value counts as the timer's own while
    // the timer runs, and as a request to seek once it is stopped.
    player->PositionTimer->stop();
    player->TrackBar->setValue(3000);
    EXPECT_EQ(backend->position(), 3000);
}

TEST_F(MediaPlayerTest, FocusOnThePositionBarPausesAndStopsTheTimer)
{
    openAndPlay();
    // Stopping the timer on focus is what makes dragging work: from then on a change of the bar
    // seeks, and no tick moves the bar back under the user's hand.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(player->TrackBar, &focus);
    EXPECT_EQ(backend->state(), MediaState::Paused);
    EXPECT_FALSE(player->PositionTimer->isActive());
}

// One press of a button: the state given to the fake and the timer beforehand, and all that must
// hold afterwards.
struct ButtonCase {
    const char *name;
    TMediaButtons::Button button;
    MediaState before;
    bool timerBefore;
    MediaState after;
    bool timerAfter;
    bool playing; // MPlaying afterwards
    // The complete mask expected after the press, not just the bit of the pressed button.
    int enabled;
};

// Each press with the handler first and the button's own action after it.
const ButtonCase kButtonCases[] = {
    {"play when stopped", TMediaButtons::btPlay, MediaState::Stopped, false, MediaState::Playing, true, true,
     kPause | kStop},
    {"play when paused", TMediaButtons::btPlay, MediaState::Paused, false, MediaState::Playing, true, true,
     kPause | kStop},
    {"pause when playing", TMediaButtons::btPause, MediaState::Playing, true, MediaState::Paused, false, false,
     kPlay | kPause | kStop},
    {"pause when paused resumes", TMediaButtons::btPause, MediaState::Paused, false, MediaState::Playing, true,
     false, kPlay | kPause | kStop},
    {"stop when playing", TMediaButtons::btStop, MediaState::Playing, true, MediaState::Stopped, false, false,
     kPlay},
    {"stop when paused", TMediaButtons::btStop, MediaState::Paused, false, MediaState::Stopped, false, false,
     kPlay},
};

TEST_F(MediaPlayerTest, ButtonClickTable)
{
    player->SetFileName(QStringLiteral("/cd/clip.avi"));
    ASSERT_TRUE(player->OpenMedia());
    // While the caption shows, the bar is disabled and the clicks below would be ignored.
    player->SetVisibleL(false);
    for (const ButtonCase &c : kButtonCases) {
        SCOPED_TRACE(c.name);
        // All cases share one opened player, so each input is set anew here. The state is written
        // straight into the fake and does not pass through the player.
        backend->mode = c.before;
        backend->at = 1200;
        // Starts from the opposite of what is expected, so a press that leaves the flag alone
        // fails.
        player->SetMPlaying(!c.playing);
        if (c.timerBefore)
            player->PositionTimer->start();
        else
            player->PositionTimer->stop();
        backend->length = 9000;
        // Deliberately wrong, so that the 9000 checked below shows that each press takes the range
        // from the backend again.
        player->TrackBar->setMaximum(1);
        // All three are on, so any button can be clicked whatever the case before left behind. The
        // pause rows expect this same mask afterwards.
        player->MciPlayer->SetEnabledButtons(kPlay | kPause | kStop);

        // A real click on the button.
        QToolButton *button = player->MciPlayer->button(c.button);
        QTest::mouseClick(button, Qt::LeftButton);

        EXPECT_EQ(backend->state(), c.after);
        EXPECT_EQ(player->PositionTimer->isActive(), c.timerAfter);
        // Only the play rows expect true. Resuming through pause leaves the flag false even though
        // the backend is playing.
        EXPECT_EQ(player->MPlaying(), c.playing);
        EXPECT_EQ(player->MciPlayer->EnabledButtons(), c.enabled);
        EXPECT_EQ(player->TrackBar->maximum(), 9000);
    }
}

TEST_F(MediaPlayerTest, DisabledButtonsDoNothing)
{
    openAndPlay();
    player->MciPlayer->SetEnabledButtons(kPause);
    // press() is called directly because a disabled tool button would swallow a real click; this
    // way the method itself has to respect the mask.
    player->MciPlayer->press(TMediaButtons::btStop);
    EXPECT_EQ(backend->state(), MediaState::Playing);
    EXPECT_TRUE(backend->calls.isEmpty());
}

TEST_F(MediaPlayerTest, ALaterErrorTakesTheButtons)
{
    openAndPlay();
    player->SetMPlaying(true);
    // The name changes after the file was opened. The message below carries this one, so it is
    // taken from the current FileName and not from the path that was opened.
    player->SetFileName(QStringLiteral("/cd/media/film.avi"));
    backend->raiseError(QStringLiteral("decoder gone"));
    EXPECT_EQ(player->MciPlayer->EnabledButtons(), 0);
    EXPECT_FALSE(player->PositionTimer->isActive());
    EXPECT_FALSE(player->MPlaying());
    // The user is told which file and why, once the backend's call is over.
    EXPECT_TRUE(fakes.boxes.shown.isEmpty());
    // The message waits in the event queue, so it is delivered only when events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(fakes.boxes.shown.size(), 1);
    EXPECT_EQ(fakes.boxes.shown[0].text, QStringLiteral("The file \"/cd/media/film.avi\" cannot be played.\ndecoder gone"));
    EXPECT_EQ(fakes.boxes.shown[0].caption, QStringLiteral("ERROR"));
    EXPECT_EQ(fakes.boxes.shown[0].icon, seams::Icon::Error);
}

TEST_F(MediaPlayerTest, FullScreenAndBackRestoresParentGeometryAndVideoRectangle)
{
    // The isVisible() checks below need every ancestor of the panel to be shown.
    page->show();
    player->SetDisplayRect(QRect(0, 0, 180, 160));
    const QRect docked = player->DisplayPanel->geometry();

    player->ToggleFullScreen();
    EXPECT_TRUE(player->IsFullScreen());
    EXPECT_TRUE(player->DisplayPanel->isWindow());
    EXPECT_EQ(player->DisplayPanel->parentWidget(), nullptr);
    EXPECT_TRUE(player->DisplayPanel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(player->DisplayPanel->geometry(), fakes.screen.screenRect);
    EXPECT_TRUE(player->DisplayPanel->isVisible());
    // The video rectangle is relative to the panel, so it starts at 0,0 wherever the screen
    // rectangle lies.
    EXPECT_EQ(backend->videoRect, QRect(QPoint(0, 0), fakes.screen.screenRect.size()));
    EXPECT_EQ(backend->videoDisplay, player->DisplayPanel);

    player->ToggleFullScreen();
    EXPECT_FALSE(player->IsFullScreen());
    EXPECT_EQ(player->DisplayPanel->parentWidget(), player);
    EXPECT_FALSE(player->DisplayPanel->isWindow());
    EXPECT_EQ(player->DisplayPanel->geometry(), docked);
    EXPECT_TRUE(player->DisplayPanel->isVisible());
    // On the way back the rectangle must follow the docked panel's size again; if the full screen
    // one stayed, the video would be laid out far beyond the panel.
    EXPECT_EQ(player->DisplayRect, QRect(QPoint(0, 0), docked.size()));
    EXPECT_EQ(backend->videoRect, player->DisplayRect);
}

TEST_F(MediaPlayerTest, DoubleClickOnTheVideoAndTheButtonSwitchFullScreen)
{
    page->show();
    QTest::mouseDClick(player->DisplayPanel, Qt::LeftButton);
    // The switch may come only after the event has been handled, so the test lets events run for
    // up to a second. The click on the button further down is checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->IsFullScreen(); }, 1000));
    QTest::mouseDClick(player->DisplayPanel, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->IsFullScreen(); }, 1000));

    // The button stands on the bar, which is disabled while the caption shows. The double click on
    // the video above worked without this step.
    player->SetVisibleL(false);
    QTest::mouseClick(player->FullScreenButton, Qt::LeftButton);
    EXPECT_TRUE(player->IsFullScreen());
    player->SetFullScreen(true); // already: nothing
    EXPECT_TRUE(player->IsFullScreen());
    player->SetFullScreen(false);
    EXPECT_FALSE(player->IsFullScreen());
}

TEST_F(MediaPlayerTest, DestroyedInFullScreenTakesItsDisplayAlong)
{
    // In full screen the panel has no parent, so Qt does not delete it along with the player; the
    // player has to do so itself. The QPointer turns null when the panel is destroyed, and as it
    // is checked right after the delete, a deferred deletion would not pass. Deleting the player
    // by hand also takes it off the page's list of children, so the page does not delete it a
    // second time.
    player->ToggleFullScreen();
    QPointer<QWidget> display = player->DisplayPanel;
    delete player;
    EXPECT_TRUE(display.isNull());
}

} // namespace

/*
 * Shows media in a panel made of a black display with a caption and, below it, a bar with media
 * buttons, a full-screen button and a track bar. Commands go to one playback backend, and a timer
 * carries its position back into the track bar. Whether that timer runs is shared state: it tells
 * the player's own track bar moves from the user's, and the pause button reads it to choose
 * between halting and resuming. A second flag, m_displayDocked, says whether the display is a
 * child of the player or a window of its own, which decides who lays it out and who deletes it.
 */
#include "objects/MyMediaPlayer.h"

#include "objects/ControlTables.h"
#include "objects/MediaButtons.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "platform/Seams.h"
#include "storage/PropertyTable.h"

#include <QChildEvent>
#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using seams::MediaState;

namespace {

// In milliseconds, so the track bar follows the media twice a second.
constexpr int kPositionInterval = 500;
// Counted in the units of the backend's position and taken off it by Previous.
constexpr int kPreviousStep = 4;

// The full-screen button's glyph: a screen with its four corners marked.
QIcon fullScreenGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(3, 4, 9, 7);
    const QPoint corners[] = {{0, 0}, {15, 0}, {0, 15}, {15, 15}};
    for (const QPoint &c : corners) {
        // The marks run inwards from each corner: at (15, 0) dx is -1 and dy is 1, so the lines
        // end at (12, 0) and (15, 3).
        const int dx = c.x() ? -1 : 1, dy = c.y() ? -1 : 1;
        p.drawLine(c, c + QPoint(3 * dx, 0));
        p.drawLine(c, c + QPoint(0, 3 * dy));
    }
    return QIcon(pixmap);
}

void paintBlack(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    // A child widget does not fill itself with its palette's Window colour unless told to; without
    // this the black would not show.
    w->setAutoFillBackground(true);
}

// The cast is unchecked, so these helpers may only be given a TMyMediaPlayer, as the property
// table's accessors do.
TMyMediaPlayer *player(QObject *o) { return static_cast<TMyMediaPlayer *>(o); }
const TMyMediaPlayer *player(const QObject *o) { return static_cast<const TMyMediaPlayer *>(o); }

} // namespace

// The playback is created before the body runs because the media buttons are handed a pointer to
// it. The body then builds the parts from the outside in, and calls the setters that reach into
// them last.
TMyMediaPlayer::TMyMediaPlayer(QWidget *parent)
    : QFrame(parent), WinControl(this, QPalette::WindowText, QPalette::Window),
      m_playback(seams::media().create())
{
    resize(180, 180);
    SetColor(Colors::clBlack);
    TFontValue font = Font();
    font.Color = 255; // red
    SetFont(font);
    SetTabStop(false);
    kept.ParentBiDiMode = false;
    common.DDesign = true;

    DisplayPanel = new QFrame(this);
    DisplayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    paintBlack(DisplayPanel);
    // Installed before the caption is created, so the caption's own ChildAdded already passes
    // through eventFilter and puts the filter on it too; the paint test there therefore has to
    // leave the caption out.
    DisplayPanel->installEventFilter(this);

    CaptionLabel = new QLabel(DisplayPanel);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    CaptionLabel->move(2, 2);
    QPalette red = CaptionLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    CaptionLabel->setPalette(red);
    CaptionLabel->setAutoFillBackground(false);
    // Mouse events over the caption fall through to the display, so a double click on the text
    // also toggles full screen.
    CaptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The bar is a panel of its own in the colour of buttons.
    ControlBar = new QFrame(this);
    ControlBar->setObjectName(QStringLiteral("ControlBar"));
    QPalette face = ControlBar->palette();
    face.setColor(QPalette::Window, toQColor(Colors::clBtnFace));
    ControlBar->setPalette(face);
    ControlBar->setAutoFillBackground(true);

    MciPlayer = new TMediaButtons(ControlBar);
    MciPlayer->setObjectName(QStringLiteral("MciPlayer"));
    MciPlayer->move(0, 0);
    // The buttons only borrow the playback; m_playback keeps ownership.
    MciPlayer->SetPlayback(m_playback.get());
    connect(MciPlayer, &TMediaButtons::Click, this, &TMyMediaPlayer::MediaButtonClick);

    FullScreenButton = new QToolButton(ControlBar);
    FullScreenButton->setObjectName(QStringLiteral("FullScreenButton"));
    FullScreenButton->setGeometry(kFullScreenLeft, 0, 22, TMediaButtons::kHeight);
    FullScreenButton->setToolTip(QStringLiteral("FullScreen"));
    FullScreenButton->setIcon(fullScreenGlyph());
    FullScreenButton->setAutoRaise(true);
    FullScreenButton->setFocusPolicy(Qt::NoFocus);
    connect(FullScreenButton, &QToolButton::clicked, this, &TMyMediaPlayer::ToggleFullScreen);

    TrackBar = new QSlider(Qt::Horizontal, ControlBar);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setTickPosition(QSlider::NoTicks);
    // The range stays empty until a length is known; OpenMedia, Play, the media buttons and
    // onDuration each set the maximum.
    TrackBar->setRange(0, 0);
    TrackBar->setVisible(false);
    // Taking the bar pauses the media, so it takes the focus only from the
    // user's click, never as the first control of a window that comes up.
    TrackBar->setFocusPolicy(Qt::ClickFocus);
    TrackBar->installEventFilter(this);
    connect(TrackBar, &QSlider::valueChanged, this, &TMyMediaPlayer::TrackBarChange);

    PositionTimer = new QTimer(this);
    PositionTimer->setInterval(kPositionInterval);
    connect(PositionTimer, &QTimer::timeout, this, &TMyMediaPlayer::PlayTimer);

    m_playback->onError = [this](const QString &message) { MediaFailed(message); };
    // The length of a file is known once the backend has read it.
    m_playback->onDuration = [this](qint64 length) { TrackBar->setMaximum(int(length)); };

    // These three need the finished parts: the first writes the caption, the second shows it and
    // disables the bar, and the last sets the frame and thereby lays everything out.
    SetFiles(QString());
    SetVisibleL(true);
    SetBevelOuter(TBevelCut::bvLowered);
}

TMyMediaPlayer::~TMyMediaPlayer()
{
    // The playback's video lies on the display; it goes first.
    m_playback.reset();
    // In full screen the display has no parent that would delete it. Docked, it goes with the
    // player as its child.
    if (!m_displayDocked)
        delete DisplayPanel;
}

// ---------------------------------------------------------------- parts

void TMyMediaPlayer::LayoutParts()
{
    // The parts lie inside the frame. QRect::bottom() is the last row itself, hence the + 1: with
    // a bottom of 178 and a bar of, say, 30, the bar covers rows 149 to 178 and the display ends
    // at 148.
    const QRect r = contentsRect();
    QRect display = r;
    if (m_visibleM) {
        ControlBar->setGeometry(r.left(), r.bottom() + 1 - kBarHeight, r.width(), kBarHeight);
        display.setBottom(r.bottom() - kBarHeight);
    }
    ControlBar->setVisible(m_visibleM);
    const int barWidth = ControlBar->width();
    // The track bar sits at the right end of the bar, in the bar's coordinates, so the bar must
    // have its new width first.
    TrackBar->setGeometry(barWidth - m_trackBarW, 0, m_trackBarW, kBarHeight);
    if (m_displayDocked)
        DisplayPanel->setGeometry(display);
}

void TMyMediaPlayer::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    LayoutParts();
}

void TMyMediaPlayer::SetVisibleM(bool on)
{
    m_visibleM = on;
    LayoutParts();
    // Without the bar the display is taller, so the playback is given the new size; LayoutParts
    // must have run before that size is read.
    if (!on && m_displayDocked)
        SetDisplayRect(QRect(QPoint(0, 0), DisplayPanel->size()));
}

void TMyMediaPlayer::SetVisibleL(bool on)
{
    // Caption and bar work against each other: while the caption is shown the bar is disabled, and
    // hiding the caption enables it. The caption is raised to lie above whatever the playback has
    // put on the display.
    m_visibleL = on;
    CaptionLabel->setVisible(on);
    CaptionLabel->raise();
    ControlBar->setEnabled(!on);
}

void TMyMediaPlayer::SetVisibleTV(bool on)
{
    m_visibleTV = on;
    TrackBar->setVisible(on);
}

void TMyMediaPlayer::SetTrackBarW(int width)
{
    m_trackBarW = std::max(0, width);
    LayoutParts();
}

void TMyMediaPlayer::SetFiles(const QString &files)
{
    // Only the caption follows this value, with "MediaPlayer" standing in for an empty one while
    // m_files stays empty. The file that OpenMedia opens is m_fileName.
    m_files = files;
    CaptionLabel->setText(files.isEmpty() ? QStringLiteral("MediaPlayer") : files);
    CaptionLabel->adjustSize();
}

void TMyMediaPlayer::SetBorder(bool on)
{
    // This writes the bevel itself, so a bvRaised or bvSpace set earlier is replaced.
    SetBevelOuter(on ? TBevelCut::bvLowered : TBevelCut::bvNone);
}

void TMyMediaPlayer::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    switch (cut) {
    case TBevelCut::bvNone: setFrameStyle(QFrame::NoFrame); break;
    case TBevelCut::bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case TBevelCut::bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    case TBevelCut::bvSpace: setFrameStyle(QFrame::Panel | QFrame::Plain); break;
    }
    setLineWidth(1);
    // The frame changes the contents rectangle, so the parts are laid out again, provided they
    // have been built.
    if (DisplayPanel)
        LayoutParts();
}

void TMyMediaPlayer::SetEnabledButtons(int buttons)
{
    MciPlayer->SetEnabledButtons(buttons);
}

// ----------------------------------------------------------- operations

void TMyMediaPlayer::SetDisplayRect(const QRect &rect)
{
    DisplayRect = rect;
    m_playback->setVideoOutput(DisplayPanel, rect);
}

bool TMyMediaPlayer::OpenMedia()
{
    // On failure the track bar keeps its old range and the caller gets false. A length not yet
    // known here arrives later through onDuration.
    if (!m_playback->open(m_fileName))
        return false;
    TrackBar->setMaximum(int(m_playback->duration()));
    return true;
}

void TMyMediaPlayer::Play()
{
    m_playback->play();
    TrackBar->setMaximum(int(m_playback->duration()));
    // From here on the track bar follows the media, and TrackBarChange no longer turns its moves
    // into seeks.
    PositionTimer->start();
    SetEnabledButtons(TMediaButtons::btPause | TMediaButtons::btStop);
}

void TMyMediaPlayer::ClosePlay()
{
    // The media is stopped and put back to its beginning, but not closed, and Play is the one
    // button left enabled.
    m_playback->stop();
    TrackBar->setMaximum(int(m_playback->duration()));
    m_playback->setPosition(0);
    PositionTimer->stop();
    SetEnabledButtons(TMediaButtons::btPlay);
}

void TMyMediaPlayer::Pause()
{
    // This is a toggle: playing media pauses, paused media goes on, and in other states nothing
    // happens.
    switch (m_playback->state()) {
    case MediaState::Playing: m_playback->pause(); break;
    case MediaState::Paused: m_playback->play(); break;
    default: break;
    }
}

void TMyMediaPlayer::Previous()
{
    if (!m_playback->isOpen())
        return;
    Pause();
    // The timer is toggled along with the playback, so a first call on running media halts both
    // and the next one sets both going.
    if (PositionTimer->isActive())
        PositionTimer->stop();
    else
        PositionTimer->start();
    // The step back stops at the beginning: 10 becomes 6, and 3 becomes 0. The explicit qint64 is
    // needed because the literal 0 is an int and the two types would not match.
    m_playback->setPosition(std::max<qint64>(0, m_playback->position() - kPreviousStep));
}

void TMyMediaPlayer::UpdateControl()
{
    SetEnabledButtons(m_veriDede ? TMediaButtons::btPause | TMediaButtons::btStop : TMediaButtons::btPlay);
}

void TMyMediaPlayer::ApplyCursor()
{
    // As a window of its own the display has no parent to take a cursor from, so it is given one
    // directly.
    DisplayPanel->setCursor(cursor());
}

void TMyMediaPlayer::ToggleFullScreen()
{
    // A docked display is one not in full screen, so the flag itself is the answer to whether to
    // enter.
    SetFullScreen(m_displayDocked);
}

void TMyMediaPlayer::SetFullScreen(bool enter)
{
    // Both branches test the current state first, so asking for the state already in force changes
    // nothing.
    if (enter && m_displayDocked) {
        DisplayPanel->setFocus();
        // Cleared before the move, so that a layout during it leaves the display alone.
        m_displayDocked = false;
        DisplayPanel->setToolTip(QString());
        DisplayPanel->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        const QRect screen = seams::screen().geometry();
        DisplayPanel->setGeometry(screen);
        // This goes straight to the playback instead of through SetDisplayRect, so DisplayRect
        // keeps the docked rectangle.
        m_playback->setVideoOutput(DisplayPanel, QRect(QPoint(0, 0), screen.size()));
        DisplayPanel->show();
        DisplayPanel->raise();
        DisplayPanel->activateWindow();
    } else if (!enter && !m_displayDocked) {
        DisplayPanel->hide();
        DisplayPanel->setParent(this, Qt::Widget);
        // LayoutParts places only a docked display, so the flag is set first; the size passed to
        // SetDisplayRect below is the one that layout gives. setParent leaves a widget hidden,
        // which is why show follows.
        m_displayDocked = true;
        LayoutParts();
        DisplayPanel->show();
        ControlBar->raise();
        SetDisplayRect(QRect(QPoint(0, 0), DisplayPanel->size()));
    }
    // The mouse cursor stays shown on both ways; nothing hides it here.
}

bool TMyMediaPlayer::IsPlaying() const
{
    return m_playback->state() == MediaState::Playing;
}

void TMyMediaPlayer::PlayTimer()
{
    // ClosePlay and the stop button halt this timer too, so after them no tick comes here to start
    // the media again. Media that reaches its end with the timer still running is found stopped
    // and, with AutoRewind on, played again.
    if (m_playback->state() == MediaState::Stopped && m_autoRewind) {
        SetEnabledButtons(TMediaButtons::btPlay);
        Play();
        m_mPlaying = true;
    }
    if (m_playback->state() == MediaState::Playing) {
        // This raises valueChanged, but TrackBarChange ignores it because the timer is active.
        // Otherwise every tick would seek the media to the position just read.
        TrackBar->setValue(int(m_playback->position()));
        m_mPlaying = true;
    }
}

// MciPlayer has the playback as well; here the Play case only brings the track bar's range, the
// timer, the flag and the enabled buttons into step.
void TMyMediaPlayer::MediaButtonClick(int button, bool *)
{
    switch (button) {
    case TMediaButtons::btPlay:
        TrackBar->setMaximum(int(m_playback->duration()));
        PositionTimer->start();
        m_mPlaying = true;
        SetEnabledButtons(TMediaButtons::btPause | TMediaButtons::btStop);
        break;
    case TMediaButtons::btPause:
        TrackBar->setMaximum(int(m_playback->duration()));
        // A running timer is taken as the sign that media plays: the first press stops the timer,
        // the next one resumes playback and timer together.
        if (PositionTimer->isActive()) {
            PositionTimer->stop();
        } else {
            m_playback->play();
            PositionTimer->start();
        }
        m_mPlaying = false;
        SetEnabledButtons(TMediaButtons::btPlay | TMediaButtons::btPause | TMediaButtons::btStop);
        break;
    case TMediaButtons::btStop:
        TrackBar->setMaximum(int(m_playback->duration()));
        // A timer left running would find the media stopped at its next tick and, with AutoRewind
        // on, start it again.
        PositionTimer->stop();
        m_playback->stop();
        m_mPlaying = false;
        SetEnabledButtons(TMediaButtons::btPlay);
        break;
    default: break;
    }
}

void TMyMediaPlayer::TrackBarChange(int value)
{
    // With the timer running, a change is taken as PlayTimer's own and dropped; with it stopped,
    // the value becomes a seek. A maximum set below the current value also moves the slider and so
    // arrives here.
    if (!PositionTimer->isActive())
        m_playback->setPosition(value);
}

void TMyMediaPlayer::TrackBarEnter()
{
    Pause();
    // Once the timer stands still, the user's moves of the slider pass through TrackBarChange as
    // seeks.
    PositionTimer->stop();
}

// A file that the backend gives up on later cannot be played: the buttons
// go, the position stops, and the user is told why.
void TMyMediaPlayer::MediaFailed(const QString &message)
{
    // This also keeps PlayTimer from starting the failed file again under AutoRewind.
    PositionTimer->stop();
    m_mPlaying = false;
    SetEnabledButtons(0);
    TellUnplayable(message);
}

void TMyMediaPlayer::TellUnplayable(const QString &reason)
{
    // Shown once the backend's signal that brought it has returned.
    const QString text = seams::unplayableFileText(m_fileName, reason);
    // The text is captured by value, so a file name changed meanwhile does not alter it. With the
    // player as context object, the message is dropped if the player is destroyed first.
    QTimer::singleShot(0, this, [this, text] {
        seams::messageBoxes().show(text, QStringLiteral("ERROR"), seams::Icon::Error, seams::Buttons::Ok, window());
    });
}

// --------------------------------------------------------------- events

bool TMyMediaPlayer::event(QEvent *e)
{
    return followingEvent(e, [&] { return QFrame::event(e); });
}

// The filter only observes: it hands each event on to the base class and swallows none itself. It
// sees a paint event before the widget has painted, so the caption is repainted through a
// scheduled update() rather than at once.
bool TMyMediaPlayer::eventFilter(QObject *watched, QEvent *e)
{
    // What the playback lays onto the display (its video picture, its
    // notice) is watched as it comes.
    if (watched == DisplayPanel && e->type() == QEvent::ChildAdded)
        static_cast<QChildEvent *>(e)->child()->installEventFilter(this);
    else if (e->type() == QEvent::Paint && watched != CaptionLabel && watched->isWidgetType() &&
             watched->parent() == DisplayPanel)
        KeepCaptionInFront(static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(e)->region());
    if (watched == TrackBar && e->type() == QEvent::FocusIn)
        TrackBarEnter();
    else if (watched == DisplayPanel && e->type() == QEvent::MouseButtonDblClick)
        QTimer::singleShot(0, this, &TMyMediaPlayer::ToggleFullScreen);
    return QFrame::eventFilter(watched, e);
}

void TMyMediaPlayer::KeepCaptionInFront(QWidget *beneath, const QRegion &painted)
{
    // The program has Qt paint an opaque widget that asks to be painted
    // again on its own, without a look at the widgets above it (a page holds
    // thousands of them): a video picture repainted by itself covers the
    // caption that lies above it. While no file is open, nothing is shown
    // there but black, and the caption is painted again after it; a painting
    // that was only the caption's own place asks nothing more. A film that
    // is open covers it.
    if (!CaptionLabel || !CaptionLabel->isVisible() || m_playback->isOpen())
        return;
    // The caption's place is known in the display's coordinates, the painted region in the
    // widget's own. For a widget at (0, 10), a caption at (2, 2) becomes (2, -8).
    const QRect caption = CaptionLabel->geometry().translated(-beneath->pos());
    // Updating the caption also repaints what lies beneath it, which brings another paint event
    // here. Ignoring one confined to the caption's place keeps the two from setting each other off
    // without end.
    if (painted.intersects(caption) && !(painted - caption).isEmpty())
        CaptionLabel->update();
}

// --------------------------------------------------------------- class

const PropertyTable &TMyMediaPlayer::properties()
{
    // The table is built on the first call and shared by all players. Its accessors are the
    // ordinary setters with their side effects: VisibleM lays the parts out, and a Border applied
    // after BevelOuter replaces it.
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Align", "Anchors"});
        t.enumeration<&TMyMediaPlayer::BevelOuter, &TMyMediaPlayer::SetBevelOuter>(
             "BevelOuter", {"bvNone", "bvLowered", "bvRaised", "bvSpace"})
            .withDefault(TBevelCut::bvRaised);
        objtable::add(t, {"BiDiMode"});
        t.string<&TMyMediaPlayer::Caption, &TMyMediaPlayer::SetCaption>("Caption");
        objtable::add(t, {"Color", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                          "ParentBiDiMode"});
        t.boolean<&TMyMediaPlayer::ParentBackground, &TMyMediaPlayer::SetParentBackground>("ParentBackground")
            .withDefault(true);
        objtable::add(t, {"ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint"});
        t.integer("TabOrder", [](const QObject *o) { return player(o)->TabOrder(); },
                  [](QObject *o, int v) { player(o)->SetTabOrder(v); })
            .withDefault(-1);
        t.boolean("TabStop", [](const QObject *o) { return player(o)->TabStop(); },
                  [](QObject *o, bool v) { player(o)->SetTabStop(v); })
            .withDefault(false);
        objtable::add(t, {"Visible"});
        t.string<&TMyMediaPlayer::FileName, &TMyMediaPlayer::SetFileName>("FileName");
        t.boolean<&TMyMediaPlayer::VisibleM, &TMyMediaPlayer::SetVisibleM>("VisibleM");
        t.boolean<&TMyMediaPlayer::VisibleL, &TMyMediaPlayer::SetVisibleL>("VisibleL");
        t.boolean<&TMyMediaPlayer::VisibleTV, &TMyMediaPlayer::SetVisibleTV>("VisibleTV");
        t.integer<&TMyMediaPlayer::TrackBarW, &TMyMediaPlayer::SetTrackBarW>("TrackBarW");
        t.boolean<&TMyMediaPlayer::VeriDede, &TMyMediaPlayer::SetVeriDede>("VeriDede");
        t.boolean<&TMyMediaPlayer::AutoRewind, &TMyMediaPlayer::SetAutoRewind>("AutoRewind");
        t.string<&TMyMediaPlayer::Files, &TMyMediaPlayer::SetFiles>("Files");
        objtable::add(t, {"CursorFile"});
        t.boolean<&TMyMediaPlayer::Notify, &TMyMediaPlayer::SetNotify>("Notify");
        t.enumeration<&TMyMediaPlayer::Mode, &TMyMediaPlayer::SetMode>(
            "Mode", {"mpNotReady", "mpStopped", "mpPlaying", "mpRecording", "mpSeeking", "mpPaused", "mpOpen"});
        objtable::addSounds(t);
        objtable::add(t, {"CaptionBack"});
        objtable::addComments(t);
        objtable::add(t, {"DSound", "DDesign", "ClickAction", "ClickFiles", "Parameter", "StartDirectory", "Close",
                          "CommentName"});
        t.boolean<&TMyMediaPlayer::MPlaying, &TMyMediaPlayer::SetMPlaying>("MPlaying");
        t.boolean<&TMyMediaPlayer::Border, &TMyMediaPlayer::SetBorder>("Border");
        return t;
    }();
    return table;
}

const ClassInfo &TMyMediaPlayerClass()
{
    // No ancestor is named here, so the chain from TMMediaPlayer ends at this class.
    return controlClassInfo<TMyMediaPlayer>("TMyMediaPlayer", nullptr);
}

const ClassInfo &TMMediaPlayerClass()
{
    return controlClassInfo<TMMediaPlayer>("TMMediaPlayer", &TMyMediaPlayerClass());
}

QWidget *NewMMediaPlayer(const QPoint &snappedPoint, QWidget *page)
{
    // The page is the Qt parent, so it deletes the player; the caller gets a pointer it does not
    // own.
    auto *mediaPlayer = new TMMediaPlayer(page);
    mediaPlayer->move(snappedPoint);
    mediaPlayer->SetTabStop(false);
    finishNewObject(mediaPlayer);
    return mediaPlayer;
}

#pragma once
// The media player of a page: a black panel that plays a sound or video
// file, with a control bar at its bottom (Play, Pause and Stop buttons, a
// full-screen button and a position bar) and a display on which video is
// shown. Until a file is opened a red caption shows the file's name, or
// "MediaPlayer", and the bar cannot be used.
//
// The page window prepares it when the page is shown (file name, opening,
// playing when VeriDede is on, video rectangle, bars) and the actions
// "Play", "Stop", "Pause", "Previous" and "Full Screen" of other objects
// drive it through the invokable operations below.
#include "objects/Panel.h"
#include "objects/WinControls.h"
#include "platform/MediaPlayback.h"

#include <QFrame>
#include <QRect>

#include <memory>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class TMediaButtons;

// The modes a player reports, as they are stored.
enum class TMPModes : int { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TMyMediaPlayer : public QFrame, public WinControl {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 22;
    static constexpr int kFullScreenLeft = 86;

    // Like every widget, not shown until its page shows it. 180 x 180, a
    // lowered bevel, black with a red font, taking neither its parent's
    // colour, background nor reading order, not a tab stop; the bar and the
    // caption show, the position bar does not; no button enabled.
    explicit TMyMediaPlayer(QWidget *parent = nullptr);
    ~TMyMediaPlayer() override;

    // Inner parts.
    QFrame *ControlBar = nullptr;
    TMediaButtons *MciPlayer = nullptr;
    QToolButton *FullScreenButton = nullptr;
    QSlider *TrackBar = nullptr;
    QFrame *DisplayPanel = nullptr;
    QLabel *CaptionLabel = nullptr;
    QTimer *PositionTimer = nullptr;
    QRect DisplayRect;
    seams::MediaPlayback &playback() const { return *m_playback; }

    // Stored values; the setters with effects say so.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    bool VisibleM() const { return m_visibleM; }
    // Shows or hides the bar; hidden, the display fills the control and
    // the video rectangle becomes the display's bounds.
    void SetVisibleM(bool on);
    bool VisibleL() const { return m_visibleL; }
    // Shows or hides the caption; the bar can be used exactly while the
    // caption is hidden.
    void SetVisibleL(bool on);
    bool VisibleTV() const { return m_visibleTV; }
    void SetVisibleTV(bool on);
    int TrackBarW() const { return m_trackBarW; }
    void SetTrackBarW(int width);
    bool VeriDede() const { return m_veriDede; }
    void SetVeriDede(bool on) { m_veriDede = on; }
    bool AutoRewind() const { return m_autoRewind; }
    void SetAutoRewind(bool on) { m_autoRewind = on; }
    QString Files() const { return m_files; }
    // Also the caption: the file, or "MediaPlayer" when empty.
    void SetFiles(const QString &files);
    bool Notify() const { return m_notify; }
    void SetNotify(bool on) { m_notify = on; }
    TMPModes Mode() const { return m_mode; }
    void SetMode(TMPModes mode) { m_mode = mode; }
    bool MPlaying() const { return m_mPlaying; }
    void SetMPlaying(bool on) { m_mPlaying = on; }
    bool Border() const { return m_bevelOuter == TBevelCut::bvLowered; }
    // Lowered outer bevel, or none.
    void SetBorder(bool on);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    bool ParentBackground() const { return m_parentBackground; }
    void SetParentBackground(bool on) { m_parentBackground = on; }

    // Operations of the player and its actions.
    Q_INVOKABLE void SetDisplayRect(const QRect &rect);
    // Opens FileName; the position bar's range becomes its length. False,
    // and nothing else, when it cannot be opened.
    Q_INVOKABLE bool OpenMedia();
    Q_INVOKABLE void Play();
    Q_INVOKABLE void ClosePlay();
    // Pauses a playing file, resumes a paused one; nothing when no file is
    // open.
    Q_INVOKABLE void Pause();
    // Pause (toggle), the position timer switched over, and the position
    // moved back 4 ms, not below 0; nothing when no file is open.
    Q_INVOKABLE void Previous();
    Q_INVOKABLE void UpdateControl();
    Q_INVOKABLE void ApplyCursor();
    Q_INVOKABLE void ToggleFullScreen();
    // The display leaves the control for the whole screen (true) or comes
    // back into it (false); otherwise nothing.
    void SetFullScreen(bool enter);
    bool IsFullScreen() const { return !m_displayDocked; }
    // Tells the user, in an error box shown from the event loop, that
    // FileName cannot be played and why (a reason of the backend, or empty
    // for a file it refused at once).
    void TellUnplayable(const QString &reason);
    bool IsPlaying() const;

    // The handler of the position timer: loops the file when it ended
    // with AutoRewind, follows the position while it plays.
    void PlayTimer();
    // A press of a bar button, before the button's own action.
    void MediaButtonClick(int button, bool *doDefault);

    static const PropertyTable &properties();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayoutParts();
    void TrackBarChange(int value);
    void TrackBarEnter();
    void MediaFailed(const QString &message);
    void SetEnabledButtons(int buttons);
    // Paints the caption again after what the playback shows beneath it
    // painted `painted` (in `beneath`'s coordinates) by itself.
    void KeepCaptionInFront(QWidget *beneath, const QRegion &painted);

    std::unique_ptr<seams::MediaPlayback> m_playback;
    QString m_fileName;
    QString m_files;
    QString m_caption;
    bool m_visibleM = true;
    bool m_visibleL = true;
    bool m_visibleTV = false;
    int m_trackBarW = 0;
    bool m_veriDede = false;
    bool m_autoRewind = false;
    bool m_notify = false;
    bool m_mPlaying = false;
    bool m_parentBackground = false;
    bool m_displayDocked = true;
    TMPModes m_mode = TMPModes::mpNotReady;
    TBevelCut m_bevelOuter = TBevelCut::bvLowered;
};

// The media player as it stands on a page (kind 5).
class TMMediaPlayer : public TMyMediaPlayer {
    Q_OBJECT
public:
    using TMyMediaPlayer::TMyMediaPlayer;
};

const ClassInfo &TMyMediaPlayerClass();
const ClassInfo &TMMediaPlayerClass();

// A new media player at the snapped point on `page`, shown, not a tab stop,
// without a hint.
QWidget *NewMMediaPlayer(const QPoint &snappedPoint, QWidget *page);

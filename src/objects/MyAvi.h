#pragma once
// The AVI clip of a page: an animation control that plays the frames of a
// small silent AVI file (see platform/AviClip.h) on a timer at the file's
// frame time, in both the designer and the player.
#include "objects/PageObject.h"
#include "platform/AviClip.h"

#include <QImage>
#include <QWidget>

#include <memory>

class QTimer;
struct ClassInfo;
class PropertyTable;

// The animation control. With AutoSize it takes the size of the clip's
// frames; with Center the frame is drawn in its middle, else at its top
// left; with Transparent the colour of the first frame's top-left pixel is
// left out, so the page shows through.
class TAnimate : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TAnimate(QWidget *parent = nullptr);
    ~TAnimate() override;

    // Setting the file opens it when the control is active; an empty name
    // closes the clip.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);
    // Switching on opens the file (when none is open) and plays from
    // StartFrame; a file that does not read leaves the control empty (the
    // switch stays as it was set, so stored text keeps it). Switching off
    // stops at the frame shown.
    bool Active() const { return m_active; }
    void SetActive(bool on);
    // Whether frames are being shown on the timer.
    bool playing() const;
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // How often the clip plays; 0 is without end.
    int Repetitions() const { return m_repetitions; }
    void SetRepetitions(int n) { m_repetitions = n; }
    // Frames counted from 1; StopFrame 0 is the last frame.
    int StartFrame() const { return m_startFrame; }
    void SetStartFrame(int n) { m_startFrame = n; }
    int StopFrame() const { return m_stopFrame; }
    void SetStopFrame(int n) { m_stopFrame = n; }

    // The clip now open (null when none), the frame shown (from 0) and its
    // image.
    const AviClip *clip() const { return m_clip.get(); }
    int currentFrame() const { return m_frame; }
    QImage currentImage() const { return m_image; }
    QTimer *frameTimer() const { return m_timer; }
    // Why the last file did not open.
    QString openError() const { return m_openError; }

    // Tag .. HelpContext, then Active (default False), Align, Anchors,
    // AutoSize (default True), Center (default True), Color, Constraints,
    // FileName, ParentColor, ParentShowHint, Repetitions (default 0),
    // ShowHint, StartFrame (default 1), StopFrame (default 0), Transparent
    // (default True), Visible.
    static const PropertyTable &properties();

public slots:
    // One tick of the frame timer: the next frame, or the end of a
    // repetition.
    void TimerTick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void colorChanged() override { update(); }

private:
    bool open();
    void close();
    void show(int frame);
    int lastFrame() const;

    QString m_fileName;
    bool m_active = false;
    bool m_autoSize = true;
    bool m_center = true;
    bool m_transparent = true;
    int m_repetitions = 0;
    int m_startFrame = 1;
    int m_stopFrame = 0;
    std::unique_ptr<AviClip> m_clip;
    std::unique_ptr<AviFrameDecoder> m_decoder;
    QRgb m_transparentColour = 0;
    int m_frame = -1;
    int m_played = 0;
    QImage m_image;
    QTimer *m_timer;
    QString m_openError;
};

// The AVI clip object: 150 x 150, auto-sized and transparent.
class TMyAviG : public TAnimate {
    Q_OBJECT
public:
    explicit TMyAviG(QWidget *parent = nullptr);
    // The clip file, a path below the base folder beginning with "\".
    QString Files() const { return common.Files; }
    void SetFiles(const QString &files) { common.Files = files; }
    // The animation's properties, then Files, CursorFile, CommentName,
    // Hint and ShowHint.
    static const PropertyTable &properties();
};

class TMAvi : public TMyAviG {
    Q_OBJECT
public:
    using TMyAviG::TMyAviG;
};

const ClassInfo &TAnimateClass();
const ClassInfo &TMyAviGClass();
const ClassInfo &TMAviClass();

// A new AVI clip at the snapped point, shown, not a tab stop, without a
// hint.
QWidget *NewMAvi(const QPoint &snappedPoint, QWidget *page);

// What a copy of a clip takes: its CommentName, Hint, ShowHint, CursorFile,
// Cursor, Files and Transparent.
struct CloneRule;
const CloneRule &MAviCloneRule();

#pragma once
// The transition view of the slide show: shows one picture on a background
// and brings the next one in with one of the numbered transition effects,
// a frame at a time on a timer of the GUI thread.
//
// The frames themselves come from transitions::compose(); this view only
// keeps time, places the picture and paints.
#include "platform/Picture.h"
#include "storage/ValueText.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

class TPicShow : public QWidget {
    Q_OBJECT
public:
    explicit TPicShow(QWidget *parent = nullptr);

    // The picture the next Execute brings in. Loading it changes nothing
    // shown until then.
    TPictureValue &Picture() { return *m_picture; }

    // The effect, 1 to 171; other numbers are ignored.
    int Style() const { return m_style; }
    void SetStyle(int style);
    // The effect's stored name; a name of no effect changes nothing.
    QString StyleName() const;
    void SetStyleName(const QString &name);

    // Percent of the transition per frame (at least 1 is used) and the
    // pause between frames in milliseconds.
    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    int Delay() const { return m_delay; }
    void SetDelay(int delay);
    // Frames follow the time elapsed, not the count of ticks: a slow frame
    // makes the next one jump ahead, so a transition takes its planned time.
    bool ExactTiming() const { return m_exactTiming; }
    void SetExactTiming(bool on) { m_exactTiming = on; }
    // Run the effect backwards.
    bool Reverse() const { return m_reverse; }
    void SetReverse(bool on) { m_reverse = on; }

    TPicBackgroundMode BgMode() const { return m_bgMode; }
    void SetBgMode(TPicBackgroundMode mode);
    TPictureValue &BgPicture() { return *m_bgPicture; }
    void SetBgPicture(const TPictureValue &picture);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    // Fitting of the picture: stretched over the view, centred, or at its
    // own size at the top left (auto size, or none of the three).
    bool Center() const { return m_center; }
    void SetCenter(bool on);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    // A frame of this width around the picture area.
    int FrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(int width);
    // The new picture is drawn over what is shown instead of on a fresh
    // background.
    bool OverDraw() const { return m_overDraw; }
    void SetOverDraw(bool on) { m_overDraw = on; }

    bool Busy() const { return m_timer.isActive(); }
    // Percent of the running transition.
    int Progress() const { return m_progress; }
    // What the view shows now, in its own size.
    QImage CurrentFrame() const;

    // Starts the transition to the picture; one running is first ended.
    void Execute();
    // Ends a running transition at once, showing its last frame.
    void Stop();

public slots:
    // One frame; the timer's tick, public so tests step it.
    void TimerTick();

signals:
    void started();
    void stopped();
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The background alone, and with the picture on it.
    QImage background() const;
    QImage frameWith(const QImage &base, const QImage &picture) const;
    void finish();
    void invalidateStill();

    TPictureValue *m_picture;
    TPictureValue *m_bgPicture;
    QImage m_shown; // the picture brought in last; null before the first
    QImage m_from, m_to, m_frame;
    mutable QImage m_still; // the frame at rest, made again when the view changes
    int m_style = 1;
    int m_step = 4;
    int m_delay = 40;
    int m_progress = 0;
    int m_frameWidth = 0;
    bool m_exactTiming = true;
    bool m_reverse = false;
    bool m_center = true;
    bool m_stretch = false;
    bool m_autoSize = false;
    bool m_overDraw = false;
    TPicBackgroundMode m_bgMode = TPicBackgroundMode::bmpCentered;
    QColor m_color = Qt::black;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// The background picture drawn into `image` by `mode`. A picture without
// pixels draws nothing, so tiling always ends.
void drawPicBackground(QImage &image, const QImage &picture, TPicBackgroundMode mode);

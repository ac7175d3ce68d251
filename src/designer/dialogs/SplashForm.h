#pragma once
// The splash window of the designer: a grey gradient, the program's name,
// a fade-in, a hold of about a second and a fade-out. Every close request,
// the author's too, fades it out first.
#include <QDialog>
#include <QImage>
#include <QList>

class QLabel;
class QTimer;
class TAALabel;

// One band of the splash gradient: a grey level filled over the rows
// top .. bottom - 1, across the whole width.
struct SplashBand {
    int grey;
    int top;
    int bottom;
};

// The 256 bands in painting order for a picture of `height` rows: a white
// band across the middle that darkens in 128 steps towards the top and the
// bottom edge. Later bands paint over earlier ones.
QList<SplashBand> splashGradientBands(int height);
// The gradient painted into a picture of `size`.
QImage paintSplashGradient(QSize size);

// The fade of the splash as a state machine of its three timers, without
// widgets: the window runs one timer per flag and calls the matching tick.
class SplashFade {
public:
    int alpha() const { return m_alpha; }
    bool fadingIn() const { return m_fadeIn; }   // Timer1 runs
    bool fadingOut() const { return m_fadeOut; } // Timer2 runs
    bool holding() const { return m_holding; }   // the opaque hold runs
    bool holdEnding() const { return m_holdEnd; } // Timer3 runs

    // The window is shown: the fade-in starts from 1.
    void start();
    // A fade-in tick: 26 up, at most 255; reaching 255 ends the fade-in and
    // starts the hold. A fade-out running meanwhile cannot keep it climbing
    // for ever: the fade-in ends the first time it reaches 255.
    void fadeInTick();
    // The hold is over: Timer3 starts, whose tick asks for the close.
    void holdDone();
    // Timer3 ticked.
    bool holdEndTick() { return closeRequested(); }
    // A close request: starts the fade-out; true (close now) only once the
    // value is 0.
    bool closeRequested();
    // A fade-out tick: 10 down, not below 0. Returns true when the window
    // should be asked to close again, which it always is.
    bool fadeOutTick();

private:
    int m_alpha = 1;
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    bool m_holding = false;
    bool m_holdEnd = false;
};

class TSplashForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Image1 = nullptr; // the gradient
    QLabel *Image2 = nullptr; // the program's icon
    QWidget *AALabel1 = nullptr;
    QWidget *AALabel2 = nullptr;
    QWidget *AALabel3 = nullptr;
    QTimer *Timer1 = nullptr; // fade-in, 10 ms
    QTimer *Timer2 = nullptr; // fade-out, 10 ms
    QTimer *Timer3 = nullptr; // end of the hold, 500 ms
    QTimer *HoldTimer = nullptr; // the opaque hold before Timer3, 500 ms

    const SplashFade &fade() const { return m_fade; }
    // AlphaBlendValue: the window's opacity in 0..255.
    int AlphaBlendValue() const { return m_fade.alpha(); }

public slots:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void HoldTimerTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyState();
    SplashFade m_fade;
};

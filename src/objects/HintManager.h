#pragma once
// The application's hint machinery, in place of the standard tool tips when
// balloons are installed: one application-wide event filter follows the
// mouse over widgets, runs the pause, hide-pause and short-pause timers and
// shows the one balloon window.
//
// A widget's hint text is its toolTip. Whether it is shown is the widget's
// "ShowHint" switch, a dynamic bool property (setShowHint); a widget
// without the property shows its hint as Qt widgets always do. A widget
// without a toolTip shows the hint of the nearest ancestor that has one,
// under that ancestor's switch. The switch also holds for the standard tool
// tips once setShowHint has been used.
#include "objects/NewHint.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class TCustomhint;

inline constexpr char kShowHintProperty[] = "ShowHint";

void setShowHint(QWidget *widget, bool on);
bool showsHint(const QWidget *widget);

class HintManager : public QObject {
    Q_OBJECT
public:
    // The one manager; the first call installs its event filter on the
    // application. It is freed when the application ends.
    static HintManager &instance();

    // The application's hint timings in milliseconds.
    int HintPause() const { return m_hintPause; }
    int HintHidePause() const { return m_hintHidePause; }
    int HintShortPause() const { return m_hintShortPause; }
    void SetHintPause(int ms) { m_hintPause = ms; }
    void SetHintHidePause(int ms) { m_hintHidePause = ms; }
    void SetHintShortPause(int ms) { m_hintShortPause = ms; }

    // Which hint window the application makes: the balloon, or Qt's
    // standard tool tip. Takes effect with recreateHintWindow.
    void setBalloonClass(bool balloon) { m_balloonClass = balloon; }
    bool balloonClass() const { return m_balloonClass; }
    // Drops the current hint window and makes a new one of the chosen
    // class (none for the standard tool tip).
    void recreateHintWindow();
    TNewHint *hintWindow() const { return m_window; }

    // Settings components alive, in the order they were made.
    void addCustomhint(TCustomhint *hint);
    void removeCustomhint(TCustomhint *hint);
    TCustomhint *firstCustomhint() const;

    // The widget whose hint is pending or showing, and whether the pause
    // before showing it runs.
    QWidget *hintTarget() const { return m_target; }
    bool isPausePending() const { return m_pauseTimer.isActive(); }
    int pendingPause() const { return m_pauseTimer.interval(); }

    // Hides the balloon and forgets the pending hint until the mouse
    // reaches another widget.
    void cancelHint();

public slots:
    // The pause ended: show the target's balloon at the cursor.
    void pauseTick();
    // The hide pause ended: hide the balloon.
    void hideTick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HintManager(QObject *parent);
    ~HintManager() override;
    void setTarget(QWidget *target);
    void hideBalloon();

    int m_hintPause = 500;
    int m_hintHidePause = 2000;
    int m_hintShortPause = 50;
    bool m_balloonClass = false;
    // A balloon was shown since the mouse last left all hints. Leaving one
    // widget and entering the next arrive together, so the state ends only
    // when the mouse is still over no hint once those events are through.
    bool m_hintActive = false;
    QPointer<TNewHint> m_window;
    QPointer<QWidget> m_target;
    QTimer m_pauseTimer;
    QTimer m_hideTimer;
    QTimer m_endActiveTimer;
    QList<TCustomhint *> m_customhints;

    friend void destroyHintManager();
};

#pragma once
// The Play, Pause and Stop buttons of a media player object's control bar,
// driving one playback. Which buttons can be pressed is a set that the
// object sets; the buttons never enable themselves.
//
// A press first raises Click, whose handler may cancel the button's
// default action, and then runs that action on the playback: Play plays,
// Pause pauses a playing file and resumes a paused one, Stop stops.
#include <QWidget>

class QToolButton;

namespace seams {
class MediaPlayback;
}

class TMediaButtons : public QWidget {
    Q_OBJECT
public:
    enum Button : int { btPlay = 1, btPause = 2, btStop = 4 };
    static constexpr int kButtonWidth = 28;
    static constexpr int kHeight = 20;

    explicit TMediaButtons(QWidget *parent = nullptr);

    // Not owned; null: the default actions do nothing.
    void SetPlayback(seams::MediaPlayback *playback) { m_playback = playback; }

    int EnabledButtons() const { return m_enabled; }
    void SetEnabledButtons(int buttons);
    QToolButton *button(Button b) const;

    // What a mouse click on a button does, for tests and the keyboard.
    void press(Button b);

signals:
    // Before the default action; clearing *doDefault skips it.
    void Click(int button, bool *doDefault);

private:
    void defaultAction(Button b, int stateBefore);

    seams::MediaPlayback *m_playback = nullptr;
    QToolButton *m_play;
    QToolButton *m_pause;
    QToolButton *m_stop;
    int m_enabled = 0;
};

/*
 * Lays out three tool buttons and turns a press into the Click signal and then a call on the
 * playback. Mouse clicks and direct callers both arrive at press, which checks the enabled set,
 * notes the playback's state, lets the handler decide and hands over to defaultAction.
 */
#include "objects/MediaButtons.h"

#include "platform/MediaPlayback.h"

#include <QStyle>
#include <QToolButton>

using seams::MediaState;

TMediaButtons::TMediaButtons(QWidget *parent) : QWidget(parent)
{
    auto make = [this](Button b, QStyle::StandardPixmap icon, const char *name, int index) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setIcon(style()->standardIcon(icon));
        button->setGeometry(index * kButtonWidth, 0, kButtonWidth, kHeight);
        button->setFocusPolicy(Qt::NoFocus);
        // Matches m_enabled, which starts at 0; SetEnabledButtons changes both together.
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, [this, b] { press(b); });
        return button;
    };
    m_play = make(btPlay, QStyle::SP_MediaPlay, "btPlay", 0);
    m_pause = make(btPause, QStyle::SP_MediaPause, "btPause", 1);
    m_stop = make(btStop, QStyle::SP_MediaStop, "btStop", 2);
    resize(3 * kButtonWidth, kHeight);
}

void TMediaButtons::SetEnabledButtons(int buttons)
{
    // Bits of no button are dropped: 13 becomes 5, which is Play and Stop.
    m_enabled = buttons & (btPlay | btPause | btStop);
    m_play->setEnabled(m_enabled & btPlay);
    m_pause->setEnabled(m_enabled & btPause);
    m_stop->setEnabled(m_enabled & btStop);
}

QToolButton *TMediaButtons::button(Button b) const
{
    switch (b) {
    case btPlay: return m_play;
    case btPause: return m_pause;
    case btStop: return m_stop;
    }
    return nullptr;
}

void TMediaButtons::press(Button b)
{
    // Direct calls bypass the disabled QToolButton, so the set is checked here as well.
    if (!(m_enabled & b))
        return;
    // The Pause button's toggle goes by the state before the handler ran:
    // a handler that resumes a paused file must not have it paused again.
    const int before = m_playback ? int(m_playback->state()) : int(MediaState::NotReady);
    // The handler writes to this local through the pointer, so it must be connected directly; a
    // queued one would run after the variable is gone.
    bool doDefault = true;
    emit Click(b, &doDefault);
    if (doDefault)
        defaultAction(b, before);
}

void TMediaButtons::defaultAction(Button b, int stateBefore)
{
    // Checked after the handler has run, since it may have closed or replaced the playback.
    if (!m_playback || !m_playback->isOpen())
        return;
    switch (b) {
    case btPlay: m_playback->play(); break;
    case btPause:
        if (MediaState(stateBefore) == MediaState::Playing)
            m_playback->pause();
        else if (MediaState(stateBefore) == MediaState::Paused)
            m_playback->play();
        break;
    case btStop: m_playback->stop(); break;
    }
}

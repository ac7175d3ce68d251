#pragma once
// Puts the application back on the standard tool tips and timings, so each
// hint test starts from the same state.
#include "objects/HintManager.h"

#include <QToolTip>

inline void restoreStandardHints()
{
    QToolTip::hideText();
    HintManager &m = HintManager::instance();
    m.cancelHint();
    m.setBalloonClass(false);
    m.recreateHintWindow();
    m.SetHintPause(500);
    m.SetHintHidePause(2000);
    m.SetHintShortPause(50);
}

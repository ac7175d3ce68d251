/*
 * Keeps one set of hint settings and pushes it to the shared HintManager. Construction registers
 * the component, writes its three timings and installs the balloon; later setter calls forward
 * their changes. Timings and window belong to the manager, so the last component to write them
 * decides for the whole application.
 */
#include "objects/CustomHint.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"

#include "objects/HintManager.h"
#include "objects/NewHint.h"
#include "storage/ProjectModel.h"

TCustomhint::TCustomhint(QObject *owner) : QObject(owner)
{
    HintManager &manager = HintManager::instance();
    manager.addCustomhint(this);
    manager.SetHintPause(m_style.HintPauseTime);
    manager.SetHintHidePause(m_style.HintHidePauseTime);
    manager.SetHintShortPause(m_style.HintShortPauseTime);
    install();
}

TCustomhint::~TCustomhint()
{
    HintManager::instance().removeCustomhint(this);
}

void TCustomhint::Loaded()
{
    install();
}

void TCustomhint::install()
{
    HintManager &manager = HintManager::instance();
    // The flag comes first because recreateHintWindow makes a window only while it is set; the
    // font comes last because that call deletes the old window.
    manager.setBalloonClass(true);
    manager.recreateHintWindow();
    ApplyHintFont();
}

void TCustomhint::ApplyHintFont()
{
    if (TNewHint *window = HintManager::instance().hintWindow())
        window->setFont(toQFont(m_style.HintFont));
}

void TCustomhint::SetHintFont(const TFontValue &value)
{
    m_style.HintFont = value;
    HintManager::instance().recreateHintWindow();
    ApplyHintFont();
}

void TCustomhint::SetHintPauseTime(int value)
{
    // Compared with this component's own value: with 600 stored, another 600 ends here, while 800
    // is stored and forwarded.
    if (value == m_style.HintPauseTime)
        return;
    m_style.HintPauseTime = value;
    HintManager::instance().SetHintPause(value);
}

void TCustomhint::SetHintHidePauseTime(int value)
{
    if (value == m_style.HintHidePauseTime)
        return;
    m_style.HintHidePauseTime = value;
    HintManager::instance().SetHintHidePause(value);
}

void TCustomhint::SetHintShortPauseTime(int value)
{
    if (value == m_style.HintShortPauseTime)
        return;
    m_style.HintShortPauseTime = value;
    HintManager::instance().SetHintShortPause(value);
}

void TCustomhint::AssignHeader(const ProjectHeader &header)
{
    SetHintDirection(header.HintDirection);
    SetHintColor(header.HintColor);
    SetHintBorderColor(header.HintBorderColor);
    SetHintShadowColor(header.HintShadowColor);
    // Has no check for an equal value, so each call replaces the hint window.
    SetHintFont(header.HintFont);
    SetHintPauseTime(header.HintPauseTime);
    SetHintHidePauseTime(header.HintHidePauseTime);
    SetHintShortPauseTime(header.HintShortPauseTime);
}

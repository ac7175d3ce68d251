#pragma once
// The settings of a balloon hint as plain values, shared by the settings
// component, the project header label, the placement and the painter.
#include "storage/Types.h"

class QColor;
class QFont;
struct ProjectHeader;

struct HintStyle {
    // The settings of a new project header.
    HintStyle();

    THintDirection HintDirection;
    TColor HintColor;
    TColor HintBorderColor;
    TColor HintShadowColor;
    TFontValue HintFont;
    int HintPauseTime;
    int HintHidePauseTime;
    int HintShortPauseTime;

    // The header's hint settings; its caption and enabled flag are not
    // part of the style.
    static HintStyle fromHeader(const ProjectHeader &header);
    void copyToHeader(ProjectHeader &header) const;

    bool operator==(const HintStyle &) const = default;

private:
    void assignFrom(const ProjectHeader &header);
};


// The stored hint settings with plain getters and setters that only store
// (the font is copied). The settings component and the project header
// label both carry them; the component replaces the setters that affect
// the application.
class HintSettings {
public:
    THintDirection HintDirection() const { return m_style.HintDirection; }
    TColor HintColor() const { return m_style.HintColor; }
    TColor HintBorderColor() const { return m_style.HintBorderColor; }
    TColor HintShadowColor() const { return m_style.HintShadowColor; }
    const TFontValue &HintFont() const { return m_style.HintFont; }
    int HintPauseTime() const { return m_style.HintPauseTime; }
    int HintHidePauseTime() const { return m_style.HintHidePauseTime; }
    int HintShortPauseTime() const { return m_style.HintShortPauseTime; }

    void SetHintDirection(THintDirection value) { m_style.HintDirection = value; }
    void SetHintColor(TColor value) { m_style.HintColor = value; }
    void SetHintBorderColor(TColor value) { m_style.HintBorderColor = value; }
    void SetHintShadowColor(TColor value) { m_style.HintShadowColor = value; }
    void SetHintFont(const TFontValue &value) { m_style.HintFont = value; }
    void SetHintPauseTime(int value) { m_style.HintPauseTime = value; }
    void SetHintHidePauseTime(int value) { m_style.HintHidePauseTime = value; }
    void SetHintShortPauseTime(int value) { m_style.HintShortPauseTime = value; }

    const HintStyle &style() const { return m_style; }

protected:
    HintStyle m_style;
};

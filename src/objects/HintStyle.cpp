/*
 * Copies the eight hint settings between a project header and a style, member by member. Both ways
 * of building a style go through assignFrom, so a setting added to the struct must be added there
 * and in copyToHeader, or it is missed on the way in or lost on the way out.
 */
#include "objects/HintStyle.h"

#include "storage/ProjectModel.h"

#include <QColor>
#include <QFont>

HintStyle::HintStyle()
{
    // The defaults live in ProjectHeader alone.
    assignFrom(ProjectHeader());
}

HintStyle HintStyle::fromHeader(const ProjectHeader &header)
{
    HintStyle s;
    s.assignFrom(header);
    return s;
}

void HintStyle::assignFrom(const ProjectHeader &header)
{
    HintDirection = header.HintDirection;
    HintColor = header.HintColor;
    HintBorderColor = header.HintBorderColor;
    HintShadowColor = header.HintShadowColor;
    HintFont = header.HintFont;
    HintPauseTime = header.HintPauseTime;
    HintHidePauseTime = header.HintHidePauseTime;
    HintShortPauseTime = header.HintShortPauseTime;
}

void HintStyle::copyToHeader(ProjectHeader &header) const
{
    header.HintDirection = HintDirection;
    header.HintColor = HintColor;
    header.HintBorderColor = HintBorderColor;
    header.HintShadowColor = HintShadowColor;
    header.HintFont = HintFont;
    header.HintPauseTime = HintPauseTime;
    header.HintHidePauseTime = HintHidePauseTime;
    header.HintShortPauseTime = HintShortPauseTime;
}


#include "objects/HintStyle.h"

#include "storage/ProjectModel.h"

#include <QColor>
#include <QFont>

HintStyle::HintStyle()
{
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

QColor hintQColor(TColor color)
{
    if (quint32(color) & 0xFF000000u)
        return QColor(Qt::black);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QFont hintQFont(const TFontValue &font)
{
    QFont f(font.Name.simplified());
    // A negative height is the character height, a positive one the cell
    // height; both are pixels at 96 dots per inch.
    const int pixels = font.Height < 0 ? -font.Height : font.Height;
    f.setPixelSize(pixels > 0 ? pixels : 11);
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    if (font.Pitch == FontPitch::fpFixed)
        f.setFixedPitch(true);
    return f;
}

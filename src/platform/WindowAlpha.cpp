#include "platform/WindowAlpha.h"

#include <QWidget>

#include <algorithm>

double windowOpacityFor(bool alphaBlend, int alphaBlendValue)
{
    if (!alphaBlend)
        return 1.0;
    return std::clamp(alphaBlendValue, 0, 255) / 255.0;
}

void applyWindowAlpha(QWidget &window, bool alphaBlend, int alphaBlendValue)
{
    window.setWindowOpacity(windowOpacityFor(alphaBlend, alphaBlendValue));
}

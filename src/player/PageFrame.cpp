/*
 * Looks up a fixed border and caption size for each border style; a value outside the listed ones
 * gets 3 and 18, like bsSingle.
 */
#include "player/PageFrame.h"

PageFrameMetrics pageFrameMetrics(TFormBorderStyle style)
{
    switch (style) {
    case TFormBorderStyle::bsNone: return {0, 0};
    case TFormBorderStyle::bsSingle: return {3, 18};
    case TFormBorderStyle::bsSizeable: return {4, 18};
    case TFormBorderStyle::bsDialog: return {3, 18};
    case TFormBorderStyle::bsToolWindow: return {3, 15};
    case TFormBorderStyle::bsSizeToolWin: return {4, 15};
    }
    return {3, 18};
}

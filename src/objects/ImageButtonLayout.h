#pragma once
// Where an image button puts its picture and its caption: one pure function
// of the layout, the sizes and the offsets, so that painting and tests share
// the same numbers.
#include "storage/ValueText.h"

#include <QPoint>
#include <QSize>

struct ImageButtonPlacement {
    QPoint picture; // top-left of the picture at its own size
    QPoint caption; // top-left of the caption's first character cell
    bool stretched = false; // the picture fills (0, 0, W, H) instead
};

// `button` is W x H, `picture` the picture's size (0 x 0 without one),
// `caption` the caption's width and height in the drawing font (0 x 0 for
// an empty caption), `shift` 2 while a sliding button is held with the
// mouse over it and 0 otherwise. Divisions truncate towards zero.
//
// Margin and spacing act only in the left and right layouts. In the top
// layout the caption's row is taken from the picture's row, which already
// holds the shift, and the shift is added once more; in the bottom layout
// the picture's row is taken from the caption's row in the same way, so
// there TextY moves the picture too.
ImageButtonPlacement imageButtonLayout(TImageButtonLayout layout, QSize button, QSize picture, QSize caption,
                                       int margin, int spacing, int textX, int textY, int shift);

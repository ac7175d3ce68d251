#pragma once
// Helpers that keep a dialog's captions whole at whatever font the desktop
// gives: the dialogs are laid out in fixed pixels, so a control whose text
// needs more room than its rectangle grows, the controls beside it move
// along, and the window grows to hold them.
#include <QList>

class QAbstractButton;
class QLabel;
class QWidget;

namespace captionlayout {

// The width `button` needs to show its whole caption (its icon and menu
// arrow too), never less than its width now.
int neededWidth(const QAbstractButton *button);
// The size `label` needs to show its whole text, never less than its size
// now (word-wrapped labels grow in height only).
int neededLabelWidth(const QLabel *label);

// Widens each button of a row (left to right) to its caption; a button
// keeps the gap it had to the one before it, so the row may grow to the
// right.
void fitRow(const QList<QAbstractButton *> &row);
// Widens `control` to its caption; the controls right of it on the same
// parent whose vertical span it overlaps move right by the growth.
void widen(QWidget *control, int width);
void fitButton(QAbstractButton *button);
void fitLabel(QLabel *label);
// Grows a fixed-size window (or any widget) so that every child lies at
// least `margin` pixels inside its right and bottom edges.
void growToChildren(QWidget *window, int margin = 8);

// The whole pass over a window laid out in fixed pixels: every button,
// check box, radio button and label that its caption does not fit grows
// (its neighbours to the right move along), every plain container, group
// box and tab widget grows to what it holds and to its tabs, and the window
// grows last. Widgets that a layout places are left to the layout.
void fitCaptions(QWidget *window);

} // namespace captionlayout

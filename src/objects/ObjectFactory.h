#pragma once
// The factory that makes new page objects: a kind's creator at a clicked
// point snapped to the designer's grid, named with the first free number
// and, in the designer, added to the object list.
#include "objects/ObjectKinds.h"

#include <QList>
#include <QPoint>
#include <QString>

class QObject;
class QWidget;

// Grid snap: the nearest multiple of `step`, a point halfway between two
// lines going away from zero. A step below 2 leaves the coordinate as it is
// (a step of 1 is every pixel; zero or negative is no grid at all).
int snapToGrid(int coordinate, int step);
// A point snapped by the designer's grid steps (GridX, GridY).
QPoint snapToDesignerGrid(QPoint point);

// The creator of a designer kind, or null for a code without one (yet).
PageObjectCreator creatorOf(int code);
// The codes whose creator exists, in code order.
QList<int> creatableKinds();

// Creates an object of `kind` at `point` snapped to the designer's grid,
// owned by and placed on `page`, named by MakeObjectName, with its
// CommentName equal to its name. Null, and nothing made, for a code that is
// no designer kind or has no creator, or without a page.
QWidget *CreatePageObject(int kind, QPoint point, QWidget *page);

// The last steps of a creator: show the object and, unless the kind keeps
// them, switch its hint off and clear it.
void finishNewObject(QWidget *object, bool clearHint = true);

// The first free name for a new object of `kind`: its base name and the
// first number from 1 that no object of that kind on the current page uses.
// A name that any object of that page already has without regard to case is
// skipped as well, so names and comment names stay unambiguous. In the
// designer the new object's entry is appended to the object list.
QString MakeObjectName(int kind);

// The input order of an edit, check box or radio button: its stored TOrder
// property, read through its class's property table; false when it has none.
bool inputOrderOf(const QObject *object, int *order);
// The next input order on the current page: one more than the largest
// TOrder of its edits, check boxes and radio buttons, or 0 without any.
int nextInputOrder();

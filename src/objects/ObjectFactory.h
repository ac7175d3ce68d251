#pragma once
// The factory that makes new page objects: a kind's creator at a clicked
// point snapped to the designer's grid, named with the first free number
// and, in the designer, added to the object list.
#include "objects/NewObjects.h"
#include "objects/ObjectKinds.h"

#include <QList>
#include <QPoint>
#include <QString>

class QWidget;

// Grid snap: the nearest multiple of `step`, a point halfway between two
// lines going away from zero. A step below 2 leaves the coordinate as it is
// (a step of 1 is every pixel; zero or negative is no grid at all).
int snapToGrid(int coordinate, int step);
// A point snapped by the designer's grid steps (GridX, GridY).
QPoint snapToDesignerGrid(QPoint point);

// The creator of a designer kind, or null for a code that is no designer kind.
PageObjectCreator creatorOf(int code);
// The codes whose creator exists, in code order.
QList<int> creatableKinds();

// Creates an object of `kind` at `point` snapped to the designer's grid,
// owned by and placed on `page`, named by MakeObjectName, with its
// CommentName equal to its name. Null, and nothing made, for a code that is
// no designer kind or has no creator, or without a page.
QWidget *CreatePageObject(int kind, QPoint point, QWidget *page);

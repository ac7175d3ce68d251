#pragma once
// What the creators of the kinds share, below the kinds and the factory:
// the last steps of a new object, its first free name, the next input order
// and the font the text kinds start with.
#include "storage/Types.h"

#include <QString>

class QObject;
class QWidget;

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

// Arial at 16 points, the font labels and anti-aliased texts start with.
TFontValue arial16();

#pragma once
// How many more objects a page of the designer can take. A page holds at
// most MaxPageObjects objects, the most any reader accepts, so that every
// page the designer makes can be saved and opened again and never
// overflows the painting of the window's widgets.
#include <QtGlobal>

class QWidget;
class TEditForm;

// True when `form` can take `more` objects. Otherwise says so in one box
// (caption "Information") and gives false: the command then adds nothing.
bool pageTakesObjects(const TEditForm *form, qsizetype more, QWidget *boxParent);
// The box's text.
QString pageFullText(qsizetype has, qsizetype more);

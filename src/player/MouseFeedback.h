#pragma once
// Mouse feedback of page objects: the page window's enter, leave, press and
// release handlers (TAutoRunForm::MouseEnter ... in MouseFeedback.cpp) and
// the wiring of every object of a page to them.
#include <QString>

class QDateTime;
class TAutoRunForm;

// Connects the click, enter, leave, press and release of every page object
// of the window to its handlers (ClickClick, MouseEnter, MouseLeave,
// MouseDown, MouseUp; a media player's display carries its click), and the
// clicks of the window's own background pictures to ImageClick. Called at
// every showing; nothing is connected twice.
void WireObjectEvents(TAutoRunForm &form);

// What a memo viewer shows for a label's comment: the comment followed
// directly by the date and time in the locale's short date and long time
// format.
QString commentWithTime(const QString &comment, const QDateTime &time);

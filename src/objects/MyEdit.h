#pragma once
// The single-line input of a page: the common block, its place in the
// page's tab order, and what a Submit page button checks: the text it must
// hold and the texts of the boxes shown when it does not.
#include "objects/SubmitChecks.h"
#include "objects/WinControls.h"

class TMyEdit : public TEdit, public TabOrderedInput, public SubmitCheck {
    Q_OBJECT
public:
    explicit TMyEdit(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // Wrong Submits allowed before the program gives up; 0: no limit.
    int RetryTime = 0;
    // The text the edit must hold, exactly, for a Submit to pass. Empty
    // until the creator fills it in from the designer's settings.
    QString AccurateText;
    // Message text and title of the box shown when the wrong Submits are
    // used up (ErrorCaption and ErrorInformation: for a wrong text).
    QString FailedCaption = QStringLiteral("Invalid text, exit.");
    QString FailedInformation = QStringLiteral("Invalid");
};

class TMEdit : public TMyEdit {
    Q_OBJECT
public:
    using TMyEdit::TMyEdit;
};

const ClassInfo &TMyEditClass();
const ClassInfo &TMEditClass();

// A new edit on the page at the snapped point: text "New Edit", TOrder the
// page's next input order, the expected text from the designer's settings.
QWidget *NewMEdit(const QPoint &snappedPoint, QWidget *page);

#pragma once
// The radio button of a page: the common block, its place in the page's tab
// order, and the tick a Submit page button asks for. Ticking one clears the
// radio buttons with the same parent.
#include "objects/SubmitChecks.h"
#include "objects/WinControls.h"

class TMyRadioButton : public TRadioButton, public TabOrderedInput, public BoxSubmitCheck {
    Q_OBJECT
public:
    explicit TMyRadioButton(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TMRadioButton : public TMyRadioButton {
    Q_OBJECT
public:
    using TMyRadioButton::TMyRadioButton;
};

const ClassInfo &TMyRadioButtonClass();
const ClassInfo &TMRadioButtonClass();

// A new radio button on the page at the snapped point: caption
// "New RadioButton", TOrder the page's next input order.
QWidget *NewMRadioButton(const QPoint &snappedPoint, QWidget *page);

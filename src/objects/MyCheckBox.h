#pragma once
// The check box of a page: the common block, its place in the page's tab
// order, and the tick a Submit page button asks for.
#include "objects/SubmitChecks.h"
#include "objects/WinControls.h"

class TMyCheckBox : public TCheckBox, public TabOrderedInput, public BoxSubmitCheck {
    Q_OBJECT
public:
    explicit TMyCheckBox(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TMCheckBox : public TMyCheckBox {
    Q_OBJECT
public:
    using TMyCheckBox::TMyCheckBox;
};

const ClassInfo &TMyCheckBoxClass();
const ClassInfo &TMCheckBoxClass();

// A new check box on the page at the snapped point: caption "New CheckBox",
// TOrder the page's next input order.
QWidget *NewMCheckBox(const QPoint &snappedPoint, QWidget *page);

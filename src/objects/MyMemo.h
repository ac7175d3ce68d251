#pragma once
// The read-only multi-line text of a page: the common block, and a text
// viewer whose own text is TextBack.
#include "objects/WinControls.h"

class TMyMemo : public TMemo {
    Q_OBJECT
public:
    // Read-only; like every widget, not shown until its page shows it.
    explicit TMyMemo(QWidget *parent = nullptr);
    static const PropertyTable &properties();
};

class TMMemo : public TMyMemo {
    Q_OBJECT
public:
    using TMyMemo::TMyMemo;
};

const ClassInfo &TMyMemoClass();
const ClassInfo &TMMemoClass();

// A new memo on the page at the snapped point, shown: the single line
// "New Memo", and TextBack the text of that line.
QWidget *NewMMemo(const QPoint &snappedPoint, QWidget *page);

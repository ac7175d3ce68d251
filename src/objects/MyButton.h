#pragma once
// The push button of a page: the common block, fonts for hovering and
// pressing, and the button type that makes it an OK, Cancel or Submit page
// button.
#include "objects/HoverFonts.h"
#include "objects/WinControls.h"

class TMyButton : public TButton, public HoverFonts {
    Q_OBJECT
public:
    // 100 x 25 at (0, 0), type "Normal", the three extra fonts new.
    explicit TMyButton(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // "Normal", "Ok", "Cancel" or "Submit"; the player compares it without
    // regard to case.
    QString ButtomType() const { return m_buttomType; }
    void SetButtomType(const QString &type) { m_buttomType = type; }

private:
    QString m_buttomType = QStringLiteral("Normal");
};

class TMButton : public TMyButton {
    Q_OBJECT
public:
    using TMyButton::TMyButton;
};

const ClassInfo &TMyButtonClass();
const ClassInfo &TMButtonClass();

// A new button on the page at the snapped point: no tab stop, caption
// "New Button".
QWidget *NewMButton(const QPoint &snappedPoint, QWidget *page);

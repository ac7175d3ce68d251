#pragma once
// The push button of a page: the common block, fonts for hovering and
// pressing, and the button type that makes it an OK, Cancel or Submit page
// button.
#include "objects/WinControls.h"

class TMyButton : public TButton {
    Q_OBJECT
public:
    // 100 x 25 at (0, 0), type "Normal", the three extra fonts new.
    explicit TMyButton(QWidget *parent = nullptr);
    static const PropertyTable &properties();

    // The font while the mouse is over the button, after it has left, and
    // while a mouse button is held on it; the player swaps them into Font.
    const TFontValue &FontIn() const { return m_fontIn; }
    void SetFontIn(const TFontValue &font) { m_fontIn = font; }
    const TFontValue &FontOut() const { return m_fontOut; }
    void SetFontOut(const TFontValue &font) { m_fontOut = font; }
    const TFontValue &FontDown() const { return m_fontDown; }
    void SetFontDown(const TFontValue &font) { m_fontDown = font; }
    // "Normal", "Ok", "Cancel" or "Submit"; the player compares it without
    // regard to case.
    QString ButtomType() const { return m_buttomType; }
    void SetButtomType(const QString &type) { m_buttomType = type; }

private:
    TFontValue m_fontIn;
    TFontValue m_fontOut;
    TFontValue m_fontDown;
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

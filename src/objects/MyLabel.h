#pragma once
// The plain text label of a page: a caption with three extra fonts and
// three background colours that the player switches between as the mouse
// enters, leaves, presses and releases it. It is also a text viewer: while
// another object is hovered its caption may show that object's comment.
#include "objects/BaseControls.h"
#include "objects/HoverFonts.h"

class TMyLabel : public TLabel, public HoverFonts {
    Q_OBJECT
public:
    // 105 x 33, transparent, word-wrapping, not auto-sized, Arial 16 in all
    // four fonts, FontInColor and FontDownColor blue, FontOutColor the
    // window colour, DSound and DDesign on.
    explicit TMyLabel(QWidget *parent = nullptr);

    // The background colours that go with the hover fonts; the setters
    // store and do nothing else.
    TColor FontInColor() const { return m_fontInColor; }
    void SetFontInColor(TColor color) { m_fontInColor = color; }
    TColor FontOutColor() const { return m_fontOutColor; }
    void SetFontOutColor(TColor color) { m_fontOutColor = color; }
    TColor FontDownColor() const { return m_fontDownColor; }
    void SetFontDownColor(TColor color) { m_fontDownColor = color; }

    // The label's properties, then Font (again, in its place), FontIn,
    // FontOut, FontDown, FontInColor, FontOutColor, FontDownColor and the
    // common block.
    static const PropertyTable &properties();

private:
    TColor m_fontInColor = Colors::clBlue;
    TColor m_fontOutColor = Colors::clWindow;
    TColor m_fontDownColor = Colors::clBlue;
};

// The label as it stands on a page (kind 1).
class TMLabel : public TMyLabel {
    Q_OBJECT
public:
    explicit TMLabel(QWidget *parent = nullptr) : TMyLabel(parent) {}
};

const ClassInfo &TMyLabelClass();
const ClassInfo &TMLabelClass();

// A new label at `point` (already on the grid) on `page`, captioned
// "New Label".
QWidget *NewMLabel(const QPoint &point, QWidget *page);

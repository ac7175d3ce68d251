#pragma once
// The plain controls that page objects and the project header build on,
// with the stored properties and defaults they have as ordinary controls.
// Each is a registered class of its own, so a stored text may name it.
#include "objects/PageObject.h"
#include "storage/ValueText.h"

#include <QWidget>

struct ClassInfo;
class PropertyTable;

// A caption drawn straight onto its parent, without a window of its own:
// in the label's font, with its horizontal alignment and vertical layout,
// wrapped at word breaks when asked, on its colour unless transparent. An
// ampersand marks the next character as the accelerator and underlines it;
// "&&" draws one ampersand. A disabled label draws its caption engraved.
class TLabel : public QWidget, public PageObject {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);

    // Each setter repaints the label.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    // Kept and stored; the label keeps the size it is given, so stored sizes
    // never depend on the font metrics of the machine.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on) { m_autoSize = on; }

    // Tag .. HelpContext, then Align, Alignment (default taLeftJustify),
    // Anchors, AutoSize (default True), BiDiMode, Caption, Color,
    // Constraints, DragCursor, DragKind, DragMode, Enabled, Font, Layout
    // (default tlTop), ParentBiDiMode, ParentColor, ParentFont,
    // ParentShowHint, ShowHint, Transparent (default False), Visible,
    // WordWrap (default False).
    static const PropertyTable &properties();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void colorChanged() override { update(); }
    void fontChanged() override { update(); }

private:
    QString m_caption;
    TAlignment m_alignment = TAlignment::taLeftJustify;
    TTextLayout m_layout = TTextLayout::tlTop;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_autoSize = true;
};

const ClassInfo &TLabelClass();

// The flags with which a label's caption is drawn (Qt::AlignmentFlag and
// Qt::TextFlag bits), and its text with line breaks as Qt draws them.
int labelTextFlags(TAlignment alignment, TTextLayout layout, bool wordWrap);
QString labelDrawnText(const QString &caption);

#pragma once
// The bevel of a page: a decoration without a window of its own that draws
// a sunken or raised box, frame or edge line, a circle or a rounded
// rectangle with its pen and brush, or a colour gradient in one of eight
// directions over its whole area. It carries the sounds, comments, cursor
// file, window-move handle and click action of every page object, so it can
// serve as a hot area or as the handle that drags a borderless page.
#include "objects/BevelPaint.h"
#include "objects/PageObject.h"

#include <QObject>
#include <QWidget>

class QPoint;
struct ClassInfo;

// The bevel's brush: stored as the sub-object "Brush" (Color, default
// clWhite; Style, default bsSolid). Every change is announced.
class TBrush : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TColor Color() const { return m_value.Color; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return m_value.Style; }
    void SetStyle(TBrushStyle style);
    const BrushValue &value() const { return m_value; }
    void Assign(const TBrush &other);
    static const PropertyTable &properties();
signals:
    void changed();

private:
    BrushValue m_value;
};

// The bevel's pen: stored as the sub-object "Pen" (Color, default clBlack;
// Mode, default pmCopy; Style, default psSolid; Width, default 1).
class TPen : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    TColor Color() const { return m_value.Color; }
    void SetColor(TColor color);
    TPenMode Mode() const { return m_value.Mode; }
    void SetMode(TPenMode mode);
    TPenStyle Style() const { return m_value.Style; }
    void SetStyle(TPenStyle style);
    int Width() const { return m_value.Width; }
    void SetWidth(int width);
    const PenValue &value() const { return m_value; }
    void Assign(const TPen &other);
    static const PropertyTable &properties();
signals:
    void changed();

private:
    PenValue m_value;
};

// Size limits, kept and stored as "Constraints" (MaxHeight, MaxWidth,
// MinHeight, MinWidth, each default 0); nothing else reads them.
class TSizeConstraints : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int v) { m_maxHeight = v; }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int v) { m_maxWidth = v; }
    int MinHeight() const { return m_minHeight; }
    void SetMinHeight(int v) { m_minHeight = v; }
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int v) { m_minWidth = v; }
    static const PropertyTable &properties();

private:
    int m_maxHeight = 0, m_maxWidth = 0, m_minHeight = 0, m_minWidth = 0;
};

enum class TAlign : int { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
// Anchors as a set of bits, in the order of the stored set words.
enum AnchorBit : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TMyBevel : public QWidget, public PageObject {
    Q_OBJECT
public:
    // 50 x 50, a sunken box, white solid brush, black 1-pixel pen, gradient
    // from white to black, DSound and DDesign on.
    explicit TMyBevel(QWidget *parent = nullptr);

    // Owned; the setters copy the brush or pen given. Any change of either
    // repaints the bevel.
    TBrush *Brush() const { return m_brush; }
    void SetBrush(const TBrush &brush) { m_brush->Assign(brush); }
    TPen *Pen() const { return m_pen; }
    void SetPen(const TPen &pen) { m_pen->Assign(pen); }
    TSizeConstraints *Constraints() const { return m_constraints; }

    // These setters repaint.
    TMBevelStyle Style() const { return m_style; }
    void SetStyle(TMBevelStyle style);
    TMBevelShape Shape() const { return m_shape; }
    void SetShape(TMBevelShape shape);
    TColor StartColor() const { return m_startColor; }
    void SetStartColor(TColor color);
    TColor EndColor() const { return m_endColor; }
    void SetEndColor(TColor color);
    // Also sets the brush's style (FillBrushStyle).
    TMFillStyle FillStyle() const { return m_fillStyle; }
    void SetFillStyle(TMFillStyle fill);

    // Kept and stored only.
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align) { m_align = align; }
    int Anchors() const { return m_anchors; }
    void SetAnchors(int anchors) { m_anchors = anchors; }

    // Everything the painter needs, as it is now.
    BevelLook look() const;

    static const PropertyTable &properties();
    static const ClassInfo &classInfo();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void StyleChanged();

    TBrush *m_brush;
    TPen *m_pen;
    TSizeConstraints *m_constraints;
    TAlign m_align = TAlign::alNone;
    int m_anchors = akLeft | akTop;
    TColor m_startColor = Colors::clWhite;
    TColor m_endColor = Colors::clBlack;
    TMBevelShape m_shape = TMBevelShape::bsa_Box;
    TMBevelStyle m_style = TMBevelStyle::bsy_Lowered;
    TMFillStyle m_fillStyle = TMFillStyle::fsSolid;
};

// The bevel as it stands on a page (kind 21).
class TMBevel : public TMyBevel {
    Q_OBJECT
public:
    explicit TMBevel(QWidget *parent = nullptr) : TMyBevel(parent) {}
    static const ClassInfo &classInfo();
};

// A new bevel at `point` (already on the grid) on `page`, visible, without
// a hint.
QWidget *NewMBevel(const QPoint &point, QWidget *page);

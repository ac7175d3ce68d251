/*
 * Implements the page's bevel from a brush and a pen that announce their changes, the tables that
 * tie stored names to getters and setters, and a widget that draws them. A change to the brush or
 * pen emits changed(), which StyleChanged turns into a repaint request; the bevel's own shape,
 * style and colour setters request one directly. When Qt then calls paintEvent, look() gathers the
 * current state into one value and paintBevel draws from that alone. New drawing state therefore
 * needs a setter that ends in update() and a line in look().
 */
#include "objects/MyBevel.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "storage/PropertyTable.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPoint>

// ------------------------------------------------------------- brush, pen

void TBrush::SetColor(TColor color)
{
    // There is no comparison with the old colour, so storing an equal value still emits changed()
    // and costs a repaint request. Qt merges several such requests into one paint event.
    m_value.Color = color;
    emit changed();
}

void TBrush::SetStyle(TBrushStyle style)
{
    m_value.Style = style;
    emit changed();
}

// Replaces all fields in one step and emits once, so a listener never sees a half-copied brush, as
// it would if the setters were called one after another.
void TBrush::Assign(const TBrush &other)
{
    m_value = other.m_value;
    emit changed();
}

const PropertyTable &TBrush::properties()
{
    // The table is built by the lambda on the first call and kept for the rest of the program, so
    // callers may hold on to the reference. The other tables here are built the same way.
    static const PropertyTable table = [] {
        PropertyTable t;
        t.color<&TBrush::Color, &TBrush::SetColor>("Color").withDefault(Colors::clWhite);
        t.enumeration<&TBrush::Style, &TBrush::SetStyle>(
             "Style", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                       "bsDiagCross"})
            .withDefault(TBrushStyle::bsSolid);
        return t;
    }();
    return table;
}

void TPen::SetColor(TColor color)
{
    m_value.Color = color;
    emit changed();
}

void TPen::SetMode(TPenMode mode)
{
    // Like the brush's setters, each pen setter stores first and emits afterwards, because a
    // listener reads the new value back through value().
    m_value.Mode = mode;
    emit changed();
}

void TPen::SetStyle(TPenStyle style)
{
    m_value.Style = style;
    emit changed();
}

void TPen::SetWidth(int width)
{
    m_value.Width = width;
    emit changed();
}

void TPen::Assign(const TPen &other)
{
    m_value = other.m_value;
    emit changed();
}

const PropertyTable &TPen::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        t.color<&TPen::Color, &TPen::SetColor>("Color").withDefault(Colors::clBlack);
        t.enumeration<&TPen::Mode, &TPen::SetMode>(
             "Mode", {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
                      "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",
                      "pmNotXor"})
            .withDefault(TPenMode::pmCopy);
        t.enumeration<&TPen::Style, &TPen::SetStyle>(
             "Style", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"})
            .withDefault(TPenStyle::psSolid);
        t.integer<&TPen::Width, &TPen::SetWidth>("Width").withDefault(1);
        return t;
    }();
    return table;
}

const PropertyTable &TSizeConstraints::properties()
{
    // The limits have no changed() signal, unlike brush and pen, so setting them causes no
    // repaint.
    static const PropertyTable table = [] {
        PropertyTable t;
        t.integer<&TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight>("MaxHeight").withDefault(0);
        t.integer<&TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth>("MaxWidth").withDefault(0);
        t.integer<&TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight>("MinHeight").withDefault(0);
        t.integer<&TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth>("MinWidth").withDefault(0);
        return t;
    }();
    return table;
}

// ------------------------------------------------------------------ bevel

TMyBevel::TMyBevel(QWidget *parent)
    : QWidget(parent), PageObject(this, ObjectLayer::Graphic), m_brush(new TBrush(this)), m_pen(new TPen(this)),
      m_constraints(new TSizeConstraints(this))
{
    // The brush, pen and constraints were created with this widget as their QObject parent, so Qt
    // deletes them with the bevel and no destructor is needed.
    resize(50, 50);
    common.DSound = true;
    common.DDesign = true;
    // Without these two connections a colour set on the brush or pen would be stored but not seen
    // until something else caused a repaint.
    connect(m_brush, &TBrush::changed, this, &TMyBevel::StyleChanged);
    connect(m_pen, &TPen::changed, this, &TMyBevel::StyleChanged);
}

void TMyBevel::StyleChanged()
{
    update();
}

void TMyBevel::SetStyle(TMBevelStyle style)
{
    // An unchanged style returns early and requests no repaint; SetShape does the same, while the
    // colour setters always request one.
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TMyBevel::SetShape(TMBevelShape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void TMyBevel::SetStartColor(TColor color)
{
    m_startColor = color;
    update();
}

void TMyBevel::SetEndColor(TColor color)
{
    m_endColor = color;
    update();
}

void TMyBevel::SetFillStyle(TMFillStyle fill)
{
    // The fill is stored before the brush is touched, so whatever reacts to changed() already
    // finds the new fill in look(). The brush's signal also brings the repaint, which is why
    // update() is not called here. The link runs one way: setting the brush's style directly
    // leaves m_fillStyle as it was.
    m_fillStyle = fill;
    m_brush->SetStyle(FillBrushStyle(fill));
}

BevelLook TMyBevel::look() const
{
    BevelLook l;
    // The size is the widget's at the moment of the call, so a look taken before a resize must not
    // be reused afterwards.
    l.size = size();
    l.brush = m_brush->value();
    l.pen = m_pen->value();
    l.shape = m_shape;
    l.style = m_style;
    l.fill = m_fillStyle;
    l.startColor = m_startColor;
    l.endColor = m_endColor;
    return l;
}

void TMyBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBevel(painter, look());
}

void TMyBevel::enterEvent(QEnterEvent *event)
{
    // Qt's own handling runs first, then the page object is told that the mouse came in;
    // leaveEvent keeps the same order.
    QWidget::enterEvent(event);
    raiseMouseEnter();
}

void TMyBevel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TMyBevel::properties()
{
    static const PropertyTable table = [] {
        // Starts from the entries shared by the controls and adds the bevel's own. The order of
        // the calls below decides where each property stands, so a new entry belongs at its proper
        // place, not simply at the end.
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        t.sub<&TMyBevel::Brush>("Brush", TBrush::properties());
        t.sub<&TMyBevel::Pen>("Pen", TPen::properties());
        t.enumeration<&TMyBevel::Align, &TMyBevel::SetAlign>(
             "Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
            .withDefault(TAlign::alNone);
        // The words follow the bits of AnchorBit from the lowest up. The default akLeft | akTop is
        // 1 | 2 = 3, the value m_anchors starts with.
        t.set<&TMyBevel::Anchors, &TMyBevel::SetAnchors>("Anchors", {"akLeft", "akTop", "akRight", "akBottom"})
            .withDefault(akLeft | akTop);
        // No default is declared for the two gradient colours, although the members start as white
        // and black.
        t.color<&TMyBevel::StartColor, &TMyBevel::SetStartColor>("StartColor");
        t.color<&TMyBevel::EndColor, &TMyBevel::SetEndColor>("EndColor");
        t.sub<&TMyBevel::Constraints>("Constraints", TSizeConstraints::properties());
        objtable::add(t, {"ParentShowHint"});
        t.enumeration<&TMyBevel::Shape, &TMyBevel::SetShape>(
             "Shape", {"bsa_Box", "bsa_Frame", "bsa_TopLine", "bsa_BottomLine", "bsa_LeftLine", "bsa_RightLine",
                       "bsa_Spacer", "bsa_Circle", "bsa_RoundRect"})
            .withDefault(TMBevelShape::bsa_Box);
        t.enumeration<&TMyBevel::Style, &TMyBevel::SetStyle>("Style", {"bsy_Lowered", "bsy_Raised"})
            .withDefault(TMBevelStyle::bsy_Lowered);
        t.enumeration<&TMyBevel::FillStyle, &TMyBevel::SetFillStyle>(
             "FillStyle", {"fsSolid", "fsClear", "fsBDiagonal", "fsCross", "fsDiagCross", "fsFDiagonal",
                           "fsHorizontal", "fsVertical", "fsGradientTopBottom", "fsGradientBottomTop",
                           "fsGradientRightLeft", "fsGradientLeftRight", "fsGradientTopBottomMiddle",
                           "fsGradientMiddleTopBottom", "fsGradientMiddleLeftRight", "fsGradientLeftRightMiddle"})
            .withDefault(TMFillStyle::fsSolid);
        objtable::add(t, {"Visible"});
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::add(t, {"CursorFile", "DSound", "DDesign", "ClickAction", "ClickFiles", "Parameter",
                          "StartDirectory", "Close", "CommentName", "WindowsMoveHandle", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyBevelClass()
{
    // No parent class is given, so the chain from TMBevel through TMyBevel ends here.
    return controlClassInfo<TMyBevel>("TMyBevel", nullptr);
}

const ClassInfo &TMBevelClass()
{
    return controlClassInfo<TMBevel>("TMBevel", &TMyBevelClass());
}

QWidget *NewMBevel(const QPoint &point, QWidget *page)
{
    // The page becomes the Qt parent and owns the bevel; the returned pointer is for use, not for
    // deleting.
    auto *bevel = new TMBevel(page);
    bevel->move(point);
    finishNewObject(bevel);
    return bevel;
}

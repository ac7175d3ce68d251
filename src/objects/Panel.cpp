/*
 * Paints a flat box with an optional one-pixel bevel and a centred caption. The setters only store
 * a value and ask for a repaint, and paintEvent() draws everything from the stored state and the
 * control's colour and font. Mouse entry and exit are passed on to the PageObject side, and the
 * property table describes the fields by name.
 */
#include "objects/Panel.h"

#include "objects/ControlTables.h"
#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "storage/PropertyTable.h"

#include <QPainter>

TPanel::TPanel(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Windowed)
{
    resize(185, 41);
}

void TPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    m_bevelOuter = cut;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, toQColor(Color()));
    // Only these two cuts draw an edge; bvNone and bvSpace leave the fill bare.
    if (m_bevelOuter == TBevelCut::bvLowered || m_bevelOuter == TBevelCut::bvRaised) {
        const bool lowered = m_bevelOuter == TBevelCut::bvLowered;
        const QColor topLeft = toQColor(lowered ? Colors::clBtnShadow : Colors::clBtnHighlight);
        const QColor bottomRight = toQColor(lowered ? Colors::clBtnHighlight : Colors::clBtnShadow);
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // The second pen is drawn last, so it owns the shared corners. At 185 x 41 those are the
        // pixels (0, 40) and (184, 0).
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (m_caption.isEmpty())
        return;
    p.setFont(toQFont(Font()));
    p.setPen(toQColor(Font().Color));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

void TPanel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    raiseMouseEnter();
}

void TPanel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TPanel::properties()
{
    // Built on the first call and shared afterwards, so the returned reference stays good.
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Align", "Anchors"});
        // The names stand in the order of the TBevelCut values, so both lists must change
        // together.
        t.enumeration<&TPanel::BevelOuter, &TPanel::SetBevelOuter>("BevelOuter",
                                                                  {"bvNone", "bvLowered", "bvRaised", "bvSpace"})
            .withDefault(TBevelCut::bvRaised);
        objtable::add(t, {"BiDiMode"});
        t.string<&TPanel::Caption, &TPanel::SetCaption>("Caption");
        objtable::add(t, {"Color", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                          "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint",
                          "Visible"});
        return t;
    }();
    return table;
}

const ClassInfo &TPanelClass() { return controlClassInfo<TPanel>("TPanel", nullptr); }

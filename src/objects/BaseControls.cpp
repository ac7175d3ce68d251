/*
 * Draws a text label and describes it to the storage layer. The setters here only store a value
 * and schedule a repaint, so several changes in a row can share one paint. paintEvent then reads
 * the whole state, asks the two free helpers for the text flags and the normalised caption, and
 * draws with Color() and Font(). The property table names the same getters and setters, and the
 * class record hands out that table together with a factory.
 */
#include "objects/BaseControls.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "storage/PropertyTable.h"

#include <QPainter>

TLabel::TLabel(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Graphic)
{
    resize(65, 17);
}

void TLabel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TLabel::SetLayout(TTextLayout layout)
{
    m_layout = layout;
    update();
}

void TLabel::SetWordWrap(bool on)
{
    m_wordWrap = on;
    update();
}

void TLabel::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

int labelTextFlags(TAlignment alignment, TTextLayout layout, bool wordWrap)
{
    // Exactly one horizontal and one vertical flag is added. Values outside the named cases fall
    // to left and top, the same as the member defaults.
    int flags = Qt::TextShowMnemonic | Qt::TextExpandTabs;
    switch (alignment) {
    case TAlignment::taRightJustify: flags |= Qt::AlignRight; break;
    case TAlignment::taCenter: flags |= Qt::AlignHCenter; break;
    default: flags |= Qt::AlignLeft; break;
    }
    switch (layout) {
    case TTextLayout::tlCenter: flags |= Qt::AlignVCenter; break;
    case TTextLayout::tlBottom: flags |= Qt::AlignBottom; break;
    default: flags |= Qt::AlignTop; break;
    }
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QString labelDrawnText(const QString &caption)
{
    QString text = caption;
    // Pairs must go first: "a\r\nb" becomes "a\nb" here, while replacing single carriage returns
    // first would turn it into "a\n\nb" and draw an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void TLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background comes before the test for an empty caption, so an opaque label without text
    // still shows its colour.
    if (!m_transparent)
        painter.fillRect(rect(), toQColor(Color()));
    if (m_caption.isEmpty())
        return;
    painter.setFont(toQFont(Font()));
    const int flags = labelTextFlags(m_alignment, m_layout, m_wordWrap);
    const QString text = labelDrawnText(m_caption);
    if (isEnabled()) {
        painter.setPen(toQColor(Font().Color));
    } else {
        // Engraved: a highlight one pixel down and right, the shadow on top.
        painter.setPen(toQColor(Colors::clBtnHighlight));
        painter.drawText(rect().translated(1, 1), flags, text);
        painter.setPen(toQColor(Colors::clBtnShadow));
    }
    painter.drawText(rect(), flags, text);
}

void TLabel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    raiseMouseEnter();
}

void TLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TLabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Align"});
        // Each withDefault value repeats the member's initialiser in the header, here
        // taLeftJustify, so a new label agrees with its table; change both together.
        t.enumeration<&TLabel::Alignment, &TLabel::SetAlignment>("Alignment", alignmentIdentifiers())
            .withDefault(TAlignment::taLeftJustify);
        objtable::add(t, {"Anchors"});
        t.boolean<&TLabel::AutoSize, &TLabel::SetAutoSize>("AutoSize").withDefault(true);
        objtable::add(t, {"BiDiMode"});
        t.string<&TLabel::Caption, &TLabel::SetCaption>("Caption");
        objtable::add(t, {"Color", "Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "Font"});
        t.enumeration<&TLabel::Layout, &TLabel::SetLayout>("Layout", textLayoutIdentifiers())
            .withDefault(TTextLayout::tlTop);
        objtable::add(t, {"ParentBiDiMode", "ParentColor", "ParentFont", "ParentShowHint", "ShowHint"});
        t.boolean<&TLabel::Transparent, &TLabel::SetTransparent>("Transparent").withDefault(false);
        objtable::add(t, {"Visible"});
        t.boolean<&TLabel::WordWrap, &TLabel::SetWordWrap>("WordWrap").withDefault(false);
        return t;
    }();
    return table;
}

const ClassInfo &TLabelClass()
{
    // The factory's label has no parent, so the caller owns it until it gives it one.
    static const ClassInfo info{"TLabel", nullptr, &TLabel::properties(), []() -> QObject * { return new TLabel; },
                                &TLabel::staticMetaObject};
    return info;
}

/*
 * Takes the object list's item texts apart and paints them as an icon, a display name and a grey
 * kind label. The delegate, for the drop-down rows, and the closed box both go through
 * drawObjectItem, so they look alike. One layout function serves both painting and the size hint,
 * which keeps the hinted width in step with what is drawn.
 */
#include "designer/window/ObjectSelector.h"

#include "inspector/ImageList2.h"

#include <QAbstractItemView>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

// For "Title [Label]::<::Label1::>::TMLabel" the opening mark is at 13 and the closing one at 24.
// The name is the 6 characters from 18, "Label1", and the class is everything from 29, "TMLabel".
// The 5 is the length of a mark. If either mark is missing, both parts stay empty.
ObjectItemParts objectItemParts(const QString &text)
{
    ObjectItemParts parts;
    const qsizetype open = text.lastIndexOf(QLatin1String("::<::"));
    if (open < 0)
        return parts;
    const qsizetype close = text.indexOf(QLatin1String("::>::"), open + 5);
    if (close < 0)
        return parts;
    parts.name = text.mid(open + 5, close - open - 5).trimmed();
    parts.className = text.mid(close + 5);
    return parts;
}

// The table is built on the first call and kept. The lookup is exact, including case and spaces,
// which is why drawObjectItem trims the class name first. The numbers are positions in ImageList2
// and have to change together with it.
int objectItemIconIndex(const QString &className)
{
    static const QHash<QString, int> icons = {
        {QStringLiteral("TForm"), 0},          {QStringLiteral("TMLabel"), 3},
        {QStringLiteral("TMButton"), 4},       {QStringLiteral("TMImageButton"), 5},
        {QStringLiteral("TMImage"), 6},        {QStringLiteral("TMALabel"), 7},
        {QStringLiteral("TMALinkLabel"), 8},   {QStringLiteral("TMText"), 9},
        {QStringLiteral("TMScrollText"), 10},  {QStringLiteral("TMMemo"), 11},
        {QStringLiteral("TMRichTextBox"), 12}, {QStringLiteral("TMPHtml"), 13},
        {QStringLiteral("TMAvi"), 14},         {QStringLiteral("TMMediaPlayer"), 15},
        {QStringLiteral("TMEdit"), 16},        {QStringLiteral("TMRadioButton"), 17},
        {QStringLiteral("TMCheckBox"), 18},    {QStringLiteral("TMSlideShow"), 32},
        {QStringLiteral("TMPFlash"), 33},      {QStringLiteral("TMBevel"), 34},
    };
    return icons.value(className, -1);
}

// With left 0, a 16 pixel icon and a name 50 wide, the icon goes to 2, the name to 20 and the kind
// to 100, as 82 is below the minimum. A name 90 wide moves the kind to 122.
ObjectItemLayout objectItemLayout(int left, int iconWidth, int prefixWidth)
{
    return ObjectItemLayout{left + 2, left + iconWidth + 4, std::max(left + iconWidth + 16 + prefixWidth, 100)};
}

void drawObjectItem(QPainter *p, const QRect &rect, const QString &text, bool selected, const QPalette &palette,
                    const QLabel *measure)
{
    // The pen is changed twice below; save and restore give the painter back to the caller as it
    // was.
    p->save();
    p->fillRect(rect, selected ? palette.highlight() : palette.base());
    const qsizetype close = text.lastIndexOf(QLatin1String("::>::"));
    const QString className = close < 0 ? QString() : objectItemParts(text).className.trimmed();
    // The display name is the text before the first bracket, and the kind runs from there to the
    // next closing bracket, both included. Without an opening bracket neither is drawn; without a
    // closing one only the kind is left out.
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    const QString prefix = bracket < 0 ? QString() : text.left(bracket);
    QString kind;
    if (bracket >= 0) {
        const qsizetype end = text.indexOf(QLatin1Char(']'), bracket);
        if (end >= 0)
            kind = text.mid(bracket, end - bracket + 1).trimmed();
    }
    const int icon = objectItemIconIndex(className);
    const QVector<QPixmap> &images = ImageList2();
    // An unknown class, or an index outside the image list, gives a null pixmap. Its width is 0,
    // so the name then starts at left + 4.
    const QPixmap glyph = icon >= 0 && icon < images.size() ? images[icon] : QPixmap();
    const QFontMetrics metrics = measure ? QFontMetrics(measure->font()) : p->fontMetrics();
    const ObjectItemLayout at = objectItemLayout(rect.left(), glyph.width(), metrics.horizontalAdvance(prefix));
    if (!glyph.isNull())
        p->drawPixmap(at.iconX, rect.top(), glyph);
    // A rectangle lower than 17 pixels still gets a line of 17, the row height given by sizeHint,
    // so the text is centred in that line.
    const QRect line(rect.left(), rect.top(), rect.width(), std::max(rect.height(), 17));
    p->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    p->drawText(QRect(at.prefixX, line.top(), line.right() - at.prefixX, line.height()),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, prefix);
    p->setPen(QColor(0x80, 0x80, 0x80));
    // In a narrow box the kind can start beyond the right edge; the width is then held at 0 and
    // not allowed to go negative.
    p->drawText(QRect(at.kindX, line.top(), std::max(0, line.right() - at.kindX), line.height()),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, kind);
    p->restore();
}

// The label is borrowed and its font is read at each use, so it must outlive the delegate. Null is
// allowed and falls back to the painter's or the option's font.
ObjectListDelegate::ObjectListDelegate(const QLabel *measure, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_measure(measure)
{
}

void ObjectListDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    drawObjectItem(p, option.rect, index.data(Qt::DisplayRole).toString(), option.state & QStyle::State_Selected,
                   option.palette, m_measure);
}

QSize ObjectListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // As wide as what is drawn, so the hidden part of the text does not
    // widen the list.
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype bracket = text.indexOf(QLatin1Char('['));
    const qsizetype end = bracket < 0 ? -1 : text.indexOf(QLatin1Char(']'), bracket);
    const QString prefix = bracket < 0 ? QString() : text.left(bracket);
    const QString kind = end < 0 ? QString() : text.mid(bracket, end - bracket + 1).trimmed();
    const QFontMetrics measure = m_measure ? QFontMetrics(m_measure->font()) : option.fontMetrics;
    // Assumes an icon 16 pixels wide and does not look up the real one. A name 50 wide puts the
    // kind at 100, and a kind 40 wide then gives a width of 144, including 4 pixels of space at
    // the end.
    const ObjectItemLayout at = objectItemLayout(0, 16, measure.horizontalAdvance(prefix));
    return QSize(at.kindX + option.fontMetrics.horizontalAdvance(kind) + 4, 17);
}

ObjectCombo::ObjectCombo(QWidget *parent)
    : QComboBox(parent)
{
}

// Keeps the pointer without owning the label. The repaint is needed because another font can move
// the kind label.
void ObjectCombo::setMeasureLabel(const QLabel *label)
{
    m_measure = label;
    update();
}

void ObjectCombo::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style is left to draw the frame and arrow; the item's text and icon come from
    // drawObjectItem below.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    // With no current entry, as showSelection leaves it for several objects or none, the box stays
    // blank.
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // drawObjectItem may use a line taller than the field, so the clip keeps it off the frame and
    // the arrow.
    p.setClipRect(field);
    // The box shows its item as the list does; the item is highlighted
    // while the box has the focus.
    drawObjectItem(&p, field, currentText(), hasFocus(), palette(), m_measure);
}

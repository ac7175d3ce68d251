/*
 * Decides how the cells of the property grid are decorated and paints them. gridRowsOf copies the
 * grid's texts, and cellContextFor gathers the page, the selection and its fonts. decorate turns
 * both into a CellDecoration without needing a painter, and paintCell draws the result. The looks
 * come from an index that is built once from the row records and shared by later calls. paintCell
 * takes the text from the rows again, so it must get the same rows, row and column as decorate
 * did.
 */
#include "inspector/CellDrawing.h"

#include "inspector/ImageList2.h"
#include "inspector/ObjectRows.h"
#include "inspector/InspectorWorkspace.h"
#include "platform/Colors.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyAccess.h"
#include "storage/ValueText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

// The looks of every record, by key, and the font previews by kind.
struct LookIndex {
    // Where kinds differ on a key, the first kind in sorted order whose look is not plain wins.
    QHash<QString, CellLook> byKey;
    QHash<QString, CellLook> byKindAndKey; // "TMLabel/Font"
    // The font properties the previews show, as the records name them.
    QStringList previewFonts;
};

// A font preview does not count here. A record with nothing else stays out of byKey and is found
// by kind and key only, since the fonts to show depend on the class.
bool plainLook(const CellLook &l) { return l.icon < 0 && !l.swatch && !l.greyed && !l.defaultWhenBlank; }

const LookIndex &lookIndex()
{
    // Filled on the first call and not changed afterwards, which lets cellLookOf hand out
    // references into it.
    static const LookIndex index = [] {
        LookIndex ix;
        const QHash<QString, RowList> records = rowRecordsByKind();
        // In a fixed order, so that the first record of a key is always
        // the same one.
        QStringList kinds = records.keys();
        std::sort(kinds.begin(), kinds.end());
        for (const QString &kind : std::as_const(kinds)) {
            for (const RowSpec &spec : records.value(kind)) {
                if (!plainLook(spec.look) && !ix.byKey.contains(spec.key))
                    ix.byKey.insert(spec.key, spec.look);
                if (spec.look.hasPreview()) {
                    ix.byKindAndKey.insert(kind + QLatin1Char('/') + spec.key, spec.look);
                    for (const QString &font : {spec.look.previewBox, spec.look.previewText})
                        if (!ix.previewFonts.contains(font))
                            ix.previewFonts.append(font);
                }
            }
        }
        return ix;
    }();
    return index;
}

bool readFont(const QObject *control, QByteArrayView name, TFontValue *font)
{
    const ClassInfo *info = classOf(control);
    if (!info || !info->table)
        return false;
    // A font is reached through one of its fields.
    PropertyRef ref;
    // The field stands in for the whole font: "FontIn" is looked up as "FontIn.Color". The font is
    // then read from the holder, which need not be the control itself. On each failure the
    // caller's font is left untouched.
    const QByteArray field = name.toByteArray() + ".Color";
    if (!resolveProperty(*info->table, field, &ref) || !ref.font || !ref.font->getFont)
        return false;
    const QObject *holder = holderOf(control, ref);
    if (!holder)
        return false;
    *font = ref.font->getFont(holder);
    return true;
}

// Writes text with its background filled, as a text written on a solid
// brush shows.
void textOut(QPainter *painter, int x, int y, const QString &text, const QColor &background, const QColor &color)
{
    // Measured with the painter's current font, so that must be set before the call. The filled
    // box is only as wide as the text; filling the rest of the cell is left to the caller.
    const QFontMetrics metrics(painter->font());
    const QRect box(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter->fillRect(box, background);
    painter->setPen(color);
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QColor plain(TColor color) { return toQColor(color); }

} // namespace

GridRows gridRowsOf(const ValueListEditor &grid)
{
    // Row 0 is the header, so an index here equals the grid's row number, and the greying rules
    // can count upwards from it. A header cell without an item gives an empty text.
    GridRows rows;
    rows.reserve(grid.rowCount());
    const QTableWidgetItem *name = grid.table()->horizontalHeaderItem(0);
    const QTableWidgetItem *value = grid.table()->horizontalHeaderItem(1);
    rows.append({name ? name->text() : QString(), value ? value->text() : QString()});
    for (int row = 1; row < grid.rowCount(); ++row)
        rows.append({grid.key(row), grid.value(row)});
    return rows;
}

QHash<QString, TFontValue> previewFontsOf(const QObject *control)
{
    QHash<QString, TFontValue> fonts;
    if (!control)
        return fonts;
    // A font the control lacks is left out, not replaced by a default; decorate looks for both of
    // its fonts before it makes a preview.
    for (const QString &name : std::as_const(lookIndex().previewFonts)) {
        TFontValue font;
        if (readFont(control, name.toLatin1().constData(), &font))
            fonts.insert(name, font);
    }
    return fonts;
}

CellContext cellContextFor(InspectorWorkspace *workspace)
{
    CellContext context;
    if (!workspace)
        return context;
    if (A_CForm *page = workspace->CurrentPage())
        context.tabName = page->TabName;
    context.selectionCount = workspace->UpdateSelection();
    if (QObject *frame = workspace->SelectedItem()) {
        context.hasSelectedItem = true;
        context.selectedClass = workspace->frameControlClassName(frame);
        // The fonts are copied into the context, so a later change on the control shows only in a
        // context built after it.
        context.fonts = previewFontsOf(workspace->frameControl(frame));
    }
    return context;
}

const CellLook &cellLookOf(const QString &key)
{
    // Static, so the reference returned for an unknown key stays valid after the call.
    static const CellLook plain;
    const LookIndex &ix = lookIndex();
    const auto it = ix.byKey.constFind(key);
    return it == ix.byKey.constEnd() ? plain : *it;
}

const CellLook &cellLookOf(const QString &className, const QString &key)
{
    static const CellLook plain;
    const LookIndex &ix = lookIndex();
    const auto it = ix.byKindAndKey.constFind(className + QLatin1Char('/') + key);
    return it == ix.byKindAndKey.constEnd() ? plain : *it;
}

CellDecoration decorate(const GridRows &rows, int row, int column, const CellContext &context)
{
    // For a value the tests run in order of rank: swatch, greying, font preview, default mark. The
    // first that applies returns, so a colour row is not greyed. The header and rows out of range
    // get no decoration.
    CellDecoration d;
    if (row < 0 || row >= rows.size())
        return d;
    const QString &key = rows[row].key;
    if (column == 0) {
        // The first row is the group's: the page's or the object's.
        if (row == 1)
            d.icon = key == QLatin1String("Page name") ? 0 : 19;
        else if (row > 1)
            d.icon = cellLookOf(key).icon;
        return d;
    }
    if (column != 1 || row == 0)
        return d;
    const QString &value = rows[row].value;
    const CellLook &look = cellLookOf(key);
    if (look.swatch) {
        d.swatch = true;
        TColor color = 0;
        // A text that names no colour gets the outline alone.
        if (StringToColor(value, &color))
            d.swatchColor = color;
        return d;
    }
    if (look.greyed && look.greyed(rows, row, context)) {
        d.disabled = true;
        return d;
    }
    if (context.hasSelectedItem) {
        // Once the class declares a preview the cell is settled, even if one of the two fonts is
        // missing: it then stays undecorated, and the default mark is not tried.
        const CellLook &preview = cellLookOf(context.selectedClass, key);
        if (preview.hasPreview()) {
            const auto box = context.fonts.constFind(preview.previewBox);
            const auto text = context.fonts.constFind(preview.previewText);
            if (box != context.fonts.constEnd() && text != context.fonts.constEnd())
                d.font = FontPreview{*box, *text};
            return d;
        }
    }
    if (look.defaultWhenBlank && value.trimmed().isEmpty())
        d.defaultCursor = true;
    return d;
}

void paintCell(const ValueListEditor::DrawCanvas &canvas, int column, const GridRows &rows, int row,
               const CellDecoration &d)
{
    QPainter *p = canvas.painter;
    const QRect &r = canvas.rect;
    const QString text = row >= 0 && row < rows.size() ? (column == 0 ? rows[row].key : rows[row].value) : QString();
    // Qt's rectangles end on their last pixel; these are the edges past it.
    const int bottom = r.top() + r.height();
    // Font, pen and brush change below, so they are saved here and put back at the end. A value
    // cell without a decoration matches no branch and is not painted at all.
    p->save();
    p->setFont(canvas.font);
    if (column == 0) {
        p->fillRect(r, canvas.brush);
        const QList<QPixmap> &images = ImageList2();
        if (d.icon >= 0 && d.icon < images.size())
            p->drawPixmap(r.left() + 2, r.top(), images[d.icon]);
        // The icon column is as wide as the list's images.
        const int iconWidth = images.size() > 3 ? images[3].width() : 16;
        // The name starts at the same place with or without an icon: with images 16 pixels wide,
        // at left + 26.
        textOut(p, r.left() + iconWidth + 10, r.top(), text, canvas.brush, canvas.fontColor);
    } else if (d.swatch) {
        p->fillRect(r, canvas.brush);
        // In a row 18 pixels high the box is 20 wide and 16 high, one pixel in from the top and
        // bottom.
        const QRect box(r.left() + 1, r.top() + 1, 20, bottom - 1 - (r.top() + 1));
        if (d.swatchColor)
            p->fillRect(box, plain(*d.swatchColor));
        p->setPen(plain(Colors::clBlack));
        p->setBrush(Qt::NoBrush);
        // With a one-pixel pen Qt draws the right and bottom lines just past the rectangle, so it
        // is made one smaller to keep the outline on the box.
        p->drawRect(box.adjusted(0, 0, -1, -1));
        textOut(p, r.left() + 25, r.top() + 1, text, plain(Colors::clWhite), canvas.fontColor);
    } else if (d.disabled) {
        p->fillRect(r, canvas.brush);
        const QColor face = plain(Colors::clBtnFace);
        p->fillRect(QRect(r.left(), r.top(), canvas.valueColumnWidth, r.height()), face);
        textOut(p, r.left() + 4, r.top(), QStringLiteral("Disabled"), face, plain(Colors::clWhite));
    } else if (d.font) {
        p->fillRect(r, canvas.brush);
        // White names stay readable on silver.
        const auto behind = [](const TFontValue &f) {
            return plain(f.Color == Colors::clWhite ? Colors::clSilver : Colors::clWhite);
        };
        p->fillRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + canvas.valueColumnWidth - 3, bottom - 3)),
                    behind(d.font->box));
        // The grid's face and size, the previewed font's style and colour.
        QFont font = canvas.font;
        font.setBold(d.font->text.Style & fsBold);
        font.setItalic(d.font->text.Style & fsItalic);
        font.setUnderline(d.font->text.Style & fsUnderline);
        font.setStrikeOut(d.font->text.Style & fsStrikeOut);
        p->setFont(font);
        textOut(p, r.left() + 2, r.top() + 2, d.font->text.Name, behind(d.font->text), plain(d.font->text.Color));
    } else if (d.defaultCursor) {
        p->fillRect(r, canvas.brush);
        const QColor white = plain(Colors::clWhite);
        p->fillRect(QRect(r.left(), r.top(), canvas.valueColumnWidth, r.height()), white);
        textOut(p, r.left() + 4, r.top(), QStringLiteral("[Default]"), white, plain(Colors::clBlack));
    }
    p->restore();
}

#include "inspector/CellDrawing.h"

#include "inspector/ImageList2.h"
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

namespace {

// Keys that pick their icon wherever they stand (row 1 has its own rule).
const QHash<QString, int> &keyIcons()
{
    static const QHash<QString, int> icons{
        {QStringLiteral("BackColor"), 20},
        {QStringLiteral("Hot_BackColor"), 20},
        {QStringLiteral("AccurateText"), 30},
        {QStringLiteral("NeedCheck"), 30},
        {QStringLiteral("Shadow"), 27},
        {QStringLiteral("Shadow Enabled"), 27},
        {QStringLiteral("Hot_Shadow Enabled"), 27},
        {QStringLiteral("FadeIn"), 21},
        {QStringLiteral("Cursor"), 1},
        {QStringLiteral("MouseEnterSoundType"), 2},
        {QStringLiteral("Angle"), 25},
        {QStringLiteral("Hot_Angle"), 25},
        {QStringLiteral("Gradual Enabled"), 26},
        {QStringLiteral("Hot_Gradual Enabled"), 26},
        {QStringLiteral("Texture Enabled"), 28},
        {QStringLiteral("Hot_Texture Enabled"), 28},
        {QStringLiteral("Left"), 23},
        {QStringLiteral("Start Action"), 24},
        {QStringLiteral("Click Action"), 24},
    };
    return icons;
}

const QSet<QString> &colourKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("Color"),
        QStringLiteral("BackColor"),
        QStringLiteral("FontBackColor"),
        QStringLiteral("HotFontBackColor"),
        QStringLiteral("MouseDownFontBackColor"),
        QStringLiteral("GradualColor"),
        QStringLiteral("Gradual StartColor"),
        QStringLiteral("Gradual EndColor"),
        QStringLiteral("Shadow Color"),
        QStringLiteral("Hot_Gradual StartColor"),
        QStringLiteral("Hot_Gradual EndColor"),
        QStringLiteral("Hot_Shadow Color"),
        QStringLiteral("Hot_BackColor"),
        QStringLiteral("Hot_FontColor"),
        QStringLiteral("FillColor"),
        QStringLiteral("BorderColor"),
        QStringLiteral("TransparentColorValue"),
    };
    return keys;
}

// Which font of which kind a font row previews: the one that decides the
// box and the one whose colour, style and name the text shows.
struct PreviewFonts {
    const char *box;
    const char *text;
};

std::optional<PreviewFonts> previewFontsFor(const QString &key, const QString &className)
{
    static const QSet<QString> plainFont{
        QStringLiteral("TMButton"), QStringLiteral("TMImageButton"), QStringLiteral("TMALabel"),
        QStringLiteral("TMALinkLabel"), QStringLiteral("TMText"), QStringLiteral("TMEdit"),
        QStringLiteral("TMMemo"), QStringLiteral("TMCheckBox"), QStringLiteral("TMRadioButton"),
    };
    static const QSet<QString> hoverKinds{QStringLiteral("TMLabel"), QStringLiteral("TMButton"),
                                          QStringLiteral("TMImageButton")};
    if (key == QLatin1String("Font")) {
        // A label's font row shows the font it has while the mouse is away.
        if (className == QLatin1String("TMLabel"))
            return PreviewFonts{"Font", "FontOut"};
        if (plainFont.contains(className))
            return PreviewFonts{"Font", "Font"};
        if (className == QLatin1String("TMScrollText"))
            return PreviewFonts{"Text.Font", "Text.Font"};
    } else if (key == QLatin1String("HotFont")) {
        if (hoverKinds.contains(className))
            return PreviewFonts{"FontIn", "FontIn"};
    } else if (key == QLatin1String("MouseDownFont")) {
        if (hoverKinds.contains(className))
            return PreviewFonts{"FontDown", "FontDown"};
    }
    return std::nullopt;
}

QString valueAt(const GridRows &rows, int row)
{
    return row >= 0 && row < rows.size() ? rows[row].value : QString();
}

bool isOneOf(const QString &text, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (text == QLatin1String(name))
            return true;
    return false;
}

// Whether the value cell of `row` is a parameter row that its action or
// the page kind does not use. The action rows stand in a fixed order
// (action, its target, "Parameter", "Close"), so the action is found a
// fixed number of rows above.
bool disabledRow(const GridRows &rows, int row, const QString &key, const CellContext &context)
{
    const QString above1 = valueAt(rows, row - 1);
    // "File", "Website" and "Email" in the first rows are an object's own
    // rows (the browser's file), not action targets.
    if (key == QLatin1String("File"))
        return row > 5 && isOneOf(above1, {"None", "Exit/Close", "Stop Sound", "StopAll Sound", "Minimize"});
    if (key == QLatin1String("Website"))
        return row > 5 && !isOneOf(above1, {"OpenUrl", "Visit Website"});
    if (key == QLatin1String("Email"))
        return row > 5 && !isOneOf(above1, {"SendEmail", "Send Email"});
    if (key == QLatin1String("SubPage"))
        return above1 != QLatin1String("Show SubPage");
    if (key == QLatin1String("Parameter"))
        return valueAt(rows, row - 2) != QLatin1String("Open File/Run Program");
    if (key == QLatin1String("Close")) {
        const QString action = valueAt(rows, row - 3);
        if (isOneOf(action, {"None", "PlaySound", "Play Sound", "Show SubPage", "Play", "Stop", "Stop Sound",
                             "StopAll Sound", "Next", "Pause", "Previous", "First/Back", "Last/Step", "Minimize",
                             "Full Screen"}))
            return true;
        // Closing is a sub page's choice only.
        return action == QLatin1String("Exit/Close") && context.tabName.left(3).toUpper() != QLatin1String("SUB");
    }
    if (key == QLatin1String("Staytime(s)") || key == QLatin1String("ClickContinue"))
        return context.tabName != QLatin1String("SplashPage") && context.tabName != QLatin1String("ExitPage");
    // A page's place is its window's, not typed here.
    if (key == QLatin1String("Left") || key == QLatin1String("Top"))
        return context.selectionCount == 0;
    return false;
}

bool readFont(const QObject *control, QByteArrayView name, TFontValue *font)
{
    const ClassInfo *info = classOf(control);
    if (!info || !info->table)
        return false;
    // A font is reached through one of its fields.
    PropertyRef ref;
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
    for (const char *name : {"Font", "FontIn", "FontOut", "FontDown", "Text.Font"}) {
        TFontValue font;
        if (readFont(control, name, &font))
            fonts.insert(QString::fromLatin1(name), font);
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
        context.fonts = previewFontsOf(workspace->frameControl(frame));
    }
    return context;
}

CellDecoration decorate(const GridRows &rows, int row, int column, const CellContext &context)
{
    CellDecoration d;
    if (row < 0 || row >= rows.size())
        return d;
    const QString &key = rows[row].key;
    if (column == 0) {
        if (row == 1)
            d.icon = key == QLatin1String("Page name") ? 0 : 19;
        else if (row > 1)
            d.icon = keyIcons().value(key, -1);
        return d;
    }
    if (column != 1 || row == 0)
        return d;
    const QString &value = rows[row].value;
    if (colourKeys().contains(key)) {
        d.swatch = true;
        TColor color = 0;
        // A text that names no colour gets the outline alone.
        if (StringToColor(value, &color))
            d.swatchColor = color;
        return d;
    }
    if (disabledRow(rows, row, key, context)) {
        d.disabled = true;
        return d;
    }
    if (key == QLatin1String("Font") || key == QLatin1String("HotFont") || key == QLatin1String("MouseDownFont")) {
        if (!context.hasSelectedItem)
            return d;
        const std::optional<PreviewFonts> which = previewFontsFor(key, context.selectedClass);
        if (!which)
            return d;
        const auto box = context.fonts.constFind(QString::fromLatin1(which->box));
        const auto text = context.fonts.constFind(QString::fromLatin1(which->text));
        if (box != context.fonts.constEnd() && text != context.fonts.constEnd())
            d.font = FontPreview{*box, *text};
        return d;
    }
    if (key == QLatin1String("Cursor") && value.trimmed().isEmpty())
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
    p->save();
    p->setFont(canvas.font);
    if (column == 0) {
        p->fillRect(r, canvas.brush);
        const QList<QPixmap> &images = ImageList2();
        if (d.icon >= 0 && d.icon < images.size())
            p->drawPixmap(r.left() + 2, r.top(), images[d.icon]);
        // The icon column is as wide as the list's images.
        const int iconWidth = images.size() > 3 ? images[3].width() : 16;
        textOut(p, r.left() + iconWidth + 10, r.top(), text, canvas.brush, canvas.fontColor);
    } else if (d.swatch) {
        p->fillRect(r, canvas.brush);
        const QRect box(r.left() + 1, r.top() + 1, 20, bottom - 1 - (r.top() + 1));
        if (d.swatchColor)
            p->fillRect(box, plain(*d.swatchColor));
        p->setPen(plain(Colors::clBlack));
        p->setBrush(Qt::NoBrush);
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

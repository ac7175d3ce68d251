// The RTF writer: takes a QTextDocument apart into rtf::Content (building the
// font and colour tables on the way), then prints it in the form a rich edit
// control writes, which the reader of RtfReader.cpp reads back.
#include "platform/Rtf.h"
#include "platform/RtfModel.h"
#include "storage/HexDigits.h"

#include <QByteArray>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace rtf {
namespace {

// Entering the font table under this name makes print() declare it with character set 2, the
// symbol set, in which byte B7 is the bullet.
const QString bulletFontName = QStringLiteral("Symbol");

// The document taken apart, with the lookups that keep each font family and colour in its table
// once. An index handed out here is the number printed after \f, \cf or \highlight, so entries are
// only appended and never moved.
struct Tables {
    Content content;
    QHash<QString, int> fontIndex;
    QHash<QRgb, int> colorIndex;
    // Stays -1 until takeApart() meets a bulleted paragraph. Only bulleted paragraphs print it, so
    // the -1 never reaches the output.
    int bulletFont = -1;

    // Gives the family's number, adding it on first use. The next number is the table's size, so
    // numbers run from 0 without gaps, which the loop in print() relies on.
    int font(const QString &family)
    {
        const auto found = fontIndex.constFind(family);
        if (found != fontIndex.constEnd())
            return *found;
        const int index = int(content.fonts.size());
        content.fonts.insert(index, family);
        fontIndex.insert(family, index);
        return index;
    }

    // Gives -1 for no brush, else the colour's place in the table. The key is the plain RGB value,
    // so two colours that differ only in transparency share an entry. The automatic colour is not
    // in the lookup, so found indexes start at 1.
    int color(const QBrush &brush)
    {
        if (brush.style() == Qt::NoBrush)
            return -1;
        const QRgb rgb = brush.color().rgb();
        const auto found = colorIndex.constFind(rgb);
        if (found != colorIndex.constEnd())
            return *found;
        const int index = int(content.colors.size());
        content.colors.append(QColor(rgb));
        colorIndex.insert(rgb, index);
        return index;
    }
};

CharProps charProps(const QTextCharFormat &f, const QFont &defaultFont, Tables &t)
{
    // The family is the first of the format's list, else its single family name, else the
    // document's default. Looking it up also adds it to the table, so every format that passes
    // through here has its font and colours declared.
    CharProps p;
    QString family;
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = f.stringProperty(QTextFormat::FontFamily);
    if (family.isEmpty())
        family = defaultFont.family();
    p.font = t.font(family);
    qreal points = f.fontPointSize();
    if (points <= 0)
        points = defaultFont.pointSizeF();
    // A default font sized in pixels reports a point size of -1, so a fixed size is the last
    // resort.
    if (points <= 0)
        points = 12;
    // RTF counts font sizes in half points: 10.5 points becomes 21. The lower bound keeps a tiny
    // size from rounding to 0.
    p.halfPoints = std::clamp(qRound(points * 2), 1, MaxHalfPoints);
    // RTF bold is only on or off, so weights from DemiBold up count as bold, and Medium does not.
    p.bold = f.fontWeight() > QFont::Medium;
    p.italic = f.fontItalic();
    p.underline = f.fontUnderline();
    p.strike = f.fontStrikeOut();
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        p.color = t.color(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        p.highlight = t.color(f.background());
    return p;
}

// The range reaches below zero because a hanging first line has a negative indent.
int twips(qreal pixels)
{
    return std::clamp(qRound(pixels * TwipsPerPixel), -MaxIndent, MaxIndent);
}

// Left alignment sets nothing and keeps the default of ParaProps. The inTable flag is left to
// takeApart(), which knows the cell.
ParaProps paraProps(const QTextBlock &block, const QTextDocument &doc)
{
    const QTextBlockFormat f = block.blockFormat();
    ParaProps p;
    const Qt::Alignment h = f.alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignJustify)
        p.align = Align::Justify;
    else if (h & Qt::AlignHCenter)
        p.align = Align::Center;
    else if (h & Qt::AlignRight)
        p.align = Align::Right;
    p.firstIndent = twips(f.textIndent());
    // The block's indent is a count of steps, each indentWidth() pixels wide: a margin of 10 with
    // 2 steps of 40 makes 90 pixels before conversion.
    p.leftIndent = twips(f.leftMargin() + f.indent() * doc.indentWidth());
    p.rightIndent = twips(f.rightMargin());
    p.bullet = block.textList() != nullptr;
    return p;
}

QTextTable *tableOf(const QTextBlock &block)
{
    // The neighbours of the first and last block are invalid, and callers pass them here
    // unchecked. For nested tables the innermost one is given.
    return block.isValid() ? QTextCursor(block).currentTable() : nullptr;
}

// The rows of `table` as a row definition gives them: each column's right
// edge from its fixed width (or an equal share of six inches), each cell's
// borders from its format.
TableShape shapeOf(QTextTable *table)
{
    const int columns = table->columns();
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    constexpr int Share = 6 * 1440;
    QList<int> edges;
    int edge = 0;
    for (int col = 0; col < columns; ++col) {
        // Columns without a constraint get a default length, which is variable and so takes the
        // equal share. With three such columns the share is 2880 and the edges are 2880, 5760 and
        // 8640; a column of 25 percent is 2160 wide.
        const QTextLength w = col < widths.size() ? widths[col] : QTextLength();
        int twips = Share / columns;
        if (w.type() == QTextLength::FixedLength && w.rawValue() > 0)
            twips = qRound(w.rawValue() * TwipsPerPixel);
        else if (w.type() == QTextLength::PercentageLength && w.rawValue() > 0)
            twips = qRound(w.rawValue() * Share / 100);
        // Edges add up from the left. Each column is at least one twip wide, so edges grow until
        // they reach the limit, where any further columns share the same edge.
        edge = std::min(edge + std::max(twips, 1), MaxCellEdge);
        edges.append(edge);
    }
    TableShape shape;
    for (int r = 0; r < table->rows(); ++r) {
        QList<CellDef> cells;
        for (int col = 0; col < columns; ++col) {
            // A cell that spans several grid positions is returned for each of them, so every row
            // gets one definition per column.
            const QTextTableCellFormat f = table->cellAt(r, col).format().toTableCellFormat();
            quint8 sides = 0;
            if (f.topBorder() > 0)
                sides |= BorderTop;
            if (f.leftBorder() > 0)
                sides |= BorderLeft;
            if (f.bottomBorder() > 0)
                sides |= BorderBottom;
            if (f.rightBorder() > 0)
                sides |= BorderRight;
            cells.append(CellDef{edges[col], sides});
        }
        shape.rows.append(cells);
    }
    return shape;
}

// The empty blocks a document keeps before a table at its start or between
// two tables, and after a table at its end, hold nothing of the text.
bool onlyKeepsATable(const QTextBlock &block)
{
    // An empty block inside a table is an empty cell or a line in one, and has to stay.
    if (!block.text().isEmpty() || tableOf(block))
        return false;
    const QTextBlock before = block.previous(), after = block.next();
    // The block before a table goes only at the document's start or right after another table. An
    // empty line between text and a table is the user's and stays.
    if (tableOf(after))
        return !before.isValid() || tableOf(before);
    // The single block of an empty document has no table before it, so it is kept and printed as
    // one empty paragraph.
    return !after.isValid() && tableOf(before);
}

Tables takeApart(const QTextDocument &doc)
{
    Tables t;
    const QFont defaultFont = doc.defaultFont();
    // These two entries must come before any call of charProps(): \deff0 and the starting state in
    // print() count on font 0, and the colour loop there skips entry 0.
    t.font(defaultFont.family());   // font 0, the default font
    t.content.colors.append(QColor());  // entry 0, the automatic colour
    QHash<QTextTable *, int> tableIndex;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (onlyKeepsATable(block))
            continue;
        Paragraph para;
        if (QTextTable *table = tableOf(block)) {
            // Tables are numbered in the order their first block is met, and the shape is taken
            // once, at that moment.
            auto found = tableIndex.constFind(table);
            if (found == tableIndex.constEnd()) {
                found = tableIndex.insert(table, int(t.content.tables.size()));
                t.content.tables.append(shapeOf(table));
            }
            const QTextTableCell cell = table->cellAt(block.position());
            para.cell = CellPlace{*found, cell.row(), cell.column()};
        }
        para.para = paraProps(block, doc);
        para.para.inTable = para.cell.table >= 0;
        // The bullet's font joins the table only when a list needs it.
        if (para.para.bullet && t.bulletFont < 0)
            t.bulletFont = t.font(bulletFontName);
        para.mark = charProps(block.charFormat(), defaultFont, t);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Pictures and other objects have no RTF of ours.
            if (!fragment.isValid() || fragment.charFormat().isImageFormat() ||
                fragment.charFormat().objectType() != QTextFormat::NoObject)
                continue;
            const CharProps props = charProps(fragment.charFormat(), defaultFont, t);
            // Fragments may differ in something CharProps does not carry, such as a link; these
            // become one run.
            if (!para.runs.isEmpty() && para.runs.last().props == props)
                para.runs.last().text += fragment.text();
            else
                para.runs.append(Run{fragment.text(), props});
        }
        t.content.paragraphs.append(std::move(para));
    }
    return t;
}

// Prints control words and text, putting the delimiting space after a
// control word only where text follows.
class Printer {
public:
    QByteArray out;

    // Drops the pending space, so the string must begin with a character that ends a control word
    // by itself, such as a brace, backslash, semicolon or line break.
    void raw(const char *s)
    {
        out += s;
        delimit = false;
    }
    void word(const char *w)
    {
        out += '\\';
        out += w;
        delimit = true;
    }
    void word(const char *w, int n)
    {
        // The digits belong to the control word, so the delimiter stays pending after them: \fs24
        // and then "x" gives "\fs24 x".
        word(w);
        out += QByteArray::number(n);
    }
    void text(const QString &s)
    {
        for (const QChar ch : s)
            character(ch.unicode());
    }

private:
    // True while the output ends in a control word that following text would run into.
    bool delimit = false;

    void literal(char c)
    {
        // A reader swallows this one space. Without it \b and "x" would read as the word \bx, and
        // a text's own leading space would be lost.
        if (delimit)
            out += ' ';
        delimit = false;
        out += c;
    }
    void character(char16_t ch)
    {
        switch (ch) {
        case u'\\':
            raw("\\\\");
            return;
        case u'{':
            raw("\\{");
            return;
        case u'}':
            raw("\\}");
            return;
        case u'\t':
            word("tab");
            return;
        case 0x2028:
            word("line");
            return;
        // This and the soft hyphen are also in the code page, so they must be caught before the
        // lookup below to get their own control symbols.
        case 0x00A0:
            raw("\\~");
            return;
        case 0x00AD:
            raw("\\-");
            return;
        case 0x2011:
            raw("\\_");
            return;
        case 0xFFFC:
            return;
        default:
            break;
        }
        // Tab was handled above; other control characters are dropped.
        if (ch < 0x20)
            return;
        if (ch < 0x80) {
            literal(char(ch));
            return;
        }
        const int byte = toCp1252(ch);
        if (byte >= 0) {
            const char escape[] = {'\\', '\'', hexDigit(unsigned(byte) >> 4), hexDigit(unsigned(byte)), 0};
            raw(escape);
            return;
        }
        // Outside the code page: the UTF-16 unit as a signed number, then one
        // fallback character for readers without Unicode.
        out += "\\u" + QByteArray::number(int(qint16(ch))) + '?';
        delimit = false;
    }
};

// Writes only what differs from `cur`, then makes `next` current. The state runs on across
// paragraphs, because \pard resets paragraph properties but not character ones.
void printFormat(Printer &pr, CharProps &cur, const CharProps &next)
{
    if (next.font != cur.font)
        pr.word("f", next.font);
    if (next.halfPoints != cur.halfPoints)
        pr.word("fs", next.halfPoints);
    if (next.bold != cur.bold)
        next.bold ? pr.word("b") : pr.word("b", 0);
    if (next.italic != cur.italic)
        next.italic ? pr.word("i") : pr.word("i", 0);
    if (next.underline != cur.underline)
        pr.word(next.underline ? "ul" : "ulnone");
    if (next.strike != cur.strike)
        next.strike ? pr.word("strike") : pr.word("strike", 0);
    // No colour is -1 and is written as 0, the automatic entry, which also switches off the colour
    // before it.
    if (next.color != cur.color)
        pr.word("cf", std::max(next.color, 0));
    if (next.highlight != cur.highlight)
        pr.word("highlight", std::max(next.highlight, 0));
    cur = next;
}

void printParagraphFormat(Printer &pr, const ParaProps &para, int bulletFont)
{
    // \pard resets the paragraph to its defaults, so only other values need a word, and nothing is
    // compared with the paragraph before.
    pr.word("pard");
    switch (para.align) {
    case Align::Left:
        break;
    case Align::Center:
        pr.word("qc");
        break;
    case Align::Right:
        pr.word("qr");
        break;
    case Align::Justify:
        pr.word("qj");
        break;
    }
    if (para.firstIndent)
        pr.word("fi", para.firstIndent);
    if (para.leftIndent)
        pr.word("li", para.leftIndent);
    if (para.rightIndent)
        pr.word("ri", para.rightIndent);
    if (para.bullet) {
        const QByteArray f = QByteArray::number(bulletFont);
        // The first group is the bullet as plain text for readers without list support, the second
        // the list definition. The font change ends with its group, so printFormat()'s state stays
        // right.
        pr.raw(("{\\pntext\\f" + f + "\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f +
                "\\pnindent0{\\pntxtb\\'B7}}").constData());
    }
}

QByteArray print(const Tables &t)
{
    const Content &c = t.content;
    Printer pr;
    pr.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (int i = 0; i < c.fonts.size(); ++i) {
        pr.raw("{");
        pr.word("f", i);
        pr.word("fnil");
        pr.word("fcharset", c.fonts.value(i) == bulletFontName ? 2 : 0);
        // A semicolon ends a font entry, so one inside the name is removed: "A;B" is written as
        // "AB;".
        pr.text(QString(c.fonts.value(i)).remove(u';') + u';');
        pr.raw("}");
    }
    pr.raw("}");
    if (c.colors.size() > 1) {
        // The lone semicolon is entry 0, the automatic colour, so the loop starts at 1 and the
        // numbers match the table.
        pr.raw("{\\colortbl ;");
        for (qsizetype i = 1; i < c.colors.size(); ++i) {
            pr.word("red", c.colors[i].red());
            pr.word("green", c.colors[i].green());
            pr.word("blue", c.colors[i].blue());
            pr.raw(";");
        }
        pr.raw("}");
    }
    pr.raw("\r\n");
    pr.word("viewkind4");
    pr.word("uc1");
    // Must equal the state a reader starts in, since the first run writes only its differences
    // from this.
    CharProps cur;
    cur.font = 0;
    for (qsizetype i = 0; i < c.paragraphs.size(); ++i) {
        const Paragraph &para = c.paragraphs[i];
        const CellPlace none;
        const CellPlace &before = i > 0 ? c.paragraphs[i - 1].cell : none;
        const CellPlace &after = i + 1 < c.paragraphs.size() ? c.paragraphs[i + 1].cell : none;
        const bool inTable = para.cell.table >= 0;
        // The table is compared too, so row 0 of one table directly after row 0 of another still
        // starts a new row.
        const auto sameRow = [](const CellPlace &a, const CellPlace &b) { return a.table == b.table && a.row == b.row; };
        // A table row begins with its definition: each cell's borders and
        // right edge.
        if (inTable && !sameRow(before, para.cell)) {
            pr.word("trowd");
            pr.word("trgaph", 45);
            const QList<QList<CellDef>> &rows = c.tables[para.cell.table].rows;
            if (para.cell.row < rows.size()) {
                for (const CellDef &cell : rows[para.cell.row]) {
                    const std::pair<quint8, const char *> sides[] = {
                        {BorderTop, "clbrdrt"}, {BorderLeft, "clbrdrl"}, {BorderBottom, "clbrdrb"}, {BorderRight, "clbrdrr"}};
                    for (const auto &[side, word] : sides)
                        if (cell.borders & side) {
                            pr.word(word);
                            pr.word("brdrs");
                            pr.word("brdrw", 15);
                        }
                    // \cellx closes the definition of one cell, so the cell's border words have to
                    // stand before it.
                    pr.word("cellx", cell.rightEdge);
                }
            }
            pr.raw("\r\n");
        }
        printParagraphFormat(pr, para.para, t.bulletFont);
        // \pard also clears the table flag, so this follows it in each paragraph of a cell.
        if (inTable)
            pr.word("intbl");
        for (const Run &run : para.runs) {
            printFormat(pr, cur, run.props);
            pr.text(run.text);
        }
        // The paragraph mark has a format of its own (the height of an empty
        // line, what typing at its end continues with).
        printFormat(pr, cur, para.mark);
        // A cell's last paragraph ends with the cell, a row's last cell with
        // the row.
        if (!inTable || after == para.cell) {
            // In a row of two cells, the first holding two paragraphs, the paragraphs end with
            // \par, \cell, and \cell\row.
            pr.word("par");
        } else {
            pr.word("cell");
            if (!sameRow(para.cell, after))
                pr.word("row");
        }
        pr.raw("\r\n");
    }
    pr.raw("}\r\n");
    return pr.out;
}

}  // namespace
}  // namespace rtf

QByteArray documentToRtf(const QTextDocument &doc)
{
    // The whole document is taken apart before anything is printed, because the font and colour
    // tables stand at the head of the output.
    return rtf::print(rtf::takeApart(doc));
}

// The RTF reader: a single pass over the bytes with an explicit stack of group
// states (no recursion), producing the flat rtf::Content, from which the
// QTextDocument or the plain text is made.
//
// Hostile input is bounded: groups deeper than rtf::MaxGroupDepth are skipped
// as a whole while their braces are still counted, \binN skips at most the
// bytes that remain, numbers saturate, and the font and colour tables and
// font names have fixed limits.
//
// 8-bit text is read in the code page in force where it stands: the code
// page of the current font (its "\cpgN", else its "\fcharsetN"), else the
// document's ("\ansicpgN", 1252 when it names none). A font's name is read
// in the font's own code page.
#include "platform/Rtf.h"
#include "storage/TextBytes.h"
#include "platform/RtfModel.h"

#include <QByteArray>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

constexpr int MaxFonts = 4096;
constexpr int MaxColors = 4096;
constexpr int MaxFontName = 256;
constexpr int MaxFallback = 16;
constexpr int MaxWordLength = 32;
constexpr qint64 MaxNumber = 2'000'000'000;
// Code pages whose decoders are kept at once; more start the set anew.
constexpr size_t MaxDecoders = 16;

// Where the text of a group goes.
enum class Dest : quint8 {
    Text,        // the document
    Skip,        // nowhere: a destination that carries no text of the document
    FontTable,   // font numbers and names
    ColorTable,  // colour entries
    BulletText,  // the marker text of a bulleted paragraph
    BulletDef,   // a paragraph numbering definition
};

enum class Cmd : quint8 {
    Par, Char, Unicode, Uc, Plain, Font, FontSize, Bold, Italic, Underline, UnderlineOff,
    Strike, Hidden, Color, Highlight, Pard, AlignLeft, AlignCenter, AlignRight, AlignJustify,
    FirstIndent, LeftIndent, RightIndent, DefaultFont, Red, Green, Blue, BulletLevel,
    // code pages
    AnsiCodePage, FontCharset, FontCodePage,
    // tables
    RowDefaults, CellEdge, InTable, Cell, Row, CellBorderTop, CellBorderLeft, CellBorderBottom,
    CellBorderRight, OtherBorder, BorderOn, BorderOff,
    // words that start a destination
    FontTable, ColorTable, BulletText, BulletDef, SkipDest,
};

struct Word {
    Cmd cmd;
    char16_t ch = 0;  // the character of Cmd::Char
};

const std::unordered_map<std::string_view, Word> &words()
{
    static const std::unordered_map<std::string_view, Word> table = [] {
        std::unordered_map<std::string_view, Word> t = {
            {"par", {Cmd::Par}}, {"sect", {Cmd::Par}}, {"page", {Cmd::Par}},
            {"line", {Cmd::Char, 0x2028}}, {"tab", {Cmd::Char, u'\t'}},
            {"trowd", {Cmd::RowDefaults}}, {"cellx", {Cmd::CellEdge}}, {"intbl", {Cmd::InTable}},
            {"cell", {Cmd::Cell}}, {"row", {Cmd::Row}},
            {"clbrdrt", {Cmd::CellBorderTop}}, {"clbrdrl", {Cmd::CellBorderLeft}},
            {"clbrdrb", {Cmd::CellBorderBottom}}, {"clbrdrr", {Cmd::CellBorderRight}},
            {"brdrnone", {Cmd::BorderOff}}, {"brdrnil", {Cmd::BorderOff}}, {"brdrtbl", {Cmd::BorderOff}},
            {"emdash", {Cmd::Char, 0x2014}}, {"endash", {Cmd::Char, 0x2013}},
            {"bullet", {Cmd::Char, 0x2022}}, {"lquote", {Cmd::Char, 0x2018}},
            {"rquote", {Cmd::Char, 0x2019}}, {"ldblquote", {Cmd::Char, 0x201C}},
            {"rdblquote", {Cmd::Char, 0x201D}},
            {"u", {Cmd::Unicode}}, {"uc", {Cmd::Uc}},
            {"plain", {Cmd::Plain}}, {"f", {Cmd::Font}}, {"fs", {Cmd::FontSize}},
            {"b", {Cmd::Bold}}, {"i", {Cmd::Italic}}, {"ulnone", {Cmd::UnderlineOff}},
            {"strike", {Cmd::Strike}}, {"strikedl", {Cmd::Strike}}, {"v", {Cmd::Hidden}},
            {"cf", {Cmd::Color}}, {"highlight", {Cmd::Highlight}}, {"cb", {Cmd::Highlight}},
            {"pard", {Cmd::Pard}}, {"ql", {Cmd::AlignLeft}}, {"qc", {Cmd::AlignCenter}},
            {"qr", {Cmd::AlignRight}}, {"qj", {Cmd::AlignJustify}},
            {"fi", {Cmd::FirstIndent}}, {"li", {Cmd::LeftIndent}}, {"ri", {Cmd::RightIndent}},
            {"deff", {Cmd::DefaultFont}},
            {"ansicpg", {Cmd::AnsiCodePage}}, {"fcharset", {Cmd::FontCharset}}, {"cpg", {Cmd::FontCodePage}},
            {"red", {Cmd::Red}}, {"green", {Cmd::Green}}, {"blue", {Cmd::Blue}},
            {"pnlvlblt", {Cmd::BulletLevel}},
            {"fonttbl", {Cmd::FontTable}}, {"colortbl", {Cmd::ColorTable}},
            {"pntext", {Cmd::BulletText}}, {"listtext", {Cmd::BulletText}},
            {"pn", {Cmd::BulletDef}},
        };
        // Every underline kind shows as a plain underline.
        for (const char *w : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave",
                              "ulldash", "ulth", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                              "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(w, Word{Cmd::Underline});
        // Border styles: any of them draws the side it follows.
        for (const char *w : {"brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot", "brdrdash", "brdrdashsm",
                              "brdrdashd", "brdrdashdd", "brdrhair", "brdrinset", "brdroutset", "brdrtriple",
                              "brdrwavy", "brdrwavydb", "brdrdashdotstr", "brdremboss", "brdrengrave",
                              "brdrframe", "brdrthtnsg", "brdrtnthsg", "brdrtnthtnsg", "brdrthtnmg",
                              "brdrtnthmg", "brdrtnthtnmg", "brdrthtnlg", "brdrtnthlg", "brdrtnthtnlg"})
            t.emplace(w, Word{Cmd::BorderOn});
        // Borders of paragraphs and whole rows are not drawn; their styles
        // must not fall to the cell side named before them.
        for (const char *w : {"brdrt", "brdrb", "brdrl", "brdrr", "brdrbox", "brdrbar", "brdrbtw",
                              "trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv",
                              "cldglu", "cldgll"})
            t.emplace(w, Word{Cmd::OtherBorder});
        // Destinations that hold no text of the document.
        for (const char *w : {"info", "stylesheet", "pict", "nonshppict", "object", "objdata",
                              "header", "headerl", "headerr", "headerf", "footer", "footerl",
                              "footerr", "footerf", "footnote", "annotation", "listtable",
                              "listoverridetable", "revtbl", "filetbl", "rsidtbl", "generator",
                              "fldinst", "themedata", "colorschememapping", "datastore",
                              "latentstyles", "xmlnstbl", "pgdsctbl", "bkmkstart", "bkmkend",
                              "pntxta", "pntxtb", "template", "userprops", "docvar", "comment",
                              "author", "operator", "title", "subject", "keywords", "doccomm",
                              "xe", "tc", "txe", "rxe"})
            t.emplace(w, Word{Cmd::SkipDest});
        return t;
    }();
    return table;
}

struct Group {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Text;
    int owner = 0;  // the group whose paragraph a bullet marker in this group marks
    int uc = 1;     // fallback characters after \uN
    bool hidden = false;
    bool starred = false;  // a "\*" began this group: an unknown word makes it skipped
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
public:
    Parser(const char *begin, const char *end) : p(begin), e(end) {}
    Content run();

private:
    void openGroup();
    bool closeGroup();
    void controlSequence();
    void controlWord(std::string_view name, bool hasParam, int param);
    void textWord(Group &g, const Word &w, bool hasParam, int param);
    void controlSymbol(char c);
    void enterDestination(Dest d);
    void character(char16_t ch);
    void addText(const Group &g, char16_t ch);
    bool consumeFallback();
    void endParagraph(const Group &g, bool inCell = false);
    void endLastParagraph(const Group &g);
    void endCell(const Group &g);
    void endRow(const Group &g);
    void tableWord(Cmd cmd, int param);
    void commitFont();
    void commitColor();
    // 8-bit text: one byte of the code page in force.
    void byte(unsigned char b);
    int codePage() const;
    ByteDecoder &decoder(int codePage);
    // Forgets a lead byte whose trail byte did not follow.
    void dropPending();

    const char *p;
    const char *e;
    std::vector<Group> groups;
    int overflow = 0;   // open groups beyond the depth limit
    int fallback = 0;   // characters still to skip after \uN
    Content out;
    Paragraph current;
    int fontNumber = -1;
    QString fontName;
    int fontCharset = -1;  // of the font table's entry being read
    int fontCodePage = -1;
    int ansiCodePage = 1252;
    QHash<int, int> fontCodePages;  // font number -> its code page; 0 is the document's
    std::vector<std::pair<int, std::unique_ptr<ByteDecoder>>> decoders;
    ByteDecoder *pendingDecoder = nullptr;  // holds a lead byte
    int rgb[3] = {0, 0, 0};
    bool colorSet = false;
    // The table being read: the row's cell definitions so far, the border
    // side the next style is for, and where the next paragraph goes.
    QList<CellDef> rowCells;
    quint8 cellBorders = 0;
    int borderSide = 0;      // a BorderSide, or 0 for none
    bool rowOpen = false;    // "\trowd" seen, its "\row" not yet
    int table = -1;          // index into out.tables, -1 outside a table
    int row = 0;
    int column = 0;
    bool cellHasParagraph = false;
    int rowCellCount = 0;         // cells the row being read has ended
    qsizetype rowFirstParagraph = -1;
    int tableColumns = 0;         // the widest row of the table so far
    qint64 tableCells = 0;        // cells its rows have ended
};

Content Parser::run()
{
    while (p < e) {
        const char c = *p++;
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            if (closeGroup())
                return std::move(out);
            break;
        case '\\':
            controlSequence();
            break;
        case '\r':
        case '\n':
        case '\0':
            break;
        default:
            if (overflow > 0 || consumeFallback())
                break;
            if (c == '\t')
                character(u'\t');
            else if (static_cast<unsigned char>(c) >= 0x80 || (pendingDecoder && static_cast<unsigned char>(c) >= 0x20))
                byte(static_cast<unsigned char>(c));
            else if (static_cast<unsigned char>(c) >= 0x20)
                character(char16_t(c));
            break;
        }
    }
    // Truncated: keep what was read.
    if (!groups.empty())
        endLastParagraph(groups.back());
    return std::move(out);
}

void Parser::openGroup()
{
    fallback = 0;
    dropPending();
    if (overflow > 0 || int(groups.size()) >= MaxGroupDepth) {
        ++overflow;
        return;
    }
    if (groups.empty()) {
        groups.emplace_back();
        return;
    }
    Group g = groups.back();
    g.starred = false;
    if (g.dest == Dest::Text)
        g.owner = int(groups.size());
    groups.push_back(g);
}

// Returns true when the outermost group has closed: the document ends there.
bool Parser::closeGroup()
{
    fallback = 0;
    dropPending();
    if (overflow > 0) {
        --overflow;
        return false;
    }
    if (groups.empty())
        return true;
    if (groups.back().dest == Dest::FontTable)
        commitFont();
    if (groups.size() == 1) {
        endLastParagraph(groups.back());
        groups.pop_back();
        return true;
    }
    groups.pop_back();
    return false;
}

void Parser::controlSequence()
{
    if (p >= e)
        return;
    const char c = *p;
    if (isLetter(c)) {
        char name[MaxWordLength];
        int length = 0;
        while (p < e && isLetter(*p)) {
            if (length < MaxWordLength)
                name[length++] = *p;
            ++p;
        }
        bool negative = false;
        if (p + 1 < e && *p == '-' && isDigit(p[1])) {
            negative = true;
            ++p;
        }
        bool hasParam = false;
        qint64 value = 0;
        while (p < e && isDigit(*p)) {
            hasParam = true;
            value = std::min(value * 10 + (*p - '0'), MaxNumber);
            ++p;
        }
        if (p < e && *p == ' ')
            ++p;
        const int param = int(negative ? -value : value);
        const std::string_view word(name, size_t(length));
        if (word == "bin") {
            // Binary data is skipped by its count, whatever it holds.
            if (param > 0)
                p += std::min<qint64>(param, e - p);
            if (overflow == 0)
                consumeFallback();
            return;
        }
        if (overflow == 0)
            controlWord(word, hasParam, param);
        return;
    }
    ++p;
    if (c == '\'') {
        int value = 0;
        int digits = 0;
        while (digits < 2 && p < e && hexDigitValue(*p) >= 0) {
            value = value * 16 + hexDigitValue(*p);
            ++p;
            ++digits;
        }
        // An incomplete escape gives no character.
        if (overflow > 0 || digits < 2 || consumeFallback())
            return;
        if (value == '\t')
            character(u'\t');
        else if (value >= 0x20)
            byte(static_cast<unsigned char>(value));
        return;
    }
    if (overflow == 0)
        controlSymbol(c);
}

void Parser::controlSymbol(char c)
{
    if (groups.empty())
        return;
    if (c == '*') {
        groups.back().starred = true;
        return;
    }
    if (consumeFallback())
        return;
    // An escaped byte may be the trail byte of a double-byte character.
    if (pendingDecoder && (c == '\\' || c == '{' || c == '}')) {
        byte(static_cast<unsigned char>(c));
        return;
    }
    dropPending();
    switch (c) {
    case '\\':
    case '{':
    case '}':
        character(char16_t(c));
        break;
    case '~':
        character(0x00A0);
        break;
    case '-':
        character(0x00AD);
        break;
    case '_':
        character(0x2011);
        break;
    case '\r':
    case '\n':
        if (groups.back().dest == Dest::Text)
            endParagraph(groups.back());
        break;
    default:
        break;
    }
}

void Parser::controlWord(std::string_view name, bool hasParam, int param)
{
    dropPending();
    if (groups.empty() || groups.back().dest == Dest::Skip)
        return;
    const auto &table = words();
    const auto found = table.find(name);
    const Word *w = found == table.end() ? nullptr : &found->second;
    if (groups.back().starred) {
        // "{\*\word": a destination we may ignore unless we know it.
        groups.back().starred = false;
        enterDestination(w && w->cmd == Cmd::BulletDef ? Dest::BulletDef : Dest::Skip);
        return;
    }
    if (consumeFallback() || !w)
        return;
    switch (w->cmd) {
    case Cmd::FontTable:
        enterDestination(Dest::FontTable);
        return;
    case Cmd::ColorTable:
        enterDestination(Dest::ColorTable);
        return;
    case Cmd::BulletText:
        enterDestination(Dest::BulletText);
        return;
    case Cmd::BulletDef:
        enterDestination(Dest::BulletDef);
        return;
    case Cmd::SkipDest:
        enterDestination(Dest::Skip);
        return;
    case Cmd::Unicode:
        if (hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            if (code >= 0 && code <= 0xFFFF)
                character(char16_t(code));
            fallback = groups.back().uc;
        }
        return;
    case Cmd::Uc:
        if (hasParam)
            groups.back().uc = std::clamp(param, 0, MaxFallback);
        return;
    case Cmd::Char:
        character(w->ch);
        return;
    default:
        break;
    }
    Group &g = groups.back();
    switch (g.dest) {
    case Dest::Text:
        if (w->cmd >= Cmd::RowDefaults && w->cmd <= Cmd::BorderOff) {
            if (w->cmd == Cmd::InTable)
                g.para.inTable = true;
            else if (w->cmd == Cmd::Cell && (g.para.inTable || rowOpen))
                endCell(g);
            else if (w->cmd == Cmd::Cell)
                character(u'\t'); // a cell outside any table: a tab, as before tables were read
            else if (w->cmd == Cmd::Row && (g.para.inTable || rowOpen))
                endRow(g);
            else if (w->cmd == Cmd::Row)
                endParagraph(g);
            else
                tableWord(w->cmd, hasParam ? param : 0);
            break;
        }
        textWord(g, *w, hasParam, param);
        break;
    case Dest::FontTable:
        if (w->cmd == Cmd::Font && hasParam) {
            commitFont();
            fontNumber = param;
            fontName.clear();
            fontCharset = -1;
            fontCodePage = -1;
        } else if (w->cmd == Cmd::FontCharset && hasParam) {
            fontCharset = param;
        } else if (w->cmd == Cmd::FontCodePage && hasParam) {
            fontCodePage = std::clamp(param, 0, 65535);
        }
        break;
    case Dest::ColorTable:
        if (w->cmd == Cmd::Red || w->cmd == Cmd::Green || w->cmd == Cmd::Blue) {
            rgb[int(w->cmd) - int(Cmd::Red)] = std::clamp(param, 0, 255);
            colorSet = true;
        }
        break;
    case Dest::BulletDef:
        if (w->cmd == Cmd::BulletLevel)
            groups[size_t(g.owner)].para.bullet = true;
        break;
    case Dest::BulletText:
    case Dest::Skip:
        break;
    }
}

void Parser::textWord(Group &g, const Word &w, bool hasParam, int param)
{
    const bool on = !hasParam || param != 0;
    switch (w.cmd) {
    case Cmd::Par:
        endParagraph(g);
        break;
    case Cmd::Plain:
        g.chr = CharProps{};
        g.hidden = false;
        break;
    case Cmd::Font:
        if (hasParam)
            g.chr.font = param;
        break;
    case Cmd::FontSize:
        g.chr.halfPoints = hasParam ? std::clamp(param, 1, MaxHalfPoints) : 24;
        break;
    case Cmd::Bold:
        g.chr.bold = on;
        break;
    case Cmd::Italic:
        g.chr.italic = on;
        break;
    case Cmd::Underline:
        g.chr.underline = on;
        break;
    case Cmd::UnderlineOff:
        g.chr.underline = false;
        break;
    case Cmd::Strike:
        g.chr.strike = on;
        break;
    case Cmd::Hidden:
        g.hidden = on;
        break;
    case Cmd::Color:
        g.chr.color = hasParam ? std::clamp(param, -1, MaxColors) : 0;
        break;
    case Cmd::Highlight:
        g.chr.highlight = hasParam ? std::clamp(param, -1, MaxColors) : 0;
        break;
    case Cmd::Pard:
        g.para = ParaProps{};
        break;
    case Cmd::AlignLeft:
        g.para.align = Align::Left;
        break;
    case Cmd::AlignCenter:
        g.para.align = Align::Center;
        break;
    case Cmd::AlignRight:
        g.para.align = Align::Right;
        break;
    case Cmd::AlignJustify:
        g.para.align = Align::Justify;
        break;
    case Cmd::FirstIndent:
        g.para.firstIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Cmd::LeftIndent:
        g.para.leftIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Cmd::RightIndent:
        g.para.rightIndent = std::clamp(param, -MaxIndent, MaxIndent);
        break;
    case Cmd::DefaultFont:
        if (hasParam)
            out.defaultFont = param;
        break;
    case Cmd::AnsiCodePage:
        if (hasParam && param > 0)
            ansiCodePage = std::min(param, 65535);
        break;
    default:
        break;
    }
}

// The current group becomes a destination; a bullet marker marks the
// paragraph of the group it was found in.
void Parser::enterDestination(Dest d)
{
    const size_t index = groups.size() - 1;
    Group &g = groups[index];
    g.dest = d;
    g.owner = index > 0 ? groups[index - 1].owner : 0;
    if (d == Dest::BulletText)
        groups[size_t(g.owner)].para.bullet = true;
}

void Parser::character(char16_t ch)
{
    if (groups.empty())
        return;
    const Group &g = groups.back();
    switch (g.dest) {
    case Dest::Text:
        addText(g, ch);
        break;
    case Dest::FontTable:
        if (ch == u';')
            commitFont();
        else if (fontName.size() < MaxFontName)
            fontName += QChar(ch);
        break;
    case Dest::ColorTable:
        if (ch == u';')
            commitColor();
        break;
    default:
        break;
    }
}

void Parser::addText(const Group &g, char16_t ch)
{
    if (g.hidden)
        return;
    // Characters that would split a paragraph or stand for an object in a
    // QTextDocument, and control characters other than the tab, carry no text.
    if ((ch < 0x20 && ch != u'\t') || ch == 0x2029 || ch == 0xFDD0 || ch == 0xFDD1 ||
        ch == 0xFFFC)
        return;
    if (!current.runs.isEmpty() && current.runs.last().props == g.chr)
        current.runs.last().text += QChar(ch);
    else
        current.runs.append(Run{QString(QChar(ch)), g.chr});
}

bool Parser::consumeFallback()
{
    if (fallback <= 0)
        return false;
    --fallback;
    return true;
}

// A paragraph that lies in a table (its group says so, or a "\cell" ends
// it) goes into the cell being read, opening a table where none is open; any
// other paragraph ends the table before it.
void Parser::endParagraph(const Group &g, bool inCell)
{
    current.para = g.para;
    current.mark = g.chr;
    if (inCell || g.para.inTable) {
        if (table < 0) {
            table = int(out.tables.size());
            out.tables.append(TableShape{});
            row = 0;
            column = 0;
            tableColumns = 0;
            tableCells = 0;
        }
        current.para.inTable = true;
        current.cell = CellPlace{table, row, column};
        cellHasParagraph = true;
        if (rowFirstParagraph < 0)
            rowFirstParagraph = out.paragraphs.size();
    } else {
        current.para.inTable = false;
        table = -1;
    }
    out.paragraphs.append(std::move(current));
    current = Paragraph{};
}

// "\cell": the text since the cell's last paragraph is its last paragraph; a
// cell without any text still has one, empty. A row's cells beyond the last
// column go into that column.
void Parser::endCell(const Group &g)
{
    if (!current.runs.isEmpty() || !cellHasParagraph)
        endParagraph(g, true);
    cellHasParagraph = false;
    column = std::min(column + 1, MaxTableColumns - 1);
    ++rowCellCount;
}

// "\row": the row takes the cells its definition gave (before its cells
// or after them, as writers differ); a table that reaches its last row
// lets the next row begin another. Every row of a table has as many cells
// as its widest: a row that would make the table hold far more cells than
// its rows give (a wide row below many narrow ones) begins a table of its
// own, so the cells drawn stay in proportion to the text read.
void Parser::endRow(const Group &g)
{
    if (!current.runs.isEmpty())
        endCell(g);
    if (table >= 0 && (rowCellCount > 0 || cellHasParagraph)) {
        const int used = std::max(int(rowCells.size()), std::min(rowCellCount, MaxTableColumns));
        const int columns = std::max(tableColumns, used);
        if (row > 0 && rowFirstParagraph >= 0 &&
            qint64(row + 1) * columns > 4 * (tableCells + rowCellCount) + 64) {
            const int own = int(out.tables.size());
            out.tables.append(TableShape{});
            for (qsizetype i = rowFirstParagraph; i < out.paragraphs.size(); ++i)
                if (out.paragraphs[i].cell.table == table)
                    out.paragraphs[i].cell = CellPlace{own, 0, out.paragraphs[i].cell.column};
            table = own;
            row = 0;
            tableCells = 0;
            tableColumns = used;
        } else {
            tableColumns = columns;
        }
        tableCells += rowCellCount;
        out.tables[table].rows.append(rowCells);
        if (++row >= MaxTableRows)
            table = -1;
    }
    column = 0;
    cellHasParagraph = false;
    rowCellCount = 0;
    rowFirstParagraph = -1;
    rowOpen = false;
}

void Parser::tableWord(Cmd cmd, int param)
{
    switch (cmd) {
    case Cmd::RowDefaults:
        rowCells.clear();
        cellBorders = 0;
        borderSide = 0;
        rowOpen = true;
        break;
    case Cmd::CellEdge:
        if (rowCells.size() < MaxTableColumns)
            rowCells.append(CellDef{std::clamp(param, 0, MaxCellEdge), cellBorders});
        cellBorders = 0;
        borderSide = 0;
        break;
    case Cmd::CellBorderTop:
        borderSide = BorderTop;
        break;
    case Cmd::CellBorderLeft:
        borderSide = BorderLeft;
        break;
    case Cmd::CellBorderBottom:
        borderSide = BorderBottom;
        break;
    case Cmd::CellBorderRight:
        borderSide = BorderRight;
        break;
    case Cmd::OtherBorder:
        borderSide = 0;
        break;
    case Cmd::BorderOn:
        cellBorders |= quint8(borderSide);
        break;
    case Cmd::BorderOff:
        cellBorders &= quint8(~borderSide);
        break;
    default:
        break;
    }
}

// Text after the last "\par" is a paragraph of its own; a document that ends
// with "\par" has no further, empty paragraph.
void Parser::endLastParagraph(const Group &g)
{
    if (!current.runs.isEmpty())
        endParagraph(g);
}

void Parser::commitFont()
{
    const QString name = fontName.trimmed();
    fontName.clear();
    if (fontNumber < 0 || name.isEmpty())
        return;
    if (out.fonts.size() < MaxFonts || out.fonts.contains(fontNumber)) {
        out.fonts.insert(fontNumber, name);
        fontCodePages.insert(fontNumber, fontCodePage > 0 ? fontCodePage
                                         : fontCharset >= 0 ? codePageOfCharset(fontCharset)
                                                            : 0);
    }
    fontNumber = -1;
    fontCharset = -1;
    fontCodePage = -1;
}

int Parser::codePage() const
{
    if (groups.empty())
        return ansiCodePage;
    int own = 0;
    if (groups.back().dest == Dest::FontTable) {
        own = fontCodePage > 0 ? fontCodePage : fontCharset >= 0 ? codePageOfCharset(fontCharset) : 0;
    } else {
        const int font = groups.back().chr.font < 0 ? out.defaultFont : groups.back().chr.font;
        own = fontCodePages.value(font, 0);
    }
    return own > 0 ? own : ansiCodePage;
}

ByteDecoder &Parser::decoder(int page)
{
    for (const auto &[number, d] : decoders)
        if (number == page)
            return *d;
    if (decoders.size() >= MaxDecoders) {
        dropPending();
        decoders.clear();
    }
    decoders.emplace_back(page, std::make_unique<ByteDecoder>(page));
    return *decoders.back().second;
}

void Parser::byte(unsigned char b)
{
    ByteDecoder &d = decoder(codePage());
    if (pendingDecoder && pendingDecoder != &d)
        dropPending();
    const QString chars = d.add(b);
    pendingDecoder = d.pending() ? &d : nullptr;
    for (const QChar ch : chars)
        character(ch.unicode());
}

void Parser::dropPending()
{
    if (pendingDecoder)
        pendingDecoder->reset();
    pendingDecoder = nullptr;
}

void Parser::commitColor()
{
    if (out.colors.size() < MaxColors)
        out.colors.append(colorSet ? QColor(rgb[0], rgb[1], rgb[2]) : QColor());
    rgb[0] = rgb[1] = rgb[2] = 0;
    colorSet = false;
}

const char *rtfStart(const QByteArray &data)
{
    const char *p = data.constData();
    const char *e = p + data.size();
    while (p < e && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
        ++p;
    if (e - p < 5 || std::string_view(p, 5) != "{\\rtf")
        return nullptr;
    return p;
}

bool parse(const QByteArray &data, Content &content)
{
    const char *start = rtfStart(data);
    if (!start)
        return false;
    content = Parser(start, data.constData() + data.size()).run();
    return true;
}

QTextCharFormat charFormat(const CharProps &props, const Content &c)
{
    QTextCharFormat f;
    const auto font = c.fonts.constFind(props.font < 0 ? c.defaultFont : props.font);
    if (font != c.fonts.constEnd())
        f.setFontFamilies({*font});
    f.setFontPointSize(props.halfPoints / 2.0);
    f.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(props.italic);
    f.setFontUnderline(props.underline);
    f.setFontStrikeOut(props.strike);
    auto color = [&c](int index) {
        return index >= 0 && index < c.colors.size() ? c.colors[index] : QColor();
    };
    if (const QColor fg = color(props.color); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = color(props.highlight); bg.isValid())
        f.setBackground(bg);
    return f;
}

QTextBlockFormat blockFormat(const ParaProps &para)
{
    QTextBlockFormat f;
    switch (para.align) {
    case Align::Left:
        break;
    case Align::Center:
        f.setAlignment(Qt::AlignHCenter);
        break;
    case Align::Right:
        f.setAlignment(Qt::AlignRight);
        break;
    case Align::Justify:
        f.setAlignment(Qt::AlignJustify);
        break;
    }
    if (para.firstIndent)
        f.setTextIndent(qreal(para.firstIndent) / TwipsPerPixel);
    if (para.leftIndent)
        f.setLeftMargin(qreal(para.leftIndent) / TwipsPerPixel);
    if (para.rightIndent)
        f.setRightMargin(qreal(para.rightIndent) / TwipsPerPixel);
    return f;
}

// The table `index` of `c` as the document draws it: as many rows and
// columns as its rows define or its paragraphs use, the columns as wide as
// the row with the most cells makes them.
QTextTable *insertTable(QTextCursor &cursor, const Content &c, int index, qsizetype firstParagraph)
{
    const TableShape &shape = c.tables[index];
    int rows = int(shape.rows.size());
    int columns = 1;
    const QList<CellDef> *widest = nullptr;
    for (const QList<CellDef> &r : shape.rows) {
        columns = std::max(columns, int(r.size()));
        if (!widest || r.size() > widest->size())
            widest = &r;
    }
    for (qsizetype i = firstParagraph; i < c.paragraphs.size() && c.paragraphs[i].cell.table == index; ++i) {
        rows = std::max(rows, c.paragraphs[i].cell.row + 1);
        columns = std::max(columns, c.paragraphs[i].cell.column + 1);
    }
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> widths;
    int left = 0;
    for (int col = 0; col < columns; ++col) {
        const int right = widest && col < widest->size() ? (*widest)[col].rightEdge : 0;
        widths.append(right > left ? QTextLength(QTextLength::FixedLength, qreal(right - left) / TwipsPerPixel)
                                   : QTextLength());
        left = std::max(left, right);
    }
    format.setColumnWidthConstraints(widths);
    return cursor.insertTable(rows, columns, format);
}

// The borders each cell's row gives it. A cell's format is the character
// format its first paragraph's mark has too, so it is added to once the
// cell is filled.
void addBorders(QTextTable *t, const TableShape &shape)
{
    for (int r = 0; r < t->rows() && r < shape.rows.size(); ++r) {
        for (int col = 0; col < t->columns() && col < shape.rows[r].size(); ++col) {
            const quint8 sides = shape.rows[r][col].borders;
            if (!sides)
                continue;
            QTextTableCell cell = t->cellAt(r, col);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            const auto side = [sides](BorderSide s) { return sides & s ? 1.0 : 0.0; };
            f.setTopBorder(side(BorderTop));
            f.setLeftBorder(side(BorderLeft));
            f.setBottomBorder(side(BorderBottom));
            f.setRightBorder(side(BorderRight));
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderBrush(QBrush(Qt::black));
            cell.setFormat(f);
        }
    }
}

void fillDocument(const Content &c, QTextDocument &doc)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    QTextList *list = nullptr;
    // The cursor's block is still unused: the document's first block, or the
    // one the document keeps after a table.
    bool unused = true;
    QTextTable *table = nullptr;
    int tableIndex = -1;
    QList<std::pair<QTextTable *, int>> tables;
    CellPlace lastCell;
    for (qsizetype i = 0; i < c.paragraphs.size(); ++i) {
        const Paragraph &para = c.paragraphs[i];
        const QTextBlockFormat block = blockFormat(para.para);
        const QTextCharFormat mark = charFormat(para.mark, c);
        if (para.cell.table >= 0) {
            if (para.cell.table != tableIndex) {
                if (table) {
                    cursor.movePosition(QTextCursor::End);
                    unused = true;
                }
                tableIndex = para.cell.table;
                table = insertTable(cursor, c, tableIndex, i);
                tables.append({table, tableIndex});
                lastCell = CellPlace{};
                list = nullptr;
            }
            if (para.cell == lastCell) {
                cursor.insertBlock(block, mark); // a further paragraph of the same cell
            } else {
                cursor = table->cellAt(para.cell.row, para.cell.column).firstCursorPosition();
                cursor.setBlockFormat(block);
                cursor.setBlockCharFormat(mark);
                list = nullptr;
            }
            lastCell = para.cell;
            unused = false;
        } else {
            if (table) {
                cursor.movePosition(QTextCursor::End);
                table = nullptr;
                tableIndex = -1;
                unused = true;
                list = nullptr;
            }
            if (unused) {
                cursor.setBlockFormat(block);
                cursor.setBlockCharFormat(mark);
            } else {
                cursor.insertBlock(block, mark);
            }
            unused = false;
        }
        for (const Run &run : para.runs)
            cursor.insertText(run.text, charFormat(run.props, c));
        if (!para.para.bullet) {
            list = nullptr;
        } else if (list) {
            list->add(cursor.block());
        } else {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            list = cursor.createList(bullets);
        }
    }
    for (const auto &[t, index] : tables)
        addBorders(t, c.tables[index]);
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

}  // namespace
}  // namespace rtf

bool isRtf(const QByteArray &data)
{
    return rtf::rtfStart(data) != nullptr;
}

bool rtfToDocument(const QByteArray &data, QTextDocument &doc, QString *error)
{
    rtf::Content content;
    if (!rtf::parse(data, content)) {
        if (error)
            *error = QStringLiteral("The text is not RTF.");
        return false;
    }
    rtf::fillDocument(content, doc);
    return true;
}

QString rtfToPlainText(const QByteArray &data)
{
    rtf::Content content;
    if (!rtf::parse(data, content))
        return {};
    QString text;
    for (qsizetype i = 0; i < content.paragraphs.size(); ++i) {
        // The cells of a table row stand on one line, a tab between them.
        const rtf::CellPlace &cell = content.paragraphs[i].cell;
        if (i > 0) {
            const rtf::CellPlace &before = content.paragraphs[i - 1].cell;
            const bool nextCell = cell.table >= 0 && cell.table == before.table && cell.row == before.row &&
                                  cell.column != before.column;
            text += nextCell ? u'\t' : u'\n';
        }
        for (const rtf::Run &run : content.paragraphs[i].runs)
            text += run.text;
    }
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

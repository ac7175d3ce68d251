#pragma once
// The flat form of rich text between RTF bytes and a QTextDocument: the
// reader parses RTF into it and builds the document from it; the writer takes
// the document apart into it and prints it. Used only by RtfReader.cpp and
// RtfWriter.cpp.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace rtf {

enum class Align : quint8 { Left, Center, Right, Justify };

struct CharProps {
    int font = -1;        // font number; -1 is the document's default font
    int halfPoints = 24;  // size in half-points
    int color = -1;       // colour table index; -1 is the automatic colour
    int highlight = -1;   // colour table index; -1 is no highlight
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharProps &) const = default;
};

struct ParaProps {
    Align align = Align::Left;
    int firstIndent = 0;  // twips, relative to the left indent
    int leftIndent = 0;   // twips
    int rightIndent = 0;  // twips
    bool bullet = false;
    bool inTable = false; // the paragraph lies in a table's cell
};

struct Run {
    QString text;
    CharProps props;
};

// Where a paragraph of a table lies; `table` is -1 for one outside tables.
struct CellPlace {
    int table = -1;
    int row = 0;
    int column = 0;
    bool operator==(const CellPlace &) const = default;
};

struct Paragraph {
    ParaProps para;
    CharProps mark;  // the format of the paragraph mark (the height of an empty line)
    QList<Run> runs;
    CellPlace cell;
};

// The sides of a cell that have a border.
enum BorderSide : quint8 { BorderTop = 1, BorderLeft = 2, BorderBottom = 4, BorderRight = 8 };

// One cell as its row defines it: its right edge from the row's left edge,
// in twips, and its borders.
struct CellDef {
    int rightEdge = 0;
    quint8 borders = 0;
};

// The cells each row of a table defines, row by row.
struct TableShape {
    QList<QList<CellDef>> rows;
};

struct Content {
    QHash<int, QString> fonts;  // font number -> family name
    int defaultFont = 0;
    QList<QColor> colors;       // an invalid colour is the automatic entry
    QList<Paragraph> paragraphs;
    QList<TableShape> tables;
};

// Size limits shared by reader and writer.
constexpr int MaxHalfPoints = 3276;  // 1638 points
constexpr int MaxIndent = 31680;     // 22 inches in twips
constexpr int TwipsPerPixel = 15;    // at 96 dots per inch
// A table has at most this many columns (a row's further cells go into its
// last one) and rows (further rows begin a table of their own).
constexpr int MaxTableColumns = 63;
constexpr int MaxTableRows = 4096;
constexpr int MaxCellEdge = 31680 * 4; // 88 inches

// Windows code page 1252; every byte has a character and back.
char16_t fromCp1252(unsigned char byte);
// The byte of `ch` in code page 1252, or -1 when it has none.
int toCp1252(char16_t ch);

// The Windows code page of a font's character set (RTF's "\fcharsetN"), or
// 0 where the document's own code page applies.
int codePageOfCharset(int charset);

// The characters of a code page's bytes, taken one byte at a time: the lead
// byte of a double-byte character gives nothing until its trail byte comes.
// A code page that neither the program nor Qt knows reads as 1252.
class ByteDecoder {
public:
    explicit ByteDecoder(int codePage);
    ~ByteDecoder();
    ByteDecoder(const ByteDecoder &) = delete;
    ByteDecoder &operator=(const ByteDecoder &) = delete;

    QString add(unsigned char byte);
    // A lead byte waits for its trail byte.
    bool pending() const { return m_pending; }
    // Forgets a waiting lead byte.
    void reset();

private:
    struct Converter;
    const char16_t *m_table = nullptr;
    std::unique_ptr<Converter> m_converter;
    bool m_pending = false;
};

}  // namespace rtf

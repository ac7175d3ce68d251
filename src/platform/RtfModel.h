#pragma once
// The flat form of rich text between RTF bytes and a QTextDocument: the
// reader parses RTF into it and builds the document from it; the writer takes
// the document apart into it and prints it. Used only by RtfReader.cpp and
// RtfWriter.cpp.
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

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
};

struct Run {
    QString text;
    CharProps props;
};

struct Paragraph {
    ParaProps para;
    CharProps mark;  // the format of the paragraph mark (the height of an empty line)
    QList<Run> runs;
};

struct Content {
    QHash<int, QString> fonts;  // font number -> family name
    int defaultFont = 0;
    QList<QColor> colors;       // an invalid colour is the automatic entry
    QList<Paragraph> paragraphs;
};

// Size limits shared by reader and writer.
constexpr int MaxHalfPoints = 3276;  // 1638 points
constexpr int MaxIndent = 31680;     // 22 inches in twips
constexpr int TwipsPerPixel = 15;    // at 96 dots per inch

// Windows code page 1252; every byte has a character and back.
char16_t fromCp1252(unsigned char byte);
// The byte of `ch` in code page 1252, or -1 when it has none.
int toCp1252(char16_t ch);

}  // namespace rtf

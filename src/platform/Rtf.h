#pragma once
// Rich text in RTF, the form a Windows rich edit control writes: a reader that
// fills a QTextDocument with character and paragraph formats, and a writer
// that produces RTF from one.
//
// Supported: fonts (family name, size), bold, italic, underline, strike-out,
// text and highlight colours, paragraph alignment, first-line, left and right
// indents, bulleted paragraphs, tabs and line breaks, tables (rows of cells
// with their widths and cell borders), 8-bit text in the code page in force
// (the font's, else the document's) and Unicode characters. Everything else
// in the input is skipped.
//
// RTF from a project is outside data: the reader bounds group nesting and
// table sizes, never recurses and never crashes on malformed input.
class QByteArray;
class QString;
class QTextDocument;

namespace rtf {
// Groups nested deeper than this are skipped (their braces still count).
constexpr int MaxGroupDepth = 256;
}

// True when the data begins (after white space) with "{\rtf".
bool isRtf(const QByteArray &data);

// Replaces the content of `doc` with the rich text of `rtf`. Returns false,
// leaving `doc` alone and setting `error`, when the data is not RTF at all.
// Truncated or unbalanced RTF still gives the text read so far.
bool rtfToDocument(const QByteArray &rtf, QTextDocument &doc, QString *error = nullptr);

// The text of `rtf` with one line per paragraph (line breaks inside a
// paragraph also end a line), lines joined by "\n". Empty when the data is
// not RTF.
QString rtfToPlainText(const QByteArray &rtf);

// The RTF of `doc`: code page 1252 (characters outside it in their Unicode
// form), a font table of the families used, a colour table of the colours
// used, one "\par" after every paragraph.
QByteArray documentToRtf(const QTextDocument &doc);

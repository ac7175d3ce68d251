/*
 * Checks the RTF that documentToRtf produces from a QTextDocument. Some tests look for exact byte
 * sequences in the output; others read it back with rtfToDocument or rtfToPlainText and compare
 * the result with the source document. Round trips are compared through text descriptions, so a
 * property that describe or describeTables does not print can be lost without failing them. A
 * failed round trip can come from the writer or the reader; the byte checks help to tell which.
 */
#include "platform/Rtf.h"

#include "RtfTestSupport.h"

#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Reads the written RTF into a fresh document, so nothing of the source can leak into the
// description. A failed read is recorded but does not stop the caller, which then also compares
// whatever was read.
QString roundTrip(const QTextDocument &doc)
{
    QTextDocument back;
    EXPECT_TRUE(rtfToDocument(documentToRtf(doc), back));
    return describe(back);
}

// Sets the family through the FontFamilies property, the one describeFormat prints.
QTextCharFormat font(const QString &family, qreal points)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    return f;
}

TEST(RtfWriter, WritesRichEditHeaderTablesAndParagraphs)
{
    QTextDocument doc;
    // The default font takes \f0, and its 11 points appear as \fs22 because RTF counts font sizes
    // in half points.
    doc.setDefaultFont(QFont("Default Face", 11));
    QTextCursor c(&doc);
    QTextCharFormat red = font("Arial", 10);
    red.setForeground(QColor(255, 0, 0));
    c.insertText("Hello", font("Arial", 10));
    c.insertText(" red", red);
    const QByteArray rtf = documentToRtf(doc);
    // The colour table opens with an empty entry for the automatic colour, which makes red number
    // 1 (\cf1).
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Default Face;}{\\f1\\fnil\\fcharset0 Arial;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard";
    EXPECT_TRUE(rtf.startsWith(head)) << rtf.constData();
    // In "\cf1  red" the first space ends the control word and the second belongs to the text. The
    // paragraph mark has no format of its own, so the writer returns to the default font, size and
    // colour before \par.
    EXPECT_TRUE(rtf.contains("\\f1\\fs20 Hello\\cf1  red\\f0\\fs22\\cf0\\par\r\n}")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
}

TEST(RtfWriter, EscapesTextForCodePage1252AndUnicode)
{
    const struct {
        const char *text;  // UTF-8, written between "x" and "y"
        const char *rtf;
    } cases[] = {
        {"\\", "x\\\\y"},
        {"{}", "x\\{\\}y"},
        {"é", "x\\'e9y"},
        {"€—", "x\\'80\\'97y"},
        {"Ω", "x\\u937?y"},
        {"\uFFFD", "x\\u-3?y"},
        {"\U0001F600", "x\\u-10179?\\u-8704?y"},
        {"\t", "x\\tab y"},
        {"\u2028", "x\\line y"},
        {"\u00A0\u00AD\u2011", "x\\~\\-\\_y"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        QTextCursor(&doc).insertText("x" + QString::fromUtf8(c.text) + "y");
        const QByteArray rtf = documentToRtf(doc);
        EXPECT_TRUE(rtf.contains(c.rtf)) << c.rtf << "\n" << rtf.constData();
        // toRawText is used because toPlainText would turn the no-break space into an ordinary
        // one. It keeps U+2028, which rtfToPlainText gives as a newline, hence the replacement.
        EXPECT_EQ(rtfToPlainText(rtf), doc.toRawText().replace(QChar::LineSeparator, u'\n'))
            << c.rtf;
    }
}

TEST(RtfWriter, TextReadInAnotherCodePageIsWrittenIn1252AndUnicode)
{
    // What the program writes stays code page 1252, as stored projects
    // hold it: text read from another code page comes back as Unicode.
    QTextDocument doc;
    // In code page 1251 the byte cf is U+041F, decimal 1055, and b9 is the numero sign U+2116,
    // decimal 8470; the checks below look for these numbers.
    ASSERT_TRUE(rtfToDocument("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
                              "\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'b9\\par}",
                              doc));
    const QByteArray rtf = documentToRtf(doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("fcharset204")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u1055?\\u1088?")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u8470?")) << rtf.constData();
    EXPECT_EQ(rtfToPlainText(rtf), QString::fromUtf8("Привет №"));
}

TEST(RtfWriter, RoundTripKeepsEveryFormat)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(10);
    centred.setRightMargin(20);
    // A negative first-line indent, to check that the sign survives.
    centred.setTextIndent(-5);
    c.setBlockFormat(centred);
    // What the writer fills in for an unset family and size is the document's
    // default font; set them so that the comparison is exact.
    c.setBlockCharFormat(font("Times New Roman", 10.5));
    QTextCharFormat styled = font("Times New Roman", 10.5);
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    c.insertText("bold italic ", styled);
    styled.setFontWeight(QFont::Normal);
    styled.setFontItalic(false);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setForeground(QColor(0, 128, 0));
    styled.setBackground(QColor(255, 255, 0));
    c.insertText("under struck", styled);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, font("Courier New", 8));
    c.insertText("right\tand\u2028on", font("Courier New", 8));
    QTextBlockFormat justify;
    justify.setAlignment(Qt::AlignJustify);
    // Without a character format of its own the new block takes the cursor's, so this paragraph's
    // mark is Courier New 8 while its text is Arial 20.
    c.insertBlock(justify);
    c.insertText(QString::fromUtf8("Café € Ω"), font("Arial", 20));
    c.insertBlock(QTextBlockFormat(), font("Arial", 30));  // empty, with a tall mark

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertBlock();
    c.insertText("one", font("Arial", 10));
    c.createList(bullets);
    // A plain insertBlock copies the block format, list membership included, so "two" joins the
    // list of "one".
    c.insertBlock();
    c.insertText("two", font("Arial", 10));
    // An empty block format takes the paragraph out of the list.
    c.insertBlock(QTextBlockFormat());
    c.insertText("after", font("Arial", 10));
    QTextListFormat second;
    second.setStyle(QTextListFormat::ListDisc);
    c.insertBlock(QTextBlockFormat());
    c.insertText("new list", font("Arial", 10));
    // describe numbers lists in order of appearance, so the comparison fails if the reader joins
    // this list to the first one.
    c.createList(second);

    EXPECT_EQ(roundTrip(doc), describe(doc));
    // The bullet marker is written in the Symbol font.
    EXPECT_TRUE(documentToRtf(doc).contains("\\fnil\\fcharset2 Symbol;}"));
}

TEST(RtfWriter, RoundTripOfRichEditFixtures)
{
    for (const char *name : {"formats.rtf", "bullets.rtf", "word.rtf"}) {
        QTextDocument doc;
        ASSERT_TRUE(rtfToDocument(rtfFixture(name), doc)) << name;
        // Compares the first reading with the second, so this shows what writing loses, not what
        // the first reading of the fixture missed.
        EXPECT_EQ(roundTrip(doc), describe(doc)) << name;
    }
}

// A table is written as rows of cells and read back with its cells, widths,
// borders and paragraphs; a second round gives the same bytes.
TEST(RtfWriter, TablesRoundTrip)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Before"));
    QTextTableFormat format;
    format.setBorderCollapse(true);
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 60)});
    QTextTable *table = c.insertTable(2, 2, format);
    QTextTableCellFormat ruled;
    ruled.setBottomBorder(1);
    table->cellAt(0, 0).setFormat(ruled);
    table->cellAt(0, 0).firstCursorPosition().insertText(QString::fromUtf8("N\xC3\xA4me \xE6\x97\xA5"));
    QTextCursor two = table->cellAt(0, 1).firstCursorPosition();
    two.insertText(QStringLiteral("one"));
    // A second paragraph within the cell, shown as "one+two" by describeTables.
    two.insertBlock();
    two.insertText(QStringLiteral("two"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("x"));
    // Moves out of the table to the paragraph that follows it.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("After"));
    // A table first and one last: the blocks the document keeps beside them
    // are not written as paragraphs.
    QTextDocument edges;
    QTextCursor e(&edges);
    e.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("only"));

    for (QTextDocument *d : {&doc, &edges}) {
        const QByteArray rtf = documentToRtf(*d);
        QTextDocument back;
        ASSERT_TRUE(rtfToDocument(rtf, back));
        EXPECT_EQ(describeTables(back), describeTables(*d)) << rtf.constData();
        // Equal bytes also cover what describeTables leaves out, such as widths and borders, as
        // far as the writer puts them out.
        EXPECT_EQ(documentToRtf(back), rtf);
    }
    EXPECT_EQ(describeTables(doc), QString::fromUtf8("Before\n[2 x 2] N\xC3\xA4me \xE6\x97\xA5|one+two / |x\nAfter"));
    QTextDocument back;
    ASSERT_TRUE(rtfToDocument(documentToRtf(doc), back));
    // Block 0 is "Before", so block 1 is the first paragraph of the first cell.
    QTextTable *read = QTextCursor(back.findBlockByNumber(1)).currentTable();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->format().columnWidthConstraints(),
              (QList<QTextLength>{QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 60)}));
    EXPECT_EQ(read->cellAt(0, 0).format().toTableCellFormat().bottomBorder(), 1.0);
    // The rule under the first cell must not spread to its neighbour.
    EXPECT_EQ(read->cellAt(0, 1).format().toTableCellFormat().bottomBorder(), 0.0);
}

TEST(RtfWriter, BlockCountSurvivesEmptyParagraphs)
{
    // Each newline starts another block: "" has one, "a\n" has two and "a\n\nb\n" has four, the
    // last empty. The closing \par must neither add a paragraph nor swallow an empty one.
    for (const char *text : {"", "a", "a\n", "\n\n", "a\n\nb\n"}) {
        QTextDocument doc;
        doc.setPlainText(text);
        QTextDocument back;
        ASSERT_TRUE(rtfToDocument(documentToRtf(doc), back));
        EXPECT_EQ(blockTexts(back), blockTexts(doc)) << text;
    }
}

TEST(RtfWriter, IndentLevelsBecomeLeftIndent)
{
    QTextDocument doc;
    QTextBlockFormat f;
    f.setIndent(1);
    f.setLeftMargin(4);
    QTextCursor(&doc).setBlockFormat(f);
    const QByteArray rtf = documentToRtf(doc);
    // RTF measures in twips, 15 to a pixel at 96 dpi. With Qt's default indent width of 40, one
    // level plus the margin of 4 gives 44 * 15 = 660.
    const int twips = qRound((doc.indentWidth() + 4) * 15);
    // The trailing backslash makes the whole number match, not just its first digits.
    EXPECT_TRUE(rtf.contains("\\pard\\li" + QByteArray::number(twips) + "\\")) << rtf.constData();
}

TEST(RtfWriter, PicturesAreLeftOut)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a");
    QTextImageFormat image;
    image.setName("picture.png");
    c.insertImage(image);
    c.insertText("b");
    // Qt holds an image as an object replacement character in the text; that character must not
    // reach the output either.
    EXPECT_EQ(rtfToPlainText(documentToRtf(doc)), "ab");
}

}  // namespace

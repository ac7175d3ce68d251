/*
 * Feeds RTF strings and fixture files to rtfToDocument, rtfToPlainText and isRtf, and compares the
 * text, formats, lists and tables that come out. Short inputs stand in case tables that a loop
 * runs through one of these calls, with the input or a case name in the failure message. Results
 * that need formats go into a QTextDocument through read() and are then picked out by text or by
 * block number, so the expected block numbers depend on the paragraphs of the input. Two
 * conversions recur in the expected values: 15 twips make one pixel, and font sizes are given in
 * half points. The tests share no document, so they can run in any order.
 */
#include "platform/Rtf.h"

#include "RtfTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QStringDecoder>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// The space after "\ansi" ends that control word and is swallowed, so a body may begin with a
// letter without being taken for part of the word. The closing brace is added here, so a body has
// to balance its own braces.
QString plain(const char *body)
{
    return rtfToPlainText(QByteArray("{\\rtf1\\ansi ") + body + "}");
}

// Uses EXPECT and not ASSERT, so a refused input is reported with its source and the calling test
// still goes on to its own checks. The caller keeps ownership of the document; the pointer
// returned is that same document.
QTextDocument *read(const QByteArray &rtf, QTextDocument &doc)
{
    EXPECT_TRUE(rtfToDocument(rtf, doc)) << rtf.constData();
    return &doc;
}

// A format ends exactly where the text says: " italic" with its leading space is checked to be of
// normal weight, right after the bold word, and " gone" to be without the underline of the word
// before it.
TEST(RtfReader, RichEditDocumentTextAndCharacterFormats)
{
    QTextDocument doc;
    read(rtfFixture("formats.rtf"), doc);
    EXPECT_EQ(blockTexts(doc), QStringList({"Plain bold italic under gone", "red marked Times",
                                            QString::fromUtf8("Café costs 5€"), "right",
                                            "indented"}));

    const QTextCharFormat plainRun = formatOf(doc, "Plain");
    EXPECT_EQ(plainRun.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(plainRun.fontPointSize(), 10.0);
    EXPECT_EQ(plainRun.fontWeight(), QFont::Normal);
    EXPECT_FALSE(plainRun.fontItalic() || plainRun.fontUnderline() || plainRun.fontStrikeOut());
    // Text in the automatic colour must leave the brush unset and not set it to black, hence the
    // test for the property and not for a colour.
    EXPECT_FALSE(plainRun.hasProperty(QTextFormat::ForegroundBrush));

    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, " italic").fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_FALSE(formatOf(doc, " gone").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "gone").fontStrikeOut());

    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat marked = formatOf(doc, "marked");
    // Background and foreground are independent: a run with only a background must not gain a text
    // colour as well.
    EXPECT_FALSE(marked.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(marked.background().color(), QColor(0, 0, 255));
    const QTextCharFormat times = formatOf(doc, "Times");
    EXPECT_EQ(times.fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(times.fontPointSize(), 14.0);
    EXPECT_FALSE(times.hasProperty(QTextFormat::BackgroundBrush));
}

// Margins are converted at 15 twips to a pixel, so 360 twips give 24 pixels and 720 give 48. A
// negative first-line indent has to survive the conversion with its sign.
TEST(RtfReader, ParagraphAlignmentAndIndentsInPixels)
{
    QTextDocument doc;
    read(rtfFixture("formats.rtf"), doc);
    const QTextBlock first = doc.begin();
    // The mask leaves only the horizontal flags, so a vertical flag in the alignment would not
    // fail the comparison.
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const QTextBlock centred = doc.findBlockByNumber(2);
    EXPECT_EQ(centred.blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignRight);
    const QTextBlockFormat indented = doc.findBlockByNumber(4).blockFormat();
    EXPECT_EQ(indented.alignment(), Qt::AlignJustify);
    EXPECT_EQ(indented.textIndent(), -24.0);
    EXPECT_EQ(indented.leftMargin(), 48.0);
    EXPECT_EQ(indented.rightMargin(), 24.0);
}

// The bullet character of the file must not show up in the text, because the list draws its own
// marker.
TEST(RtfReader, BulletMarkersAreSkippedAndMakeOneList)
{
    QTextDocument doc;
    read(rtfFixture("bullets.rtf"), doc);
    EXPECT_EQ(blockTexts(doc), QStringList({"Shopping:", "Apples", "Pears", "After"}));
    const QTextBlock apples = doc.findBlockByNumber(1);
    const QTextBlock pears = doc.findBlockByNumber(2);
    // An ASSERT, because the list is dereferenced below and a null pointer would crash the whole
    // run.
    ASSERT_NE(apples.textList(), nullptr);
    // Compares the pointers: both items must belong to one QTextList object, not to two lists of
    // one item each.
    EXPECT_EQ(apples.textList(), pears.textList());
    EXPECT_EQ(apples.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(doc.begin().textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), nullptr);
    // A left margin of 24 with a first-line indent of -24 puts the first line at 0 and the wrapped
    // lines at 24, a hanging indent.
    EXPECT_EQ(apples.blockFormat().leftMargin(), 24.0);
    EXPECT_EQ(pears.blockFormat().textIndent(), -24.0);
    // The marker was in the Symbol font; the list items keep the text's font.
    EXPECT_EQ(formatOf(doc, "Pears").fontFamilies().toStringList(), QStringList{"Arial"});
}

// The marker group marks the paragraph for the group that directly encloses it. So a "\pard" after
// the marker takes the bullet away again, and so does one more pair of braces around the marker,
// since the mark ends with that extra group. Decimal numbering gives a plain paragraph. In all
// seven cases the marker's own text is dropped.
TEST(RtfReader, BulletMarkupForms)
{
    const struct {
        const char *body;
        bool bullet;
    } cases[] = {
        {"{\\pntext\\'b7\\tab}item\\par", true},
        {"{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}item\\par", true},
        {"{\\pn\\pnlvlblt}item\\par", true},
        {"{\\listtext\\'b7\\tab}item\\par", true},
        {"{\\*\\pn\\pnlvlbody\\pndec}item\\par", false},
        {"{\\pntext\\'b7\\tab}\\pard item\\par", false},
        {"{{\\pntext\\'b7\\tab}}item\\par", false},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        read(QByteArray("{\\rtf1 ") + c.body + "}", doc);
        EXPECT_EQ(blockTexts(doc), QStringList{"item"}) << c.body;
        EXPECT_EQ(doc.begin().textList() != nullptr, c.bullet) << c.body;
    }
}

// The plain text shows what was left out, the document shows that the formats on either side of
// the skipped parts are still right. The space before "after the picture" belongs to the text and
// must stay.
TEST(RtfReader, SkipsDestinationsPicturesAndHiddenText)
{
    const QByteArray rtf = rtfFixture("word.rtf");
    EXPECT_EQ(rtfToPlainText(rtf), "Title: green\n after the picture\nlink and text");
    QTextDocument doc;
    read(rtf, doc);
    const QTextCharFormat title = formatOf(doc, "Title");
    EXPECT_EQ(title.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, ": ").fontWeight(), QFont::Normal);
    EXPECT_EQ(formatOf(doc, "green").fontFamilies().toStringList(),
              QStringList{"Times New Roman"});
    EXPECT_EQ(formatOf(doc, "green").foreground().color(), QColor(0, 128, 0));
    EXPECT_TRUE(formatOf(doc, "link").fontUnderline());
}

// One body for plain(), without the RTF header, and the text it must give.
struct TextCase {
    const char *body;
    const char *expected;  // UTF-8
};

// Covers the reader's text path alone, without formats, so each rule about skipping, escapes and
// fallback characters shows directly in the resulting string.
TEST(RtfReader, TextOfControlWordsSymbolsAndEscapes)
{
    const TextCase cases[] = {
        {"a\\\\b\\{c\\}", "a\\b{c}"},
        {"a\\~b\\-c\\_d", "a\u00A0b\u00ADc\u2011d"},
        {"\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote", "—–•‘’“”"},
        {"a\\tab b\\line c", "a\tb\nc"},
        {"\\'80\\'9f\\'e9\\'41\\'81", "€ŸéA\u0081"},
        {"\\ansicpg1251\\'e9", "й"},
        {"\\u8364?\\u-3?\\u937 ?x", "€\uFFFDΩx"},
        {"\\uc2\\u937xyz", "Ωz"},
        {"\\uc0\\u937\\u937 x", "ΩΩx"},
        {"\\u233\\'e9 x", "é x"},
        {"{\\uc3\\u937}ab", "Ωab"},
        {"{\\uc0 \\u937}\\u937?x", "ΩΩx"},
        {"\\u-10179?\\u-8704?", "\U0001F600"},
        {"a\\bin5 }}{{\\c", "ac"},
        {"a\\foo b\\foo3 c\\| d", "abc d"},
        {"a{\\*\\unknown b{c}}d", "ad"},
        {"a{\\info{\\title t}}b{\\stylesheet{\\s0 Normal;}}c", "abc"},
        {"a{\\pict\\wmetafile8 0102ff}b{\\header h}c{\\*\\generator x;}d", "abcd"},
        {"{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}", "link"},
        {"a{\\v hidden}b\\v c\\v0 d", "abd"},
        {"a\r\nb\tc\x01", "ab\tc"},
        {"\\u13?a\\u8233?b\\u65532?c\\'0d", "abc"},
        {"a\\par b", "a\nb"},
        {"a\\par", "a"},
        {"a\\par\\par", "a\n"},
        {"a\\sect b\\page c", "a\nb\nc"},
        {"", ""},
    };
    // The message prints the body, since the cases have no names of their own.
    for (const TextCase &c : cases)
        EXPECT_EQ(plain(c.body), QString::fromUtf8(c.expected)) << c.body;
}

// "\par" ends a paragraph, and the next block appears only if something follows. So "a\par" is one
// block, while "a\par\par" is two, the second one empty. An empty document still has one block,
// which is why a lone "\par" gives 1.
TEST(RtfReader, TrailingParagraphMarkMakesNoExtraBlock)
{
    const struct {
        const char *body;
        int blocks;
    } cases[] = {{"a", 1}, {"a\\par", 1}, {"a\\par b", 2}, {"a\\par\\par", 2}, {"\\par", 1}};
    for (const auto &c : cases) {
        QTextDocument doc;
        read(QByteArray("{\\rtf1 ") + c.body + "}", doc);
        EXPECT_EQ(doc.blockCount(), c.blocks) << c.body;
    }
}

// Opening a group saves the character format and closing it restores that, so nothing set inside
// leaks out to the text behind it.
TEST(RtfReader, GroupsScopeCharacterFormats)
{
    QTextDocument doc;
    read("{\\rtf1 {\\b\\i bold}{\\fs40 big} plain}", doc);
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "bold").fontItalic());
    EXPECT_EQ(formatOf(doc, "big").fontWeight(), QFont::Normal);
    // Half points: 40 gives 20 points. The text after the group falls back to 12, the size used
    // when none is given.
    EXPECT_EQ(formatOf(doc, "big").fontPointSize(), 20.0);
    EXPECT_EQ(formatOf(doc, "plain").fontPointSize(), 12.0);
    EXPECT_FALSE(formatOf(doc, "plain").fontItalic());
}

// "\plain" goes back to the font named by "\deff", here number 1, and not to the "\f0" that was in
// use. The paragraph format is separate: "\par" carries it on, so b is still centred with a margin
// of 300 / 15 = 20 pixels, and only "\pard" clears it for c.
TEST(RtfReader, PlainResetsToDefaultFontAndPardResetsParagraph)
{
    QTextDocument doc;
    read("{\\rtf1\\deff1{\\fonttbl{\\f0 Alpha;}{\\f1 Beta;}}"
         "\\f0\\fs40\\b\\i\\ul\\strike\\cf1 x\\plain y"
         "\\qc\\li300 a\\par b\\par\\pard c\\par}",
         doc);
    EXPECT_EQ(formatOf(doc, "x").fontFamilies().toStringList(), QStringList{"Alpha"});
    const QTextCharFormat y = formatOf(doc, "y");
    EXPECT_EQ(y.fontFamilies().toStringList(), QStringList{"Beta"});
    EXPECT_EQ(y.fontPointSize(), 12.0);
    EXPECT_EQ(y.fontWeight(), QFont::Normal);
    EXPECT_FALSE(y.fontItalic() || y.fontUnderline() || y.fontStrikeOut());
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().leftMargin(), 20.0);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().leftMargin(), 0.0);
}

// Entries may come without a group each, may hold nested groups such as "\panose" and "\falt"
// whose text must not get into the name, may end with the group instead of a semicolon, and may
// contain escaped bytes.
TEST(RtfReader, FontTableForms)
{
    const struct {
        const char *table;
        const char *family;
    } cases[] = {
        {"{\\fonttbl\\f0\\fswiss Arial;\\f1\\froman Times New Roman;}", "Times New Roman"},
        {"{\\fonttbl{\\f1\\fswiss\\fcharset0{\\*\\panose 020b}{\\*\\falt Helv}Arial;}}", "Arial"},
        {"{\\fonttbl{\\f1 No Semicolon}}", "No Semicolon"},
        {"{\\fonttbl{\\f1 Caf\\'e9;}}", "Café"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        read(QByteArray("{\\rtf1") + c.table + "\\f1 x}", doc);
        EXPECT_EQ(formatOf(doc, "x").fontFamilies().toStringList(),
                  QStringList{QString::fromUtf8(c.family)})
            << c.table;
    }
}

// One byte is a different letter in each code page: 0xCF is П in 1251 but Ï in 1252. Several cases
// therefore give the document and the font different code pages, so that reading with the wrong
// one changes the result.
TEST(RtfReader, EightBitTextInTheCodePageInForce)
{
    // What WordPad and other writers in a Cyrillic, Greek, Central European
    // or Thai locale write: the document's code page, the font's character
    // set or code page.
    const struct {
        // A complete document and not only a body, because the code page under test is declared in
        // the header that plain() would otherwise supply.
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
         "\\viewkind4\\uc1\\pard\\f0\\fs20 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\par}",
         "Привет"},
        // The font's character set, whatever the document's code page.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Arial;}}"
         "\\f0 caf\\'e9 \\f1\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
         "café Привет"},
        // A font without a character set, or with the default one, reads in
        // the document's code page; the ANSI character set is 1252.
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset1 Arial;}}\\f0\\'cf\\'f0\\f1\\'e8}", "При"},
        {"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 caf\\'e9}", "café"},
        // The font's own code page comes before its character set.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg1253 Arial;}}\\f0\\'e1\\'e2\\'e3}", "αβγ"},
        {"{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0\\'c1\\'e8\\'de\\'ed\\'e1}", "Αθήνα"},
        {"{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0\\'8a\\'9a\\'e8\\'f8\\'9d}", "Šščřť"},
        {"{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0\\fcharset162 Arial;}}\\f0\\'d0\\'dd\\'de\\'fd}", "ĞİŞı"},
        {"{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0\\'ca\\'c7\\'d1\\'ca\\'b4\\'d5}", "สวัสดี"},
        {"{\\rtf1\\ansi\\ansicpg1255{\\fonttbl{\\f0\\fcharset177 Arial;}}\\f0\\'f9\\'ec\\'e5\\'ed}", "שלום"},
        {"{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Arial;}}\\f0\\'e3\\'d1\\'cd\\'c8\\'c7}", "مرحبا"},
        {"{\\rtf1\\ansi\\ansicpg1257{\\fonttbl{\\f0\\fcharset186 Arial;}}\\f0\\'c0\\'e0\\'d0\\'f0}", "ĄąŠš"},
        {"{\\rtf1\\ansi\\ansicpg1258{\\fonttbl{\\f0\\fcharset163 Arial;}}\\f0 Vi\\'ea\\'d2t}", "Viê\u0309t"},
        // Bytes that stand in the text without an escape.
        {"{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}", "При"},
        // The default font where no font is named, after \plain too; a
        // group's font ends with the group.
        {"{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\'cf\\f0\\'cf\\plain\\'cf}", "ПÏП"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0{\\f1\\'cf}\\'cf}", "ПÏ"},
        // The Unicode form wins; its fallback byte is skipped.
        {"{\\rtf1\\ansi\\ansicpg1251\\uc1\\u1055\\'cf\\'f0}", "Пр"},
        // A code page without a table reads as 1252; a byte without a
        // character in its code page is the replacement character.
        {"{\\rtf1\\ansi\\ansicpg9999 caf\\'e9}", "café"},
        {"{\\rtf1\\ansi\\ansicpg1251 a\\'98b}", "a\uFFFDb"},
    };
    // QString compares code units without normalising, so the Vietnamese case also requires the
    // combining mark to stay a character of its own after the ê.
    for (const auto &c : cases)
        EXPECT_EQ(rtfToPlainText(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
}

// The document is in 1252, where the byte 0xC0 would be À. The first name comes out in Cyrillic
// only if the font's character set is already in force while its name is being read.
TEST(RtfReader, AFontsNameIsReadInItsOwnCodePage)
{
    QTextDocument doc;
    read("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}{\\f1\\fcharset0 Caf\\'e9;}}"
         "\\f0 x\\f1 y}",
         doc);
    EXPECT_EQ(formatOf(doc, "x").fontFamilies().toStringList(), QStringList{QString::fromUtf8("Ариал")});
    EXPECT_EQ(formatOf(doc, "y").fontFamilies().toStringList(), QStringList{QString::fromUtf8("Café")});
}

TEST(RtfReader, DoubleByteCodePagesWhereQtHasThem)
{
    // These decoders depend on how Qt was built, so their absence skips the test and does not fail
    // it.
    if (!QStringDecoder("windows-932").isValid() || !QStringDecoder("windows-936").isValid())
        GTEST_SKIP() << "this Qt has no converters for the East Asian code pages";
    // In code page 932 the bytes 83 5C are the one character ソ, and 5C is also the ASCII
    // backslash. The trail byte can thus arrive as an escaped backslash or as "\'5c", and the
    // reader has to hold the lead byte back until it has handled either.
    const struct {
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}}\\f0 \\'82\\'a0\\'82\\'a2}", "あい"},
        // A trail byte in the ASCII range stands as itself or escaped, and
        // a line break may come between the two bytes.
        {"{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fcharset128 A;}}\\'83\\\\\\'83\r\n\\'5c\\'83@}", "ソソァ"},
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0\\'c4\\'e3\\'ba\\'c3}", "你好"},
        // A lead byte without its trail byte gives nothing, and the text
        // goes on.
        {"{\\rtf1\\ansi\\ansicpg932{\\'82}ok\\'82\\par x}", "ok\nx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtfToPlainText(QByteArray(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
}

// The empty first entry, the lone semicolon, is the automatic colour, so index 0 sets nothing.
// Index 7 lies past the end of the table and sets nothing either. "\highlight0" takes away the
// background that "\cb1" had set.
TEST(RtfReader, ColourTableIndexes)
{
    QTextDocument doc;
    read("{\\rtf1{\\colortbl ;\\red1\\green2\\blue3;}\\cf0 a\\cf1 b\\cf7 c\\cb1 d\\highlight0 e}",
         doc);
    EXPECT_FALSE(formatOf(doc, "a").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "b").foreground().color(), QColor(1, 2, 3));
    EXPECT_FALSE(formatOf(doc, "c").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "d").background().color(), QColor(1, 2, 3));
    EXPECT_FALSE(formatOf(doc, "e").hasProperty(QTextFormat::BackgroundBrush));

    // Without the automatic entry, index 0 is a real colour.
    QTextDocument black;
    // Here the first entry has components, so index 0 must set black explicitly; compare the unset
    // brush above.
    read("{\\rtf1{\\colortbl\\red0\\green0\\blue0;}\\cf0 a}", black);
    EXPECT_EQ(formatOf(black, "a").foreground().color(), QColor(0, 0, 0));
}

TEST(RtfReader, MalformedInputGivesTheTextReadSoFar)
{
    // Both inputs nest far beyond the depth limit. In the first, the inner text is lost but the
    // braces are still matched, so the "b" behind it is read; in the second, the groups never
    // close and the "b" stays out of reach.
    const std::string deep = std::string(10000, '{') + "deep" + std::string(10000, '}');
    const std::string unclosed = "{\\rtf1 a" + std::string(100000, '{') + "b";
    const struct {
        std::string rtf;
        const char *expected;
    } cases[] = {
        {"{\\rtf1 abc", "abc"},
        {"{\\rtf1 a{\\b b", "ab"},
        {"{\\rtf1 a}b}c", "a"},
        {"{\\rtf1 a}garbage{", "a"},
        {"{\\rtf1 a\\bin99999 xyz}", "a"},
        {"{\\rtf1 a\\bin", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\'4z}", "az"},
        {"{\\rtf1 a\\'}", "a"},
        {"{\\rtf1 a\\u}", "a"},
        {"{\\rtf1 a\\u-x}", "a-x"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\fs99999999999999999999 b\\u99999999999?c}", "abc"},
        {"{\\rtf1 a" + deep + "b}", "ab"},
        {unclosed, "a"},
        {"{\\rtf1 a{\\*}b}", "ab"},
    };
    for (const auto &c : cases) {
        const QByteArray rtf = QByteArray::fromStdString(c.rtf);
        // Cuts the message to 60 characters, as some inputs are tens of thousands of bytes long.
        EXPECT_EQ(rtfToPlainText(rtf), QString::fromUtf8(c.expected)) << c.rtf.substr(0, 60);
        QTextDocument doc;
        EXPECT_TRUE(rtfToDocument(rtf, doc));
    }
}

TEST(RtfReader, GroupsBeyondTheDepthLimitAreSkipped)
{
    // The outermost group counts: nested groups up to the limit still read.
    const auto nested = [](int depth) {
        // The outer "{\rtf1" group comes on top of the depth passed in, so MaxGroupDepth - 1
        // nested groups reach the limit exactly and one more goes past it. The "b" after them
        // shows that reading resumes once the skipped groups are closed.
        return QByteArray("{\\rtf1 a") + QByteArray(depth, '{') + "in" + QByteArray(depth, '}') +
               "b}";
    };
    EXPECT_EQ(rtfToPlainText(nested(rtf::MaxGroupDepth - 1)), "ainb");
    EXPECT_EQ(rtfToPlainText(nested(rtf::MaxGroupDepth)), "ab");
}

// Values are clamped, not wrapped or ignored. The size stops at 3276 half points, which is 1638
// points, and indents stop at 31680 twips either way, which is 2112 pixels. 99999 would fit an int
// easily and is still cut down to that limit.
TEST(RtfReader, NumbersAreBounded)
{
    QTextDocument doc;
    read("{\\rtf1\\fs99999999999\\li-99999999999\\fi99999 x\\par}", doc);
    EXPECT_EQ(formatOf(doc, "x").fontPointSize(), 1638.0);
    EXPECT_EQ(doc.begin().blockFormat().leftMargin(), -31680.0 / 15);
    EXPECT_EQ(doc.begin().blockFormat().textIndent(), 31680.0 / 15);
}

// Only a missing "{\rtf" start is refused. The decision must fall before the document is touched,
// since a caller may hold content there that has to survive a failed read.
TEST(RtfReader, NotRtfIsRefusedAndLeavesTheDocument)
{
    for (const char *text : {"", "hello", "{\\rt", "\\rtf1 x", "{rtf1}", "x{\\rtf1 a}"}) {
        // A new document and error string for each text, so that neither can carry a result over
        // from the case before.
        QTextDocument doc;
        doc.setPlainText("keep");
        QString error;
        EXPECT_FALSE(rtfToDocument(text, doc, &error)) << text;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(doc.toPlainText(), "keep");
        EXPECT_FALSE(isRtf(text));
        EXPECT_EQ(rtfToPlainText(text), QString());
    }
    // Whitespace and line breaks before the opening brace are accepted, though any other character
    // there is not.
    EXPECT_TRUE(isRtf(" \r\n{\\rtf1 x}"));
    EXPECT_EQ(rtfToPlainText(" \r\n{\\rtf1 x}"), "x");
}

// A table as pandoc writes it: a group per row with its definition, a
// group per cell whose paragraphs end with "\par" before the "\cell", a
// bottom border under the header cells.
const char *const PandocTable =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\widowctrl\\hyphauto\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Before\\par}\n"
    "{\n\\trowd \\trgaph120\n\\clbrdrb\\brdrs\\cellx4320\\clbrdrb\\brdrs\\cellx8640\n\\trkeep\\intbl\n{\n"
    "{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Name\\par}\n\\cell}\n"
    "{{\\pard\\intbl \\qr \\f0 \\sa0 \\li0 \\fi0 Price\\par}\n\\cell}\n"
    "}\n\\intbl\\row}\n"
    "{\n\\trowd \\trgaph120\n\\cellx4320\\cellx8640\n\\trkeep\\intbl\n{\n"
    "{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Caf\\u233?\\par}\n\\cell}\n"
    "{{\\pard\\intbl \\qr \\f0 \\sa0 \\li0 \\fi0 {\\b 5}\\par}\n\\cell}\n"
    "}\n\\intbl\\row}\n"
    "{\n\\trowd \\trgaph120\n\\cellx4320\\cellx8640\n\\trkeep\\intbl\n{\n"
    "{{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 Tea\\par}\n{\\pard\\intbl \\ql \\f0 \\sa0 \\li0 \\fi0 green\\par}\n\\cell}\n"
    "{{\\pard\\intbl \\qr \\f0 \\sa0 \\li0 \\fi0 3\\par}\n\\cell}\n"
    "}\n\\intbl\\row}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After\\par}\n"
    "}\n";

// In the expected description, "|" separates cells, " / " rows and "+" the paragraphs within a
// cell. Each cell here ends its paragraph with "\par" and then comes "\cell", which must not add
// an empty paragraph.
TEST(RtfReader, APandocTableIsDrawnAsATable)
{
    QTextDocument doc;
    read(PandocTable, doc);
    EXPECT_EQ(describeTables(doc), QString::fromUtf8("Before\n[3 x 2] Name|Price / Caf\xC3\xA9|5 / Tea+green|3\nAfter"));
    // Block 0 is "Before", so block 1 is the first one inside the table.
    QTextTable *table = QTextCursor(doc.findBlockByNumber(1)).currentTable();
    ASSERT_TRUE(table);
    // The widths of the definition, in pixels.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // Must stop the test on failure, as the two lines below index into the list.
    ASSERT_EQ(widths.size(), 2);
    // "\cellx" gives a cell's right edge and not its width: 4320 / 15 = 288 for the first column,
    // and (8640 - 4320) / 15 = 288 for the second.
    EXPECT_EQ(widths[0], QTextLength(QTextLength::FixedLength, 288));
    EXPECT_EQ(widths[1], QTextLength(QTextLength::FixedLength, 288));
    // The header cells have their bottom border, the others none.
    const QTextTableCellFormat header = table->cellAt(0, 1).format().toTableCellFormat();
    // "\clbrdrb" belongs to the "\cellx" that follows it, so it has to be repeated per cell and
    // must not carry over to the next row, whose definition lacks it.
    EXPECT_EQ(header.bottomBorder(), 1.0);
    EXPECT_EQ(header.topBorder(), 0.0);
    EXPECT_EQ(table->cellAt(1, 0).format().toTableCellFormat().bottomBorder(), 0.0);
    // Cell paragraphs keep their formats.
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(formatOf(doc, "5").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "Tea").fontWeight(), QFont::Normal);

    // Laid out, a row's cells stand side by side and the rows one below the
    // other, inside the page's width.
    doc.setTextWidth(800);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const QRectF name = layout->blockBoundingRect(table->cellAt(0, 0).firstCursorPosition().block());
    const QRectF price = layout->blockBoundingRect(table->cellAt(0, 1).firstCursorPosition().block());
    const QRectF tea = layout->blockBoundingRect(table->cellAt(2, 0).firstCursorPosition().block());
    EXPECT_NEAR(name.top(), price.top(), 1.5); // the rule under the header may shift a cell by its width
    // At least 288 and not exactly, since the table may add borders or padding between the
    // columns.
    EXPECT_GE(price.left(), name.left() + 288);
    EXPECT_GT(tea.top(), name.bottom());
    EXPECT_EQ(tea.left(), name.left());

    // In plain text a tab stands between cells and a newline between rows. A second paragraph in a
    // cell also gives a newline, so "Tea" and "green" look like two lines there.
    EXPECT_EQ(rtfToPlainText(PandocTable),
              QString::fromUtf8("Before\nName\tPrice\nCaf\xC3\xA9\t5\nTea\ngreen\t3\nAfter"));
}

// The other forms a table comes in: the cells' text ended by "\cell" alone,
// the definition after the cells, empty cells, rows of different lengths,
// rows beyond a table's last, and a "\cell" outside any table.
TEST(RtfReader, TheFormsOfATable)
{
    // The structure uses the same notation as the pandoc test. A short row is filled up to the
    // widest row of its table, hence the empty cell in "A| / B|C", and a table cut off in the
    // middle of a row still keeps the cells read so far.
    const struct {
        const char *what;
        const char *body;
        const char *structure;
    } cases[] = {
        {"text ended by the cell", "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row\\pard after\\par",
         "[1 x 2] A|B\nafter"},
        {"definition after the cells", "\\pard\\intbl A\\cell B\\cell\\trowd\\cellx1500\\cellx3000\\row\\pard x\\par",
         "[1 x 2] A|B\nx"},
        {"an empty cell", "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell\\cell C\\cell\\row",
         "[1 x 3] A||C"},
        {"rows of different lengths", "\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\trowd\\cellx1000\\cellx2000\\intbl B\\cell C\\cell\\row",
         "[2 x 2] A| / B|C"},
        {"two tables with a paragraph between",
         "\\trowd\\cellx1000\\pard\\intbl A\\cell\\row\\pard mid\\par\\trowd\\cellx1000\\pard\\intbl B\\cell\\row",
         "[1 x 1] A\nmid\n[1 x 1] B"},
        {"a paragraph before in the same group", "before\\par\\trowd\\cellx900\\pard\\intbl A\\cell\\row", "before\n[1 x 1] A"},
        {"a cell outside any table is a tab", "A\\cell B\\par", "A\tB"},
        {"a row without a table ends a paragraph", "A\\row B\\par", "A\nB"},
        {"truncated inside a cell", "\\trowd\\cellx1000\\pard\\intbl A\\cell B", "[1 x 2] A|B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument doc;
        // The case's name decides its input: one that starts with "truncated" gets no closing
        // brace. Renaming that case would quietly turn it into a complete document.
        read(QByteArray("{\\rtf1\\ansi ") + c.body + (QByteArrayView(c.what).startsWith("truncated") ? "" : "}"), doc);
        EXPECT_EQ(describeTables(doc), QString::fromLatin1(c.structure));
    }

    // More cells than a table takes go into its last column; more rows
    // begin another table.
    QByteArray wide = "{\\rtf1\\ansi \\trowd\\pard\\intbl ";
    // The cells hold their own numbers, 0 to 69. With 63 columns the last one has index 62 and
    // takes cells 62 to 69, so its first paragraph is "62" and its last "69".
    for (int i = 0; i < 70; ++i)
        wide += QByteArray::number(i) + "\\cell ";
    wide += "\\row}";
    QTextDocument doc;
    read(wide, doc);
    QTextTable *table = QTextCursor(doc.findBlockByNumber(1)).currentTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns(), 63);
    EXPECT_EQ(table->cellAt(0, 62).firstCursorPosition().block().text(), QStringLiteral("62"));
    EXPECT_EQ(table->cellAt(0, 62).lastCursorPosition().block().text(), QStringLiteral("69"));
    QByteArray tall = "{\\rtf1\\ansi ";
    for (int i = 0; i < 4100; ++i)
        tall += "\\trowd\\cellx100\\pard\\intbl x\\cell\\row";
    tall += "}";
    // Uses the same document again, which works only because a read replaces all earlier content;
    // otherwise the wide table would be counted too.
    read(tall, doc);
    int tables = 0;
    // At a plain block currentFrame() is null, and qobject_cast passes null through, so only
    // tables add to the count.
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        tables += qobject_cast<QTextTable *>(it.currentFrame()) != nullptr;
    EXPECT_EQ(tables, 2);

    // A wide row below many narrow ones is a table of its own, so the cells
    // drawn stay in proportion to the cells read.
    QByteArray uneven = "{\\rtf1\\ansi ";
    // In a single table these 201 rows would all need 63 columns, 12663 cells drawn for only 263
    // read.
    for (int i = 0; i < 200; ++i)
        uneven += "\\trowd\\pard\\intbl n\\cell\\row";
    uneven += "\\trowd\\pard\\intbl ";
    for (int i = 0; i < 63; ++i)
        uneven += "w\\cell ";
    uneven += "\\row}";
    read(uneven, doc);
    QList<QSize> shapes;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            shapes << QSize(t->columns(), t->rows());
    // QSize holds columns as the width and rows as the height, so the first table is one column by
    // 200 rows and the second 63 columns by one row.
    EXPECT_EQ(shapes, (QList<QSize>{QSize(1, 200), QSize(63, 1)}));
}

// The old text has three lines and the new one a single line, so any block left behind would show.
TEST(RtfReader, ReplacesEarlierContent)
{
    QTextDocument doc;
    doc.setPlainText("old\nlines\nhere");
    read("{\\rtf1 new}", doc);
    EXPECT_EQ(blockTexts(doc), QStringList{"new"});
    // Loading must not be an undoable step, or undo would bring back the previous document.
    EXPECT_FALSE(doc.isUndoAvailable());
}

}  // namespace

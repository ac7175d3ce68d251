// The project file's header and page blocks, and the page object files, as
// plain data: written, parsed back, and refused with file, line and reason.
#include "TestClasses.h"

#include "storage/ProjectFile.h"
#include "storage/TextBytes.h"

#include <gtest/gtest.h>

namespace {

// Drives the project and object file code through byte arrays held in memory. Small helpers build
// the texts line by line, because many expectations are line numbers counted from the first line
// of the text handed in. Page values go out through pageKeyLines and projectFileText and come back
// through parseProjectText; object texts go through parseObjectFile into blocks that carry both
// their raw lines and a parsed tree. A refusal is a false return plus a filled ProjectError.
// Component texts are parsed against registered classes, so the fixture registers them before each
// test.
QByteArray lines(std::initializer_list<QByteArray> l) { return joinLines(QList<QByteArray>(l)); }

// The markers are raw bytes, not text in some encoding. The end marker has the bytes of the start
// marker in reverse order, so the two cannot be swapped without the comparisons failing.
const QByteArray kHeaderStart("\xAA\xBB\x44");
const QByteArray kHeaderEnd("\x44\xBB\xAA");
const QByteArray kPageStart("\xAA\x55");
const QByteArray kPageEnd("\x55\xAA");

// Gives every page key a value, so a key that is lost, moved or written in the wrong form shows up
// in the expected lines. Caption, Width and Height belong to PageBlockValues itself, the other
// keys to its record. A test changes single fields of its own copy.
PageBlockValues samplePage()
{
    PageBlockValues p;
    A_CForm &r = p.record;
    r.PageName = QStringLiteral("Main Page");
    r.TabName = QStringLiteral("MainPage");
    // The accented letter checks the encoding: it must reach the file as the single byte E9, not
    // as the two bytes of UTF-8.
    p.Caption = QStringLiteral("Caf\u00e9 menu");
    p.Width = 560;
    p.Height = 400;
    r.BackImageStyle = QStringLiteral("Normal");
    r.BorderStyle = QStringLiteral("Single");
    r.Staytime = 3;
    r.ClickContinue = true;
    r.BackColor = Colors::clWhite;
    // A colour without a name, so the writer has to fall back to the hexadecimal form $00123456;
    // the colours with names are written as words.
    r.GradualColor = 0x123456;
    r.GradualStyle = QStringLiteral("TopBottom");
    r.TransparentColor = false;
    r.TransparentColorValue = Colors::clBtnFace;
    r.StartAction = QStringLiteral("Open File/Run Program");
    r.Files = QStringLiteral("\\setup.exe");
    r.Parameter = QStringLiteral("/s");
    r.Closeb = QStringLiteral("True");
    // Has the same number as clRed, yet HintC is written as the plain integer 255, unlike the
    // colour keys around it.
    r.HintC = 255;
    r.HintP = -4;
    r.Selected = true;
    r.Shadow = true;
    r.ShadowColor = 0;
    r.ShadowXoff = 10;
    r.ShadowYoff = 11;
    r.ShadowAlpha = 40;
    r.FadeIn = true;
    r.FadeInDelay = 10;
    r.FadeInStep = 5;
    r.FadeOut = false;
    r.FadeOutDelay = 20;
    r.FadeOutStep = 7;
    r.PageShape = QStringLiteral("Normal");
    r.CursorFile = QStringLiteral("\\hand.cur");
    r.CursorHint = QStringLiteral("Click me");
    r.CursorShowHint = true;
    return p;
}

// A page block of the given key lines between the two markers.
QByteArray pageBlock(std::initializer_list<QByteArray> keys)
{
    QList<QByteArray> l{kPageStart};
    l << QList<QByteArray>(keys);
    l << kPageEnd;
    return joinLines(l);
}

// For texts that must parse. A failure is recorded with EXPECT_TRUE, because gtest's ASSERT macros
// cannot be used in a function that returns a value; the caller then goes on with whatever project
// holds. That is why tests check the page count with ASSERT_EQ or use at() before they look into a
// page.
ParsedProject parse(const QByteArray &text, const ReaderPolicy &policy = ReaderPolicy::playerFolder())
{
    ParsedProject project;
    ProjectError error;
    EXPECT_TRUE(parseProjectText(text, policy, &project, &error)) << error.message().toStdString();
    return project;
}

class ProjectFileTest : public ::testing::Test {
protected:
    // gtest calls this before each test of the fixture, so the registration has to bear being
    // repeated within one process.
    void SetUp() override { registerTestClasses(); }
};

// Pins the written form byte by byte: one leading blank, " = " between key and value, and the
// order of the keys. A changed order or word here is a change of the file format.
TEST_F(ProjectFileTest, PageKeysAreWrittenInTheirOrderWithTheirWords)
{
    const QList<QByteArray> expected = {
        " PageName = Main Page", " TabName = MainPage", " Caption = Caf\xE9 menu", " Width = 560",
        " Height = 400", " BackImageStyle = Normal", " BorderStyle = Single", " Staytime = 3",
        " ClickContinue = True", " BackColor = clWhite", " GradualColor = $00123456",
        " GradualStyle = TopBottom", " TransparentColor = False", " TransparentColorValue = clBtnFace",
        " StartAction = Open File/Run Program", " Files = \\setup.exe", " Parameter = /s", " Closeb = True",
        " HintC = 255", " HintP = -4", " Selected = True", " Shadow = True", " ShadowColor = clBlack",
        " ShadowXoff = 10", " ShadowYoff = 11", " ShadowAlpha = 40", " FadeIn = True", " FadeInDelay = 10",
        " FadeInStep = 5", " FadeOut = False", " FadeOutDelay = 20", " FadeOutStep = 7", " PageShape = Normal",
        " CursorFile = \\hand.cur", " CursorHint = Click me", " CursorShowHint = True",
    };
    EXPECT_EQ(pageKeyLines(samplePage()), expected);
    // Stops the test if the count is off, so first() and last() are not called on an empty list.
    ASSERT_EQ(pageKeyNames().size(), 36);
    EXPECT_EQ(pageKeyNames().first(), QByteArray("PageName"));
    EXPECT_EQ(pageKeyNames().last(), QByteArray("CursorShowHint"));
}

TEST_F(ProjectFileTest, ProjectTextHasTheHeaderBetweenItsMarkersThenThePages)
{
    const QByteArray header = lines({"object TPlainBox", "  Left = 1", "end"});
    std::vector<PageBlockValues> pages{samplePage(), samplePage()};
    // The two pages need different TabNames, because the parser refuses a TabName that an earlier
    // page already has.
    pages[1].record.TabName = QStringLiteral("Sub1");
    const QByteArray text = projectFileText(header, pages);

    QList<QByteArray> expected{kHeaderStart, "object TPlainBox", "  Left = 1", "end", "", kHeaderEnd};
    for (const PageBlockValues &p : pages)
        expected << kPageStart << pageKeyLines(p) << kPageEnd;
    EXPECT_EQ(text, joinLines(expected));

    // Reads the written text back, so writer and parser are checked against each other as well as
    // against the literal lines above.
    const ParsedProject back = parse(text);
    ASSERT_TRUE(back.hasHeader);
    EXPECT_EQ(back.header.className, QByteArray("TPlainBox"));
    ASSERT_EQ(back.pages.size(), 2u);
    // Compares the pages by writing them out again, which covers all keys in one comparison
    // without naming each field.
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pageKeyLines(back.pages[i].values), pageKeyLines(pages[i]));
    EXPECT_EQ(back.pages[1].values.record.TabName, QStringLiteral("Sub1"));
    EXPECT_EQ(back.pages[0].firstLine, 7);
    // The 36 key lines and the two markers; the raw lines of a page include both markers.
    EXPECT_EQ(back.pages[0].lines.size(), 38);
    EXPECT_EQ(back.pages[0].lines.first(), kPageStart);
    EXPECT_EQ(back.pages[0].lines.last(), kPageEnd);
    EXPECT_TRUE(back.pages[0].hasKey("CursorShowHint"));
    EXPECT_FALSE(back.pages[0].hasKey("Nothing"));
}

TEST_F(ProjectFileTest, KeyLinesAreTrimmedSplitAtTheFirstEqualsAndMatchedExactly)
{
    const ParsedProject p = parse(pageBlock({
        " PageName = A = B",               // the value keeps everything after the first "="
        "\t TabName=Sub1  ",               // blanks around key and value go
        " caption = wrong case",           // a key in another case is ignored
        " Caption = first",
        " Caption = second",               // a later duplicate wins
        "no equals sign here",
        " Width = $10",                    // integers as the class library reads them
        " HintC = clRed",                  // HintC reads as a colour
        " BackColor = -16777201",          // a colour as a decimal number
        " GradualColor = $00FF00",
        " Unknown = 5",
        " FadeIn = true",                  // only exactly "True" is true
        " Shadow = True",
    }));
    ASSERT_EQ(p.pages.size(), 1u);
    const PageBlockValues &v = p.pages[0].values;
    EXPECT_EQ(v.record.PageName, QStringLiteral("A = B"));
    EXPECT_EQ(v.record.TabName, QStringLiteral("Sub1"));
    EXPECT_EQ(v.Caption, QStringLiteral("second"));
    // The dollar sign makes the number hexadecimal: $10 is 16.
    EXPECT_EQ(v.Width, 16);
    // The word clRed is accepted here although the writer puts HintC out as a number. Red is the
    // low byte of a colour, which gives 255.
    EXPECT_EQ(v.record.HintC, 255);
    // As a 32-bit value -16777201 is $FF00000F, the number behind clBtnFace, so the decimal and
    // the named form of a system colour read as the same value.
    EXPECT_EQ(v.record.BackColor, Colors::clBtnFace);
    EXPECT_EQ(v.record.GradualColor, 0x00FF00);
    EXPECT_FALSE(v.record.FadeIn);
    EXPECT_TRUE(v.record.Shadow);
    // Twelve of the lines have an equals sign. Without "caption" and "Unknown", which match no
    // key, ten are left, both Caption lines among them.
    EXPECT_EQ(p.pages[0].keys.size(), 10u);
}

// One value must stay one line in the file. If the break in Caption were written as it is, the
// rest would become a TabName line of its own, and as a later duplicate it would win over the real
// TabName.
TEST_F(ProjectFileTest, LineBreaksInValuesCannotSplitAKeyLine)
{
    PageBlockValues page = samplePage();
    page.Caption = QStringLiteral("Line one\r\n TabName = Evil");
    page.record.CursorHint = QStringLiteral("a\rb\nc");
    page.record.Files = QStringLiteral("\\x\n");
    page.record.Parameter = QStringLiteral("\r\n");
    const QList<QByteArray> written = pageKeyLines(page);
    EXPECT_EQ(written.size(), 36);
    // Carriage return and line feed each become one blank. With the blank that was already in
    // front of TabName, that makes three.
    EXPECT_EQ(written[2], QByteArray(" Caption = Line one   TabName = Evil"));
    // CursorHint is the last key but one of the 36, hence index 34.
    EXPECT_EQ(written[34], QByteArray(" CursorHint = a b c"));

    const ParsedProject back = parse(projectFileText(lines({"object TPlainBox", "end"}), {page}));
    ASSERT_EQ(back.pages.size(), 1u);
    const PageBlockValues &v = back.pages[0].values;
    // The TabName inside the caption stays caption text, because a line is split only at its first
    // equals sign.
    EXPECT_EQ(v.record.TabName, QStringLiteral("MainPage"));
    EXPECT_EQ(v.Caption, QStringLiteral("Line one   TabName = Evil"));
    // The line feed at the end was written as a blank, and the reader trims it away. A value that
    // ends in a break therefore comes back without it, and one made of breaks alone comes back
    // empty.
    EXPECT_EQ(v.record.Files, QStringLiteral("\\x"));
    EXPECT_EQ(v.record.Parameter, QString());
}

// Blanks around a value do not survive writing and reading, since the reader trims them. A caption
// of blanks alone is no error; it is simply empty afterwards.
TEST_F(ProjectFileTest, ABlankCaptionReadsBackEmpty)
{
    PageBlockValues page = samplePage();
    page.Caption = QStringLiteral("   ");
    const ParsedProject back = parse(projectFileText(lines({"object TPlainBox", "end"}), {page}));
    EXPECT_EQ(back.pages.at(0).values.Caption, QString());
}

TEST_F(ProjectFileTest, BadValuesAndHeadersAreOneErrorWithFileLineAndReason)
{
    struct Case {
        QByteArray text;
        int line;
        // Only a part of the reason is compared, so the rest of the wording may change without
        // touching the table.
        const char *reasonPart;
    };
    // Six lines long; page lines in a text that begins with it are therefore counted from 7.
    const QByteArray header = lines({kHeaderStart, "object TPlainBox", "  Left = 1", "end", "", kHeaderEnd});
    const Case cases[] = {
        {header + pageBlock({" PageName = P", " Width = 12px"}), 9, "'12px' is not a valid integer value for Width"},
        {pageBlock({" Height = "}), 2, "'' is not a valid integer value for Height"},
        {pageBlock({" Staytime = 99999999999"}), 2, "Staytime"},
        {pageBlock({" BackColor = clNoSuchColour"}), 2, "'clNoSuchColour' is not a valid colour for BackColor"},
        {pageBlock({" HintC = x"}), 2, "HintC"},
        {lines({kHeaderStart, "object TNoSuchClass", "end", kHeaderEnd}), 2, "Class TNoSuchClass not found"},
        {lines({kHeaderStart, "object TPlainBox", "  = 5", "end", kHeaderEnd}), 3, ""},
        // A second page's error names its own line.
        {pageBlock({" Width = 1"}) + pageBlock({" PageName = x", " Width = y"}), 6, "Width"},
        // Larger than a window on a desktop can be: refused, naming the page.
        {pageBlock({" PageName = Menu", " Width = 480500"}), 3,
         "The page \"Menu\" is 480500 pixels wide; a page may be at most 16384 pixels wide and 16384 pixels high"},
        {pageBlock({" PageName = Menu", " Height = 16385"}), 3, "The page \"Menu\" is 16385 pixels high"},
        // No window is smaller than nothing.
        {pageBlock({" PageName = Menu", " Width = -500"}), 3,
         "The page \"Menu\" is -500 pixels wide; a page cannot be less than 0 pixels wide or high"},
        {pageBlock({" PageName = Menu", " Width = 300", " Height = -1"}), 4, "The page \"Menu\" is -1 pixels high"},
    };
    for (const Case &c : cases) {
        ProjectError error;
        ParsedProject project;
        // Set beforehand as a witness. The page-only texts have no header, so a parser that reset
        // or replaced the output before failing would leave false here.
        project.hasHeader = true;
        EXPECT_FALSE(parseProjectText(c.text, ReaderPolicy::designerFolder(), &project, &error)) << c.text.toStdString();
        EXPECT_TRUE(project.hasHeader) << "the output is left alone on an error";
        EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));
        EXPECT_EQ(error.line, c.line) << c.text.toStdString();
        EXPECT_TRUE(error.reason.contains(QLatin1String(c.reasonPart))) << error.reason.toStdString();
        // Ties message() to the separate fields: file, line and reason are put together in this
        // one form.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("autorun.bin, line %1: ").arg(c.line)));
    }
}

// The counterpart of the refused sizes above: both limits belong to the valid range. 16384 is read
// where 16385 is refused, and 0 is read where -1 is refused.
TEST_F(ProjectFileTest, APageOfTheLargestSizeIsRead)
{
    const ParsedProject p = parse(pageBlock({" PageName = Menu", " Width = 16384", " Height = 16384"}));
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages[0].values.Width, 16384);
    EXPECT_EQ(p.pages[0].values.Height, 16384);
    const ParsedProject zero = parse(pageBlock({" PageName = Menu", " Width = 0", " Height = 0"}));
    ASSERT_EQ(zero.pages.size(), 1u);
    EXPECT_EQ(zero.pages[0].values.Width, 0);
}

TEST_F(ProjectFileTest, MarkersAreWholeLinesComparedAsBytes)
{
    // A marker with a blank after it is no marker; a start without an end
    // makes no page; event lines of the header are dropped.
    const QByteArray text = lines({
        kHeaderStart, "object TPlainBox", "  OnClick = Box1Click", "  Left = 4", "end", kHeaderEnd,
        kPageStart + " ", " PageName = NotAPage", kPageEnd + " ",
        kPageStart, " PageName = One", kPageEnd,
        kPageEnd,
        kPageStart, " PageName = Two", kPageEnd,
        kPageStart, " PageName = Unfinished",
    });
    const ParsedProject p = parse(text);
    ASSERT_TRUE(p.hasHeader);
    ASSERT_EQ(p.header.properties.size(), 1u);
    EXPECT_EQ(p.header.properties[0].name, QByteArray("Left"));
    EXPECT_EQ(p.header.properties[0].line, 4);
    // Only One and Two are pages. The markers with a blank behind them do not match, the single
    // end marker between the pages is passed over, and the last start marker has no end. None of
    // these is an error, as parse() expects success.
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].values.record.PageName, QStringLiteral("One"));
    EXPECT_EQ(p.pages[1].values.record.PageName, QStringLiteral("Two"));

    // A header start without its end marker is treated as no header at all, again without an
    // error.
    const ParsedProject none = parse(lines({kHeaderStart, "object TPlainBox", "end"}));
    EXPECT_FALSE(none.hasHeader);
    EXPECT_TRUE(none.pages.empty());
}

// The policy decides what a key has when the page block does not mention it. The same two-key page
// is read under three policies, so the differences come from the policy alone.
TEST_F(ProjectFileTest, EachReaderStartsItsPagesFromItsOwnDefaults)
{
    const QByteArray bare = pageBlock({" PageName = P", " TabName = MainPage"});
    // The record is copied out by value on purpose: the ParsedProject returned by parse() is a
    // temporary and is gone at the end of the statement, so a reference into it would dangle.
    const A_CForm designer = parse(bare, ReaderPolicy::designerFolder()).pages.at(0).values.record;
    EXPECT_EQ(designer.PageShape, QStringLiteral("Normal"));
    EXPECT_EQ(designer.BorderStyle, QStringLiteral("Single"));
    EXPECT_TRUE(designer.Shadow);
    EXPECT_EQ(designer.ShadowXoff, 10);
    EXPECT_EQ(designer.ShadowYoff, 10);
    EXPECT_EQ(designer.ShadowAlpha, 40);
    EXPECT_EQ(designer.StartAction, QStringLiteral("None"));
    EXPECT_EQ(designer.Closeb, QStringLiteral("False"));

    const A_CForm packed = parse(bare, ReaderPolicy::designerExecutable()).pages.at(0).values.record;
    EXPECT_EQ(packed.PageShape, QStringLiteral("Normal"));
    EXPECT_EQ(packed.BorderStyle, QStringLiteral("Single"));
    // Here the policy for an executable parts from the designer's folder policy: shape, border and
    // action start out the same, but the shadow is off and its alpha is 0.
    EXPECT_FALSE(packed.Shadow);
    EXPECT_EQ(packed.ShadowAlpha, 0);
    EXPECT_EQ(packed.StartAction, QStringLiteral("None"));

    const A_CForm player = parse(bare, ReaderPolicy::playerFolder()).pages.at(0).values.record;
    // This policy fills in no words, so text keys that the block lacks stay empty instead of
    // becoming "Normal", "Single" or "None".
    EXPECT_EQ(player.PageShape, QString());
    EXPECT_EQ(player.BorderStyle, QString());
    EXPECT_FALSE(player.Shadow);
    EXPECT_EQ(player.StartAction, QString());
    EXPECT_EQ(player.Closeb, QString());

    // The fix replaces a blank action's arguments; a stored action stays.
    const A_CForm fixed = parse(pageBlock({" StartAction =  ", " Files = \\a.exe", " Closeb = True"}),
                                ReaderPolicy::designerFolder()).pages.at(0).values.record;
    // The stored action is blanks only, which trimming turns into an empty value. It becomes
    // "None", and the Files and Closeb values stored with it are dropped, although the block names
    // them.
    EXPECT_EQ(fixed.StartAction, QStringLiteral("None"));
    EXPECT_EQ(fixed.Files, QString());
    EXPECT_EQ(fixed.Closeb, QStringLiteral("False"));
    const A_CForm kept = parse(pageBlock({" StartAction = Exit/Close", " Closeb = True"}),
                               ReaderPolicy::designerFolder()).pages.at(0).values.record;
    EXPECT_EQ(kept.StartAction, QStringLiteral("Exit/Close"));
    EXPECT_EQ(kept.Closeb, QStringLiteral("True"));
    // Stored keys win over the defaults.
    EXPECT_EQ(parse(pageBlock({" ShadowAlpha = 7"}), ReaderPolicy::designerFolder()).pages.at(0).values.record.ShadowAlpha, 7);
}

TEST_F(ProjectFileTest, CompressedProjectFileMustInflate)
{
    const QByteArray text = pageBlock({" PageName = P"});
    ParsedProject project;
    ProjectError error;
    // ASSERT, because the next line looks into the first page.
    ASSERT_TRUE(readProjectFile(deflateStream(text), ReaderPolicy::playerFolder(), &project, &error));
    EXPECT_EQ(project.pages.at(0).values.record.PageName, QStringLiteral("P"));

    QByteArray broken = deflateStream(text);
    // Takes away only the last byte of the checksum that ends a zlib stream. The compressed data
    // itself is whole, so this checks that an incomplete stream is refused even when its text
    // could be recovered.
    broken.chop(1);
    EXPECT_FALSE(readProjectFile(broken, ReaderPolicy::playerFolder(), &project, &error));
    EXPECT_EQ(error.file, QStringLiteral("autorun.bin"));
    EXPECT_EQ(error.line, 0);
    EXPECT_FALSE(error.reason.isEmpty());
}

// ------------------------------------------------------------ object files

std::vector<ObjectBlock> blocksOf(const QByteArray &text)
{
    std::vector<ObjectBlock> blocks;
    ProjectError error;
    EXPECT_TRUE(parseObjectFile(text, QStringLiteral("MainPage"), &blocks, &error)) << error.message().toStdString();
    return blocks;
}

// Only an "object" or "end" at the very start of a line opens or closes a block; indentation
// decides, not the nesting of the words.
TEST_F(ProjectFileTest, ObjectFileSplitsIntoTopLevelBlocksOnly)
{
    const QByteArray text = lines({
        "object Box1: TPlainBox",
        "  Left = 1",
        "  object Inner: TPlainBox", // an indented block is part of its parent
        "    Left = 2",
        "  end",
        "end",
        "",
        "  object Loose: TPlainBox", // an indented "object" starts nothing
        "  end",
        "object Box2: TPlainBox",
        "  OnClick = Box2Click",
        "  Caption = 'x'",
        "end",
        "",
    });
    const std::vector<ObjectBlock> blocks = blocksOf(text);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].firstLine, 1);
    EXPECT_EQ(blocks[0].lines.size(), 6);
    EXPECT_EQ(blocks[0].className, QByteArray("TPlainBox"));
    EXPECT_EQ(blocks[0].kind, BlockKind::Component);
    EXPECT_EQ(blocks[0].tree.name, QByteArray("Box1"));
    ASSERT_EQ(blocks[0].tree.children.size(), 1u);
    EXPECT_EQ(blocks[1].firstLine, 10);
    // The raw lines keep the event line that the parsed tree leaves out: four lines here, but one
    // property below. The property's line number is that of the file, not of the block.
    EXPECT_EQ(blocks[1].lines.size(), 4);
    ASSERT_EQ(blocks[1].tree.properties.size(), 1u) << "event lines are dropped";
    EXPECT_EQ(blocks[1].tree.properties[0].name, QByteArray("Caption"));
    EXPECT_EQ(blocks[1].tree.properties[0].line, 12);

    // Neither an empty file nor one with indented blocks alone is an error; both give an empty
    // list.
    EXPECT_TRUE(blocksOf(QByteArray()).empty());
    EXPECT_TRUE(blocksOf(lines({"  object A: TPlainBox", "  end"})).empty());
}

// The class name after the colon picks the kind, with or without a blank before the colon. It is
// this kind that decides whether a body has to be valid component text.
TEST_F(ProjectFileTest, HandMadeBlocksAreRoutedByTheirClassName)
{
    const QByteArray text = lines({
        "object Flash1 : TMPFlash", "  Movie = \\intro.swf", "end",
        "object Html1 : TMPHtml", "  Files = http://x/?a=b", "end",
        "object Live1: TMHtml", "  this is not component text", "end",
        "object TPlainBox", "end",
    });
    const std::vector<ObjectBlock> blocks = blocksOf(text);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].kind, BlockKind::Flash);
    EXPECT_EQ(blocks[0].className, QByteArray("TMPFlash"));
    EXPECT_EQ(blocks[0].lines.size(), 3);
    EXPECT_EQ(blocks[1].kind, BlockKind::Browser);
    // The body of this block is not component text, yet the file is read without an error, so
    // skipped blocks are not parsed as components.
    EXPECT_EQ(blocks[2].kind, BlockKind::Skipped);
    // Without a colon (an object without a name) the whole line is the
    // routing name; the text itself still names its class.
    EXPECT_EQ(blocks[3].className, QByteArray("object TPlainBox"));
    EXPECT_EQ(blocks[3].tree.className, QByteArray("TPlainBox"));
    EXPECT_EQ(blocks[3].kind, BlockKind::Component);
}

// One bad block refuses the whole file, even when a good block comes before it. A block that lacks
// its end is reported at its own first line, also when the next "object" line is what shows that
// the end is missing.
TEST_F(ProjectFileTest, BadObjectBlocksAreOneErrorNamingThePageFile)
{
    struct Case {
        QByteArray text;
        int line;
        const char *reasonPart;
    };
    const Case cases[] = {
        {lines({"object A: TPlainBox", "end", "object B: TNoSuchClass", "end"}), 3, "Class TNoSuchClass not found"},
        {lines({"object A: TPlainBox", "  OnClick = X", "  Left = ?", "end"}), 3, ""},
        {lines({"object A: TPlainBox", "  Left = 1"}), 1, "The object has no end"},
        {lines({"object A: TPlainBox", "object B: TPlainBox", "end"}), 1, "The object has no end"},
    };
    for (const Case &c : cases) {
        // Starts with one default block as a witness: after a refusal the size must still be 1, so
        // neither the good block read before the fault nor a cleared list reaches the caller.
        std::vector<ObjectBlock> blocks(1);
        ProjectError error;
        EXPECT_FALSE(parseObjectFile(c.text, QStringLiteral("Sub1"), &blocks, &error)) << c.text.toStdString();
        EXPECT_EQ(blocks.size(), 1u);
        EXPECT_EQ(error.file, QStringLiteral("Sub1"));
        EXPECT_EQ(error.line, c.line) << c.text.toStdString();
        EXPECT_TRUE(error.reason.contains(QLatin1String(c.reasonPart))) << error.reason.toStdString();
    }
}

// Each text already ends in a line break, so the extra one after it makes an empty line, also
// after the last block. The result must split into the same number of blocks again.
TEST_F(ProjectFileTest, ObjectFileTextFollowsEachBlockWithAnEmptyLine)
{
    const QByteArray a = lines({"object A: TPlainBox", "end"});
    const QByteArray b = lines({"object B: TPlainBox", "end"});
    EXPECT_EQ(objectFileText({a, b}), a + "\r\n" + b + "\r\n");
    EXPECT_EQ(objectFileText({}), QByteArray());
    EXPECT_EQ(blocksOf(objectFileText({a, b})).size(), 2u);
    // A page without objects is stored as the zlib stream of nothing.
    EXPECT_EQ(deflateStream(objectFileText({})), QByteArray::fromHex("7801030000000001"));
}

TEST_F(ProjectFileTest, PageFileNamesArePlainAndNotTheFoldersOwnFiles)
{
    for (const char *ok : {"MainPage", "Sub 1", "SplashPage", "a.b"})
        EXPECT_TRUE(isPageFileName(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "autorun.bin", "AUTORUN.PRO"})
        EXPECT_FALSE(isPageFileName(QString::fromLatin1(bad))) << bad;
    // The null character is appended separately, because a C string would end at it and the check
    // would only see "a".
    EXPECT_FALSE(isPageFileName(QStringLiteral("a") + QChar(0)));
    // The name must come back unchanged from its trimmed key line.
    for (const char *lost : {" Main", "Main ", "Main\t", "Ma\r\nin", "Ma\nin", "\u0100Main"})
        EXPECT_FALSE(isPageFileName(QString::fromUtf8(lost))) << lost;
    // Characters beyond ASCII and a tab inside the name are fine, because the key line gives them
    // back unchanged; only a tab at the end would be trimmed.
    EXPECT_TRUE(isPageFileName(QString::fromUtf8("P\u00e1gina \u20ac\t1")));
}

} // namespace

namespace {

// `count` plain blocks, then `tail`.
QByteArray manyBlocks(int count, const QByteArray &tail = QByteArray())
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "object Box" + QByteArray::number(i + 1) + ": TPlainBox\r\nend\r\n\r\n";
    return text + tail;
}

// The bound is inclusive: MaxPageObjects blocks are read, and the next one is refused whatever its
// kind, except for the page's own pictures.
TEST_F(ProjectFileTest, APageFileHoldsAtMostTheBoundOfObjects)
{
    std::vector<ObjectBlock> blocks;
    ProjectError error;
    ASSERT_TRUE(parseObjectFile(manyBlocks(MaxPageObjects), QStringLiteral("MainPage"), &blocks, &error))
        << error.message().toStdString();
    EXPECT_EQ(blocks.size(), size_t(MaxPageObjects));

    // One more: refused at its first line, by the check that keeps nothing
    // too; blocks the readers skip count as well.
    const struct {
        QByteArray tail;
        const char *what;
    } over[] = {
        {"object Box0: TPlainBox\r\nend\r\n", "a plain block"},
        {"object Live1: TMHtml\r\n  x\r\nend\r\n", "a skipped block"},
        {"object Flash1: TMPFlash\r\nend\r\n", "a hand-made block"},
        // Only the page's own pictures by their exact names and class are
        // not objects.
        {"object backimage: TImage\r\nend\r\n", "a picture name in another case"},
        {"object BackImage: TLabel\r\nend\r\n", "a picture name of another class"},
    };
    for (const auto &c : over) {
        SCOPED_TRACE(c.what);
        const QByteArray text = manyBlocks(MaxPageObjects, c.tail);
        // The first line of the block that is one too many, after the three lines of each block
        // before it.
        const int line = 3 * MaxPageObjects + 1;
        // Reading and mere checking must agree to the letter, so both are held to the same
        // message. The count also comes before the class lookup: "backimage: TImage" gets this
        // message and not the one about an unknown class.
        for (bool keep : {true, false}) {
            ProjectError refused;
            const bool read = keep ? parseObjectFile(text, QStringLiteral("MainPage"), &blocks, &refused)
                                   : checkObjectFile(text, QStringLiteral("MainPage"), &refused);
            EXPECT_FALSE(read);
            EXPECT_EQ(refused.message(), QStringLiteral("MainPage, line %1: The page holds more than %2 objects")
                                             .arg(line)
                                             .arg(MaxPageObjects));
        }
    }
    // The page's pictures do not count: such a block is read as what it is
    // (here a class the test does not know).
    for (const char *name : {"BackImage", "PageIconImage", "ShapeImage", "ShapeImageBmp"}) {
        ProjectError refused;
        EXPECT_FALSE(parseObjectFile(manyBlocks(MaxPageObjects, "object " + QByteArray(name) + ": TImage\r\nend\r\n"),
                                     QStringLiteral("MainPage"), &blocks, &refused));
        // The complaint about the class shows that the block got past the count. It is the block
        // after MaxPageObjects others, so a counted one would have been refused for the number of
        // objects.
        EXPECT_EQ(refused.reason, QStringLiteral("Class TImage not found")) << name;
    }
}

// The TabName names the page's object file, and Windows file names ignore case, so names that
// differ only in case would share one file. PageName is "P" on all pages here and may repeat.
TEST_F(ProjectFileTest, ATabNameThatAnEarlierPageHasInAnyCaseIsRefused)
{
    ReaderPolicy policy = ReaderPolicy::playerFolder();
    auto page = [](const char *tab) {
        return lines({kPageStart, " PageName = P", QByteArray(" TabName = ") + tab, kPageEnd});
    };
    ParsedProject project;
    ProjectError error;
    ASSERT_TRUE(parseProjectText(page("MainPage") + page("Sub1") + page("Sub2"), policy, &project, &error));
    EXPECT_EQ(project.pages.size(), 3u);
    for (const char *again : {"MainPage", "MAINPAGE", "mainpage"}) {
        ProjectError refused;
        EXPECT_FALSE(parseProjectText(page("MainPage") + page("Sub1") + page(again), policy, &project, &refused));
        // The error is placed at the later TabName and points back to the earlier one. The name is
        // quoted as the later page spells it.
        EXPECT_EQ(refused.message(), QStringLiteral("autorun.bin, line 11: The TabName \"%1\" is the TabName of the "
                                                    "page of line 3 too: each page needs an object file of its own")
                                         .arg(QString::fromLatin1(again)));
    }
}

} // namespace

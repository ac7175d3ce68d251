/*
 * Checks the text form of components in both directions: ComponentToText writes an object,
 * TextToComponent reads one, and the results are compared byte for byte or property by property.
 * Expected texts are built with text(), so a case can list its lines, and a reading error can be
 * matched to the line it was reported on. The reader finds classes by name in a registry shared by
 * the whole program, which some tests change; the fixture therefore registers the test classes
 * before a test runs. The last tests cover helpers around the format: dropping event lines, taking
 * a whole stream as text, and the list of page object classes.
 */
#include "TestClasses.h"

#include "storage/ComponentText.h"
#include "storage/TextBytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Lines joined with CR LF after each.
QByteArray text(std::initializer_list<const char *> lines)
{
    // The pointers are copied into byte arrays here, so a caller may pass constData() of a
    // temporary: it lives until the end of the full expression that holds the call.
    QList<QByteArray> l;
    for (const char *line : lines)
        l.append(QByteArray(line));
    return joinLines(l);
}

// Byte i is i * 7 + 0xA0 cut to eight bits: 0xA0, 0xA7, 0xAE and so on, wrapping at i = 14, where
// 258 becomes 0x02. The data so holds high bytes as well as small ones whose hexadecimal form
// needs its leading zero, and neighbours differ, which shows a lost or swapped byte.
QByteArray bytes(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(i * 7 + 0xA0));
    return b;
}

// Tests that read text need their classes in the registry. One of them unregisters TPlainBox and
// TFancyBox, so registration belongs in SetUp, which runs before each test, and not in a step done
// once for the suite.
class ComponentTextTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestClasses(); }
};

// One case of the round trip: set changes a fresh TQuietBox, and text is the complete output
// expected for it, header and end included. A property missing from text is thereby also checked
// to be left out by the writer.
struct Golden {
    const char *what;
    // A std::function and not a plain function pointer, because several cases capture the
    // 64-character string by reference. They must run while that string is in scope.
    std::function<void(TQuietBox &)> set;
    QByteArray text;
};

// Each text is what the object writes, and reading it back and writing
// again gives the same bytes.
TEST_F(ComponentTextTest, GoldenTextsRoundTripByteForByte)
{
    // 64 characters is the longest string that stays on the property line; the cases below build
    // on it to sit exactly at the limit or just past it.
    const QString s64(64, QLatin1Char('a'));
    const QByteArray q64 = QByteArray(64, 'a');
    // Limits count characters or bytes, not the width of the output. 63 letters and #233 fill a
    // line of 64, so 'bc' moves to the next one. 31 bytes follow the brace, 32 start a line of
    // their own. The euro sign is #128 when the whole 8-bit string fits the code page, but #8364
    // beside a character that does not fit; list items decide this separately, so #26085 and #128
    // can stand in one list. Set values are bit masks: 5 is bits 0 and 2, hence bsOne and bsThree.
    const Golden goldens[] = {
        {"nothing off its defaults", [](TQuietBox &) {}, text({"object Q: TQuietBox", "end"})},
        {"64 characters stay on the property line",
         [&](TQuietBox &b) { b.caption = s64; },
         text({"object Q: TQuietBox", ("  Caption = '" + q64 + "'").constData(), "end"})},
        {"65 characters move to their own line, split 64 + 1",
         [&](TQuietBox &b) { b.caption = s64 + QLatin1Char('b'); },
         text({"object Q: TQuietBox", "  Caption = ", ("    '" + q64 + "' +").constData(), "    'b'", "end"})},
        {"130 characters in three lines",
         [&](TQuietBox &b) { b.caption = s64 + s64 + QStringLiteral("cd"); },
         text({"object Q: TQuietBox", "  Caption = ", ("    '" + q64 + "' +").constData(),
               ("    '" + q64 + "' +").constData(), "    'cd'", "end"})},
        {"a code counts as one character of the line",
         [](TQuietBox &b) { b.caption = QString(63, QLatin1Char('a')) + QChar(0xE9) + QStringLiteral("bc"); },
         text({"object Q: TQuietBox", "  Caption = ",
               ("    '" + QByteArray(63, 'a') + "'#233 +").constData(), "    'bc'", "end"})},
        {"an apostrophe is a code", [](TQuietBox &b) { b.caption = QStringLiteral("It's"); },
         text({"object Q: TQuietBox", "  Caption = 'It'#39's'", "end"})},
        {"CR LF inside a string", [](TQuietBox &b) { b.caption = QStringLiteral("one\r\ntwo"); },
         text({"object Q: TQuietBox", "  Caption = 'one'#13#10'two'", "end"})},
        {"8-bit strings write the code page's byte",
         [](TQuietBox &b) { b.caption = QString::fromUtf8("\xE2\x82\xAC 5 caf\xC3\xA9~\x7F"); },
         text({"object Q: TQuietBox", "  Caption = #128' 5 caf'#233'~'#127", "end"})},
        {"a character beyond the code page is written as its code",
         [](TQuietBox &b) { b.caption = QString::fromUtf8("L\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"); },
         text({"object Q: TQuietBox", "  Caption = 'L'#233' '#26085#26412' '#8364", "end"})},
        {"each item of a list on its own",
         [](TQuietBox &b) { b.lines = QStringList{QString::fromUtf8("\xE6\x97\xA5"), QString::fromUtf8("\xE2\x82\xAC")}; },
         text({"object Q: TQuietBox", "  Lines.Strings = (", "    #26085", "    #128)", "end"})},
        {"wide strings write the Unicode value",
         [](TQuietBox &b) { b.title = QString::fromUtf8("\xE2\x82\xAC caf\xC3\xA9"); },
         text({"object Q: TQuietBox", "  Title = #8364' caf'#233", "end"})},
        {"binary data of 31 bytes follows the brace",
         [](TQuietBox &b) { b.blob = bytes(31); },
         text({"object Q: TQuietBox", ("  Blob = {" + bytes(31).toHex().toUpper() + "}").constData(), "end"})},
        {"binary data of 32 bytes starts on its own line",
         [](TQuietBox &b) { b.blob = bytes(32); },
         text({"object Q: TQuietBox", "  Blob = {", ("    " + bytes(32).toHex().toUpper() + "}").constData(), "end"})},
        {"binary data of 33 bytes: 32 per line",
         [](TQuietBox &b) { b.picture = bytes(33); },
         text({"object Q: TQuietBox", "  Picture.Data = {", ("    " + bytes(32).toHex().toUpper()).constData(),
               ("    " + bytes(33).mid(32).toHex().toUpper() + "}").constData(), "end"})},
        {"negative numbers and an unnamed system colour",
         [](TQuietBox &b) {
             b.left = -5;
             // System colour 25 has no identifier and is written as a signed 32-bit number:
             // 0xFF000000 is -16777216, and adding 25 gives -16777191.
             b.color = Colors::systemColor(25);
         },
         text({"object Q: TQuietBox", "  Left = -5", "  Color = -16777191", "end"})},
        {"a plain colour without identifier is decimal", [](TQuietBox &b) { b.color = 0x123456; },
         text({"object Q: TQuietBox", "  Color = 1193046", "end"})},
        {"an empty set off its default", [](TQuietBox &b) { b.style = 0; },
         text({"object Q: TQuietBox", "  Style = []", "end"})},
        {"a set of two", [](TQuietBox &b) { b.style = 5; },
         text({"object Q: TQuietBox", "  Style = [bsOne, bsThree]", "end"})},
        {"nested dotted name", [](TQuietBox &b) { b.blur = 4; },
         text({"object Q: TQuietBox", "  Effect.Shadow.Blur = 4", "end"})},
        {"a list, one item a long string",
         [&](TQuietBox &b) { b.lines = QStringList{QStringLiteral("first"), s64 + QStringLiteral("xy"), QString()}; },
         text({"object Q: TQuietBox", "  Lines.Strings = (", "    'first'", "    ",
               ("      '" + q64 + "' +").constData(), "      'xy'", "    '')", "end"})},
    };
    for (const Golden &g : goldens) {
        SCOPED_TRACE(g.what);
        // A new box per case, so that a property set by one case cannot show up in the text of the
        // next.
        TQuietBox box;
        // The name goes into the header line, which is why the expected texts begin with "object
        // Q".
        box.setObjectName(QStringLiteral("Q"));
        g.set(box);
        EXPECT_EQ(ComponentToText(&box), g.text);

        TextError error;
        // With a null instance the reader makes the object itself and the caller owns it, hence
        // the unique_ptr.
        std::unique_ptr<QObject> read(TextToComponent(g.text, nullptr, &error));
        // Stops the test here because the next line uses the object; the reader's own line and
        // message go into the failure output.
        ASSERT_TRUE(read) << error.line << " " << error.message.toStdString();
        // Comparing the second writing with the golden text covers the reader too: a property it
        // dropped or altered would change these bytes.
        EXPECT_EQ(ComponentToText(read.get()), g.text);
    }
}

// Text that the code page cannot hold comes back as it was, in 8-bit
// properties as in their lists; a code above 255 anywhere in a joined string
// makes every code in it a character, also on the lines before it.
TEST_F(ComponentTextTest, TextBeyondTheCodePageReadsBackExactly)
{
    // The third case is 72 characters long and so is split: the first line holds the control
    // character as #133 and 63 letters, the second the other 7 letters and #26085. The reader has
    // to see the second line before it can tell that #133 is U+0085 and not a byte of the code
    // page.
    const QString cases[] = {
        QString::fromUtf8("Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC"),
        QString::fromUtf8("\xF0\x9F\x98\x80 smile"),                 // beyond 16 bits: two codes
        QChar(0x85) + QString(70, QLatin1Char('a')) + QChar(0x65E5), // control 85 on the line before the code
        QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8'\xD0\xB2\xD0\xB5\xD1\x82\r\n\xCE\xB1"),
    };
    for (const QString &s : cases) {
        SCOPED_TRACE(s.toStdString());
        TQuietBox box;
        box.setObjectName(QStringLiteral("Q"));
        box.caption = s;
        // The second item fits the code page, so the list mixes an item that needs Unicode codes
        // with one that does not.
        box.lines = QStringList{s, QStringLiteral("plain")};
        const QByteArray written = ComponentToText(&box);
        // None of the inputs contains a question mark, the usual substitute for a character that a
        // code page lacks. One in the output would mean that text was lost in writing.
        EXPECT_FALSE(written.contains('?'));
        TextError error;
        std::unique_ptr<QObject> read(TextToComponent(written, nullptr, &error));
        ASSERT_TRUE(read) << error.line << " " << error.message.toStdString();
        EXPECT_EQ(static_cast<TQuietBox *>(read.get())->caption, s);
        // Lists go through the same codes as the caption, but item by item, so they are compared
        // separately.
        EXPECT_EQ(static_cast<TQuietBox *>(read.get())->lines, box.lines);
    }

    // A file made elsewhere with such codes, split over lines.
    std::unique_ptr<QObject> read(TextToComponent(
        text({"object Q: TQuietBox", "  Caption = ", "    'L'#233 +", "    ' '#26085#26412", "end"})));
    ASSERT_TRUE(read);
    // The #26085 on the second line makes #233 on the first a Unicode value as well, which is é.
    EXPECT_EQ(static_cast<TQuietBox *>(read.get())->caption, QString::fromUtf8("L\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"));
    // Without a code above 255 every code is a byte of the code page.
    read.reset(TextToComponent(text({"object Q: TQuietBox", "  Caption = 'a'#133#128", "end"})));
    ASSERT_TRUE(read);
    // Here #133 and #128 are bytes and give U+2026 and U+20AC. Compare the third case above, where
    // the same #133 stands for U+0085 because a code above 255 is joined to it.
    EXPECT_EQ(static_cast<TQuietBox *>(read.get())->caption, QString::fromUtf8("a\xE2\x80\xA6\xE2\x82\xAC"));
}

TEST_F(ComponentTextTest, FullObjectWithFontItemsAndSubObjectsRoundTrips)
{
    // The order of the lines matters as much as their content, since the text is compared whole
    // after writing. Names such as Effect.Shadow.Blur go through two nested objects. The second
    // item gives no Caption, and the bracket that closes the list follows the end of the last item
    // directly.
    const QByteArray golden = text({
        "object Fancy1: TFancyBox",
        "  Left = 10",
        "  Color = clWindow",
        "  Caption = 'Hello'",
        "  Style = [bsTwo]",
        "  Font.Charset = ANSI_CHARSET",
        "  Font.Color = clBlue",
        "  Font.Height = -21",
        "  Font.Name = 'Arial'",
        "  Font.Pitch = fpVariable",
        "  Font.Style = [fsBold, fsItalic]",
        "  Effect.Enabled = True",
        "  Effect.Shadow.Blur = 3",
        "  Effect.Shadow.Color = clNone",
        "  Items = <",
        "    item",
        "      Caption = 'one'",
        "      Width = 5",
        "    end",
        "    item",
        "      Width = -1",
        "    end>",
        "  Tag = 2",
        "end",
    });
    TextError error;
    std::unique_ptr<QObject> read(TextToComponent(golden, nullptr, &error));
    ASSERT_TRUE(read) << error.line << " " << error.message.toStdString();
    // Gives null for an object of another class, so the check below also proves that the header
    // chose the class.
    auto *box = qobject_cast<TFancyBox *>(read.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), QStringLiteral("Fancy1"));
    // An object made by the reader has no parent; otherwise both the parent and the unique_ptr
    // would delete it.
    EXPECT_EQ(box->parent(), nullptr);
    // ANSI_CHARSET in the text stands for the number 0.
    EXPECT_EQ(box->font().Charset, 0);
    EXPECT_EQ(box->font().Style, fsBold | fsItalic);
    EXPECT_EQ(box->font().Pitch, FontPitch::fpVariable);
    EXPECT_EQ(box->effect()->shadow()->color(), Colors::clNone);
    // An ASSERT, because the next line indexes into the list.
    ASSERT_EQ(box->items.size(), 2u);
    EXPECT_EQ(box->items[1]->width(), -1);
    EXPECT_EQ(ComponentToText(box), golden);
}

TEST_F(ComponentTextTest, ReaderAcceptsWhatOtherWritersProduced)
{
    // Forms that the reader takes although ComponentToText writes them differently: mixed line
    // ends, keywords, class names and identifiers in other case, hexadecimal numbers, and values
    // broken over lines at other places.
    const QByteArray input =
        "OBJECT Fancy2 : tfancybox\r\n"
        "  Left = $1F\n"                              // hexadecimal number, LF alone
        "  Caption =\r\n    'a' +\r\n    'b'#39 + #67\r"  // value on continuation lines, CR alone
        "  Title = 'x'#8364\r\n"
        "  Color = $FF00000F\r\n"                      // 32-bit hexadecimal colour
        "  Cursor = CRHANDPOINT\r\n"                   // identifiers in any case
        "  Visible = false\r\n"
        "  Blob = {\r\n    0a0B\r\n    ff}\r\n"        // either hex case, split anywhere
        "  Lines.Strings = ()\r\n"                     // an empty list
        "  Effect.Shadow.Blur = -0\r\n"
        "  Items = <>\r\n"
        "end\r\n\r\n";
    QByteArray withRaw = input;
    // Takes the place of the title with #8364, so that no code above 255 is left in that string.
    // The raw bytes 0xE9 and 0x80 are then read through the code page, as é and the euro sign.
    withRaw.replace("'x'#8364", "'caf\xE9\x80'"); // raw bytes of 128 and above in quotes
    TextError error;
    std::unique_ptr<QObject> read(TextToComponent(withRaw, nullptr, &error));
    ASSERT_TRUE(read) << error.line << " " << error.message.toStdString();
    auto *box = qobject_cast<TFancyBox *>(read.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->left(), 31);
    // Three joined parts: 'a', then 'b' with code 39, the apostrophe, then code 67, the letter C.
    // The line breaks after the equals sign and after the first plus add nothing to the value.
    EXPECT_EQ(box->caption(), QStringLiteral("ab'C"));
    EXPECT_EQ(box->title(), QString::fromUtf8("caf\xC3\xA9\xE2\x82\xAC"));
    // $FF00000F is above the largest signed 32-bit number but is accepted for a colour, as its 32
    // bits: system colour 15. Compare 2147483648 for Left, which is refused as out of range in the
    // error cases below.
    EXPECT_EQ(box->color(), Colors::clBtnFace);
    // crHandPoint is the number -21; the text spells the identifier in capitals.
    EXPECT_EQ(box->cursor(), -21);
    EXPECT_FALSE(box->visible());
    // The digits 0a0B and ff form three bytes; the line break between the braces is skipped.
    EXPECT_EQ(box->blob(), QByteArray("\x0A\x0B\xFF"));
    EXPECT_TRUE(box->lines().isEmpty());

    // Doubled apostrophes, at either end and inside, each stand for one.
    std::unique_ptr<QObject> quoted(
        TextToComponent(text({"object Q: TPlainBox", "  Caption = '''a''b'''#233''''", "end"}), nullptr, &error));
    ASSERT_TRUE(quoted) << error.line << " " << error.message.toStdString();
    // In the first quoted part the outer apostrophes delimit and the three doubled ones give
    // 'a'b'. Then #233 adds é, and the final four apostrophes are a quoted string holding a single
    // one.
    EXPECT_EQ(qobject_cast<TPlainBox *>(quoted.get())->caption(), QString::fromUtf8("'a'b'\xC3\xA9'"));
}

TEST_F(ComponentTextTest, ReadingIntoAnInstanceKeepsWhatTheTextLacks)
{
    // Values set before reading, which the text does not mention. They have to survive, so the
    // reader may not reset the instance to its defaults first.
    TFancyBox box;
    box.setTag(9);
    box.setCaption(QStringLiteral("kept"));
    QObject *result = TextToComponent(text({"object Other: TFancyBox", "  Left = 3", "end"}), &box);
    // With an instance given, the return value is that same object and not a new one. It lives on
    // the stack here, so the result is not put into a unique_ptr.
    EXPECT_EQ(result, &box);
    EXPECT_EQ(box.left(), 3);
    EXPECT_EQ(box.tag(), 9);
    EXPECT_EQ(box.caption(), QStringLiteral("kept"));
    // The name is the exception to keeping old state from outside the property lines: it is taken
    // from the header.
    EXPECT_EQ(box.objectName(), QStringLiteral("Other"));
}

TEST_F(ComponentTextTest, AnAncestorNameMakesTheAncestorClass)
{
    // Both classes are removed first, since the fixture has registered them. Otherwise the lookup
    // of TPlainBox would succeed without the effect under test, that registering a class brings in
    // its ancestors.
    unregisterClass("TPlainBox");
    unregisterClass("TFancyBox");
    registerClass(TFancyBox::classInfo()); // registers TPlainBox with it
    std::unique_ptr<QObject> read(TextToComponent(text({"object P: TPlainBox", "  Left = 1", "end"})));
    ASSERT_TRUE(read);
    // The class name is compared because the property alone proves little: a TFancyBox has Left
    // too.
    EXPECT_STREQ(read->metaObject()->className(), "TPlainBox");
    EXPECT_EQ(static_cast<TPlainBox *>(read.get())->left(), 1);
}

TEST_F(ComponentTextTest, ChildrenAreNestedBlocksThatTheParentMayAccept)
{
    // Child blocks come after the properties of the parent and are indented one step further. Left
    // = 0 stands in the text too, so the panel has to write it even at that value.
    const QByteArray golden = text({
        "object Panel1: TBoxPanel",
        "  Left = 0",
        "  Color = clBtnFace",
        "  object Inner: TPlainBox",
        "    Left = 4",
        "    Color = clBtnFace",
        "  end",
        "end",
    });
    std::unique_ptr<QObject> panel(TextToComponent(golden));
    ASSERT_TRUE(panel);
    // The reader makes the child a QObject child of the panel, so deleting the panel deletes it as
    // well, and the writer finds it again for the comparison below.
    ASSERT_EQ(panel->children().size(), 1);
    EXPECT_EQ(panel->children()[0]->objectName(), QStringLiteral("Inner"));
    EXPECT_EQ(ComponentToText(panel.get()), golden);

    TextError error;
    EXPECT_EQ(TextToComponent(text({"object F: TFancyBox", "  Left = 1", "  object C: TPlainBox", "  end", "end"}),
                              nullptr, &error),
              nullptr);
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(TextToComponent(text({"object P: TBoxPanel", "  object C: TQuietBox", "  end", "end"}), nullptr, &error),
              nullptr);
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.message, QStringLiteral("Only boxes go into a panel"));
}

// A text that the reader must refuse, with the line it has to blame.
struct BadText {
    const char *what;
    QByteArray text;
    int line;
};

TEST_F(ComponentTextTest, ReadingErrorsCarryTheirLineAndChangeNothing)
{
    const BadText cases[] = {
        {"unregistered class", text({"object X: TNoSuchBox", "  Left = 1", "end"}), 1},
        {"class that cannot be made", text({"object X: TAbstractBox", "end"}), 1},
        {"property the class lacks", text({"object X: TPlainBox", "  Left = 1", "  Width = 2", "end"}), 3},
        {"event binding", text({"object X: TPlainBox", "  OnClick = Button1Click", "end"}), 2},
        {"string for a number", text({"object X: TPlainBox", "  Left = 'x'", "end"}), 2},
        {"number out of 32 bits", text({"object X: TPlainBox", "  Left = 2147483648", "end"}), 2},
        {"unknown identifier", text({"object X: TPlainBox", "  Visible = Maybe", "end"}), 2},
        {"unknown colour", text({"object X: TPlainBox", "  Color = clNoColour", "end"}), 2},
        {"unknown set element", text({"object X: TFancyBox", "  Style = [bsOne, bsNine]", "end"}), 2},
        {"set for a list", text({"object X: TFancyBox", "  Lines.Strings = []", "end"}), 2},
        {"number in a string list", text({"object X: TFancyBox", "  Lines.Strings = (", "    1)", "end"}), 2},
        {"value on its continuation line", text({"object X: TPlainBox", "  Left = 1", "  Caption = ", "    5", "end"}), 4},
        {"missing equals sign", text({"object X: TPlainBox", "  Left 1", "end"}), 2},
        {"unterminated string", text({"object X: TPlainBox", "  Caption = 'abc", "end"}), 2},
        {"unterminated after a doubled apostrophe", text({"object X: TPlainBox", "  Caption = 'ab''", "end"}), 2},
        {"odd binary digits", text({"object X: TFancyBox", "  Blob = {ABC}", "end"}), 2},
        {"bad binary digit", text({"object X: TFancyBox", "  Blob = {", "    AZ}", "end"}), 3},
        {"missing end", text({"object X: TPlainBox", "  Left = 1"}), 3},
        {"text after the end", text({"object X: TPlainBox", "end", "junk"}), 3},
        {"no header", text({"Left = 1"}), 1},
        {"empty text", QByteArray(), 1},
        {"string joined to a number", text({"object X: TPlainBox", "  Caption = 'a' +", "    1", "end"}), 3},
        {"item without end", text({"object X: TFancyBox", "  Items = <", "    item", "      Width = 1", ">", "end"}), 5},
        {"unknown item property", text({"object X: TFancyBox", "  Items = <", "    item", "      Height = 1", "    end>", "end"}), 4},
        {"bad character code", text({"object X: TPlainBox", "  Caption = #70000", "end"}), 2},
        {"stray byte", text({"object X: TPlainBox", "  Left = 1 \x80", "end"}), 2},
    };
    for (const BadText &c : cases) {
        SCOPED_TRACE(c.what);
        TextError error;
        // A failed read returns null, so there is nothing for the caller to delete.
        EXPECT_EQ(TextToComponent(c.text, nullptr, &error), nullptr);
        EXPECT_EQ(error.line, c.line);
        // The wording is left open here; what matters is that a message comes with the line.
        EXPECT_FALSE(error.message.isEmpty());
    }

    // The first lines are valid, the last is not: the instance stays as it was.
    TPlainBox box;
    box.setObjectName(QStringLiteral("Before"));
    TextError error;
    EXPECT_EQ(TextToComponent(text({"object After: TPlainBox", "  Left = 5", "  Caption = 'x'", "  Color = 12abc", "end"}),
                              &box, &error),
              nullptr);
    EXPECT_EQ(error.line, 4);
    // Left = 5 is valid and comes before the bad colour, yet it must not show. A reader that
    // assigned values while it was still parsing would fail here.
    EXPECT_EQ(box.left(), 0);
    EXPECT_TRUE(box.caption().isEmpty());
    EXPECT_EQ(box.objectName(), QStringLiteral("Before"));

    // Line numbers count from where the block sits in its file.
    EXPECT_EQ(TextToComponent(text({"object X: TPlainBox", "  Wrong = 1", "end"}), nullptr, &error, 41), nullptr);
    // The last argument is the number of the header line. With 41 for the header, the unknown
    // property one line below is on 42.
    EXPECT_EQ(error.line, 42);
}

// A reader that calls itself for nested values needs stack for each level it enters. These texts
// nest so deeply that it has to give up with an error at some depth; running out of stack would
// end the test program instead.
TEST_F(ComponentTextTest, HostileNestingIsRefusedWithoutExhaustingTheStack)
{
    // The three texts nest different constructs: lists in lists, items in items, and objects in
    // objects. A limit on one of them would not cover the others.
    const QByteArray lists = "object X: TFancyBox\r\n  Lines.Strings = " + QByteArray(200000, '(');
    QByteArray items = "object X: TFancyBox\r\n  Items = ";
    for (int i = 0; i < 50000; ++i)
        items += "<item Items = ";
    QByteArray objects;
    for (int i = 0; i < 20000; ++i)
        objects += "object A: TBoxPanel\r\n";
    for (const QByteArray &t : {lists, items, objects}) {
        TextError error;
        EXPECT_EQ(TextToComponent(t, nullptr, &error), nullptr);
        // The message tells a refusal from a null result that has no explanation. No line is
        // checked, so the depth at which the reader stops is left open.
        EXPECT_FALSE(error.message.isEmpty());
    }
}

// Lines are judged by their trimmed beginning, in exact case, without parsing. The caption line
// that starts with 'On is kept because its first character is the apostrophe, and "onclick"
// because of its small o.
TEST_F(ComponentTextTest, StripEventLinesDropsOnlyLinesStartingWithOn)
{
    QList<QByteArray> lines = {
        "object Label1: TMLabel",
        "  OnClick = Label1Click",
        "  OnMouseEnter = X",
        "  Caption = ",
        "    'On the first line of a long caption, which goes on and on and on' +",
        "    'On'",
        "  Online = True", // trimmed text begins with "On": dropped as well
        "  onclick = lower",
        "\tOnDblClick = Tab",
        "  Left = 1",
        "end",
    };
    StripEventLines(lines);
    // Four of the eleven lines go: OnClick, OnMouseEnter, Online and the one indented with a tab.
    // The rest keep their order and their indentation.
    EXPECT_EQ(lines, (QList<QByteArray>{
                         "object Label1: TMLabel",
                         "  Caption = ",
                         "    'On the first line of a long caption, which goes on and on and on' +",
                         "    'On'",
                         "  onclick = lower",
                         "  Left = 1",
                         "end",
                     }));
    // The version for wide strings follows the same rule; a line that is just "On" goes too.
    QStringList wide = {QStringLiteral(" OnClick = X"), QStringLiteral("'On'"), QStringLiteral("On")};
    StripEventLines(wide);
    EXPECT_EQ(wide, QStringList{QStringLiteral("'On'")});
    QList<QByteArray> empty;
    StripEventLines(empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(ComponentTextTest, StreamToTextGivesTheWholeStream)
{
    QByteArray data = "object A: TPlainBox\r\nend\r\n";
    // Appended separately because a QByteArray made from a literal ends at the first zero byte.
    // The bytes after the zero must reach the result as well.
    data.append('\0');
    data.append("tail");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The stream is moved away from its start on purpose: the result must still begin with the
    // first byte, whatever the position was.
    buffer.seek(10);
    EXPECT_EQ(StreamToText(buffer), data);
}

TEST_F(ComponentTextTest, PageObjectClassListHoldsTheSuppliedClasses)
{
    const QList<QByteArray> &names = pageObjectClassNames();
    // Stops the test on another size, before the lines below index into the list.
    ASSERT_EQ(names.size(), 23);
    EXPECT_EQ(names.front(), QByteArray("TForm"));
    EXPECT_EQ(names[6], QByteArray("TMImage"));
    EXPECT_EQ(names.back(), QByteArray("TMBevel"));

    // These are static because they are kept by pointer: label and stranger point to the table,
    // and the class list holds the address of label, as the comparison with &label shows. They
    // have to outlive their use there.
    static const PropertyTable table = TPlainBox::properties();
    static const ClassInfo label{.name = "TMLabel",
                                 .parent = &TPlainBox::classInfo(),
                                 .table = &table,
                                 .create = []() -> QObject * { return new TPlainBox; }};
    // The name is not in the list of page object classes, so providing it is refused, while
    // TMLabel is accepted.
    static const ClassInfo stranger{.name = "TNotStored", .table = &table};
    EXPECT_TRUE(providePageObjectClass(label));
    EXPECT_FALSE(providePageObjectClass(stranger));
    // Builds the list from the classes provided so far, so it has to come after the calls above.
    BuildPageObjectClassList();
    ASSERT_EQ(TAllComponentClass().size(), 23);
    // The list has one slot per name. TMLabel fills slot 2, while slot 0, for TForm, stays null
    // because no class was provided for it.
    EXPECT_EQ(TAllComponentClass()[2], &label);
    EXPECT_EQ(TAllComponentClass()[0], nullptr);

    RegisterPageObjectClasses();
    // Reading by the name TMLabel works once the classes are registered. The create function of
    // label makes a TPlainBox, so the name in the text and the C++ class may differ.
    std::unique_ptr<QObject> read(TextToComponent(text({"object L: TMLabel", "end"})));
    EXPECT_TRUE(read);
    UnregisterPageObjectClasses();
    EXPECT_TRUE(TAllComponentClass().isEmpty());
    EXPECT_EQ(findClass("TMLabel"), nullptr);
    // Unregistering removes the page object classes themselves, but not TPlainBox, which label
    // names as its parent and other texts may still need.
    EXPECT_NE(findClass("TPlainBox"), nullptr); // ancestors stay
}

} // namespace

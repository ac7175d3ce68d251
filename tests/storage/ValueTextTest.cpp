/*
 * Checks the conversions between property values and their words: enumerations, booleans, page
 * borders, colours and character sets. The plain enumerations share one loop: enumCase() wraps
 * typed functions as int functions, enumCases() lists them, and the first test runs the same
 * checks on each. The other tests use tables of words with expected results. Much of the checking
 * concerns words that are not known, which give a fixed fallback or a false result rather than an
 * error.
 */
#include "storage/ValueText.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

namespace {

// One enumeration's conversions seen as ints: the count of its values, the
// two directions, its fallback and its identifiers.
struct EnumCase {
    const char *type;
    int count;
    std::function<QString(int)> toWord;
    std::function<int(const QString &)> fromWord;
    int fallback;
    // A reference and not a copy, so the list passed to enumCase() must outlive the EnumCase.
    const QList<QByteArray> &identifiers;
    int prefix; // letters that the word leaves off the identifier; 0: own table
};

template <class E>
EnumCase enumCase(const char *type, int count, QString (*to)(E), E (*from)(const QString &), E fallback,
                  const QList<QByteArray> &ids, int prefix)
{
    // The lambdas capture the function pointers by value and cast between E and int, so cases of
    // different enumerations fit in one vector.
    return EnumCase{type, count, [to](int v) { return to(E(v)); },
                    [from](const QString &w) { return int(from(w)); }, int(fallback), ids, prefix};
}

std::vector<EnumCase> enumCases()
{
    // The fallback is given for each type because it is not the same kind of value throughout:
    // TBackGroundMode falls back to bmCenter but TTextureMode to tmTiled. TAlignment has prefix 0
    // because its words are not cut identifiers: taRightJustify is "Right".
    return {
        enumCase("TAlignment", 3, AlignmentToText, TextToAlignment, TAlignment::taLeftJustify, alignmentIdentifiers(), 0),
        enumCase("TTextLayout", 3, TextLayoutToText, TextToTextLayout, TTextLayout::tlTop, textLayoutIdentifiers(), 2),
        enumCase("TEditCharCase", 3, CharCaseToText, TextToCharCase, TEditCharCase::ecNormal, charCaseIdentifiers(), 2),
        enumCase("TBorderStyle", 2, ControlBorderStyleToText, TextToControlBorderStyle, TBorderStyle::bsSingle,
                 controlBorderStyleIdentifiers(), 2),
        enumCase("TScrollStyle", 4, ScrollStyleToText, TextToScrollStyle, TScrollStyle::ssNone, scrollStyleIdentifiers(), 2),
        enumCase("TImageButtonLayout", 6, ImageButtonLayoutToText, TextToImageButtonLayout,
                 TImageButtonLayout::bbsImageLeft, imageButtonLayoutIdentifiers(), 3),
        enumCase("TImageButtonStyle", 3, ImageButtonStyleToText, TextToImageButtonStyle, TImageButtonStyle::bbsDefault,
                 imageButtonStyleIdentifiers(), 3),
        enumCase("TGradualStyle", 6, GradualStyleToText, TextToGradualStyle, TGradualStyle::gsLeftToRight,
                 gradualStyleIdentifiers(), 2),
        enumCase("TTextureMode", 4, TextureModeToText, TextToTextureMode, TTextureMode::tmTiled, textureModeIdentifiers(), 2),
        enumCase("TBackGroundMode", 4, BackGroundModeToText, TextToBackGroundMode, TBackGroundMode::bmCenter,
                 backGroundModeIdentifiers(), 2),
        enumCase("TAAQuality", 4, QualityToText, TextToQuality, TAAQuality::aqNone, qualityIdentifiers(), 2),
    };
}

TEST(ValueText, EveryEnumerationValueReadsBackAndUnknownWordsFallBack)
{
    for (const EnumCase &c : enumCases()) {
        // Names the enumeration in a failure, since all of them run through the same lines.
        SCOPED_TRACE(c.type);
        // Must stop the test on a mismatch, because identifiers[v] below would otherwise run past
        // the end of a short list.
        ASSERT_EQ(c.identifiers.size(), c.count);
        QSet<QString> words;
        for (int v = 0; v < c.count; ++v) {
            const QString w = c.toWord(v);
            EXPECT_FALSE(w.isEmpty());
            // Collects the words so that the size check after the loop finds two values that share
            // one.
            words.insert(w);
            EXPECT_EQ(c.fromWord(w), v) << w.toStdString();
            // With prefix 2, gsCenterToTB must give "CenterToTB"; with prefix 3, bbsBorderNone
            // must give "BorderNone".
            if (c.prefix) {
                EXPECT_EQ(w, QString::fromLatin1(c.identifiers[v].mid(c.prefix)));
            }
            // Exact comparison: another case or a blank gives the fallback.
            EXPECT_EQ(c.fromWord(w.toLower() == w ? w.toUpper() : w.toLower()), c.fallback);
            EXPECT_EQ(c.fromWord(QLatin1Char(' ') + w), c.fallback);
        }
        EXPECT_EQ(words.size(), c.count);
        EXPECT_EQ(c.fromWord(QString()), c.fallback);
        EXPECT_EQ(c.fromWord(QStringLiteral("Sideways")), c.fallback);
    }
}

TEST(ValueText, WordsOfTheTables)
{
    EXPECT_EQ(AlignmentToText(TAlignment::taRightJustify), QStringLiteral("Right"));
    EXPECT_EQ(ImageButtonLayoutToText(TImageButtonLayout::bbsImageStretch), QStringLiteral("ImageStretch"));
    EXPECT_EQ(ImageButtonStyleToText(TImageButtonStyle::bbsBorderNone), QStringLiteral("BorderNone"));
    EXPECT_EQ(GradualStyleToText(TGradualStyle::gsCenterToTB), QStringLiteral("CenterToTB"));
    // Shared words with different fallbacks.
    EXPECT_EQ(TextToTextureMode(QStringLiteral("Center")), TTextureMode::tmCenter);
    EXPECT_EQ(TextToBackGroundMode(QStringLiteral("Tiled")), TBackGroundMode::bmTiled);
    // The lower-case word is unknown to both functions, so each gives its own fallback: "center"
    // becomes tmTiled here, and "tiled" becomes bmCenter below.
    EXPECT_EQ(TextToTextureMode(QStringLiteral("center")), TTextureMode::tmTiled);
    EXPECT_EQ(TextToBackGroundMode(QStringLiteral("tiled")), TBackGroundMode::bmCenter);
    // Only "None" is a borderless control.
    EXPECT_EQ(TextToControlBorderStyle(QStringLiteral("None")), TBorderStyle::bsNone);
    EXPECT_EQ(TextToControlBorderStyle(QStringLiteral("none")), TBorderStyle::bsSingle);
}

TEST(ValueText, PicBackgroundModeReadsItsFourWords)
{
    // bmpCentered is the result for "Center" and "Centered" and also the fallback, so "none" in
    // lower case gives bmpCentered and not bmpNone.
    const std::pair<const char *, TPicBackgroundMode> cases[] = {
        {"None", TPicBackgroundMode::bmpNone},         {"Tiled", TPicBackgroundMode::bmpTiled},
        {"Stretched", TPicBackgroundMode::bmpStretched}, {"Center", TPicBackgroundMode::bmpCentered},
        {"Centered", TPicBackgroundMode::bmpCentered}, {"none", TPicBackgroundMode::bmpCentered},
        {"", TPicBackgroundMode::bmpCentered},
    };
    for (const auto &[word, mode] : cases)
        EXPECT_EQ(TextToPicBackgroundMode(QString::fromLatin1(word)), mode) << word;
    EXPECT_EQ(picBackgroundModeIdentifiers().size(), 4);
}

TEST(ValueText, OnlyExactlyTrueIsTrue)
{
    EXPECT_EQ(BoolToText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("False"));
    EXPECT_TRUE(TextToBool(QStringLiteral("True")));
    // Another case, a blank on either side, "1" and "Yes" all read as false; no spelling is an
    // error.
    for (const char *w : {"False", "true", "TRUE", " True", "True ", "", "1", "Yes"})
        EXPECT_FALSE(TextToBool(QString::fromLatin1(w))) << w;
}

TEST(ValueText, PageBorderWords)
{
    struct Case {
        const char *word;
        TFormBorderStyle style;
        int icons;
    };
    using S = TFormBorderStyle;
    // One word carries both the border style and the icons. "Sizeable" has the system menu,
    // "SizeableMinimizeIcon" adds the minimize flag and "SizeableNoneIcon" has no icons. An
    // unknown word gives bsDialog without icons, the same as "Dialog" itself.
    const Case cases[] = {
        {"None", S::bsNone, 0},
        {"Single", S::bsSingle, biSystemMenu},
        {"SingleNoneIcon", S::bsSingle, 0},
        {"SingleMinimizeIcon", S::bsSingle, biSystemMenu | biMinimize},
        {"Sizeable", S::bsSizeable, biSystemMenu},
        {"SizeableMinimizeIcon", S::bsSizeable, biSystemMenu | biMinimize},
        {"SizeableNoneIcon", S::bsSizeable, 0},
        {"Dialog", S::bsDialog, 0},
        {"ToolWindow", S::bsToolWindow, biSystemMenu},
        {"ToolWindowNoneIcon", S::bsToolWindow, 0},
        {"SizeToolWin", S::bsSizeToolWin, biSystemMenu},
        {"SizeToolWinNoneIcon", S::bsSizeToolWin, 0},
        {"single", S::bsDialog, 0},
        {"NONE", S::bsDialog, 0},
        {" Sizeable", S::bsDialog, 0},
        {"", S::bsDialog, 0},
        {"Frameless", S::bsDialog, 0},
    };
    for (const Case &c : cases) {
        // Two separate functions read the same word, so a change to the words must be made for
        // both.
        EXPECT_EQ(TextToBorderStyle(QString::fromLatin1(c.word)), c.style) << c.word;
        EXPECT_EQ(TextToBorderIcons(QString::fromLatin1(c.word)), c.icons) << c.word;
    }
}

TEST(ValueText, ColoursToText)
{
    EXPECT_EQ(ColorToString(Colors::clBtnFace), QStringLiteral("clBtnFace"));
    EXPECT_EQ(ColorToString(0xF0CAA6), QStringLiteral("clSkyBlue"));
    EXPECT_EQ(ColorToString(Colors::clNone), QStringLiteral("clNone"));
    EXPECT_EQ(ColorToString(Colors::systemColor(30)), QStringLiteral("clMenuBar"));
    // A colour without an identifier is written as a dollar sign and eight hex digits, padded with
    // zeros.
    EXPECT_EQ(ColorToString(0x00123456), QStringLiteral("$00123456"));
    EXPECT_EQ(ColorToString(0xABCDEF), QStringLiteral("$00ABCDEF"));
    // System colour 25 has no identifier, unlike 30 above. Its index is 0x19 in the low byte,
    // under a high byte of 0xFF.
    EXPECT_EQ(ColorToString(Colors::systemColor(25)), QStringLiteral("$FF000019"));
    EXPECT_EQ(ColorToString(-1), QStringLiteral("$FFFFFFFF"));
}

TEST(ValueText, TextToColour)
{
    struct Case {
        const char *text;
        bool ok;
        TColor color;
    };
    // $FF00000F and -16777201 are the same 32 bits. Hex may use all 32 of them, so $FFFFFFFF is
    // -1, while a decimal number must fit a signed int: 2147483647 passes and 2147483648 fails.
    // Identifiers match in any case, but a leading blank or trailing letters are refused.
    const Case cases[] = {
        {"$FF00000F", true, Colors::clBtnFace},
        {"-16777201", true, Colors::clBtnFace},
        {"clBtnFace", true, Colors::clBtnFace},
        {"CLBTNFACE", true, Colors::clBtnFace},
        {"clbtnface", true, Colors::clBtnFace},
        {"$ff", true, 255},
        {"255", true, 255},
        {"$FFFFFFFF", true, -1},
        {"-2147483648", true, qint32(0x80000000u)},
        {"2147483647", true, 0x7FFFFFFF},
        {"cl3DDkShadow", true, Colors::systemColor(21)},
        {"12abc", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"-", false, 0},
        {"$100000000", false, 0},
        {"2147483648", false, 0},
        {" 5", false, 0},
        {"clNoSuchColour", false, 0},
        {"$FG", false, 0},
        {"\xC3\xA9", false, 0},
    };
    for (const Case &c : cases) {
        // 77 is a marker: after a refused text it must still be there, which shows that a failed
        // call leaves the output alone.
        TColor color = 77;
        EXPECT_EQ(StringToColor(QString::fromUtf8(c.text), &color), c.ok) << c.text;
        EXPECT_EQ(color, c.ok ? c.color : 77) << c.text;
    }
    // Every identifier reads back as the colour it was written from.
    for (int i = -1; i <= 31; ++i) {
        // Index -1 selects clDefault and 0 to 31 the system colours. Those without an identifier,
        // such as 25, make the round trip through their hex form.
        const TColor c = i < 0 ? Colors::clDefault : Colors::systemColor(i);
        TColor back = 0;
        ASSERT_TRUE(StringToColor(ColorToString(c), &back));
        EXPECT_EQ(back, c);
    }
}

TEST(ValueText, CharsetIdentifiers)
{
    QString ident;
    ASSERT_TRUE(CharsetToIdent(1, &ident));
    EXPECT_EQ(ident, QStringLiteral("DEFAULT_CHARSET"));
    int charset = -1;
    // Identifiers of character sets are matched without regard to case, as those of colours are.
    ASSERT_TRUE(IdentToCharset(QStringLiteral("russian_charset"), &charset));
    EXPECT_EQ(charset, 204);
    // A number without an identifier is reported by the return value, so callers must check it
    // before they use the text.
    EXPECT_FALSE(CharsetToIdent(3, &ident));
}

} // namespace

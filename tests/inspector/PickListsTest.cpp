// The shared pick lists as authors see them, and the inspector's text
// helpers.
#include "inspector/InspectorText.h"
#include "inspector/PickLists.h"

#include <gtest/gtest.h>

namespace {

// Checks the pick lists against a table of sizes and end entries and, at chosen places, letter by
// letter; two more tests give the trimming and number helpers edge cases. The list tests share one
// constant object, built on first use and kept for the rest of the run, so none of them can change
// what another sees. The helper tests share nothing.
const PickLists &built()
{
    static const PickLists lists = [] {
        PickLists l;
        l.build();
        return l;
    }();
    return lists;
}

// Size, first and last entry catch a list that has grown, shrunk or lost an end. Two entries
// swapped in the middle pass here, so texts that matter to the letter need a check of their own
// further down.
struct ListCase {
    const char *name;
    qsizetype size;
    const char *first;
    const char *last;
};

class PickListSizes : public ::testing::TestWithParam<ListCase> {};

TEST_P(PickListSizes, HaveTheirEntriesInOrder)
{
    const ListCase &c = GetParam();
    // Stays null when no list has the name, and the assertion then stops the test before the
    // pointer is used.
    const QStringList *list = nullptr;
    // The names are plain C strings, so their characters are compared, not their addresses.
    for (const auto &[name, l] : built().all())
        if (qstrcmp(name, c.name) == 0)
            list = l;
    ASSERT_TRUE(list) << c.name;
    // Fatal on failure, because first() and last() need a list that is not empty.
    ASSERT_EQ(list->size(), c.size);
    EXPECT_EQ(list->first(), QString::fromLatin1(c.first));
    EXPECT_EQ(list->last(), QString::fromLatin1(c.last));
}

// One case for each of the 27 lists the next test counts, so a new list needs a case here and a
// new count there. Sizes include the leading "None" where there is one: SoundNames has 20 entries
// but ends at "Sound19".
INSTANTIATE_TEST_SUITE_P(
    Lists, PickListSizes,
    ::testing::Values(ListCase{"BooleanNames", 2, "True", "False"}, ListCase{"AlignmentNames", 3, "Left", "Center"},
                      ListCase{"TextLayoutNames", 3, "top", "Center"},
                      ListCase{"ImageDisplayStyleNames", 4, "Normal", "Stretch"},
                      ListCase{"SlideImageStyleNames", 4, "Normal", "Stretch"},
                      ListCase{"BackImageStyleNames", 4, "Normal", "Tile"},
                      ListCase{"PageGradualStyleNames", 17, "None", "CircleIn"},
                      ListCase{"PageBorderStyleNames", 11, "None", "SizeToolWinNoneIcon"},
                      ListCase{"PageShapeNames", 3, "Normal", "ShapeImageStretch"},
                      ListCase{"CharCaseNames", 3, "Normal", "UpperCase"},
                      ListCase{"ScrollBarsNames", 4, "None", "Vertical"},
                      ListCase{"BorderStyleNames", 2, "None", "Single"},
                      ListCase{"BackGroundModeNames", 4, "Center", "Tiled"},
                      ListCase{"TextureModeNames", 4, "Center", "Tiled"},
                      ListCase{"QualityNames", 4, "None", "Low"},
                      ListCase{"GradualStyleNames", 6, "LeftToRight", "CenterToTB"},
                      ListCase{"ImageButtonLayoutNames", 6, "ImageBottom", "ImageStretch"},
                      ListCase{"ImageButtonStyleNames", 3, "Default", "BorderNone"},
                      ListCase{"ButtonTypeNames", 4, "Normal", "Submit"},
                      ListCase{"SoundNames", 20, "None", "Sound19"},
                      ListCase{"BrowserStyleNames", 3, "WebSite", "Folder"},
                      ListCase{"ShowModeNames", 2, "Random", "Turn"},
                      ListCase{"TransitionNames", 171, "001-Expand from right", "171-Random Bars Vertical"},
                      ListCase{"BevelShapeNames", 9, "Box", "RoundRect"},
                      ListCase{"BevelStyleNames", 2, "Lowered", "Raised"},
                      ListCase{"FillStyleNames", 16, "Solid", "GradientLeftRightMiddle"},
                      ListCase{"ActionNames", 21, "None", "Exit/Close"}));

TEST(PickLists, AreTwentySevenInTheirOrder)
{
    EXPECT_EQ(built().all().size(), 27);
    EXPECT_STREQ(built().all().first().first, "BooleanNames");
    EXPECT_STREQ(built().all().last().first, "ActionNames");
}

TEST(PickLists, KeepTheTextsAuthorsKnowToTheLetter)
{
    const PickLists &l = built();
    // The index counts from 0 and the texts from 1, so index 75 holds entry 076. Spelling is
    // compared as it stands, and one changed letter fails the test.
    EXPECT_EQ(l.TransitionNames[75], QStringLiteral("076-Unven shred from bottom"));
    EXPECT_EQ(l.TransitionNames[133], QStringLiteral("134-Push and sqeeze down"));
    EXPECT_EQ(l.TextLayoutNames, (QStringList{"top", "Bottom", "Center"}));
    EXPECT_EQ(l.SoundNames[1], QStringLiteral("Sound1"));
    EXPECT_EQ(l.ActionNames[6], QStringLiteral("Show SubPage"));
    EXPECT_EQ(l.ActionNames[3], QStringLiteral("Browse Cd/Folder"));
    // Each text must begin with its own place, padded with zeros to three digits: index 9 needs
    // "010-". A removed or inserted entry therefore shows from that point on.
    for (int i = 0; i < l.TransitionNames.size(); ++i)
        EXPECT_TRUE(l.TransitionNames[i].startsWith(QStringLiteral("%1-").arg(i + 1, 3, 10, QLatin1Char('0'))))
            << l.TransitionNames[i].toStdString();
}

TEST(InspectorText, TrimsBlanksAndControlCharactersOnly)
{
    // Tab, line ends and the character 0x01 go along with the blanks, but only at the ends, so "a
    // b" keeps its inner blank. The no-break space 0x00a0 and the em space 0x2003 stay, which is
    // why QString::trimmed() would not do: it removes both.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("\t x\x01"), QStringLiteral("x")},
        {QStringLiteral("  a b  "), QStringLiteral("a b")},
        {QString(QChar(0x00a0)) + QStringLiteral("x "), QString(QChar(0x00a0)) + QStringLiteral("x")},
        {QStringLiteral("x") + QChar(0x2003), QStringLiteral("x") + QChar(0x2003)},
        {QStringLiteral("\r\n"), QString()},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(trimBlanks(in), out) << in.toStdString();
}

TEST(InspectorText, ReadsWholeNumbersAsStoredTextDoes)
{
    // Blanks around a number are allowed and the dollar sign marks hexadecimal, so "$10" is 16. A
    // number too large for an int is refused rather than cut short. The last case mixes 1 with an
    // Arabic-Indic digit, which is refused although Unicode counts it as a decimal digit.
    const QList<std::tuple<QString, bool, int>> cases = {
        {QStringLiteral(" 12 "), true, 12},    {QStringLiteral("-5"), true, -5},
        {QStringLiteral("$10"), true, 16},     {QStringLiteral("1.5"), false, 0},
        {QStringLiteral("-"), false, 0},       {QStringLiteral(""), false, 0},
        {QStringLiteral("99999999999"), false, 0}, {QStringLiteral("1") + QChar(0x0661), false, 0},
    };
    for (const auto &[text, ok, value] : cases) {
        int v = 0;
        EXPECT_EQ(cellInteger(text, &v), ok) << text.toStdString();
        // The zeros in the refused cases only fill the tuple; the value is compared after a
        // success alone.
        if (ok) {
            EXPECT_EQ(v, value) << text.toStdString();
        }
    }
}

} // namespace

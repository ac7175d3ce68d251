// The file filters the program passes to the file dialogs: description and
// pattern pairs, patterns matched without regard to case.
#include "platform/CommonDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, PairsAreSplitAndPatternListsSeparated)
{
    // Bars part six fields, read two at a time as description then patterns, which makes 3
    // entries. Semicolons split the pattern field only: those in the first description stay.
    const auto entries = seams::parseFileFilter(QStringLiteral(
        "All files (*.ico;*.cur;*.ani)|*.ico;*.cur;*.ani|Web Htm files (*.htm)|*.Htm|Text File  (*.txt)|*.txt"));
    // Stops the test on a wrong count, since the lines below index up to entries[2].
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].description, QStringLiteral("All files (*.ico;*.cur;*.ani)"));
    EXPECT_EQ(entries[0].patterns, (QStringList{"*.ico", "*.cur", "*.ani"}));
    // The pattern keeps its capital H: parsing does not fold case.
    EXPECT_EQ(entries[1].patterns, QStringList{"*.Htm"});
    EXPECT_EQ(entries[2].description, QStringLiteral("Text File  (*.txt)")); // both blanks kept
    EXPECT_TRUE(seams::parseFileFilter(QString()).isEmpty());
}

TEST(FileFilter, PatternsMatchWithoutRegardToCase)
{
    struct Case {
        const char *patterns;
        const char *name;
        bool match;
    };
    // A pattern must cover the whole name, so "*.htm" refuses "a.html"; "*.*" is special, as it
    // takes "README", which has no dot.
    const Case cases[] = {
        {"*.Htm", "a.htm", true},      {"*.Htm", "A.HTM", true},     {"*.htm", "a.html", false},
        {"*.RTF;*.TXT", "n.txt", true}, {"*.bmp", "x.bmp.png", false}, {"*.*", "README", true},
        {"*.ico", "ico", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(seams::filterPatternsMatch(QString::fromLatin1(c.patterns).split(QLatin1Char(';')),
                                             QString::fromLatin1(c.name)),
                  c.match)
            << c.patterns << " " << c.name;
}

} // namespace

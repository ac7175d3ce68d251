// The arithmetic of the geometry commands and the object list's entry
// parsers, without widgets.
#include "designer/document/EditGeometry.h"
#include "designer/window/MainForm.h"
#include "designer/document/EditCommands.h"
#include "objects/ObjectList.h"

#include <gtest/gtest.h>

namespace {

// Turns a position and size into the four edges the rectangle stores, so edges(10, 10, 50, 20) is
// {10, 10, 60, 30}. The tables below can then be read as left, top, width and height.
EdgeRect edges(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// One row of the nudge table. A refused nudge still has a result to compare: it repeats the start,
// which proves that refusal leaves the rectangle untouched.
struct NudgeCase {
    const char *what;
    // As the rows show, 1 to 4 move left, right, down and up, while 5 to 8 make the box narrower,
    // wider, taller and shorter. The vertical pairs run in opposite directions: 3 is down, but 7
    // is taller and 8 shorter.
    int code;
    EdgeRect start;
    NudgeLimits limits;
    // The return value expected from nudgeRect, checked separately from the rectangle.
    bool applies;
    EdgeRect result;
};

TEST(NudgeRect, MovesAndSizesByOnePixelWithinTheLimits)
{
    const QSize client(400, 300);
    // The 8, 8 pair is the grid step, which also serves as the lower bound for sizing. The two
    // flags fix the width and then the height.
    const NudgeLimits plain{client, 8, 8, false, false};
    const NudgeLimits fixedWidth{client, 8, 8, true, true};
    const NudgeLimits fixedHeight{client, 8, 8, false, true};
    // The limits look at the rectangle before the step, not after it: a left edge of 399 may still
    // move to 400, the client width, but one at 400 may not move on. Sizing needs both sides to
    // pass, so a 50 by 5 box can't even be widened. The rows with fixed sizes show that moving
    // stays possible when sizing is not.
    const NudgeCase cases[] = {
        {"left", 1, edges(10, 10, 50, 20), plain, true, edges(9, 10, 50, 20)},
        {"right", 2, edges(10, 10, 50, 20), plain, true, edges(11, 10, 50, 20)},
        {"down", 3, edges(10, 10, 50, 20), plain, true, edges(10, 11, 50, 20)},
        {"up", 4, edges(10, 10, 50, 20), plain, true, edges(10, 9, 50, 20)},
        {"right at the client width", 2, edges(400, 10, 50, 20), plain, false, edges(400, 10, 50, 20)},
        {"right just inside", 2, edges(399, 10, 50, 20), plain, true, edges(400, 10, 50, 20)},
        {"left at minus the width", 1, edges(-50, 10, 50, 20), plain, false, edges(-50, 10, 50, 20)},
        {"up at minus the height", 4, edges(10, -20, 50, 20), plain, false, edges(10, -20, 50, 20)},
        {"down at the client height", 3, edges(10, 300, 50, 20), plain, false, edges(10, 300, 50, 20)},
        {"narrower", 5, edges(10, 10, 50, 20), plain, true, edges(10, 10, 49, 20)},
        {"wider", 6, edges(10, 10, 50, 20), plain, true, edges(10, 10, 51, 20)},
        {"taller", 7, edges(10, 10, 50, 20), plain, true, edges(10, 10, 50, 21)},
        {"shorter", 8, edges(10, 10, 50, 20), plain, true, edges(10, 10, 50, 19)},
        {"narrower than a grid step", 5, edges(10, 10, 8, 20), plain, false, edges(10, 10, 8, 20)},
        {"wider while lower than a grid step", 6, edges(10, 10, 50, 5), plain, false, edges(10, 10, 50, 5)},
        {"shorter than a grid step", 8, edges(10, 10, 50, 8), plain, false, edges(10, 10, 50, 8)},
        {"auto-sized width", 6, edges(10, 10, 50, 20), fixedWidth, false, edges(10, 10, 50, 20)},
        {"auto-sized edit wider", 6, edges(10, 10, 50, 20), fixedHeight, true, edges(10, 10, 51, 20)},
        {"auto-sized edit taller", 7, edges(10, 10, 50, 20), fixedHeight, false, edges(10, 10, 50, 20)},
        {"auto-sized still moves", 2, edges(10, 10, 50, 20), fixedWidth, true, edges(11, 10, 50, 20)},
        {"no such code", 9, edges(10, 10, 50, 20), plain, false, edges(10, 10, 50, 20)},
    };
    for (const NudgeCase &c : cases) {
        // nudgeRect changes its argument in place, so each row works on a copy of its constant
        // start.
        EdgeRect r = c.start;
        EXPECT_EQ(nudgeRect(c.code, r, c.limits), c.applies) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
    }
}

TEST(NudgeRect, AutoSizeFixesTheSizeOfTheListedKindsOnly)
{
    EXPECT_TRUE(autoSizeFixesWidth(QStringLiteral("TMLabel"), true));
    EXPECT_FALSE(autoSizeFixesWidth(QStringLiteral("TMLabel"), false));
    EXPECT_TRUE(autoSizeFixesWidth(QStringLiteral("TMAvi"), true));
    // An edit is auto-sized in height only, so its width must stay free even with the flag on.
    // This is the same combination as fixedHeight in the nudge table.
    EXPECT_FALSE(autoSizeFixesWidth(QStringLiteral("TMEdit"), true));
    EXPECT_TRUE(autoSizeFixesHeight(QStringLiteral("TMEdit"), true));
    EXPECT_FALSE(autoSizeFixesHeight(QStringLiteral("TMButton"), true));
}

TEST(AlignToGrid, MovesUpAndLeftToTheGridLineTowardZero)
{
    EXPECT_EQ(alignedToGrid(QPoint(13, 7), 8, 8), QPoint(8, 0));
    EXPECT_EQ(alignedToGrid(QPoint(16, 24), 8, 8), QPoint(16, 24));
    // Negative coordinates round toward zero, so -13 becomes -8 and not -16, and -3 becomes 0.
    // Such a point moves right and down, unlike the positive ones.
    EXPECT_EQ(alignedToGrid(QPoint(-13, -3), 8, 8), QPoint(-8, 0));
    // Unequal steps show that each axis uses its own: 29 drops to 20 in steps of 10 and to 28 in
    // steps of 4.
    EXPECT_EQ(alignedToGrid(QPoint(29, 29), 10, 4), QPoint(20, 28));
}

// Gives the nested braces a parameter type to convert to. An entry with only a rectangle leaves
// the locked flag at its default; a second value of true locks the box.
QList<SelectedBox> boxes(std::initializer_list<SelectedBox> list) { return QList<SelectedBox>(list); }

TEST(AlignBoxes, ReferencesCountLockedBoxesWhichNeverMove)
{
    // The locked box has the smallest left edge, 24, so the others move to it.
    const QList<SelectedBox> three = boxes({{QRect(40, 5, 30, 10)}, {QRect(24, 50, 20, 10), true}, {QRect(60, 9, 10, 10)}});
    EXPECT_EQ(alignBoxes(AlignCommand::Left, three),
              (QList<QRect>{QRect(24, 5, 30, 10), QRect(24, 50, 20, 10), QRect(24, 9, 10, 10)}));
    // Here the reference is 5, from the first box. The locked box stays at 50 although it is not
    // aligned.
    EXPECT_EQ(alignBoxes(AlignCommand::Top, three),
              (QList<QRect>{QRect(40, 5, 30, 10), QRect(24, 50, 20, 10), QRect(60, 5, 10, 10)}));
    // The locked box's bottom edge (60) is the reference.
    EXPECT_EQ(alignBoxes(AlignCommand::Bottom, three),
              (QList<QRect>{QRect(40, 50, 30, 10), QRect(24, 50, 20, 10), QRect(60, 50, 10, 10)}));

    // The right edges are 60 and 50, so the second box moves to 60 - 20 = 40 and keeps its width.
    const QList<SelectedBox> two = boxes({{QRect(10, 0, 50, 10)}, {QRect(30, 0, 20, 10)}});
    EXPECT_EQ(alignBoxes(AlignCommand::Right, two), (QList<QRect>{QRect(10, 0, 50, 10), QRect(40, 0, 20, 10)}));
}

TEST(AlignBoxes, StartFromTheFirstBoxSoFarAndNegativePlacesAlignToo)
{
    // Beyond any window width: the smallest Left wins, not the window.
    EXPECT_EQ(alignBoxes(AlignCommand::Left, boxes({{QRect(1010, 0, 10, 10)}, {QRect(1020, 0, 10, 10)}})),
              (QList<QRect>{QRect(1010, 0, 10, 10), QRect(1010, 0, 10, 10)}));
    EXPECT_EQ(alignBoxes(AlignCommand::Top, boxes({{QRect(0, 900, 10, 10)}, {QRect(0, 950, 10, 10)}})),
              (QList<QRect>{QRect(0, 900, 10, 10), QRect(0, 900, 10, 10)}));
    // Every right edge negative: the largest of them, not 0.
    EXPECT_EQ(alignBoxes(AlignCommand::Right, boxes({{QRect(-100, 0, 20, 10)}, {QRect(-80, 0, 30, 10)}})),
              (QList<QRect>{QRect(-70, 0, 20, 10), QRect(-80, 0, 30, 10)}));
    // The bottom edges are -40 and -70. The larger, -40, puts the second box at -40 - 20 = -60.
    EXPECT_EQ(alignBoxes(AlignCommand::Bottom, boxes({{QRect(0, -60, 10, 20)}, {QRect(0, -90, 10, 20)}})),
              (QList<QRect>{QRect(0, -60, 10, 20), QRect(0, -60, 10, 20)}));
}

TEST(AlignBoxes, CentreOnTheWidestAndTallestFirstOnATie)
{
    // Two of width 40: the first is the reference (centre 30).
    const QList<SelectedBox> tie = boxes({{QRect(10, 0, 40, 10)}, {QRect(100, 30, 40, 50)}, {QRect(0, 0, 10, 20)}});
    // The third box is 10 wide, so centring it on 30 gives a left edge of 25. Vertical positions
    // stay as they were.
    EXPECT_EQ(alignBoxes(AlignCommand::Center, tie),
              (QList<QRect>{QRect(10, 0, 40, 10), QRect(10, 30, 40, 50), QRect(25, 0, 10, 20)}));
    // Middle: horizontally on the widest, vertically on the tallest (centre 55).
    EXPECT_EQ(alignBoxes(AlignCommand::Middle, tie),
              (QList<QRect>{QRect(10, 50, 40, 10), QRect(10, 30, 40, 50), QRect(25, 45, 10, 20)}));
    // No box with a width: the reference position is 0.
    EXPECT_EQ(alignBoxes(AlignCommand::Center, boxes({{QRect(50, 0, 0, 10)}})), (QList<QRect>{QRect(0, 0, 0, 10)}));
}

TEST(SameSizeBoxes, SmallestAndLargestCountLockedBoxes)
{
    // The locked box holds both the largest width, 60, and the smallest height, 10, so it sets the
    // reference in two of the four commands and must keep its own size in the other two.
    const QList<SelectedBox> b = boxes({{QRect(0, 0, 40, 30)}, {QRect(0, 0, 60, 10), true}, {QRect(0, 0, 50, 20)}});
    EXPECT_EQ(sameSizeBoxes(SameSizeCommand::WidthToLargest, b),
              (QList<QRect>{QRect(0, 0, 60, 30), QRect(0, 0, 60, 10), QRect(0, 0, 60, 20)}));
    EXPECT_EQ(sameSizeBoxes(SameSizeCommand::WidthToSmallest, b),
              (QList<QRect>{QRect(0, 0, 40, 30), QRect(0, 0, 60, 10), QRect(0, 0, 40, 20)}));
    EXPECT_EQ(sameSizeBoxes(SameSizeCommand::HeightToSmallest, b),
              (QList<QRect>{QRect(0, 0, 40, 10), QRect(0, 0, 60, 10), QRect(0, 0, 50, 10)}));
    EXPECT_EQ(sameSizeBoxes(SameSizeCommand::HeightToLargest, b),
              (QList<QRect>{QRect(0, 0, 40, 30), QRect(0, 0, 60, 10), QRect(0, 0, 50, 30)}));
    // Larger than any window: the smallest of the boxes, not the window.
    EXPECT_EQ(sameSizeBoxes(SameSizeCommand::WidthToSmallest, boxes({{QRect(0, 0, 1500, 5)}, {QRect(0, 0, 1400, 5)}})),
              (QList<QRect>{QRect(0, 0, 1400, 5), QRect(0, 0, 1400, 5)}));
}

TEST(ObjectListEntry, PartsAreReadBackFromTheEntry)
{
    // The arguments are comment, kind, name and class, in that order. The parsers must recover
    // each one, with the kind coming back inside its brackets.
    const QString entry = objectListEntry(QStringLiteral("Start here"), QStringLiteral("Button"),
                                          QStringLiteral("Button3"), QStringLiteral("TMButton"));
    EXPECT_EQ(EditCommands::ComboItemName(entry), QStringLiteral("Button3"));
    EXPECT_EQ(EditCommands::ComboItemClassName(entry), QStringLiteral("TMButton"));
    EXPECT_EQ(EditCommands::ComboItemCommentName(entry), QStringLiteral("Start here"));
    EXPECT_EQ(EditCommands::ComboItemKindLabel(entry), QStringLiteral("[ Button ]"));
    // A page entry is given only a name, yet its class reads back as TForm through the same
    // parser.
    const QString page = pageListEntry(QStringLiteral("Main"));
    EXPECT_EQ(EditCommands::ComboItemClassName(page), QStringLiteral("TForm"));
    EXPECT_EQ(EditCommands::ComboItemName(page), QStringLiteral("Main"));
    // Text without the markers has no name or class.
    EXPECT_EQ(EditCommands::ComboItemName(QStringLiteral("plain")), QString());
    // QString compares null and empty strings as equal, so these checks accept either one.
    EXPECT_EQ(EditCommands::ComboItemClassName(QStringLiteral("plain")), QString());
    EXPECT_EQ(EditCommands::ComboItemKindLabel(QStringLiteral("plain")), QString());
}

} // namespace

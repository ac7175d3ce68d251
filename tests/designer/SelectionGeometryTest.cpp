// The design surface's geometry without widgets: snapped offsets, the
// keep-in-page rule, the mouse-up clamp, grips, flips and the band test.
#include "designer/surface/SelectionGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay outside the unnamed
// namespace, next to EdgeRect. A failed comparison then prints the four edges instead of raw
// bytes.
void PrintTo(const EdgeRect &r, std::ostream *os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

namespace {

TEST(SnapOffset, TheOffsetIsTruncatedTowardZeroToTheGrid)
{
    // Negative offsets tell truncation from flooring: -9 on a step of 8 gives -8, where rounding
    // down would give -16, and -7 gives 0. Drags to either side therefore have the same dead zone
    // around the start.
    const struct {
        int offset, step;
        bool snap;
        int expected;
    } cases[] = {
        {7, 8, true, 0},   {9, 8, true, 8},   {-9, 8, true, -8}, {-7, 8, true, 0},
        {16, 8, true, 16}, {17, 8, true, 16}, {7, 8, false, 7},  {-9, 8, false, -9},
        {5, 0, true, 5}, // no step: no snapping, no division by zero
    };
    for (const auto &c : cases)
        EXPECT_EQ(snapOffset(c.offset, c.step, c.snap), c.expected) << c.offset << " on " << c.step;
}

TEST(MoveRect, TheOffsetNotThePositionIsSnapped)
{
    // The start lies off the grid and stays off it: 17 snaps to 16, so Left goes from 3 to 19,
    // while snapping the position 20 would give 16. Right moves by the same 16, which keeps the
    // width at 50.
    const EdgeRect start{3, 5, 53, 25};
    const EdgeRect moved = computeMoveRect(start, 17, 0, true, 8, 8, false, QSize(400, 300));
    EXPECT_EQ(moved, (EdgeRect{19, 5, 69, 25}));
    // Each axis has its own step.
    EXPECT_EQ(computeMoveRect(start, 17, 17, true, 16, 12, false, QSize(400, 300)), (EdgeRect{19, 17, 69, 37}));
}

TEST(KeepRectInParent, ShiftsBackLeftThenTopThenRightThenBottom)
{
    // The order decides who wins when both sides overflow. For {-10, -10, 140, 110} the left step
    // gives 0 to 150, then the right step takes off the 50 beyond the page and leaves -50 to 100.
    const QSize page(100, 80);
    EXPECT_EQ(keepRectInParent({-10, -5, 20, 15}, page), (EdgeRect{0, 0, 30, 20}));
    EXPECT_EQ(keepRectInParent({90, 70, 120, 90}, page), (EdgeRect{70, 60, 100, 80}));
    // Larger than the page: flush with the right and bottom edges, starting
    // at a negative Left and Top.
    EXPECT_EQ(keepRectInParent({-10, -10, 140, 110}, page), (EdgeRect{-50, -40, 100, 80}));
    // Only the axis that overflows moves: Right is 60 too far, so Left goes from 10 to -50, while
    // Top and Bottom stay.
    EXPECT_EQ(keepRectInParent({10, 10, 160, 30}, page), (EdgeRect{-50, 10, 100, 30}));
}

TEST(ClampDropRect, AppliesWithoutKeepInParentAndKeepsTheSize)
{
    const QSize page(100, 80);
    // Wholly left of the page: back to 0.
    EXPECT_EQ(clampDropRect({-31, 10, -1, 20}, 30, 10, page), (EdgeRect{0, 10, 30, 20}));
    // Just touching from the left stays.
    EXPECT_EQ(clampDropRect({-30, 10, 0, 20}, 30, 10, page), (EdgeRect{-30, 10, 0, 20}));
    // Beyond the right edge: stops with its Left at the client width.
    EXPECT_EQ(clampDropRect({150, 10, 180, 20}, 30, 10, page), (EdgeRect{100, 10, 130, 20}));
    EXPECT_EQ(clampDropRect({10, -11, 40, -1}, 30, 10, page), (EdgeRect{10, 0, 40, 10}));
    // The clamp lets an object rest wholly below the page: Top stops at the client height, 80, and
    // Bottom follows from the height passed in, 10.
    EXPECT_EQ(clampDropRect({10, 200, 40, 210}, 30, 10, page), (EdgeRect{10, 80, 40, 90}));
}

TEST(Grips, EdgesAndPlaces)
{
    const QRect object(10, 20, 41, 31); // odd sizes show the division
    // Grips run row by row, 0 to 2 along the top, 3 and 4 at the sides, 5 to 7 along the bottom.
    // The middle one sits at 10 + 41 / 2 - 2 = 28, with the half rounded down.
    const QPoint places[8] = {{8, 18}, {28, 18}, {48, 18}, {8, 33}, {48, 33}, {8, 48}, {28, 48}, {48, 48}};
    // Read the four tables by column: a corner grip moves two edges, a side grip one.
    const bool left[8] = {true, false, false, true, false, true, false, false};
    const bool top[8] = {true, true, true, false, false, false, false, false};
    const bool right[8] = {false, false, true, false, true, false, false, true};
    const bool bottom[8] = {false, false, false, false, false, true, true, true};
    for (int g = 0; g < 8; ++g) {
        EXPECT_EQ(gripPosition(g, object), places[g]) << g;
        const GripEdges e = gripEdges(g);
        EXPECT_EQ(e.left, left[g]) << g;
        EXPECT_EQ(e.top, top[g]) << g;
        EXPECT_EQ(e.right, right[g]) << g;
        EXPECT_EQ(e.bottom, bottom[g]) << g;
    }
}

TEST(SizeRect, EachGripMovesItsEdgesBySnappedOffsets)
{
    const EdgeRect start{10, 10, 50, 30};
    EXPECT_EQ(computeSizeRect(start, 7, 9, 9, true, 8, 8), (EdgeRect{10, 10, 58, 38}));
    EXPECT_EQ(computeSizeRect(start, 1, 9, -9, true, 8, 8), (EdgeRect{10, 2, 50, 30}));
    // Grip 3 moves Left alone, so the vertical 40 is ignored, and -7 snaps to 0. Without snapping,
    // the next line gets Left = 3.
    EXPECT_EQ(computeSizeRect(start, 3, -7, 40, true, 8, 8), start);
    EXPECT_EQ(computeSizeRect(start, 3, -7, 40, false, 8, 8), (EdgeRect{3, 10, 50, 30}));
}

TEST(SizeRect, ALeftGripDraggedPastTheRightEdgeFlips)
{
    // The object ends between the old right edge and the mouse.
    const EdgeRect dragged = computeSizeRect({10, 10, 50, 30}, 3, 60, 0, false, 8, 8);
    // The raw result may have Left beyond Right, here 10 + 60 = 70 against 50. Callers need
    // normaliseSizedRect to put the edges in order.
    EXPECT_EQ(dragged, (EdgeRect{70, 10, 50, 30}));
    EXPECT_EQ(normaliseSizedRect(dragged), (EdgeRect{50, 10, 70, 30}));
    EXPECT_EQ(normaliseSizedRect(computeSizeRect({10, 10, 50, 30}, 1, 0, 30, false, 8, 8)), (EdgeRect{10, 30, 50, 40}));
}

TEST(SizeRect, ARectangleLeftOfThePageGoesToTheEdgeWithItsSize)
{
    EXPECT_EQ(normaliseSizedRect({-40, 10, -10, 30}), (EdgeRect{0, 10, 30, 30}));
    // The size is that of the rectangle with its edges in order: -10 and -40 become -40 to -10, 30
    // wide, and only then does it shift to 0. The vertical axis shifts likewise, from -30 to 0.
    EXPECT_EQ(normaliseSizedRect({-10, -30, -40, -5}), (EdgeRect{0, 0, 30, 25}));
    // Only partly off the page: kept.
    EXPECT_EQ(normaliseSizedRect({-10, 10, 20, 30}), (EdgeRect{-10, 10, 20, 30}));
}

TEST(MaySize, AutoSizedKindsAndTheEditsSideGrips)
{
    for (const char *cls : {"TMImage", "TMLabel", "TMALabel", "TMALinkLabel", "TMText", "TMAvi"}) {
        for (int g = 0; g < 8; ++g) {
            EXPECT_FALSE(maySize(QString::fromLatin1(cls), true, g)) << cls << g;
            EXPECT_TRUE(maySize(QString::fromLatin1(cls), false, g)) << cls << g;
        }
    }
    for (int g = 0; g < 8; ++g) {
        // With the flag set, an edit can still change its width through side grips 3 and 4, but no
        // grip that moves its top or bottom is allowed.
        EXPECT_EQ(maySize(QStringLiteral("TMEdit"), true, g), g == 3 || g == 4) << g;
        EXPECT_TRUE(maySize(QStringLiteral("TMEdit"), false, g));
        EXPECT_TRUE(maySize(QStringLiteral("TMButton"), true, g));
    }
    // The class is compared exactly.
    EXPECT_TRUE(maySize(QStringLiteral("tmlabel"), true, 0));
}

TEST(RubberBand, EitherDirectionGivesTheSameRectangle)
{
    EXPECT_EQ(bandRect({50, 40}, {10, 5}), bandRect({10, 5}, {50, 40}));
    // Each axis is ordered by itself, so a drag down and to the left, which mixes the two points'
    // coordinates, works too.
    EXPECT_EQ(bandRect({50, 5}, {10, 40}), (EdgeRect{10, 5, 50, 40}));
}

TEST(RubberBand, OverlapRulesWithTheirDocumentedMisses)
{
    // Objects are given as position and size, the band as edges: QRect(10, 10, 20, 20) reaches
    // from 10 to 30 on both axes. An edge lying exactly on a band side does not count as inside,
    // which explains the misses: the bar from 30 to 40 is hit, the one from 20 to 60 is not.
    // Inclusive comparisons would change these rows.
    const EdgeRect band{20, 20, 60, 60};
    const struct {
        QRect object;
        bool hit;
        const char *why;
    } cases[] = {
        {QRect(30, 30, 10, 10), true, "wholly inside"},
        {QRect(10, 10, 20, 20), true, "bottom right corner inside"},
        {QRect(50, 50, 30, 30), true, "top left corner inside"},
        {QRect(10, 30, 20, 40), true, "top edge crosses the band's left side"},
        {QRect(10, 10, 20, 60), true, "spans the band across its left side"},
        {QRect(30, 10, 10, 60), true, "left edge passes through from above to below"},
        {QRect(0, 10, 30, 60), true, "right edge passes through"},
        {QRect(10, 0, 60, 40), true, "bottom edge crosses the left side, no corner inside"},
        {QRect(0, 0, 10, 10), false, "apart"},
        {QRect(60, 20, 10, 10), false, "touches the right side only"},
        {QRect(20, 20, 40, 40), false, "edges coincide with the band's: missed"},
        {QRect(30, 0, 10, 80), true, "crosses from above to below"},
        {QRect(0, 30, 80, 10), true, "a bar from left to right: its top edge crosses the left side"},
        {QRect(20, 0, 40, 80), false, "as wide as the band, through it from above to below: missed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RectsOverlap(c.object, band), c.hit) << c.why;
}

} // namespace

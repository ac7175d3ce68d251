/*
 * Checks where a hint balloon lands around the cursor and which way it finally points. A table of
 * rows runs through placeBalloon, each giving the input, the expected rectangle and the direction
 * used in the end. A second test asks balloonSize about one text on both vertical sides, since the
 * window's height depends on the side.
 */
#include "objects/HintBalloon.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to be in QRect's own namespace;
// otherwise a failed comparison prints raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE

namespace {

using D = THintDirection;

struct PlaceCase {
    const char *what;
    QPoint cursor;
    // The bare text size, not the window's: {80, 20} becomes a window 96 wide.
    QSize text;
    QRect screen;
    D preferred;
    QRect rect;
    D direction;
};

const QRect k800(0, 0, 800, 600);

TEST(PlaceHintTest, PlacementTable)
{
    // For 80 x 20 text at cursor (100, 300), up gives y = 300 - 45 = 255, down gives y = 300 + 15
    // = 315 and left gives x = 100 - 90 = 10. At cursor x = 790, 790 + 96 = 886 passes 800, so the
    // balloon turns left to 790 - 90 = 700.
    const PlaceCase cases[] = {
        // Room on every side: the preferred side, tail tip at the cursor.
        {"up right", {100, 300}, {80, 20}, k800, D::hdUpRight, {100, 255, 96, 40}, D::hdUpRight},
        {"up left", {100, 300}, {80, 20}, k800, D::hdUpLeft, {10, 255, 96, 40}, D::hdUpLeft},
        {"down right", {100, 300}, {80, 20}, k800, D::hdDownRight, {100, 315, 96, 49}, D::hdDownRight},
        {"down left", {100, 300}, {80, 20}, k800, D::hdDownLeft, {10, 315, 96, 49}, D::hdDownLeft},
        // One axis turns.
        {"right edge", {790, 300}, {80, 20}, k800, D::hdUpRight, {700, 255, 96, 40}, D::hdUpLeft},
        {"top edge", {100, 20}, {80, 20}, k800, D::hdUpRight, {100, 35, 96, 49}, D::hdDownRight},
        {"left edge", {5, 300}, {80, 20}, k800, D::hdUpLeft, {5, 255, 96, 40}, D::hdUpRight},
        {"bottom edge", {100, 590}, {80, 20}, k800, D::hdDownRight, {100, 545, 96, 40}, D::hdUpRight},
        {"bottom left edge", {100, 590}, {80, 20}, k800, D::hdDownLeft, {10, 545, 96, 40}, D::hdUpLeft},
        // Both axes turn.
        {"top right corner", {790, 20}, {80, 20}, k800, D::hdUpRight, {700, 35, 96, 49}, D::hdDownLeft},
        {"bottom left corner", {5, 590}, {80, 20}, k800, D::hdDownLeft, {5, 545, 96, 40}, D::hdUpRight},
        // Exactly at the edge still fits.
        {"touches right", {704, 300}, {80, 20}, k800, D::hdUpRight, {704, 255, 96, 40}, D::hdUpRight},
        {"touches top", {100, 45}, {80, 20}, k800, D::hdUpRight, {100, 0, 96, 40}, D::hdUpRight},
        {"touches bottom", {100, 536}, {80, 20}, k800, D::hdDownRight, {100, 551, 96, 49}, D::hdDownRight},
        {"touches left", {90, 300}, {80, 20}, k800, D::hdUpLeft, {0, 255, 96, 40}, D::hdUpLeft},
        // Fits on neither side: ends on the side tried last, kept on screen.
        {"too wide", {400, 300}, {900, 20}, k800, D::hdUpRight, {0, 255, 916, 40}, D::hdUpLeft},
        {"too wide from left", {400, 300}, {900, 20}, k800, D::hdUpLeft, {0, 255, 916, 40}, D::hdUpRight},
        {"wider than the room on either side", {400, 300}, {500, 20}, k800, D::hdUpRight,
         {0, 255, 516, 40}, D::hdUpLeft},
        {"too tall", {100, 300}, {80, 700}, k800, D::hdUpRight, {100, 0, 96, 729}, D::hdDownRight},
        {"taller than the room above and below", {100, 300}, {80, 400}, k800, D::hdDownRight,
         {100, 0, 96, 420}, D::hdUpRight},
        {"fits nowhere", {400, 300}, {900, 700}, k800, D::hdUpRight, {0, 0, 916, 729}, D::hdDownLeft},
        // A screen that does not start at the origin.
        {"offset screen", {1790, 300}, {80, 20}, QRect(1000, 100, 800, 600), D::hdUpRight,
         {1700, 255, 96, 40}, D::hdUpLeft},
        {"offset screen top", {1100, 120}, {80, 20}, QRect(1000, 100, 800, 600), D::hdUpRight,
         {1100, 135, 96, 49}, D::hdDownRight},
    };
    for (const PlaceCase &c : cases) {
        const BalloonPlacement p = placeBalloon(c.cursor, c.text, c.screen, c.preferred);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch; the row's name
        // tells which one failed.
        EXPECT_EQ(p.rect, c.rect) << c.what;
        EXPECT_EQ(p.direction, c.direction) << c.what;
    }
}

TEST(PlaceHintTest, WindowHeightFollowsTheSideUsed)
{
    // The width is 80 + 16 on both sides; the height is 20 + 20 above the cursor and 20 + 29 below
    // it.
    EXPECT_EQ(balloonSize({80, 20}, D::hdUpLeft), QSize(96, 40));
    EXPECT_EQ(balloonSize({80, 20}, D::hdDownLeft), QSize(96, 49));
}

} // namespace

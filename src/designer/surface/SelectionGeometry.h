#pragma once
// The geometry of the design surface without widgets: moving and sizing
// rectangles by mouse offsets, the grid, the keep-in-page rule, the places
// of the eight grips and the rubber band's overlap test.
//
// Rectangles are kept by their four edges (Right = Left + Width), as the
// stored positions are, so no edge is off by one.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct EdgeRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    QRect toRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static EdgeRect fromRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    void offset(int dx, int dy)
    {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }
    bool operator==(const EdgeRect &o) const = default;
};

// A mouse offset snapped to the grid: truncated toward zero to a multiple of
// `step`, so a drag of 7 on a grid of 8 moves nothing and one of -9 moves -8.
// Without snapping, or with a step below 1, the offset stands.
int snapOffset(int offset, int step, bool snap);

// Pushes `r` back into a page of `client` size: first right by a negative
// Left, then down by a negative Top, then left by what passes the right
// edge, then up by what passes the bottom. A rectangle larger than the page
// ends flush with its right (bottom) edge and starts at a negative Left
// (Top).
EdgeRect keepRectInParent(EdgeRect r, QSize client);

// The rectangle a move drag shows: `start` offset by the (snapped) mouse
// offset, kept in the page when asked.
EdgeRect computeMoveRect(const EdgeRect &start, int dx, int dy, bool snap, int gridX, int gridY, bool keepInParent,
                         QSize client);

// Where a moved frame lands on mouse-up, whether or not it was kept in the
// page: a Left below -Width becomes 0, one beyond the client width becomes
// the client width; likewise Top with Height and the client height; the
// frame keeps its size.
EdgeRect clampDropRect(const EdgeRect &dragged, int width, int height, QSize client);

// The edges a grip moves.
struct GripEdges {
    bool left = false, top = false, right = false, bottom = false;
};
GripEdges gripEdges(int grip);

// The rectangle a grip drag shows: the grip's edges of `start` moved by the
// (snapped) offsets.
EdgeRect computeSizeRect(const EdgeRect &start, int grip, int dx, int dy, bool snap, int gridX, int gridY);

// A sized rectangle made proper on mouse-up: edges that crossed are swapped,
// and a rectangle wholly left of (above) the page is put at the left (top)
// edge with its width (height).
EdgeRect normaliseSizedRect(EdgeRect r);

// Whether a grip may size an object of `className` (compared exactly): not
// an auto-sized image, label, anti-aliased label, link label, text or AVI
// clip; an auto-sized edit only by the middle left and middle right grips.
bool maySize(const QString &className, bool autoSize, int grip);

// The top-left corner of grip `grip` (0..7) around an object with the
// bounds `object`; every grip is 5 x 5 pixels.
QPoint gripPosition(int grip, const QRect &object);
constexpr int kGripSize = 5;

// The band's rectangle spanned by its anchor and the mouse, in either
// direction.
EdgeRect bandRect(QPoint anchor, QPoint point);

// Whether an object with the bounds `object` counts as inside the rubber
// band `band`. The comparisons are strict, so an object that only touches
// the band, or whose edges lie on the band's edge lines, may be missed.
bool RectsOverlap(const QRect &object, const EdgeRect &band);

/*
 * Pure arithmetic behind mouse editing on the design surface; no state is kept and no widget is
 * touched. A move drag goes through computeMoveRect, which snaps the offset and may then call
 * keepRectInParent, and clampDropRect settles the result on release. A size drag goes through
 * computeSizeRect, whose edges may cross until normaliseSizedRect puts them in order. Grips count
 * in reading order, 0 to 2 along the top, 3 and 4 at the sides, 5 to 7 along the bottom, and
 * gripEdges, gripPosition and maySize must agree on that.
 */
#include "designer/surface/SelectionGeometry.h"

#include <QStringList>

int snapOffset(int offset, int step, bool snap)
{
    // The test on step also keeps the division below from dividing by zero.
    if (!snap || step < 1)
        return offset;
    return (offset / step) * step; // C++ division truncates toward zero
}

EdgeRect keepRectInParent(EdgeRect r, QSize client)
{
    if (r.Left < 0)
        r.offset(-r.Left, 0);
    if (r.Top < 0)
        r.offset(0, -r.Top);
    // Comes after the push to the right and so wins for an oversized rectangle: 0..120 in a client
    // 100 wide ends as -20..100.
    if (r.Right > client.width())
        r.offset(client.width() - r.Right, 0);
    if (r.Bottom > client.height())
        r.offset(0, client.height() - r.Bottom);
    return r;
}

EdgeRect computeMoveRect(const EdgeRect &start, int dx, int dy, bool snap, int gridX, int gridY, bool keepInParent,
                         QSize client)
{
    EdgeRect r = start;
    r.offset(snapOffset(dx, gridX, snap), snapOffset(dy, gridY, snap));
    return keepInParent ? keepRectInParent(r, client) : r;
}

EdgeRect clampDropRect(const EdgeRect &dragged, int width, int height, QSize client)
{
    EdgeRect r = dragged;
    // With a width of 100 a Left of -100 stays, while -101 jumps to 0.
    if (r.Left < -width)
        r.Left = 0;
    if (r.Left > client.width())
        r.Left = client.width();
    if (r.Top < -height)
        r.Top = 0;
    if (r.Top > client.height())
        r.Top = client.height();
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    return r;
}

GripEdges gripEdges(int grip)
{
    GripEdges e;
    e.top = grip == 0 || grip == 1 || grip == 2;
    e.bottom = grip == 5 || grip == 6 || grip == 7;
    e.left = grip == 0 || grip == 3 || grip == 5;
    e.right = grip == 2 || grip == 4 || grip == 7;
    return e;
}

EdgeRect computeSizeRect(const EdgeRect &start, int grip, int dx, int dy, bool snap, int gridX, int gridY)
{
    dx = snapOffset(dx, gridX, snap);
    dy = snapOffset(dy, gridY, snap);
    const GripEdges e = gripEdges(grip);
    EdgeRect r = start;
    if (e.top)
        r.Top = start.Top + dy;
    if (e.bottom)
        r.Bottom = start.Bottom + dy;
    if (e.left)
        r.Left = start.Left + dx;
    if (e.right)
        r.Right = start.Right + dx;
    return r;
}

EdgeRect normaliseSizedRect(EdgeRect r)
{
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    // Left is needed for the width before it is zeroed: -50..-10 becomes 0..40.
    if (r.Right < 0) {
        r.Right = r.Right - r.Left;
        r.Left = 0;
    }
    if (r.Bottom < 0) {
        r.Bottom = r.Bottom - r.Top;
        r.Top = 0;
    }
    return r;
}

bool maySize(const QString &className, bool autoSize, int grip)
{
    static const QStringList fixedWhenAutoSized{QStringLiteral("TMImage"), QStringLiteral("TMLabel"),
                                                QStringLiteral("TMALabel"), QStringLiteral("TMALinkLabel"),
                                                QStringLiteral("TMText"), QStringLiteral("TMAvi")};
    if (!autoSize)
        return true;
    if (fixedWhenAutoSized.contains(className))
        return false;
    if (className == QLatin1String("TMEdit"))
        return grip == 3 || grip == 4;
    return true;
}

QPoint gripPosition(int grip, const QRect &object)
{
    const int L = object.left(), T = object.top(), W = object.width(), H = object.height();
    // With left 10 and width 100 the left grip covers 8..12 and the right one 107..111, centred on
    // the object's first and last columns, 10 and 109.
    switch (grip) {
    case 0: return {L - 2, T - 2};
    case 1: return {L + W / 2 - 2, T - 2};
    case 2: return {L + W - 3, T - 2};
    case 3: return {L - 2, T + H / 2 - 2};
    case 4: return {L + W - 3, T + H / 2 - 2};
    case 5: return {L - 2, T + H - 3};
    case 6: return {L + W / 2 - 2, T + H - 3};
    case 7: return {L + W - 3, T + H - 3};
    default: return {L, T};
    }
}

EdgeRect bandRect(QPoint anchor, QPoint point)
{
    return {std::min(anchor.x(), point.x()), std::min(anchor.y(), point.y()), std::max(anchor.x(), point.x()),
            std::max(anchor.y(), point.y())};
}

bool RectsOverlap(const QRect &object, const EdgeRect &band)
{
    const int L = object.left(), T = object.top(), R = L + object.width(), B = T + object.height();
    const int l = band.Left, t = band.Top, r = band.Right, b = band.Bottom;
    auto inside = [&](int x, int y) { return l < x && x < r && t < y && y < b; };
    if (inside(L, T) || inside(R, T) || inside(L, B) || inside(R, B))
        return true;
    if (L < l && l < R && t < T && T < b)
        return true;
    // Also finds a band drawn wholly inside a larger object, such as 10..20 within 0..100 both
    // ways.
    if (L < l && l < R && T < t && B > b)
        return true;
    if (l < L && L < r && T < t && B > b)
        return true;
    if (l < R && R < r && T < t && B > b)
        return true;
    if (L < l && l < R && t < B && B < b)
        return true;
    return false;
}

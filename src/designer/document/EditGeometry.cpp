/*
 * Computes new rectangles for moved, resized and aligned objects from plain values, touching no
 * widget and keeping no state between calls. A nudge changes one rectangle after trying the step
 * on a copy, and the AutoSize functions supply the fixed-size flags it needs beforehand. The group
 * functions first scan all boxes for a common edge, middle or extent, then apply it to the
 * unlocked ones. Their result lists hold one entry per input box in the same order, so a caller
 * can match results to its objects by index.
 */
#include "designer/document/EditGeometry.h"

#include <QString>

#include <algorithm>

bool nudgeRect(int code, EdgeRect &r, const NudgeLimits &limits)
{
    // The step is tried on a copy, so every early return leaves the caller's rectangle as it was.
    EdgeRect n = r;
    switch (code) {
    case 1: n.offset(-1, 0); break;
    case 2: n.offset(1, 0); break;
    case 3: n.offset(0, 1); break;
    case 4: n.offset(0, -1); break;
    case 5: n.Right -= 1; break;
    case 6: n.Right += 1; break;
    case 7: n.Bottom += 1; break;
    case 8: n.Bottom -= 1; break;
    default: return false;
    }
    if (code <= 4) {
        // With a client width of 400 and an object 50 wide, Left may run from -50 to 400, so the
        // object can stand just outside the page on either side. A move does not test the size.
        if (n.Left < -n.width() || n.Left > limits.client.width() || n.Top < -n.height() ||
            n.Top > limits.client.height())
            return false;
    } else {
        if ((code == 5 || code == 6) && limits.fixedWidth)
            return false;
        if ((code == 7 || code == 8) && limits.fixedHeight)
            return false;
        // Both extents are tested whichever one changed: with steps of 8, an object 5 high is
        // refused a wider width too.
        if (n.width() < limits.gridX || n.height() < limits.gridY)
            return false;
    }
    r = n;
    return true;
}

QPoint alignedToGrid(QPoint topLeft, int gridX, int gridY)
{
    // A step of 0 or less counts as 1, which avoids a division by zero and leaves the position
    // unchanged. Otherwise the integer division drops the remainder: with a step of 8, 23 becomes
    // 16 and -13 becomes -8.
    const int gx = std::max(gridX, 1), gy = std::max(gridY, 1);
    return QPoint((topLeft.x() / gx) * gx, (topLeft.y() / gy) * gy);
}

namespace {
bool fixedByAutoSize(const QString &className)
{
    // These classes have both extents fixed. TMEdit is left out because only its height is fixed,
    // which autoSizeFixesHeight adds.
    static const char *const kinds[] = {"TMImage", "TMLabel", "TMALabel", "TMALinkLabel", "TMText", "TMAvi"};
    for (const char *k : kinds)
        if (className == QLatin1String(k))
            return true;
    return false;
}

// The box with the greatest extent (first on a tie, extents of 0 or less
// never qualifying), or -1.
qsizetype largestBox(const QList<SelectedBox> &boxes, bool horizontal)
{
    qsizetype best = -1;
    int extent = 0;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        const int e = horizontal ? boxes[i].bounds.width() : boxes[i].bounds.height();
        if (e > extent) {
            extent = e;
            best = i;
        }
    }
    return best;
}
} // namespace

bool autoSizeFixesWidth(const QString &className, bool autoSize) { return autoSize && fixedByAutoSize(className); }

bool autoSizeFixesHeight(const QString &className, bool autoSize)
{
    return autoSize && (fixedByAutoSize(className) || className == QLatin1String("TMEdit"));
}

QList<QRect> alignBoxes(AlignCommand command, const QList<SelectedBox> &boxes)
{
    QList<QRect> out;
    if (boxes.isEmpty())
        return out;
    // QRect::right() and bottom() give the last pixel inside, one less than these edges. Using
    // position plus extent matches the later subtraction: with a common right edge of 70, a box 30
    // wide goes to 40.
    const auto right = [](const QRect &r) { return r.x() + r.width(); };
    const auto bottom = [](const QRect &r) { return r.y() + r.height(); };
    int reference = 0;
    int middleX = 0, middleY = 0;
    switch (command) {
    case AlignCommand::Left:
        reference = boxes.first().bounds.x();
        for (const SelectedBox &b : boxes)
            reference = std::min(reference, b.bounds.x());
        break;
    case AlignCommand::Top:
        reference = boxes.first().bounds.y();
        for (const SelectedBox &b : boxes)
            reference = std::min(reference, b.bounds.y());
        break;
    case AlignCommand::Right:
        reference = right(boxes.first().bounds);
        for (const SelectedBox &b : boxes)
            reference = std::max(reference, right(b.bounds));
        break;
    case AlignCommand::Bottom:
        reference = bottom(boxes.first().bounds);
        for (const SelectedBox &b : boxes)
            reference = std::max(reference, bottom(b.bounds));
        break;
    case AlignCommand::Center:
    case AlignCommand::Middle: {
        // Halves are rounded down: a widest box at 20 with width 101 gives a middle of 70, and a
        // box 30 wide then starts at 70 - 15 = 55.
        const qsizetype wide = largestBox(boxes, true);
        if (wide >= 0)
            middleX = boxes[wide].bounds.x() + boxes[wide].bounds.width() / 2;
        const qsizetype tall = largestBox(boxes, false);
        if (tall >= 0)
            middleY = boxes[tall].bounds.y() + boxes[tall].bounds.height() / 2;
        break;
    }
    }
    for (const SelectedBox &b : boxes) {
        QRect r = b.bounds;
        if (!b.locked) {
            switch (command) {
            case AlignCommand::Left: r.moveLeft(reference); break;
            case AlignCommand::Top: r.moveTop(reference); break;
            case AlignCommand::Right: r.moveLeft(reference - r.width()); break;
            case AlignCommand::Bottom: r.moveTop(reference - r.height()); break;
            case AlignCommand::Center: r.moveLeft(middleX - r.width() / 2); break;
            case AlignCommand::Middle:
                // Middle places the box on both axes, while Center changes only the horizontal
                // position.
                r.moveLeft(middleX - r.width() / 2);
                r.moveTop(middleY - r.height() / 2);
                break;
            }
        }
        out << r;
    }
    return out;
}

QList<QRect> sameSizeBoxes(SameSizeCommand command, const QList<SelectedBox> &boxes)
{
    QList<QRect> out;
    if (boxes.isEmpty())
        return out;
    // The two flags reduce the four commands to an axis and a direction, so one scan serves them
    // all.
    const bool width = command == SameSizeCommand::WidthToSmallest || command == SameSizeCommand::WidthToLargest;
    const bool smallest = command == SameSizeCommand::WidthToSmallest || command == SameSizeCommand::HeightToSmallest;
    const auto extent = [width](const QRect &r) { return width ? r.width() : r.height(); };
    int value = extent(boxes.first().bounds);
    for (const SelectedBox &b : boxes)
        value = smallest ? std::min(value, extent(b.bounds)) : std::max(value, extent(b.bounds));
    for (const SelectedBox &b : boxes) {
        QRect r = b.bounds;
        if (!b.locked) {
            // The left or top edge stays put and only the far edge moves. With widths 30, 50
            // (locked) and 40, the largest gives 50 for all three, and the smallest gives 30, 50
            // and 30.
            if (width)
                r.setWidth(value);
            else
                r.setHeight(value);
        }
        out << r;
    }
    return out;
}

#pragma once
// The picture transitions of the slide show: 171 numbered and named
// effects that bring a new picture in over the one shown.
//
// A frame is one pure function of the effect, the progress in percent and
// the two pictures, so the view that plays a transition only keeps time and
// paints what compose() gives. Progress 0 is the old picture and progress
// 100 the new one, pixel for pixel, for every effect.
//
// Most effects are masks: each pixel shows either the old or the new picture,
// and a pixel once showing the new one keeps showing it as the progress
// grows. The others move, stretch, turn or blend the pictures.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace transitions {

inline constexpr int Count = 171;

// The groups of effects that share one way of drawing.
enum class Family {
    Expand,        // the new picture stretched into a growing area
    Slide,         // the new picture moved in over the old
    Reveal,        // a growing area of the new picture in place
    Unroll,        // revealed behind a roll that shows its back
    BuildUp,       // strips fly in and pile up
    Bars,          // wide bars, one after the other
    Shreds,        // thin strips or tiles at uneven times
    Curves,        // reveals with a curved edge
    Circles,       // round reveals about the centre
    CrissCross,    // bars across and along, woven
    Diagonals,     // reveals along the diagonals
    Pivots,        // the new picture turned in about a corner
    Speckle,       // small dots at random, drifting in one direction
    Blinds,        // slats that open
    Sweeps,        // reveals turning about the centre
    VShapes,       // a V-shaped edge
    BowTies,       // two triangles from opposite sides
    Zigzags,       // a zigzag edge
    Diamonds,      // diamond-shaped reveals
    Push,          // the new picture pushes the old out
    Squeeze,       // the new picture pushes in, the old is squeezed
    Fade,          // a cross-fade
    Pixelate,      // coarser blocks, then finer ones of the new picture
    Dissolve,      // single pixels at random
    RandomSquares, // squares and rectangles at random
    RandomBars,    // whole lines at random
};

// The stored name of an effect ("001-Expand from right"), or null outside
// 1 to 171.
const char *name(int style);
// The number of the effect of exactly that name; 0 for none.
int styleOfName(const QString &name);

Family familyOf(int style);
const char *familyName(Family family);
// True for the effects where each pixel shows one of the two pictures and
// the area of the new one only grows.
bool isMask(int style);

// One frame of effect `style` at `progress` percent (clamped to 0..100)
// from `from` to `to`, in the size of `from` and the premultiplied ARGB
// format; `to` is placed at the top left when its size differs. `reverse`
// runs the effect backwards: the frame is the effect's frame at 100 -
// progress with the two pictures swapped, so it still starts at `from` and
// ends at `to`, with the effect's start and end shapes swapped. An effect
// outside 1 to 171 cuts from one picture to the other at 50 percent.
QImage compose(int style, int progress, const QImage &from, const QImage &to, bool reverse = false);

} // namespace transitions

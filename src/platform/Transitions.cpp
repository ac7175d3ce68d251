#include "platform/Transitions.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace transitions {
namespace {

// The effect names as projects store them, in effect order; the number
// before the hyphen is the effect's number.
constexpr const char *kNames[Count] = {
    "001-Expand from right",
    "002-Expand from left",
    "003-Slide in from right",
    "004-Slide in from left",
    "005-Reveal from left",
    "006-Reveal from right",
    "007-Expand in from right",
    "008-Expand in from left",
    "009-Expand in to middle",
    "010-Expand out from middle",
    "011-Reveal out from middle",
    "012-Reveal in from sides",
    "013-Expand in from sides",
    "014-Unroll from left",
    "015-Unroll from right",
    "016-Build up from right",
    "017-Build up from left",
    "018-Expand from bottom",
    "019-Expand from top",
    "020-Slide in from bottom",
    "021-Slide in from top",
    "022-Reveal from top",
    "023-Reveal from bottom",
    "024-Expand in from bottom",
    "025-Expand in from top",
    "026-Expand in to middle (horiz)",
    "027-Expand out from middle (horiz)",
    "028-Reveal from middle (horiz)",
    "029-Slide in from top / bottom",
    "030-Expand in from top / bottom",
    "031-Unroll from top",
    "032-Unroll from bottom",
    "033-Expand from bottom",
    "034-Expand in from top",
    "035-Expand from bottom right",
    "036-Expand from top right",
    "037-Expand from top left",
    "038-Expand from bottom left",
    "039-Slide in from bottom right",
    "040-Slide in from top right",
    "041-Slide in from top left",
    "042-Slide in from bottom left",
    "043-Reveal from top left",
    "044-Reveal from bottom left",
    "045-Reveal from bottom right",
    "046-Reveal from top right",
    "047-Appear and Contract to top left",
    "048-Appear and Contract to bottom left",
    "049-Appear and Contract to bottom right",
    "050-Appear and Contract to top right",
    "051-Appear and Contract to middle",
    "052-Expand out from centre",
    "053-Reveal out from centre",
    "054-Reveal in to centre",
    "055-Quarters Reveal in to middle",
    "056-Quarters Expand to middle",
    "057-Quarters Slide in to middle",
    "058-Curved Reveal from left",
    "059-Curved Reveal from right",
    "060-Bars in from right",
    "061-Bars in from left",
    "062-Bars left then right",
    "063-Bars right then left",
    "064-Bars from both sides",
    "065-Uneven shred from right",
    "066-Uneven shred from left",
    "067-Uneven shred out from middle (horiz)",
    "068-Uneven shred in to middle (horiz)",
    "069-Curved Reveal from top",
    "070-Curved Reveal from bottom",
    "071-Bars from bottom",
    "072-Bars from top",
    "073-Bars top then bottom",
    "074-Bars bottom then top",
    "075-Bars from top and bottom",
    "076-Unven shred from bottom",
    "077-Uneven shred from top",
    "078-Uneven shred from horizon",
    "079-Uneven shred in to horizon",
    "080-Curved reveal from top left",
    "081-Curved reveal from top right",
    "082-Curved reveal from bottom left",
    "083-Curved reveal from bottom right",
    "084-Circular reveal from centre",
    "085-Circular reveal to centre",
    "086-Criss Cross reveal from bottom right",
    "087-Criss Cross reveal from top right",
    "088-Criss Cross reveal from bottom left",
    "089-Criss Cross reveal from top left",
    "090-Criss Cross reveal bounce from top left",
    "091-Criss Cross reveal bounce from bottom left",
    "092-Criss Cross reveal bounce from top right",
    "093-Criss Cross reveal bounce from bottom right",
    "094-Criss Cross reveal from right top and bottom",
    "095-Criss Cross reveal from left top and bottom",
    "096-Criss Cross reveal from left right and bottom",
    "097-Criss Cross reveal from left right and top",
    "098-Criss Cross reveal from top left right and bottom",
    "099-Criss Cross reveal from bottom left top right",
    "100-Uneven shred from bottom and right",
    "101-Uneven shred from top and right",
    "102-Uneven shred from bottom and left",
    "103-Uneven shred from top and left",
    "104-Uneven shred from horiz and right",
    "105-Uneven shred from horiz and left",
    "106-Uneven shred from bottom and vert middle",
    "107-Uneven shred from top and vert middle",
    "108-Uneven shred from centre",
    "109-Uneven shred to centre",
    "110-Reveal diagonal from top left",
    "111-Reveal diagonal from top right",
    "112-Reveal diagonal from bottom left",
    "113-Reveal diagonal from bottom right",
    "114-Diagonal sweep from top left bottom right anticlockwise",
    "115-Diagonal sweep from top left bottom right clockwise",
    "116-Starburst clockwise from center",
    "117-Triangular shred to top left",
    "118-Fade",
    "119-Pivot from top left",
    "120-Pivot from bottom left",
    "121-Pivot from top right",
    "122-Pivot from bottom right",
    "123-Speckle appear from right",
    "124-Speckle appear from left",
    "125-Speckle appear from bottom",
    "126-Speckle appear from top",
    "127-Random squares appear",
    "128-Push right",
    "129-Push left",
    "130-Push and squeeze right",
    "131-Push and squeeze left",
    "132-Push down",
    "133-Push up",
    "134-Push and sqeeze down",
    "135-Push and sqeeze up",
    "136-Blind vertically",
    "137-Blind horizontally",
    "138-Uneven blind from left",
    "139-Uneven blind from right",
    "140-Uneven blind from top",
    "141-Uneven blind from bottom",
    "142-Rectangular shred",
    "143-Sweep clockwise",
    "144-Sweep anticlockwise",
    "145-Rectangles apear from left and disapear to right",
    "146-Rectangles apear from right and disapear to left",
    "147-Rectangles apear from up and disapear to bottom",
    "148-Rectangles apear from bottom and disapear to up",
    "149-Rotational rectangle",
    "150-Rotational star",
    "151-Spiral rectangle",
    "152-Circular shred",
    "153-Reveal V from left",
    "154-Reveal V from right",
    "155-Reveal V from top",
    "156-Reveal V from bottom",
    "157-Bow Tie Horizontal",
    "158-Bow Tie Vertical",
    "159-Diagonal Cross In",
    "160-Diagonal Cross Out",
    "161-Starburst anticlockwise from center",
    "162-Zigzag Horizontal",
    "163-Zigzag Vertical",
    "164-Diamond shred",
    "165-Reveal diamond out from centre",
    "166-Reveal diamond in to centre",
    "167-Diagonal Box Out",
    "168-Pixelate",
    "169-Dissolve",
    "170-Random Bars Horizontal",
    "171-Random Bars Vertical",
};

constexpr float kPi = 3.14159265358979f;

// A repeatable pseudo-random number in [0, 1) for a cell of a pattern, so a
// frame depends only on its arguments.
inline float noise(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// ---------------------------------------------------------------- masks
//
// A mask effect gives every pixel the time in [0, 1) at which it turns to
// the new picture; at progress f (0..1) the pixels whose time is below f
// show the new picture. So the area of the new picture can only grow, and
// at 100 percent every pixel has turned.

// The geometry of one frame as the mask fields see it.
struct Grid {
    int W, H;
    float cx, cy;
    // x and y of a pixel's centre across the picture, 0 to 1.
    float fx(int x) const { return (float(x) + 0.5f) / float(W); }
    float fy(int y) const { return (float(y) + 0.5f) / float(H); }
    // From the centre, -1 to 1.
    float ux(int x) const { return (float(x) + 0.5f - cx) / cx; }
    float uy(int y) const { return (float(y) + 0.5f - cy) / cy; }
};

// Where a front starts: the side or corner that turns first.
enum Side { R, L, B, T, BR, TR, TL, BL };

// Time of a straight front from one side across to the other.
inline float sideTime(const Grid &g, Side s, int x, int y)
{
    switch (s) {
    case R: return 1.0f - g.fx(x);
    case L: return g.fx(x);
    case B: return 1.0f - g.fy(y);
    case T: return g.fy(y);
    case BR: return std::max(1.0f - g.fx(x), 1.0f - g.fy(y));
    case TR: return std::max(1.0f - g.fx(x), g.fy(y));
    case TL: return std::max(g.fx(x), g.fy(y));
    case BL: return std::max(g.fx(x), 1.0f - g.fy(y));
    }
    return 0.0f;
}

// Distance along the picture from a corner, 0 at it and 1 at the opposite
// corner, for diagonal and curved fronts.
inline float cornerX(const Grid &g, Side s, int x)
{
    return (s == TR || s == BR) ? 1.0f - g.fx(x) : g.fx(x);
}
inline float cornerY(const Grid &g, Side s, int y)
{
    return (s == BL || s == BR) ? 1.0f - g.fy(y) : g.fy(y);
}

// Angle of a pixel about the centre, clockwise from straight up, 0 to 2 pi.
inline float clockAngle(const Grid &g, int x, int y)
{
    const float a = std::atan2(float(x) + 0.5f - g.cx, -(float(y) + 0.5f - g.cy));
    return a < 0 ? a + 2 * kPi : a;
}

inline float frac(float v)
{
    return v - std::floor(v);
}

// Time of a front in a strip whose start is uneven: `delay` in [0, 1) of the
// strip, `along` the front's own time.
inline float uneven(float delay, float along, float spread = 0.4f)
{
    return spread * delay + (1.0f - spread) * along;
}

// The times of the last mask drawn, kept for the next frames of the same
// effect and size: a transition draws dozens of frames of one effect, and
// after the first each frame only compares.
struct FieldCache {
    int style = 0;
    QSize size;
    std::vector<float> times;
};

// One cache for all effects, so only one field is kept at a time.
FieldCache &fieldCache()
{
    thread_local FieldCache cache;
    return cache;
}

template <class F> void fillMask(QImage &out, const QImage &to, float f, const Grid &g, int style, F field)
{
    FieldCache &cache = fieldCache();
    if (cache.style != style || cache.size != QSize(g.W, g.H)) {
        cache.style = 0;
        cache.times.resize(size_t(g.W) * size_t(g.H));
        float *t = cache.times.data();
        for (int y = 0; y < g.H; ++y)
            for (int x = 0; x < g.W; ++x)
                *t++ = field(x, y);
        cache.style = style;
        cache.size = QSize(g.W, g.H);
    }
    const float *t = cache.times.data();
    for (int y = 0; y < g.H; ++y) {
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *n = reinterpret_cast<const QRgb *>(to.constScanLine(y));
        for (int x = 0; x < g.W; ++x, ++t)
            if (*t < f)
                o[x] = n[x];
    }
}

// The spiral order of square tiles from the outer ring inwards, clockwise
// from the top left.
std::vector<int> spiralOrder(int cols, int rows)
{
    std::vector<int> order(size_t(cols) * size_t(rows), 0);
    int left = 0, top = 0, right = cols - 1, bottom = rows - 1, n = 0;
    while (left <= right && top <= bottom) {
        for (int i = left; i <= right; ++i)
            order[size_t(top) * cols + i] = n++;
        for (int j = top + 1; j <= bottom; ++j)
            order[size_t(j) * cols + right] = n++;
        if (top < bottom)
            for (int i = right - 1; i >= left; --i)
                order[size_t(bottom) * cols + i] = n++;
        if (left < right)
            for (int j = bottom - 1; j > top; --j)
                order[size_t(j) * cols + left] = n++;
        ++left, ++top, --right, --bottom;
    }
    return order;
}

// Slat edges of an uneven blind: widths between 8 and 40 pixels, the same
// for every frame of a picture size.
std::vector<int> unevenSlats(int length, uint32_t seed)
{
    std::vector<int> starts;
    for (int at = 0, i = 0; at < length; ++i) {
        starts.push_back(at);
        at += 8 + int(noise(uint32_t(i), seed, 77) * 33.0f);
    }
    starts.push_back(length);
    return starts;
}

// Position inside its slat (0 at the slat's start, just under 1 at its end)
// of every coordinate up to `length`, with `slats` as unevenSlats gives them.
std::vector<float> slatPositions(const std::vector<int> &slats, int length)
{
    std::vector<float> positions(size_t(std::max(length, 0)));
    for (size_t i = 0; i + 1 < slats.size(); ++i)
        for (int v = slats[i]; v < slats[i + 1] && v < length; ++v)
            positions[size_t(v)] = (float(v - slats[i]) + 0.5f) / float(slats[i + 1] - slats[i]);
    return positions;
}

// The mask effects. Answers false for the effects that are no mask.
bool composeMask(int style, float f, QImage &out, const QImage &to)
{
    Grid g{out.width(), out.height(), out.width() / 2.0f, out.height() / 2.0f};
    const float diag = std::sqrt(g.cx * g.cx + g.cy * g.cy);
    auto radius = [&](int x, int y) {
        const float dx = float(x) + 0.5f - g.cx, dy = float(y) + 0.5f - g.cy;
        return std::sqrt(dx * dx + dy * dy) / diag;
    };
    auto run = [&](auto field) { fillMask(out, to, f, g, style, field); };
    // Bars across (rows) or along (columns), wide or thin.
    auto rowOf = [](int y, int size) { return uint32_t(y / size); };
    // Tiles and strips keep their look on small pictures: their sizes are
    // given for a picture 480 pixels high and shrink with smaller ones.
    auto tile = [&](int nominal) { return std::clamp(std::min(g.W, g.H) * nominal / 480, 2, nominal); };
    const int kShred = tile(4), kWeave = tile(16), kDot = tile(2), kSquare = tile(24), kTile = tile(32);
    const int kRectW = tile(40), kRectH = tile(20);
    auto barOf = [&](bool rows) { return std::max(1, (rows ? g.H : g.W) / 12); };
    const auto seed = uint32_t(style);

    switch (style) {
    // Reveals of a side, a middle or the sides.
    case 5: run([&](int x, int y) { return sideTime(g, L, x, y); }); return true;
    case 6: run([&](int x, int y) { return sideTime(g, R, x, y); }); return true;
    case 11: run([&](int x, int) { return std::fabs(g.ux(x)); }); return true;
    case 12: run([&](int x, int) { return 1.0f - std::fabs(g.ux(x)); }); return true;
    case 22: run([&](int x, int y) { return sideTime(g, T, x, y); }); return true;
    case 23: run([&](int x, int y) { return sideTime(g, B, x, y); }); return true;
    case 28: run([&](int, int y) { return std::fabs(g.uy(y)); }); return true;
    // Reveals of a corner.
    case 43: run([&](int x, int y) { return sideTime(g, TL, x, y); }); return true;
    case 44: run([&](int x, int y) { return sideTime(g, BL, x, y); }); return true;
    case 45: run([&](int x, int y) { return sideTime(g, BR, x, y); }); return true;
    case 46: run([&](int x, int y) { return sideTime(g, TR, x, y); }); return true;
    // A box from the centre, to the centre, and four boxes in to the middle.
    case 53: run([&](int x, int y) { return std::max(std::fabs(g.ux(x)), std::fabs(g.uy(y))); }); return true;
    case 54: run([&](int x, int y) { return 1.0f - std::max(std::fabs(g.ux(x)), std::fabs(g.uy(y))); }); return true;
    case 55: run([&](int x, int y) { return 1.0f - std::min(std::fabs(g.ux(x)), std::fabs(g.uy(y))); }); return true;
    // Curved fronts: the middle of the edge lags behind.
    case 58:
    case 59:
    case 69:
    case 70: {
        const Side s = style == 58 ? L : style == 59 ? R : style == 69 ? T : B;
        const bool across = s == L || s == R;
        run([&, s, across](int x, int y) {
            const float bow = std::sin(kPi * (across ? g.fy(y) : g.fx(x)));
            return (sideTime(g, s, x, y) + 0.35f * bow) / 1.35f;
        });
        return true;
    }
    // Bars across, one after the other or from two sides.
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75: {
        const bool rows = style <= 64;
        const int kind = rows ? style - 60 : style - 71;
        const int size = barOf(rows);
        const int count = std::max(1, ((rows ? g.H : g.W) + size - 1) / size);
        run([&, rows, kind, count, size](int x, int y) {
            const int bar = int(rows ? rowOf(y, size) : rowOf(x, size));
            const float pos = rows ? g.fx(x) : g.fy(y); // 0 at the left or top
            const float delay = float(bar) / float(count);
            switch (kind) {
            case 0: return 0.5f * delay + 0.5f * (1.0f - pos); // from right / bottom
            case 1: return 0.5f * delay + 0.5f * pos;          // from left / top
            case 2: return bar % 2 == 0 ? 0.5f * pos : 0.5f + 0.5f * (1.0f - pos);
            case 3: return bar % 2 == 0 ? 0.5f * (1.0f - pos) : 0.5f + 0.5f * pos;
            default: return 0.5f * delay + 0.5f * (1.0f - std::fabs(2.0f * pos - 1.0f));
            }
        });
        return true;
    }
    // Uneven shreds: thin strips, each starting at its own time.
    case 65:
    case 66:
    case 67:
    case 68:
        run([&](int x, int y) {
            const float d = noise(rowOf(y, kShred), seed, 1);
            const float u = std::fabs(g.ux(x));
            const float along = style == 65 ? sideTime(g, R, x, y) : style == 66 ? sideTime(g, L, x, y)
                                : style == 67 ? u : 1.0f - u;
            return uneven(d, along);
        });
        return true;
    case 76:
    case 77:
    case 78:
    case 79:
        run([&](int x, int y) {
            const float d = noise(rowOf(x, kShred), seed, 2);
            const float v = std::fabs(g.uy(y));
            const float along = style == 76 ? sideTime(g, B, x, y) : style == 77 ? sideTime(g, T, x, y)
                                : style == 78 ? v : 1.0f - v;
            return uneven(d, along);
        });
        return true;
    // Shreds across and along at once: a pixel turns with the earlier one.
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
    case 106:
    case 107:
    case 108:
    case 109:
        run([&](int x, int y) {
            const float dr = noise(rowOf(y, kShred), seed, 3), dc = noise(rowOf(x, kShred), seed, 4);
            const float u = std::fabs(g.ux(x)), v = std::fabs(g.uy(y));
            float rows = 0, cols = 0; // the fronts of the row strips and of the column strips
            switch (style) {
            case 100: rows = 1.0f - g.fx(x), cols = 1.0f - g.fy(y); break;
            case 101: rows = 1.0f - g.fx(x), cols = g.fy(y); break;
            case 102: rows = g.fx(x), cols = 1.0f - g.fy(y); break;
            case 103: rows = g.fx(x), cols = g.fy(y); break;
            case 104: rows = 1.0f - g.fx(x), cols = v; break;
            case 105: rows = g.fx(x), cols = v; break;
            case 106: rows = u, cols = 1.0f - g.fy(y); break;
            case 107: rows = u, cols = g.fy(y); break;
            case 108: rows = u, cols = v; break;
            default: rows = 1.0f - u, cols = 1.0f - v; break;
            }
            return std::min(uneven(dr, rows), uneven(dc, cols));
        });
        return true;
    // Quarter circles from a corner, circles about the centre.
    case 80:
    case 81:
    case 82:
    case 83: {
        const Side s = style == 80 ? TL : style == 81 ? TR : style == 82 ? BL : BR;
        run([&, s](int x, int y) {
            const float a = cornerX(g, s, x), b = cornerY(g, s, y);
            return std::sqrt(a * a + b * b) / std::sqrt(2.0f);
        });
        return true;
    }
    case 84: run([&](int x, int y) { return radius(x, y); }); return true;
    case 85: run([&](int x, int y) { return 1.0f - radius(x, y); }); return true;
    // Criss-cross: cells of bars across and along, woven; each row bar and
    // each column bar has its own side.
    case 86:
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 96:
    case 97:
    case 98:
    case 99: {
        // Sides of the even and the odd row bars, then of the column bars.
        struct Weave {
            Side rowEven, rowOdd, colEven, colOdd;
        };
        static const Weave weaves[] = {
            {R, R, B, B}, {R, R, T, T}, {L, L, B, B}, {L, L, T, T}, // 86-89
            {L, R, T, B}, {L, R, B, T}, {R, L, T, B}, {R, L, B, T}, // 90-93, bouncing
            {R, R, T, B}, {L, L, T, B}, {L, R, B, B}, {L, R, T, T}, // 94-97
        };
        if (style == 98) {
            run([&](int x, int y) {
                const bool rowCell = (rowOf(x, kWeave) + rowOf(y, kWeave)) % 2 == 0;
                return rowCell ? 1.0f - std::fabs(g.ux(x)) : 1.0f - std::fabs(g.uy(y));
            });
        } else if (style == 99) {
            run([&](int x, int y) {
                const bool even = (rowOf(x, kWeave) + rowOf(y, kWeave)) % 2 == 0;
                return even ? (g.fx(x) + 1.0f - g.fy(y)) / 2 : (1.0f - g.fx(x) + g.fy(y)) / 2;
            });
        } else {
            const Weave w = weaves[style - 86];
            run([&, w](int x, int y) {
                const uint32_t i = rowOf(y, kWeave), j = rowOf(x, kWeave);
                if ((i + j) % 2 == 0)
                    return sideTime(g, i % 2 ? w.rowOdd : w.rowEven, x, y);
                return sideTime(g, j % 2 ? w.colOdd : w.colEven, x, y);
            });
        }
        return true;
    }
    // Straight diagonal fronts from a corner.
    case 110:
    case 111:
    case 112:
    case 113: {
        const Side s = style == 110 ? TL : style == 111 ? TR : style == 112 ? BL : BR;
        run([&, s](int x, int y) { return (cornerX(g, s, x) + cornerY(g, s, y)) / 2; });
        return true;
    }
    // Two opposite sectors turning from the diagonal through top left and
    // bottom right.
    case 114:
    case 115: {
        const float diagonal = std::atan2(g.cx, -g.cy); // the clock angle of the bottom-right corner
        const bool clockwise = style == 115;
        run([&, diagonal, clockwise](int x, int y) {
            const float a = clockAngle(g, x, y) - diagonal;
            const float turned = clockwise ? a : -a;
            return frac(turned / kPi);
        });
        return true;
    }
    // Starbursts: eight rays turning about the centre.
    case 116:
    case 161:
        run([&](int x, int y) {
            const float a = clockAngle(g, x, y) * 8.0f / (2 * kPi);
            return style == 116 ? frac(a) : frac(-a);
        });
        return true;
    // Triangles at uneven times, the front moving to the top left.
    case 117:
        run([&](int x, int y) {
            const int size = kTile;
            const int i = x / size, j = y / size;
            const bool upper = (x % size) + (y % size) < size;
            const float d = noise(uint32_t(i), uint32_t(j), upper ? 5u : 6u);
            return uneven(d, 1.0f - (g.fx(x) + g.fy(y)) / 2, 0.5f);
        });
        return true;
    // Speckles: tiny cells at random, drifting from one side.
    case 123:
    case 124:
    case 125:
    case 126: {
        const Side s = style == 123 ? R : style == 124 ? L : style == 125 ? B : T;
        run([&, s](int x, int y) {
            return uneven(noise(uint32_t(x / kDot), uint32_t(y / kDot), seed), sideTime(g, s, x, y), 0.5f);
        });
        return true;
    }
    case 127:
        run([&](int x, int y) { return noise(uint32_t(x / kSquare), uint32_t(y / kSquare), seed); });
        return true;
    // Blinds: slats of 16 pixels, or of uneven widths, opening from one side.
    case 136: run([&](int x, int) { return (float(x % kWeave) + 0.5f) / float(kWeave); }); return true;
    case 137: run([&](int, int y) { return (float(y % kWeave) + 0.5f) / float(kWeave); }); return true;
    case 138:
    case 139:
    case 140:
    case 141: {
        const bool columns = style <= 139;
        const int length = columns ? g.W : g.H;
        const std::vector<float> slats = slatPositions(unevenSlats(length, seed), length);
        const bool fromEnd = style == 139 || style == 141;
        run([&, columns, fromEnd](int x, int y) {
            const float p = slats[size_t(columns ? x : y)];
            return fromEnd ? 1.0f - p : p;
        });
        return true;
    }
    // Rectangles growing from their centres at uneven times.
    case 142:
        run([&](int x, int y) {
            const int w = kRectW, h = kRectH;
            const float u = std::fabs((float(x % w) + 0.5f) / (w / 2.0f) - 1.0f);
            const float v = std::fabs((float(y % h) + 0.5f) / (h / 2.0f) - 1.0f);
            return uneven(noise(uint32_t(x / w), uint32_t(y / h), seed), std::max(u, v), 0.5f);
        });
        return true;
    // A hand sweeping about the centre from twelve o'clock.
    case 143: run([&](int x, int y) { return clockAngle(g, x, y) / (2 * kPi); }); return true;
    case 144: run([&](int x, int y) { return 1.0f - clockAngle(g, x, y) / (2 * kPi); }); return true;
    // Rectangles appearing in a wave across the picture.
    case 145:
    case 146:
    case 147:
    case 148: {
        const Side s = style == 145 ? L : style == 146 ? R : style == 147 ? T : B;
        run([&, s](int x, int y) {
            const int size = kTile;
            const int cx = x / size * size + size / 2, cy = y / size * size + size / 2;
            return uneven(noise(uint32_t(x / size), uint32_t(y / size), seed),
                          sideTime(g, s, std::min(cx, g.W - 1), std::min(cy, g.H - 1)), 0.3f);
        });
        return true;
    }
    // A square growing from the centre while it turns.
    case 149:
        run([&](int x, int y) {
            const float u = g.ux(x), v = g.uy(y);
            const float r = std::sqrt(u * u + v * v) / std::sqrt(2.0f);
            const float a = r * kPi, c = std::cos(a), s = std::sin(a);
            return std::max(std::fabs(u * c - v * s), std::fabs(u * s + v * c)) / std::sqrt(2.0f);
        });
        return true;
    // A five-pointed star growing from the centre while it turns.
    case 150:
        run([&](int x, int y) {
            const float r = radius(x, y);
            const float a = clockAngle(g, x, y);
            return r * (1.0f - 0.35f * std::cos(5.0f * a + 4.0f * r)) / 1.35f;
        });
        return true;
    // Squares in a spiral from the outer ring inwards.
    case 151: {
        const int size = kTile;
        const int cols = (g.W + size - 1) / size, rows = (g.H + size - 1) / size;
        const std::vector<int> order = spiralOrder(cols, rows);
        const float count = float(order.size());
        run([&, cols, count](int x, int y) {
            return (float(order[size_t(y / size) * cols + x / size]) + 0.5f) / count;
        });
        return true;
    }
    // Rings cut into sectors, from the centre out at uneven times.
    case 152:
        run([&](int x, int y) {
            const float r = radius(x, y);
            const auto ring = uint32_t(r * 12.0f), sector = uint32_t(clockAngle(g, x, y) * 16.0f / (2 * kPi));
            return uneven(noise(ring, sector, seed), r, 0.5f);
        });
        return true;
    // A V pointing the way the front moves.
    case 153:
    case 154:
    case 155:
    case 156: {
        const Side s = style == 153 ? L : style == 154 ? R : style == 155 ? T : B;
        const bool across = s == L || s == R;
        run([&, s, across](int x, int y) {
            const float off = std::fabs(across ? g.uy(y) : g.ux(x));
            return (0.75f * sideTime(g, s, x, y) + 0.25f * off);
        });
        return true;
    }
    // Two triangles from opposite sides meeting at the centre.
    case 157: run([&](int x, int y) { return (std::fabs(g.uy(y)) - std::fabs(g.ux(x)) + 1.0f) / 2; }); return true;
    case 158: run([&](int x, int y) { return (std::fabs(g.ux(x)) - std::fabs(g.uy(y)) + 1.0f) / 2; }); return true;
    // An X along the diagonals: the areas between its arms close in on it,
    // or the arms widen.
    case 159:
    case 160:
        run([&](int x, int y) {
            const float u = g.ux(x), v = g.uy(y);
            const float d = std::min(std::fabs(u - v), std::fabs(u + v));
            return style == 159 ? 1.0f - d : d;
        });
        return true;
    // A front with teeth.
    case 162:
        run([&](int x, int y) {
            const float tooth = std::fabs(frac(float(x) / 48.0f) * 2.0f - 1.0f);
            return 0.85f * g.fy(y) + 0.15f * tooth;
        });
        return true;
    case 163:
        run([&](int x, int y) {
            const float tooth = std::fabs(frac(float(y) / 48.0f) * 2.0f - 1.0f);
            return 0.85f * g.fx(x) + 0.15f * tooth;
        });
        return true;
    // Diamonds: in tiles at uneven times, out from or in to the centre.
    case 164:
        run([&](int x, int y) {
            const int size = kTile;
            const float u = std::fabs((float(x % size) + 0.5f) / (size / 2.0f) - 1.0f);
            const float v = std::fabs((float(y % size) + 0.5f) / (size / 2.0f) - 1.0f);
            return uneven(noise(uint32_t(x / size), uint32_t(y / size), seed), (u + v) / 2, 0.5f);
        });
        return true;
    case 165: run([&](int x, int y) { return (std::fabs(g.ux(x)) + std::fabs(g.uy(y))) / 2; }); return true;
    case 166: run([&](int x, int y) { return 1.0f - (std::fabs(g.ux(x)) + std::fabs(g.uy(y))) / 2; }); return true;
    // Boxes opening along the diagonal from the top left.
    case 167: {
        const int size = kTile;
        const float steps = float((g.W + size - 1) / size + (g.H + size - 1) / size);
        run([&, steps](int x, int y) {
            const float u = std::fabs((float(x % size) + 0.5f) / (size / 2.0f) - 1.0f);
            const float v = std::fabs((float(y % size) + 0.5f) / (size / 2.0f) - 1.0f);
            return 0.6f * float(x / size + y / size) / steps + 0.4f * std::max(u, v);
        });
        return true;
    }
    case 169: run([&](int x, int y) { return noise(uint32_t(x), uint32_t(y), seed); }); return true;
    case 170: run([&](int, int y) { return noise(uint32_t(y), seed, 9); }); return true;
    case 171: run([&](int x, int) { return noise(uint32_t(x), seed, 10); }); return true;
    default: return false;
    }
}

// ------------------------------------------------------------- the others

// An area growing with f from a side, a corner, a middle or the centre.
enum Anchor { aR, aL, aB, aT, aBR, aTR, aTL, aBL, aMidV, aMidH, aCentre };

QRect growingRect(Anchor a, float f, int W, int H)
{
    const int w = int(std::lround(W * f)), h = int(std::lround(H * f));
    switch (a) {
    case aR: return {W - w, 0, w, H};
    case aL: return {0, 0, w, H};
    case aB: return {0, H - h, W, h};
    case aT: return {0, 0, W, h};
    case aBR: return {W - w, H - h, w, h};
    case aTR: return {W - w, 0, w, h};
    case aTL: return {0, 0, w, h};
    case aBL: return {0, H - h, w, h};
    case aMidV: return {(W - w) / 2, 0, w, H};
    case aMidH: return {0, (H - h) / 2, W, h};
    case aCentre: return {(W - w) / 2, (H - h) / 2, w, h};
    }
    return {};
}

void drawScaled(QPainter &p, const QRect &target, const QImage &image, const QRect &source)
{
    if (!target.isEmpty() && !source.isEmpty())
        p.drawImage(target, image, source);
}

// The picture's four quarters: left and right halves of odd widths as
// W / 2 and W - W / 2.
QRect quarter(int q, int W, int H)
{
    const int w0 = W / 2, h0 = H / 2;
    switch (q) {
    case 0: return {0, 0, w0, h0};
    case 1: return {w0, 0, W - w0, h0};
    case 2: return {0, h0, w0, H - h0};
    default: return {w0, h0, W - w0, H - h0};
    }
}

// A part `w` x `h` of `r` at its corner towards (right, bottom).
QRect cornerPart(const QRect &r, int w, int h, bool right, bool bottom)
{
    return {right ? r.right() + 1 - w : r.left(), bottom ? r.bottom() + 1 - h : r.top(), w, h};
}

// Unrolling along x (or, `vertical`, along y) from the start (or `fromEnd`
// from the end): the new picture up to the edge and, beyond it, its next
// part mirrored and shaded, as the back of the roll.
void unroll(QImage &out, const QImage &to, float f, bool vertical, bool fromEnd)
{
    const int W = out.width(), H = out.height();
    const int L = vertical ? H : W;
    const int e = int(std::lround(L * f));
    const int r = std::min({L / 10, e, L - e});
    auto span = [&](int a, int len) { return vertical ? QRect(0, a, W, len) : QRect(a, 0, len, H); };
    QPainter p(&out);
    const QRect shown = fromEnd ? span(L - e, e) : span(0, e);
    p.drawImage(shown.topLeft(), to, shown);
    if (r <= 0)
        return;
    const QRect back = fromEnd ? span(L - e, r) : span(e - r, r);
    QImage roll = to.copy(back).mirrored(!vertical, vertical);
    {
        QPainter shade(&roll);
        shade.fillRect(roll.rect(), QColor(0, 0, 0, 90));
    }
    p.drawImage((fromEnd ? span(L - e - r, r) : span(e, r)).topLeft(), roll);
}

// Building up from the right (or from the left): strips of the new picture
// fly in from the far side one after the other and pile up.
void buildUp(QImage &out, const QImage &to, float f, bool fromLeft)
{
    const int W = out.width(), H = out.height();
    const int strip = std::max(1, W / 16);
    const float done = float(W) * f / float(strip); // strips in place, and a fraction
    const int whole = std::min(int(done), (W + strip - 1) / strip);
    const float part = done - float(whole);
    QPainter p(&out);
    auto stripRect = [&](int i) { // strip i counted from the side that piles up
        const int a = i * strip, len = std::min(strip, W - a);
        return fromLeft ? QRect(a, 0, len, H) : QRect(W - a - len, 0, len, H);
    };
    const int placed = std::min(W, whole * strip);
    const QRect pile = fromLeft ? QRect(0, 0, placed, H) : QRect(W - placed, 0, placed, H);
    if (!pile.isEmpty())
        p.drawImage(pile.topLeft(), to, pile);
    if (placed >= W || part <= 0.0f)
        return;
    // The flying strip travels from beyond the far edge to its place.
    const QRect home = stripRect(whole);
    const int travel = W - placed;
    const int offset = int(std::lround((1.0f - part) * float(travel)));
    p.drawImage(home.topLeft() + QPoint(fromLeft ? offset : -offset, 0), to, home);
}

// Each block of `block` x `block` pixels takes the mean colour of its
// pixels in `source`.
void pixelate(QImage &out, const QImage &source, int block)
{
    const int W = out.width(), H = out.height();
    for (int by = 0; by < H; by += block) {
        const int bh = std::min(block, H - by);
        for (int bx = 0; bx < W; bx += block) {
            const int bw = std::min(block, W - bx);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = by; y < by + bh; ++y) {
                const auto *s = reinterpret_cast<const QRgb *>(source.constScanLine(y));
                for (int x = bx; x < bx + bw; ++x) {
                    const QRgb c = s[x];
                    sum[0] += qAlpha(c), sum[1] += qRed(c), sum[2] += qGreen(c), sum[3] += qBlue(c);
                }
            }
            const uint64_t n = uint64_t(bw) * uint64_t(bh);
            const QRgb mean = qRgba(int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n), int((sum[3] + n / 2) / n),
                                    int((sum[0] + n / 2) / n));
            for (int y = by; y < by + bh; ++y) {
                auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
                std::fill(o + bx, o + bx + bw, mean);
            }
        }
    }
}

void fade(QImage &out, const QImage &from, const QImage &to, float f)
{
    const uint32_t k = uint32_t(std::lround(f * 256.0f));
    const int W = out.width(), H = out.height();
    for (int y = 0; y < H; ++y) {
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *a = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(to.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            const uint32_t pa = a[x], pb = b[x];
            // Two channels at a time: red and blue, then alpha and green.
            const uint32_t rbA = pa & 0x00FF00FFu, rbB = pb & 0x00FF00FFu;
            const uint32_t agA = (pa >> 8) & 0x00FF00FFu, agB = (pb >> 8) & 0x00FF00FFu;
            const uint32_t rb = ((rbA * (256 - k) + rbB * k) >> 8) & 0x00FF00FFu;
            const uint32_t ag = ((agA * (256 - k) + agB * k) >> 8) & 0x00FF00FFu;
            o[x] = rb | (ag << 8);
        }
    }
}

// The effects that move, stretch, turn or blend. `out` holds the old
// picture on entry.
void composeMoving(int style, float f, QImage &out, const QImage &from, const QImage &to)
{
    const int W = out.width(), H = out.height();
    auto expand = [&](Anchor a) {
        QPainter p(&out);
        drawScaled(p, growingRect(a, f, W, H), to, to.rect());
    };
    // The new picture moved in from a side or corner: its leading part shows.
    auto slide = [&](Anchor a) {
        const QRect r = growingRect(a, f, W, H);
        const int dx = (a == aR || a == aBR || a == aTR) ? W - r.width()
                       : (a == aL || a == aTL || a == aBL) ? r.width() - W : 0;
        const int dy = (a == aB || a == aBR || a == aBL) ? H - r.height()
                       : (a == aT || a == aTR || a == aTL) ? r.height() - H : 0;
        QPainter p(&out);
        p.drawImage(QPoint(dx, dy), to);
    };
    // Stretched in both directions from the middle of a side.
    auto expandIn = [&](Anchor a) {
        const int w = int(std::lround(W * f)), h = int(std::lround(H * f));
        QRect r;
        switch (a) {
        case aR: r = {W - w, (H - h) / 2, w, h}; break;
        case aL: r = {0, (H - h) / 2, w, h}; break;
        case aB: r = {(W - w) / 2, H - h, w, h}; break;
        default: r = {(W - w) / 2, 0, w, h}; break;
        }
        QPainter p(&out);
        drawScaled(p, r, to, to.rect());
    };
    // The old picture shrinks away to a corner, a middle or the centre.
    auto contract = [&](Anchor a) {
        out = to.copy();
        QPainter p(&out);
        drawScaled(p, growingRect(a, 1.0f - f, W, H), from, from.rect());
    };
    // Two halves of the new picture from opposite sides, stretched or moved.
    auto halves = [&](bool vertical, bool stretched) {
        QPainter p(&out);
        const int L = vertical ? H : W, half = L / 2, rest = L - half;
        const int a = int(std::lround(half * f)), b = int(std::lround(rest * f));
        auto span = [&](int at, int len) { return vertical ? QRect(0, at, W, len) : QRect(at, 0, len, H); };
        if (stretched) {
            drawScaled(p, span(0, a), to, span(0, half));
            drawScaled(p, span(L - b, b), to, span(half, rest));
        } else {
            drawScaled(p, span(0, a), to, span(half - a, a));
            drawScaled(p, span(L - b, b), to, span(half, b));
        }
    };
    // Each quarter of the new picture from its outer corner.
    auto quarters = [&](bool stretched) {
        QPainter p(&out);
        for (int q = 0; q < 4; ++q) {
            const QRect Q = quarter(q, W, H);
            const bool right = q % 2 == 1, bottom = q >= 2;
            const int w = int(std::lround(Q.width() * f)), h = int(std::lround(Q.height() * f));
            const QRect target = cornerPart(Q, w, h, right, bottom);
            drawScaled(p, target, to, stretched ? Q : cornerPart(Q, w, h, !right, !bottom));
        }
    };
    // Push: both pictures move; squeeze: the old one is pressed together.
    auto push = [&](int dx, int dy, bool squeeze) {
        const int ex = int(std::lround(W * f)), ey = int(std::lround(H * f));
        QImage old = from;
        out.fill(Qt::transparent);
        QPainter p(&out);
        const QPoint in(dx > 0 ? ex - W : dx < 0 ? W - ex : 0, dy > 0 ? ey - H : dy < 0 ? H - ey : 0);
        if (squeeze) {
            QRect rest(0, 0, W, H);
            if (dx > 0) rest.setLeft(ex);
            if (dx < 0) rest.setRight(W - ex - 1);
            if (dy > 0) rest.setTop(ey);
            if (dy < 0) rest.setBottom(H - ey - 1);
            drawScaled(p, rest, old, old.rect());
        } else {
            p.drawImage(QPoint(dx * ex, dy * ey), old);
        }
        p.drawImage(in, to);
    };
    // Turned in about a corner: a quarter turn away at the start.
    auto pivot = [&](QPointF corner, qreal turn) {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QTransform t;
        t.translate(corner.x(), corner.y());
        t.rotate(turn * (1.0 - f));
        t.translate(-corner.x(), -corner.y());
        p.setTransform(t);
        p.drawImage(QPoint(0, 0), to);
    };

    switch (style) {
    case 1: expand(aR); break;
    case 2: expand(aL); break;
    case 3: slide(aR); break;
    case 4: slide(aL); break;
    case 7: expandIn(aR); break;
    case 8: expandIn(aL); break;
    case 9: contract(aMidV); break;
    case 10: expand(aMidV); break;
    case 13: halves(false, true); break;
    case 14: unroll(out, to, f, false, false); break;
    case 15: unroll(out, to, f, false, true); break;
    case 16: buildUp(out, to, f, false); break;
    case 17: buildUp(out, to, f, true); break;
    case 18: expand(aB); break;
    case 19: expand(aT); break;
    case 20: slide(aB); break;
    case 21: slide(aT); break;
    case 24: expandIn(aB); break;
    case 25: expandIn(aT); break;
    case 26: contract(aMidH); break;
    case 27: expand(aMidH); break;
    case 29: halves(true, false); break;
    case 30: halves(true, true); break;
    case 31: unroll(out, to, f, true, false); break;
    case 32: unroll(out, to, f, true, true); break;
    case 33: expand(aB); break;    // the same words as effect 18
    case 34: expandIn(aT); break;  // the same words as effect 25
    case 35: expand(aBR); break;
    case 36: expand(aTR); break;
    case 37: expand(aTL); break;
    case 38: expand(aBL); break;
    case 39: slide(aBR); break;
    case 40: slide(aTR); break;
    case 41: slide(aTL); break;
    case 42: slide(aBL); break;
    case 47: contract(aTL); break;
    case 48: contract(aBL); break;
    case 49: contract(aBR); break;
    case 50: contract(aTR); break;
    case 51: contract(aCentre); break;
    case 52: expand(aCentre); break;
    case 56: quarters(true); break;
    case 57: quarters(false); break;
    case 118: fade(out, from, to, f); break;
    case 119: pivot(QPointF(0, 0), -90); break;
    case 120: pivot(QPointF(0, H), 90); break;
    case 121: pivot(QPointF(W, 0), -90); break;
    case 122: pivot(QPointF(W, H), 90); break;
    case 128: push(1, 0, false); break;
    case 129: push(-1, 0, false); break;
    case 130: push(1, 0, true); break;
    case 131: push(-1, 0, true); break;
    case 132: push(0, 1, false); break;
    case 133: push(0, -1, false); break;
    case 134: push(0, 1, true); break;
    case 135: push(0, -1, true); break;
    case 168: {
        // Blocks up to 32 pixels: the old picture coarser, then the new one finer.
        const bool second = f >= 0.5f;
        const float g = second ? (1.0f - f) * 2.0f : f * 2.0f;
        pixelate(out, second ? to : from, std::max(1, int(std::lround(g * 32.0f))));
        break;
    }
    default:
        if (f >= 0.5f)
            out = to.copy();
        break;
    }
}

Family familyOfStyle(int s)
{
    if (s < 1 || s > Count)
        return Family::Reveal;
    static const struct {
        int last;
        Family family;
    } ranges[] = {
        {2, Family::Expand},      {4, Family::Slide},       {6, Family::Reveal},   {10, Family::Expand},
        {12, Family::Reveal},     {13, Family::Expand},     {15, Family::Unroll},  {17, Family::BuildUp},
        {19, Family::Expand},     {21, Family::Slide},      {23, Family::Reveal},  {27, Family::Expand},
        {28, Family::Reveal},     {29, Family::Slide},      {30, Family::Expand},  {32, Family::Unroll},
        {38, Family::Expand},     {42, Family::Slide},      {46, Family::Reveal},  {52, Family::Expand},
        {55, Family::Reveal},     {56, Family::Expand},     {57, Family::Slide},   {59, Family::Curves},
        {64, Family::Bars},       {68, Family::Shreds},     {70, Family::Curves},  {75, Family::Bars},
        {79, Family::Shreds},     {83, Family::Curves},     {85, Family::Circles}, {99, Family::CrissCross},
        {109, Family::Shreds},    {113, Family::Diagonals}, {116, Family::Sweeps}, {117, Family::Shreds},
        {118, Family::Fade},      {122, Family::Pivots},    {126, Family::Speckle}, {127, Family::RandomSquares},
        {129, Family::Push},      {131, Family::Squeeze},   {133, Family::Push},   {135, Family::Squeeze},
        {141, Family::Blinds},    {142, Family::Shreds},    {144, Family::Sweeps}, {148, Family::RandomSquares},
        {150, Family::Sweeps},    {151, Family::RandomSquares}, {152, Family::Shreds}, {156, Family::VShapes},
        {158, Family::BowTies},   {160, Family::Diagonals}, {161, Family::Sweeps}, {163, Family::Zigzags},
        {167, Family::Diamonds},  {168, Family::Pixelate},  {169, Family::Dissolve}, {171, Family::RandomBars},
    };
    for (const auto &r : ranges)
        if (s <= r.last)
            return r.family;
    return Family::Reveal;
}

// Both pictures in the working format and the size of the old one.
QImage prepared(const QImage &image, QSize size)
{
    QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.size() == size)
        return converted;
    QImage placed(size, QImage::Format_ARGB32_Premultiplied);
    placed.fill(Qt::transparent);
    QPainter p(&placed);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), converted);
    return placed;
}

} // namespace

const char *name(int style)
{
    return style >= 1 && style <= Count ? kNames[style - 1] : nullptr;
}

int styleOfName(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    for (int i = 0; i < Count; ++i)
        if (bytes == kNames[i])
            return i + 1;
    return 0;
}

Family familyOf(int style)
{
    return familyOfStyle(style);
}

const char *familyName(Family family)
{
    static const char *const names[] = {
        "expand",   "slide",    "reveal",  "unroll",  "build up",   "bars", "shreds",  "curves", "circles",
        "criss-cross", "diagonals", "pivots", "speckle", "blinds", "sweeps", "V shapes", "bow ties", "zigzags",
        "diamonds", "push", "squeeze", "fade", "pixelate", "dissolve", "random squares", "random bars",
    };
    return names[int(family)];
}

bool isMask(int style)
{
    if (style < 1 || style > Count)
        return false;
    QImage probe(2, 2, QImage::Format_ARGB32_Premultiplied);
    probe.fill(0);
    return composeMask(style, 0.5f, probe, probe);
}

QImage compose(int style, int progress, const QImage &from, const QImage &to, bool reverse)
{
    progress = std::clamp(progress, 0, 100);
    if (from.isNull())
        return {};
    if (reverse) {
        // Backwards: the effect's own frame at the remaining progress, from
        // the new picture to the old, in the old picture's size.
        const QImage a = prepared(from, from.size());
        return compose(style, 100 - progress, prepared(to, from.size()), a, false);
    }
    const QImage a = prepared(from, from.size());
    if (progress == 0 || a.isNull())
        return a;
    const QImage b = prepared(to, a.size());
    if (progress == 100)
        return b;
    const float f = float(progress) / 100.0f;
    QImage out = a.copy();
    if (!composeMask(style, f, out, b))
        composeMoving(style, f, out, a, b);
    return out;
}

} // namespace transitions

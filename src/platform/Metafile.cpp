/*
 * Recognises Windows metafiles, tells their natural size and draws them with Qt, on a caller's
 * painter or into a new image. One Player walks a file's records in order: state records change
 * its Dc, object records fill a table from which selecting copies into that Dc, and drawing
 * records read it. Shapes are built in logical units and mapped onto the target by
 * logicalToTarget(), while the clip and an open path are kept in target coordinates. Sizes and
 * counts come from the file, so records are read through Bytes, and budgets limit text, bitmap
 * pixels and saved states.
 */
#include "platform/Metafile.h"

#include "platform/Fonts.h"
#include "platform/LazyLibrary.h"
#include "platform/PictureDecode.h"
#include "storage/TextBytes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QSet>
#include <QTransform>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

// The record catalogue and the record checks of libUEMF: every record the
// player understands goes through the library's own check as well as ours.
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

namespace metafile {
namespace {

// libUEMF's checks, opened when the first metafile is played.
struct UemfApi {
    // decltype takes the pointer types from the library's headers without using the functions
    // themselves, so these members do not make the program link against the library.
    decltype(&::U_emf_record_safe) emfRecordSafe;
    decltype(&::wmfheader_get) wmfHeaderGet;
    decltype(&::U_WMRRECSAFE_get) wmfRecordSafe;
};

// Gives the bound checks, or null when the library or one of its three functions could not be
// bound. The answer is found once and kept for the life of the program, so a failed binding is not
// tried again. Both players refuse the file on null.
const UemfApi *uemf()
{
    static const UemfApi *const api = []() -> const UemfApi * {
        static UemfApi a{};
        const char *lib = MENULOOM_UEMF_SONAME;
        // All three or none: a caller that has tested the returned pointer may call each member
        // without testing it as well.
        const bool all = lazyBind(a.emfRecordSafe, lib, "U_emf_record_safe") &&
                         lazyBind(a.wmfHeaderGet, lib, "wmfheader_get") &&
                         lazyBind(a.wmfRecordSafe, lib, "U_WMRRECSAFE_get");
        return all ? &a : nullptr;
    }();
    return api;
}

// Bounds-checked little-endian reads over one record or one file. A read
// outside the bytes gives 0; callers check has() before they use a count.
class Bytes {
public:
    // Keeps the pointer and copies nothing, so the bytes must outlive this view and the views made
    // from its data(). In play() the caller's byte array does.
    Bytes(const uchar *p, qint64 n) : m_p(p), m_n(n) {}
    explicit Bytes(const QByteArray &b) : Bytes(reinterpret_cast<const uchar *>(b.constData()), b.size()) {}
    qint64 size() const { return m_n; }
    const uchar *data() const { return m_p; }
    // Compares against what is left after `at` instead of adding `at` and `length`, so that huge
    // values from a file cannot overflow. With 20 bytes, 4 bytes at 16 fit (4 <= 20 - 16) and 5 do
    // not; no bytes at 20 fit too.
    bool has(qint64 at, qint64 length) const { return at >= 0 && length >= 0 && at <= m_n && length <= m_n - at; }
    quint8 u8(qint64 at) const { return has(at, 1) ? m_p[at] : 0; }
    quint16 u16(qint64 at) const { return has(at, 2) ? qFromLittleEndian<quint16>(m_p + at) : 0; }
    qint16 s16(qint64 at) const { return qint16(u16(at)); }
    quint32 u32(qint64 at) const { return has(at, 4) ? qFromLittleEndian<quint32>(m_p + at) : 0; }
    qint32 s32(qint64 at) const { return qint32(u32(at)); }
    // Copies the bit pattern, since a float may not be read through a pointer to an integer. The
    // result can be infinite or not a number; callers test it with finite().
    float f32(qint64 at) const
    {
        const quint32 v = u32(at);
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    // Copies the bytes out. A range outside the view and a range of length 0 both give an empty
    // array, so a caller that must tell them apart asks has() first.
    QByteArray slice(qint64 at, qint64 length) const
    {
        return has(at, length) ? QByteArray(reinterpret_cast<const char *>(m_p + at), qsizetype(length)) : QByteArray();
    }

private:
    const uchar *m_p;
    qint64 m_n;
};

constexpr quint32 kEmfSignature = 0x464D4520; // " EMF"
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// The bytes playEnhanced() reads from the header: its last field is four bytes long and begins at
// byte 84.
constexpr qint64 kEmfHeaderMin = 88;
// Bytes of an old metafile's own header and of the placeable header that may stand before it. The
// first record therefore begins at byte 18, or at byte 40 when both are there.
constexpr qint64 kWmfHeader = 18, kPlaceable = 22;
// Beyond these, drawing is no longer a picture: shapes this far off the
// target, text this long and saved states this deep are left out.
constexpr double kFarAway = 1e7;
// The limit for one text record; the rest of a longer string is not drawn.
constexpr int kMaxTextChars = 1024;
// Characters drawn in one playing at most, and rectangles of one region.
constexpr int kTextBudget = 32768;
// The limit is used in two ways: regions read from a file lose the rectangles beyond it, while a
// clip that grows beyond it is replaced by its bounding rectangle.
constexpr qint64 kMaxRegionRects = 4096;
// Pixels of one bitmap in a record, and of all bitmaps of one picture.
constexpr qint64 kMaxBitmapPixels = qint64(1) << 24;
// Enough for four bitmaps of the largest size, such as four of 4096 by 4096 pixels.
constexpr qint64 kBitmapBudget = qint64(1) << 26;
constexpr int kMaxSavedStates = 256;
// A font larger than this is made at this size and enlarged by the painter's transform in text().
constexpr int kMaxFontPixels = 2000;
// ModifyWorldTransform: take the given transform as it is.
constexpr quint32 kMwtSet = 4;

// Red is in the lowest byte, then green, then blue: 0x0000FF is red and 0xFF0000 is blue. The top
// byte is ignored.
QColor colorRef(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

bool finite(double v)
{
    return std::isfinite(v);
}

// Drawing methods ask this about the mapped bounds and leave the whole shape out when it says no,
// so that the painter does not get coordinates that are infinite, not a number or absurdly large.
bool saneRect(const QRectF &r)
{
    return finite(r.left()) && finite(r.top()) && finite(r.right()) && finite(r.bottom())
           && std::abs(r.left()) < kFarAway && std::abs(r.right()) < kFarAway && std::abs(r.top()) < kFarAway
           && std::abs(r.bottom()) < kFarAway;
}

// One factor for a mapping that may stretch its axes differently: scales of 4 and 9 give 6, the
// root of the area factor 36. A mirrored mapping has a negative determinant, hence the absolute
// value.
double scaleOf(const QTransform &t)
{
    return std::sqrt(std::abs(t.determinant()));
}

// A device-independent bitmap as the records carry it: its header and
// colour table, then its pixel rows. Decoded by the bitmap file reader,
// which checks every size.
// The pixels of a bitmap header, or -1 when it is none.
qint64 dibPixels(const Bytes &h)
{
    const quint32 headerSize = h.u32(0);
    // The 12 byte header has 16 bit sizes; the longer ones have 32 bit sizes at other places.
    if (headerSize == 12 && h.has(0, 12))
        return qint64(h.u16(4)) * h.u16(6);
    // The height is negative for a bitmap stored top down. Widening to 64 bits before taking the
    // absolute value matters, because the smallest 32 bit number has no positive counterpart in 32
    // bits.
    if (headerSize >= 40 && h.has(0, 40))
        return std::abs(qint64(h.s32(4))) * std::abs(qint64(h.s32(8)));
    return -1;
}

// `budget`: the pixels the picture may still decode; a bitmap beyond it
// (or beyond a bitmap's own limit) is left out, so that many small records
// that each unfold into a large bitmap cannot exhaust the memory.
QImage decodeDib(const QByteArray &info, const QByteArray &bits, qint64 &budget)
{
    if (info.size() < 12 || bits.isEmpty())
        return {};
    const Bytes h(info);
    const quint32 headerSize = h.u32(0);
    if (headerSize != 12 && headerSize < 40)
        return {};
    const qint64 pixels = dibPixels(h);
    if (pixels <= 0 || pixels > kMaxBitmapPixels || pixels > budget)
        return {};
    // Charged before decoding, so a bitmap that the reader then refuses has still used up its
    // share.
    budget -= pixels;
    // Puts the 14 byte file header in front that a bitmap in a record lacks: the mark, the whole
    // size, four reserved bytes and the offset of the pixels. With 40 bytes of header and 64 of
    // pixels the size is 118 and the offset 54.
    QByteArray file("BM");
    auto put32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    put32(quint32(14 + info.size() + bits.size()));
    put32(0);
    put32(quint32(14 + info.size()));
    file += info;
    file += bits;
    QImage out;
    if (!decodeBitmapFile(file, out, nullptr))
        return {};
    return out;
}

// The header and colour table of a packed bitmap (header, table, rows in
// one block), or -1 when it is not one.
qint64 packedInfoSize(const Bytes &b)
{
    if (!b.has(0, 4))
        return -1;
    const quint32 headerSize = b.u32(0);
    // The short header is followed by colours of three bytes each, and their number follows from
    // the depth alone: at 8 bits the result is 12 + 256 * 3 = 780.
    if (headerSize == 12) {
        const int bits = b.u16(10);
        return 12 + (bits <= 8 ? (qint64(1) << bits) * 3 : 0);
    }
    if (headerSize < 40 || !b.has(0, 40))
        return -1;
    const int bits = b.u16(14);
    const quint32 compression = b.u32(16);
    qint64 colours = b.u32(32);
    // A count of 0 stands for the full table, and a count too large for the depth is cut to it. At
    // 4 bits with a count of 0 there are 16 colours, which gives 40 + 16 * 4 = 104 bytes.
    if (bits <= 8 && (colours == 0 || colours > (qint64(1) << bits)))
        colours = qint64(1) << bits;
    // Above 8 bits the table is only a hint for palettes, so it is normally empty; a large count
    // here would push the start of the pixels far off.
    if (bits > 8 && colours > 256)
        return -1;
    qint64 size = headerSize + colours * 4;
    // Only the 40 byte header has its masks after it; the longer headers hold them as fields, and
    // those are already counted in headerSize.
    if (headerSize == 40 && compression == 3) // the three colour masks
        size += 12;
    return size;
}

QImage decodePackedDib(const Bytes &b, qint64 &budget)
{
    // The pixels are whatever follows the table up to the end of the record, padding included. The
    // result is a null image when the table does not fit.
    const qint64 info = packedInfoSize(b);
    if (info < 0 || !b.has(0, info))
        return {};
    return decodeDib(b.slice(0, info), b.slice(info, b.size() - info), budget);
}

// The union of rectangles, joined pairwise so that many rectangles cost
// little more than sorting them would.
template <typename Part>
QRegion uniteAll(const QList<Part> &parts, qsizetype from, qsizetype to)
{
    // Works on the parts from `from` up to but not including `to`. Halving keeps the recursion
    // shallow: 4096 rectangles need 12 levels.
    if (to - from <= 0)
        return {};
    if (to - from == 1)
        return QRegion(parts[from]);
    const qsizetype middle = from + (to - from) / 2;
    return uniteAll(parts, from, middle) | uniteAll(parts, middle, to);
}

// A region's rectangles (RGNDATA), as a QRegion in the units it was given.
std::optional<QRegion> regionData(const Bytes &r, qint64 at, qint64 length)
{
    // The data begins with a 32 byte header, whose number of rectangles is at byte 8; each
    // rectangle then takes 16 bytes.
    if (length < 32 || !r.has(at, length))
        return std::nullopt;
    const qint64 count = r.u32(at + 8);
    // Dividing the room left by 16 tests the count without multiplying it: 64 bytes of data have
    // room for (64 - 32) / 16 = 2 rectangles. A larger count makes the whole region invalid.
    if (count > (length - 32) / 16)
        return std::nullopt;
    QList<QRect> rects;
    for (qint64 i = 0; i < std::min(count, kMaxRegionRects); ++i) {
        const qint64 p = at + 32 + i * 16;
        // Taken as 64 bit numbers so that the differences below cannot overflow. Right and bottom
        // are the first column and row outside the rectangle, so the width is simply right minus
        // left.
        const qint64 l = r.s32(p), t = r.s32(p + 4), rt = r.s32(p + 8), b = r.s32(p + 12);
        if (rt > l && b > t && std::abs(l) < kFarAway && std::abs(rt) < kFarAway && std::abs(t) < kFarAway
            && std::abs(b) < kFarAway)
            rects.append(QRect(int(l), int(t), int(rt - l), int(b - t)));
    }
    return uniteAll(rects, 0, rects.size());
}

// A font as a record describes it, with sizes in logical units and the escapement in tenths of a
// degree. The defaults serve the stock fonts, records that name no face and old font records too
// short to read.
struct LogFont {
    qint32 height = -12;
    qint32 width = 0;
    qint32 escapement = 0;
    qint32 weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face = QStringLiteral("Arial");
};

// One type for all kinds of object; just the fields of its kind mean anything. Objects are handled
// by value: selecting copies one into the Dc, so deleting or replacing it in the table does not
// change what is selected. Empty marks a free place of the old table, Other a taken place that
// cannot be drawn with.
struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Region, Other };
    Kind kind = Empty;
    // Pen and brush.
    int style = 0;
    // In logical units. A width of 0 is drawn as one pixel under every mapping.
    double width = 0;
    QColor color{0, 0, 0};
    int hatch = 0;
    QImage pattern;
    // Font.
    LogFont font;
    // Region (a placed old-metafile region, in logical units).
    QRegion region;

    static GdiObject pen(int style, double width, QColor c)
    {
        GdiObject o;
        o.kind = Pen;
        o.style = style;
        o.width = width;
        o.color = c;
        return o;
    }
    static GdiObject brush(int style, QColor c, int hatch = 0)
    {
        GdiObject o;
        o.kind = Brush;
        o.style = style;
        o.color = c;
        o.hatch = hatch;
        return o;
    }
};

// The drawing state that save() and restore() copy as a whole. The extents start at 1 and not 0
// because pageToTarget() divides by the window's. The path being built is not part of it, so going
// back to a saved state leaves the path alone.
struct Dc {
    int mapMode = U_MM_TEXT;
    QPointF winOrg, vpOrg;
    QSizeF winExt{1, 1}, vpExt{1, 1};
    QTransform world;
    GdiObject pen = GdiObject::pen(U_PS_SOLID, 0, QColor(0, 0, 0));
    GdiObject brush = GdiObject::brush(U_BS_SOLID, QColor(255, 255, 255));
    GdiObject font = [] {
        GdiObject f;
        f.kind = GdiObject::Font;
        return f;
    }();
    QColor textColor{0, 0, 0}, bkColor{255, 255, 255};
    bool opaque = true;
    quint32 textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF position;
    // While this is false the file has set no clip and `clip` is not looked at. True with an empty
    // region is a real clip that hides everything.
    bool clipped = false;
    QRegion clip; // in target coordinates
    bool clockwise = false;
    bool smoothStretch = false; // pictures are stretched pixel by pixel unless told to blend
};

// Stock objects need no creation record. Their pens have width 0, which means one pixel. A number
// without an entry gives an Empty object: select() ignores it, and filling a region with it draws
// nothing.
GdiObject stockObject(quint32 index)
{
    switch (index & 0x7FFFFFFF) {
    case 0: return GdiObject::brush(U_BS_SOLID, QColor(255, 255, 255));
    case 1: return GdiObject::brush(U_BS_SOLID, QColor(192, 192, 192));
    case 2: return GdiObject::brush(U_BS_SOLID, QColor(128, 128, 128));
    case 3: return GdiObject::brush(U_BS_SOLID, QColor(64, 64, 64));
    case 4: return GdiObject::brush(U_BS_SOLID, QColor(0, 0, 0));
    case 5: return GdiObject::brush(U_BS_NULL, QColor(0, 0, 0));
    case 6: return GdiObject::pen(U_PS_SOLID, 0, QColor(255, 255, 255));
    case 7: return GdiObject::pen(U_PS_SOLID, 0, QColor(0, 0, 0));
    case 8: return GdiObject::pen(U_PS_NULL, 0, QColor(0, 0, 0));
    case 10: case 11: case 12: case 13: case 14: case 16: case 17: {
        GdiObject f;
        f.kind = GdiObject::Font;
        if (index == 10 || index == 11 || index == 16)
            f.font.face = QStringLiteral("Courier New");
        return f;
    }
    case 18: return GdiObject::brush(U_BS_SOLID, QColor(255, 255, 255));
    case 19: return GdiObject::pen(U_PS_SOLID, 0, QColor(0, 0, 0));
    default: return {};
    }
}

// Plays one metafile's records on a painter. The coordinates of a record
// pass through the world transform (enhanced files), the window and
// viewport mapping and then the frame mapping onto the target.
class Player {
public:
    Player(QPainter &painter, const QRectF &target) : m_p(painter), m_target(target)
    {
        // The margin is the larger side of the target, but at least 256 and at most 16384. A
        // target of 100 by 50 at the origin gets 256 on each side, so its area runs from -256 to
        // 356 across and from -256 to 306 down.
        const double w = std::min(std::max({target.width(), target.height(), 256.0}), 16384.0);
        m_area = target.adjusted(-w, -w, w, w) & QRectF(-kFarAway, -kFarAway, 2 * kFarAway, 2 * kFarAway);
        m_base = painter.worldTransform();
        // Saved twice on purpose: applyClip() pops and renews the inner state whenever the clip
        // changes, and the outer one stays until the destructor pops both and the caller has the
        // painter back as it was.
        m_p.save();
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing, false);
        installFontSubstitutes();
    }
    ~Player()
    {
        m_p.restore();
        m_p.restore();
    }

    bool playEnhanced(const Bytes &file);
    bool playWindows(const Bytes &file);

private:
    // ------------------------------------------------------------ mapping
    QTransform pageToTarget() const;
    // Qt applies the left factor first, so a point goes through the world transform before the
    // page mapping; the other order would scale and move it wrongly. Old metafiles have no world
    // transform.
    QTransform logicalToTarget() const { return m_enhanced ? m_dc.world * pageToTarget() : pageToTarget(); }
    void applyClip();
    void setClip(const QRegion &region, int mode);
    // A rectangle in logical units as a clip region in target coordinates,
    // kept to the area around the target where drawing can be seen.
    QRegion targetRegion(const QTransform &t, const QRectF &r) const;
    QRegion bounded(const QRegion &r) const;

    // ----------------------------------------------------------- drawing
    // The pen for a painter whose units are `unit` times the pen's own, on
    // a target `toTarget` times the pen's units.
    QPen penFor(double unit, double toTarget) const;
    QBrush brushFor(const GdiObject &brush) const;
    void drawPath(const QPainterPath &logical, bool fill, bool stroke);
    void fillRegion(const QRegion &logical, const GdiObject &brush);
    void polyline(const QPolygonF &points, bool closed, bool fromCurrent);
    void bezier(const QPolygonF &points, bool fromCurrent);
    void arcShape(int kind, const QRectF &box, QPointF start, QPointF end);
    void text(QPointF at, const QString &chars, const std::vector<double> &dx, quint32 options,
              std::optional<QRectF> rect);
    void image(const QImage &image, const QRectF &dest, QRectF source, quint32 rop);
    void patternFill(const QRectF &dest, quint32 rop);

    // ------------------------------------------------------------ objects
    void select(const GdiObject &o);
    void save();
    void restore(int relative);

    // ------------------------------------------------------ one record each
    void enhancedRecord(quint32 type, const Bytes &r);
    void windowsRecord(int type, const Bytes &r);
    int wmfPlace(const GdiObject &o);

    QPainter &m_p;
    QRectF m_target;
    QRectF m_area; // the target and as much again on every side
    int m_textBudget = kTextBudget;
    qint64 m_pixelBudget = kBitmapBudget;
    // Ordered, because a new object must take the lowest free number. A place is in this set
    // exactly while its entry in m_table is Empty; wmfPlace() and the delete record keep the two
    // in step.
    std::set<size_t> m_free; // the free places of an old metafile's table
    // The caller's transform. Target coordinates are the caller's own, so drawing sets either a
    // mapping followed by this, or this alone for what is already in target coordinates.
    QTransform m_base;
    bool m_enhanced = true;
    Dc m_dc;
    QList<Dc> m_saved;
    // Saves that were counted but not kept. Without the count, the restores that belong to them
    // would take away states saved earlier.
    int m_lostSaves = 0;
    // True from the record that begins a path to the one that ends or drops it. Meanwhile
    // drawPath() collects shapes in m_path, while text, images and region fills are left out.
    bool m_inPath = false;
    QPainterPath m_path; // in target coordinates
    // Enhanced files: the reference device and the frame in its pixels.
    double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
    // Its width and height are above 0 whenever records are played, since playEnhanced() returns
    // before that otherwise; the mappings divide by them.
    QRectF m_frame;
    // How many object numbers the header declares. Records may use numbers from 1 up to one less
    // than this.
    quint32 m_handles = 0;
    QHash<quint32, GdiObject> m_objects;
    // Old files: the table of objects and the window of the placeable box.
    std::vector<GdiObject> m_table;
};

// ------------------------------------------------------------------ mapping

QTransform Player::pageToTarget() const
{
    const Dc &d = m_dc;
    if (!m_enhanced) {
        // The window of an old metafile fills the target.
        const double sx = m_target.width() / d.winExt.width(), sy = m_target.height() / d.winExt.height();
        // The window's origin goes to the target's top left corner whatever the extent's sign. A
        // window of 200 by 100 at (10, 20) on a 400 by 300 target at the origin gives scales 2 and
        // 3, so (10, 20) goes to (0, 0) and (210, 120) to (400, 300).
        return QTransform(sx, 0, 0, sy, m_target.left() - d.winOrg.x() * sx, m_target.top() - d.winOrg.y() * sy);
    }
    double sx = 1, sy = 1;
    // In the metric modes y grows upwards, hence the negative scale. At the default 96 pixels per
    // 25.4 mm, 1440 twips are 25.4 mm and so 96 pixels.
    auto metric = [&](double mmPerUnit) {
        sx = mmPerUnit * m_pxPerMmX;
        sy = -mmPerUnit * m_pxPerMmY;
    };
    switch (d.mapMode) {
    case U_MM_LOMETRIC: metric(0.1); break;
    case U_MM_HIMETRIC: metric(0.01); break;
    case U_MM_LOENGLISH: metric(0.254); break;
    case U_MM_HIENGLISH: metric(0.0254); break;
    case U_MM_TWIPS: metric(25.4 / 1440); break;
    case U_MM_ISOTROPIC:
    case U_MM_ANISOTROPIC:
        sx = d.vpExt.width() / d.winExt.width();
        sy = d.vpExt.height() / d.winExt.height();
        // Both axes take the smaller of the two scales, so that circles stay round, and each keeps
        // its own sign, so a mirrored axis stays mirrored. Scales of 2 and -1 become 1 and -1.
        if (d.mapMode == U_MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    // Two steps: the window's origin goes to the viewport's origin in device pixels, then the
    // frame, given in the same pixels, is stretched over the target.
    const QTransform toDevice(sx, 0, 0, sy, d.vpOrg.x() - d.winOrg.x() * sx, d.vpOrg.y() - d.winOrg.y() * sy);
    const double fx = m_target.width() / m_frame.width(), fy = m_target.height() / m_frame.height();
    const QTransform toTarget(fx, 0, 0, fy, m_target.left() - m_frame.left() * fx, m_target.top() - m_frame.top() * fy);
    return toDevice * toTarget;
}

// Makes the painter's clip match m_dc.clip. A clip can be narrowed on a painter by intersecting
// but not widened again, so this starts over from the caller's state. Other settings made since
// then are lost too, which is why the drawing methods set their transform, pen and brush anew each
// time.
void Player::applyClip()
{
    // Back to the caller's own state, which keeps the caller's clip.
    m_p.restore();
    m_p.save();
    if (m_dc.clipped) {
        // The clip is in target coordinates, and the painter reads a region in the transform that
        // is set at that moment, so the base transform has to come first.
        m_p.setWorldTransform(m_base);
        m_p.setClipRegion(m_dc.clip, Qt::IntersectClip);
    }
}

// Maps the corners and not just the bounds, because a world transform may rotate the rectangle
// into a slanted shape. Corners that are not finite or lie beyond 1e12 give an empty region.
QRegion Player::targetRegion(const QTransform &t, const QRectF &r) const
{
    const QPolygonF mapped = t.map(QPolygonF(r.normalized()));
    for (const QPointF &p : mapped)
        if (!finite(p.x()) || !finite(p.y()) || std::abs(p.x()) > 1e12 || std::abs(p.y()) > 1e12)
            return {};
    // Cut to the area before rounding, since the integer points of a region could not hold
    // coordinates far outside it.
    return QRegion(mapped.intersected(QPolygonF(m_area)).toPolygon());
}

// Limits what a clip may cost. A region of too many rectangles becomes its bounding box, which can
// let more through than the exact clip would but keeps later combinations cheap.
QRegion Player::bounded(const QRegion &r) const
{
    const QRect area = m_area.toAlignedRect();
    if (r.rectCount() > kMaxRegionRects)
        return QRegion(r.boundingRect()) & area;
    return r & area;
}

void Player::setClip(const QRegion &region, int mode)
{
    Dc &d = m_dc;
    const QRegion everything(m_area.toAlignedRect());
    // With no clip set yet, the whole area stands in for one. Excluding a rectangle from an
    // unclipped picture therefore leaves all the rest visible instead of nothing.
    const QRegion current = d.clipped ? d.clip : everything;
    switch (mode) {
    case U_RGN_AND: d.clip = current & region; break;
    case U_RGN_OR: d.clip = current | region; break;
    case U_RGN_XOR: d.clip = current ^ region; break;
    case U_RGN_DIFF: d.clip = current - region; break;
    case U_RGN_COPY: d.clip = region; break;
    // An unknown mode leaves the clip as it was.
    default: return;
    }
    d.clip = bounded(d.clip);
    d.clipped = true;
    applyClip();
}

// ------------------------------------------------------------------ drawing

QPen Player::penFor(double unit, double toTarget) const
{
    const GdiObject &pen = m_dc.pen;
    const int kind = pen.style & U_PS_STYLE_MASK;
    if (pen.kind != GdiObject::Pen || kind == U_PS_NULL)
        return Qt::NoPen;
    QPen out(pen.color);
    // The width on the target decides between the two: a pen of 3 at scale 0.2 would be 0.6 wide
    // and gets Qt's width 0, which is one pixel under any transform. A pen of 10 at scale 0.5 is 5
    // wide; with `unit` 1 it is set as 10 and the painter's transform halves it.
    const double width = pen.width * toTarget;
    out.setWidthF(width < 1.0 ? 0.0 : pen.width * unit); // thinner than a pixel: one pixel
    switch (kind) {
    case U_PS_DASH: out.setStyle(Qt::DashLine); break;
    case U_PS_DOT: out.setStyle(Qt::DotLine); break;
    case U_PS_DASHDOT: out.setStyle(Qt::DashDotLine); break;
    case U_PS_DASHDOTDOT: out.setStyle(Qt::DashDotDotLine); break;
    default: out.setStyle(Qt::SolidLine); break;
    }
    // Dashes of wide pens are drawn solid, as the system does for pens that
    // are not geometric.
    if (width > 1.0 && !(pen.style & U_PS_GEOMETRIC))
        out.setStyle(Qt::SolidLine);
    switch (pen.style & U_PS_ENDCAP_MASK) {
    case U_PS_ENDCAP_SQUARE: out.setCapStyle(Qt::SquareCap); break;
    case U_PS_ENDCAP_FLAT: out.setCapStyle(Qt::FlatCap); break;
    default: out.setCapStyle(Qt::RoundCap); break;
    }
    switch (pen.style & U_PS_JOIN_MASK) {
    case U_PS_JOIN_BEVEL: out.setJoinStyle(Qt::BevelJoin); break;
    case U_PS_JOIN_MITER: out.setJoinStyle(Qt::MiterJoin); break;
    default: out.setJoinStyle(Qt::RoundJoin); break;
    }
    return out;
}

QBrush Player::brushFor(const GdiObject &brush) const
{
    if (brush.kind != GdiObject::Brush)
        return Qt::NoBrush;
    switch (brush.style) {
    case U_BS_SOLID: return QBrush(brush.color);
    case U_BS_HATCHED: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch number comes from the file, so one outside the table is painted as a solid
        // brush instead of being used as an index.
        return QBrush(brush.color, brush.hatch >= 0 && brush.hatch < 6 ? hatches[brush.hatch] : Qt::SolidPattern);
    }
    case U_BS_PATTERN:
    case U_BS_DIBPATTERN:
    case U_BS_DIBPATTERNPT:
        // A brush whose bitmap could not be decoded paints its plain colour, which the records
        // that create pattern brushes set to black.
        if (!brush.pattern.isNull())
            return QBrush(brush.pattern);
        return QBrush(brush.color);
    default: return Qt::NoBrush;
    }
}

// Hatches and patterns keep their pixels whatever the mapping, as on the
// system's devices.
QBrush deviceAligned(QBrush brush, const QTransform &logicalToTarget)
{
    // The painter multiplies the brush's transform with its own, so the inverse mapping cancels
    // the picture's scale and leaves the caller's transform. Without it a hatch would grow or
    // shrink with the mapping. Solid brushes have no pattern to keep in place.
    if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush && logicalToTarget.isInvertible())
        brush.setTransform(logicalToTarget.inverted());
    return brush;
}

void Player::drawPath(const QPainterPath &logical, bool fill, bool stroke)
{
    const QTransform m = logicalToTarget();
    // Mapped at once, not when the path is used: records that change the mapping inside a path
    // apply only to the shapes after them.
    if (m_inPath) {
        m_path.addPath(m.map(logical));
        return;
    }
    if (!saneRect(m.mapRect(logical.boundingRect())))
        return;
    QPainterPath path = logical;
    path.setFillRule(m_dc.fillRule);
    m_p.setWorldTransform(m * m_base);
    m_p.setBackgroundMode(m_dc.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    m_p.setBackground(m_dc.bkColor);
    // Filled before it is stroked, so that the outline lies on top of the filling. An object of
    // the wrong kind or a null pen or brush simply leaves its half out.
    if (fill) {
        const QBrush brush = deviceAligned(brushFor(m_dc.brush), m);
        if (brush.style() != Qt::NoBrush)
            m_p.fillPath(path, brush);
    }
    if (stroke) {
        // The painter works in logical units here, so the pen keeps its own width and only the
        // test for thin pens needs the scale.
        const QPen pen = penFor(1.0, scaleOf(m));
        if (pen.style() != Qt::NoPen) {
            m_p.setBrush(Qt::NoBrush);
            m_p.setPen(pen);
            m_p.drawPath(path);
        }
    }
}

// Fills with the brush handed in, which need not be the selected one. The region is in logical
// units and is mapped like a path.
void Player::fillRegion(const QRegion &logical, const GdiObject &brush)
{
    if (m_inPath)
        return;
    const QTransform m = logicalToTarget();
    QPainterPath path;
    path.addRegion(logical);
    if (!saneRect(m.mapRect(path.boundingRect())))
        return;
    m_p.setWorldTransform(m * m_base);
    m_p.setBackgroundMode(m_dc.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    m_p.setBackground(m_dc.bkColor);
    const QBrush b = deviceAligned(brushFor(brush), m);
    if (b.style() != Qt::NoBrush)
        m_p.fillPath(path, b);
}

void Player::polyline(const QPolygonF &points, bool closed, bool fromCurrent)
{
    if (points.isEmpty())
        return;
    QPainterPath path;
    if (m_inPath && fromCurrent) {
        // Continues the figure the path has open.
        const QTransform m = logicalToTarget();
        // An empty path has no open figure, so the first one starts at the current position. The
        // lines are added here and not through drawPath(), whose addPath() would begin a new
        // figure.
        if (m_path.elementCount() == 0)
            m_path.moveTo(m.map(m_dc.position));
        for (const QPointF &pt : points)
            m_path.lineTo(m.map(pt));
        m_dc.position = points.last();
        return;
    }
    if (fromCurrent) {
        path.moveTo(m_dc.position);
        for (const QPointF &pt : points)
            path.lineTo(pt);
        // Only the records that draw from the current position move it; a plain polygon or
        // polyline leaves it where it was.
        m_dc.position = points.last();
    } else {
        path.addPolygon(points);
        if (closed)
            path.closeSubpath();
    }
    // A closed shape is filled and outlined, an open one only outlined.
    drawPath(path, closed, true);
}

void Player::bezier(const QPolygonF &points, bool fromCurrent)
{
    QPainterPath path;
    qsizetype i = 0;
    if (fromCurrent) {
        path.moveTo(m_dc.position);
    } else {
        if (points.isEmpty())
            return;
        path.moveTo(points[0]);
        i = 1;
    }
    // Each curve takes three points after its start: two controls and an end. Points left over are
    // ignored, so a list of 6 without a current position gives one curve from the first 4.
    for (; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (fromCurrent && !points.isEmpty())
        m_dc.position = path.currentPosition();
    // Joined to the open figure, for the same reason as in polyline(). The mapped curve begins at
    // the mapped current position, so it carries on from where the figure stopped.
    if (m_inPath && fromCurrent) {
        const QTransform m = logicalToTarget();
        QPainterPath mapped = m.map(path);
        if (m_path.elementCount() == 0)
            m_path = mapped;
        else
            m_path.connectPath(mapped);
        return;
    }
    drawPath(path, false, true);
}

// 0 arc, 1 chord, 2 pie, 3 arc from the current position.
void Player::arcShape(int kind, const QRectF &box, QPointF start, QPointF end)
{
    const QRectF r = box.normalized();
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    // The given points need not lie on the ellipse; only their direction from the centre counts.
    // Dividing by the box's size makes the ellipse a circle, and y is negated because Qt counts
    // angles upwards. In a box from (0, 0) to (200, 100) the point (200, 0) gives 0.5 and 0.5, so
    // 45 degrees.
    auto angle = [&](QPointF p) {
        return std::atan2(-(p.y() - c.y()) / r.height(), (p.x() - c.x()) / r.width()) * 180.0 / M_PI;
    };
    const double a0 = angle(start), a1 = angle(end);
    double sweep = a1 - a0;
    // The system goes round counter-clockwise unless told otherwise; on a
    // mirrored mapping the screen sees the other way round.
    const bool clockwise = m_dc.clockwise != (logicalToTarget().determinant() < 0);
    // Brings the sweep to the wanted direction. From 90 to 0 degrees it is -90 clockwise but 270
    // the other way. Equal start and end give a sweep of 0, which becomes a full turn and so the
    // whole ellipse.
    if (clockwise) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    QPainterPath path;
    if (kind == 2) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else if (kind == 3) {
        // arcTo() first draws a line from the current position to the start of the arc, and the
        // position then moves to the arc's end.
        path.moveTo(m_dc.position);
        path.arcTo(r, a0, sweep);
        m_dc.position = path.currentPosition();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    drawPath(path, kind == 1 || kind == 2, true);
}

QFont qtFont(const LogFont &lf, int pixels)
{
    QFont f(lf.face.isEmpty() ? QStringLiteral("Arial") : lf.face);
    loadRuntimeFace(f.family(), lf.weight >= 600, lf.italic);
    f.setPixelSize(std::max(1, pixels));
    // A weight of 0 or less means the file does not care and becomes 400; others are kept between
    // 100 and 900.
    f.setWeight(QFont::Weight(lf.weight <= 0 ? 400 : std::clamp(int(lf.weight), 100, 900)));
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    return f;
}

void Player::text(QPointF at, const QString &chars, const std::vector<double> &dx, quint32 options,
                  std::optional<QRectF> rect)
{
    if (m_inPath)
        return;
    const QTransform m = logicalToTarget();
    const LogFont &lf = m_dc.font.font;
    // The font's em in logical units: a negative height is the character
    // height, a positive one the cell height.
    double em = std::abs(double(lf.height));
    if (lf.height == 0)
        em = 12;
    // A cell height includes the room above and below the characters, so the em is found by
    // measuring the face at 100 pixels. If the cell is 115 there, a height of 23 gives an em of 23
    // * 100 / 115 = 20.
    if (lf.height > 0) {
        const QFontMetricsF probe(qtFont(lf, 100));
        if (probe.height() > 0)
            em = lf.height * 100.0 / probe.height();
    }
    // The images of the two unit steps, without the mapping's offset. Their lengths are the scales
    // along the axes, and they stay right when the mapping rotates.
    const QPointF ux = m.map(QPointF(1, 0)) - m.map(QPointF(0, 0));
    const QPointF uy = m.map(QPointF(0, 1)) - m.map(QPointF(0, 0));
    const double sx = std::hypot(ux.x(), ux.y()), sy = std::hypot(uy.x(), uy.y());
    const double emTarget = em * sy;
    // Written as negated comparisons so that a value that is not a number fails them too. Text
    // smaller than a twentieth of a unit is not drawn.
    if (!(emTarget > 0.05) || !(sx > 0) || !finite(emTarget) || emTarget > kFarAway)
        return;
    const int pixels = std::clamp(int(std::lround(emTarget)), 1, kMaxFontPixels);
    const QFont font = qtFont(lf, pixels);
    const QFontMetricsF fm(font);
    // Fonts come in whole pixels, and `k` makes up the difference: an em of 13.2 on the target
    // uses a 13 pixel font enlarged by about 1.015. It also covers ems above the largest font
    // size. `hx` adds the stretch of x against y.
    const double k = emTarget / pixels, hx = sx / sy;

    // Comes before the test for empty text, because a text record without characters is a common
    // way to paint a plain rectangle.
    if (rect && (options & U_ETO_OPAQUE) && saneRect(m.mapRect(*rect))) {
        m_p.setWorldTransform(m * m_base);
        m_p.fillRect(rect->normalized(), m_dc.bkColor);
    }
    if (chars.isEmpty() || m_textBudget <= 0)
        return;
    // The string that crosses the limit is still drawn whole; the following ones are left out.
    m_textBudget -= int(chars.size());
    const bool updateCp = m_dc.textAlign & U_TA_UPDATECP;
    const QPointF origin = updateCp ? m_dc.position : at;
    const QPointF anchor = m.map(origin);
    if (!saneRect(QRectF(anchor, QSizeF(1, 1))))
        return;

    // Advances in the font's pixels.
    std::vector<double> advances;
    double width = 0;
    if (!dx.empty()) {
        advances.reserve(dx.size());
        for (double d : dx) {
            // From logical units to the font's pixels, which the scale below turns into target
            // units. With em 20, a 40 pixel font and a mapping scale of 2, an advance of 10
            // becomes 10 * 40 / 20 = 20; `k` is 1, so it covers 20 on the target.
            advances.push_back(d * pixels / em);
            width += advances.back();
        }
    } else {
        width = fm.horizontalAdvance(chars);
    }
    double x = 0, y = 0;
    // The alignment values share bits: centre contains the bit for right, and baseline the bit for
    // bottom. They are therefore masked and compared whole, not tested bit by bit.
    switch (m_dc.textAlign & (U_TA_CENTER | U_TA_RIGHT)) {
    case U_TA_RIGHT: x = -width; break;
    case U_TA_CENTER: x = -width / 2; break;
    default: break;
    }
    // Qt draws from the baseline, so text aligned by its top moves down by the ascent and text
    // aligned by its bottom moves up by the descent.
    switch (m_dc.textAlign & U_TA_BASELINE) {
    case U_TA_BASELINE: break;
    case U_TA_BOTTOM: y = -fm.descent(); break;
    default: y = fm.ascent(); break;
    }
    QTransform local;
    local.translate(anchor.x(), anchor.y());
    // The escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise on a
    // target whose y grows downwards: 900 becomes -90 and the text runs upwards. Points are scaled
    // first, then turned, then moved to the anchor.
    local.rotate(-lf.escapement / 10.0);
    local.scale(hx * k, k);

    // The record's clip rectangle must end with this text, so it is set inside a saved state of
    // its own.
    m_p.save();
    if (rect && (options & U_ETO_CLIPPED) && saneRect(m.mapRect(*rect))) {
        m_p.setWorldTransform(m * m_base);
        m_p.setClipRect(rect->normalized(), Qt::IntersectClip);
    }
    m_p.setWorldTransform(local * m_base);
    // Opaque text has a box of background colour behind it, unless the record's own rectangle
    // already painted the ground.
    if (m_dc.opaque && !(options & U_ETO_OPAQUE))
        m_p.fillRect(QRectF(x, y - fm.ascent(), width, fm.height()), m_dc.bkColor);
    m_p.setFont(font);
    m_p.setPen(m_dc.textColor);
    m_p.setBackgroundMode(Qt::TransparentMode);
    if (advances.empty()) {
        m_p.drawText(QPointF(x, y), chars);
    } else {
        double cx = x;
        // With spacing given, the characters are placed one by one; a string drawn in one call
        // would use the font's own advances.
        for (qsizetype i = 0; i < chars.size(); ++i) {
            m_p.drawText(QPointF(cx, y), QString(chars[i]));
            cx += i < qsizetype(advances.size()) ? advances[size_t(i)] : fm.horizontalAdvance(chars[i]);
        }
    }
    m_p.restore();
    // Takes the width back to logical units and moves on from there, so that the next text that
    // uses the current position continues this one.
    if (updateCp)
        m_dc.position = origin + QPointF(width * em / pixels, 0);
}

void Player::image(const QImage &picture, const QRectF &dest, QRectF source, quint32 rop)
{
    if (m_inPath || picture.isNull())
        return;
    const QTransform m = logicalToTarget();
    if (!saneRect(m.mapRect(dest)))
        return;
    // Only copying raster operations put the source's pixels down; the
    // others that need the screen below are drawn as a copy too, since
    // menus use them to lay a picture over a plain ground.
    if (rop == U_DSTINVERT || rop == U_NOOP)
        return;
    QImage shown = picture;
    QRectF d = dest;
    if (d.width() < 0 || d.height() < 0) {
        shown = shown.mirrored(d.width() < 0, d.height() < 0);
        d = d.normalized();
    }
    // An empty source, which includes one with a negative width or height, means the whole
    // picture.
    if (source.isEmpty())
        source = QRectF(shown.rect());
    m_p.setWorldTransform(m * m_base);
    // Set for each picture, since the hint would otherwise stay from the picture before.
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, m_dc.smoothStretch);
    m_p.drawImage(d, shown, source);
}

// The raster operations that need no source bitmap. Black and white ignore the selected brush, the
// pattern copy fills with it without an outline, and other operations draw nothing.
void Player::patternFill(const QRectF &dest, quint32 rop)
{
    if (m_inPath)
        return;
    QPainterPath path;
    path.addRect(dest.normalized());
    switch (rop) {
    case U_BLACKNESS: {
        const QTransform m = logicalToTarget();
        if (saneRect(m.mapRect(dest))) {
            m_p.setWorldTransform(m * m_base);
            m_p.fillRect(dest.normalized(), Qt::black);
        }
        return;
    }
    case U_WHITENESS: {
        const QTransform m = logicalToTarget();
        if (saneRect(m.mapRect(dest))) {
            m_p.setWorldTransform(m * m_base);
            m_p.fillRect(dest.normalized(), Qt::white);
        }
        return;
    }
    case U_PATCOPY:
        drawPath(path, true, false);
        return;
    default: return;
    }
}

// ------------------------------------------------------------------ objects

void Player::select(const GdiObject &o)
{
    // Empty and Other objects fall through to the default, so selecting them keeps the object
    // selected before.
    switch (o.kind) {
    case GdiObject::Pen: m_dc.pen = o; break;
    case GdiObject::Brush: m_dc.brush = o; break;
    case GdiObject::Font: m_dc.font = o; break;
    case GdiObject::Region: {
        // An old metafile's region selected as the clip.
        const QTransform m = logicalToTarget();
        // Mapped with the mapping in force now; later changes of the window do not move the clip.
        // An empty region gives an empty clip, after which nothing shows until the clip changes.
        QList<QRegion> parts;
        for (const QRect &r : o.region)
            parts.append(targetRegion(m, QRectF(r)));
        setClip(uniteAll(parts, 0, parts.size()), U_RGN_COPY);
        break;
    }
    default: break;
    }
}

void Player::save()
{
    if (m_saved.size() >= kMaxSavedStates) {
        ++m_lostSaves;
        return;
    }
    m_saved.append(m_dc);
}

void Player::restore(int relative)
{
    // Negative: that many states back; positive: the state of that number.
    // States beyond the kept depth were not kept: going back to one of them
    // only forgets the deeper ones.
    const int depth = int(m_saved.size()) + m_lostSaves;
    const int index = relative < 0 ? depth + relative : relative - 1;
    if (index < 0 || index >= depth)
        return;
    if (index >= int(m_saved.size())) {
        m_lostSaves = index - int(m_saved.size());
        return;
    }
    m_lostSaves = 0;
    m_dc = m_saved[index];
    m_saved.resize(index);
    // The painter still has the clip of the state just left, so it has to be set again.
    applyClip();
}

// ----------------------------------------------------------- enhanced files

QPolygonF points32(const Bytes &r, qint64 at, qint64 count)
{
    // The count must have been checked with has() before, because the memory is reserved for all
    // of it at once.
    QPolygonF out;
    out.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i)
        out.append(QPointF(r.s32(at + i * 8), r.s32(at + i * 8 + 4)));
    return out;
}

QPolygonF points16(const Bytes &r, qint64 at, qint64 count)
{
    QPolygonF out;
    out.reserve(qsizetype(count));
    for (qint64 i = 0; i < count; ++i)
        out.append(QPointF(r.s16(at + i * 4), r.s16(at + i * 4 + 2)));
    return out;
}

// Left, top, right, bottom as they stand in the record. A file may give them the wrong way round,
// so callers that need an ordered rectangle normalise it.
QRectF rectL(const Bytes &r, qint64 at)
{
    return QRectF(QPointF(r.s32(at), r.s32(at + 4)), QPointF(r.s32(at + 8), r.s32(at + 12)));
}

// Reads 92 bytes: 28 of numbers and flags, then a face name of up to 32 characters that ends at
// the first zero. An empty name keeps the default face.
LogFont logFontW(const Bytes &r, qint64 at)
{
    LogFont lf;
    lf.height = r.s32(at);
    lf.width = r.s32(at + 4);
    lf.escapement = r.s32(at + 8);
    lf.weight = r.s32(at + 16);
    lf.italic = r.u8(at + 20);
    lf.underline = r.u8(at + 21);
    lf.strikeOut = r.u8(at + 22);
    QString face;
    for (int i = 0; i < 32; ++i) {
        const quint16 c = r.u16(at + 28 + i * 2);
        if (c == 0)
            break;
        face.append(QChar(c));
    }
    if (!face.isEmpty())
        lf.face = face;
    return lf;
}

// Carries out one enhanced record. Offsets count from the record's start, where its type and size
// take 8 bytes, so parameters begin at byte 8. `type` must also be listed in playedRecords().
// Records that are too short or hold impossible values are skipped without touching the state.
void Player::enhancedRecord(quint32 type, const Bytes &r)
{
    const qint64 n = r.size();
    Dc &d = m_dc;
    switch (type) {
    case U_EMR_POLYBEZIER:
    case U_EMR_POLYGON:
    case U_EMR_POLYLINE:
    case U_EMR_POLYBEZIERTO:
    case U_EMR_POLYLINETO:
    case U_EMR_POLYBEZIER16:
    case U_EMR_POLYGON16:
    case U_EMR_POLYLINE16:
    case U_EMR_POLYBEZIERTO16:
    case U_EMR_POLYLINETO16: {
        // Relies on the numbers of the 16 bit records being above those of the 32 bit ones.
        const bool wide = type < U_EMR_POLYBEZIER16;
        const qint64 count = r.u32(24);
        if (n < 28 || !r.has(28, count * (wide ? 8 : 4)))
            return;
        const QPolygonF pts = wide ? points32(r, 28, count) : points16(r, 28, count);
        // The two groups stand in the same order, so taking off the constant distance gives the 32
        // bit twin and one switch serves both.
        const quint32 kind = wide ? type : type - (U_EMR_POLYBEZIER16 - U_EMR_POLYBEZIER);
        switch (kind) {
        case U_EMR_POLYBEZIER: bezier(pts, false); break;
        case U_EMR_POLYBEZIERTO: bezier(pts, true); break;
        case U_EMR_POLYGON: polyline(pts, true, false); break;
        case U_EMR_POLYLINE: polyline(pts, false, false); break;
        default: polyline(pts, false, true); break;
        }
        return;
    }
    case U_EMR_POLYPOLYLINE:
    case U_EMR_POLYPOLYGON:
    case U_EMR_POLYPOLYLINE16:
    case U_EMR_POLYPOLYGON16: {
        const bool wide = type == U_EMR_POLYPOLYLINE || type == U_EMR_POLYPOLYGON;
        const bool closed = type == U_EMR_POLYPOLYGON || type == U_EMR_POLYPOLYGON16;
        const qint64 polys = r.u32(24), total = r.u32(28);
        const qint64 pointsAt = 32 + polys * 4;
        if (!r.has(32, polys * 4) || !r.has(pointsAt, total * (wide ? 8 : 4)))
            return;
        // All figures go into one path, so that the fill rule sees them together and an inner
        // polygon can cut a hole into an outer one.
        QPainterPath path;
        qint64 used = 0;
        for (qint64 i = 0; i < polys; ++i) {
            // The counts are checked against the declared total, whose room was checked above. A
            // count that goes beyond it ends the list, and the figures before it are still drawn.
            const qint64 count = r.u32(32 + i * 4);
            if (count > total - used)
                break;
            const qint64 at = pointsAt + used * (wide ? 8 : 4);
            const QPolygonF pts = wide ? points32(r, at, count) : points16(r, at, count);
            used += count;
            if (pts.isEmpty())
                continue;
            path.addPolygon(pts);
            if (closed)
                path.closeSubpath();
        }
        drawPath(path, closed, true);
        return;
    }
    case U_EMR_SETWINDOWEXTEX:
    case U_EMR_SETVIEWPORTEXTEX: {
        const qint32 cx = r.s32(8), cy = r.s32(12);
        // A zero extent is refused: pageToTarget() divides by the window's, and a zero viewport
        // would flatten the picture.
        if (cx == 0 || cy == 0)
            return;
        (type == U_EMR_SETWINDOWEXTEX ? d.winExt : d.vpExt) = QSizeF(cx, cy);
        return;
    }
    case U_EMR_SETWINDOWORGEX: d.winOrg = QPointF(r.s32(8), r.s32(12)); return;
    case U_EMR_SETVIEWPORTORGEX: d.vpOrg = QPointF(r.s32(8), r.s32(12)); return;
    case U_EMR_SCALEWINDOWEXTEX:
    case U_EMR_SCALEVIEWPORTEXTEX: {
        const qint32 xn = r.s32(8), xd = r.s32(12), yn = r.s32(16), yd = r.s32(20);
        if (xn == 0 || xd == 0 || yn == 0 || yd == 0)
            return;
        QSizeF &e = type == U_EMR_SCALEWINDOWEXTEX ? d.winExt : d.vpExt;
        // Numerator and denominator for each axis, x first. A width of 100 with 3 and 2 becomes
        // 150; a result that is zero or not finite is dropped.
        const QSizeF scaled(e.width() * xn / xd, e.height() * yn / yd);
        if (scaled.width() != 0 && scaled.height() != 0 && finite(scaled.width()) && finite(scaled.height()))
            e = scaled;
        return;
    }
    case U_EMR_SETMAPMODE: {
        const quint32 mode = r.u32(8);
        if (mode >= U_MM_TEXT && mode <= U_MM_ANISOTROPIC)
            d.mapMode = int(mode);
        return;
    }
    case U_EMR_SETBKMODE: d.opaque = r.u32(8) == U_OPAQUE; return;
    case U_EMR_SETPOLYFILLMODE: d.fillRule = r.u32(8) == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill; return;
    case U_EMR_SETTEXTALIGN: d.textAlign = r.u32(8); return;
    case U_EMR_SETTEXTCOLOR: d.textColor = colorRef(r.u32(8)); return;
    case U_EMR_SETBKCOLOR: d.bkColor = colorRef(r.u32(8)); return;
    case U_EMR_SETSTRETCHBLTMODE: d.smoothStretch = r.u32(8) == U_STRETCH_HALFTONE; return;
    case U_EMR_SETARCDIRECTION: d.clockwise = r.u32(8) == U_AD_CLOCKWISE; return;
    case U_EMR_MOVETOEX:
        d.position = QPointF(r.s32(8), r.s32(12));
        // Inside a path a move also begins a new figure.
        if (m_inPath)
            m_path.moveTo(logicalToTarget().map(d.position));
        return;
    case U_EMR_LINETO: polyline(QPolygonF{QPointF(r.s32(8), r.s32(12))}, false, true); return;
    case U_EMR_SETPIXELV: {
        if (m_inPath)
            return;
        const QTransform m = logicalToTarget();
        // The pixel is a square of one logical unit, so it grows and shrinks with the mapping like
        // everything else.
        const QRectF px(QPointF(r.s32(8), r.s32(12)), QSizeF(1, 1));
        if (saneRect(m.mapRect(px))) {
            m_p.setWorldTransform(m * m_base);
            m_p.fillRect(px, colorRef(r.u32(16)));
        }
        return;
    }
    case U_EMR_RECTANGLE:
    case U_EMR_ELLIPSE: {
        QPainterPath path;
        const QRectF box = rectL(r, 8).normalized();
        if (type == U_EMR_RECTANGLE)
            path.addRect(box);
        else
            path.addEllipse(box);
        drawPath(path, true, true);
        return;
    }
    case U_EMR_ROUNDRECT: {
        QPainterPath path;
        // The record gives the full width and height of the corner ellipse, whereas Qt wants
        // radii, hence the halves.
        path.addRoundedRect(rectL(r, 8).normalized(), std::abs(r.s32(24)) / 2.0, std::abs(r.s32(28)) / 2.0);
        drawPath(path, true, true);
        return;
    }
    case U_EMR_ARC:
    case U_EMR_CHORD:
    case U_EMR_PIE:
    case U_EMR_ARCTO: {
        const int kind = type == U_EMR_ARC ? 0 : type == U_EMR_CHORD ? 1 : type == U_EMR_PIE ? 2 : 3;
        arcShape(kind, rectL(r, 8), QPointF(r.s32(24), r.s32(28)), QPointF(r.s32(32), r.s32(36)));
        return;
    }
    case U_EMR_ANGLEARC: {
        const QPointF c(r.s32(8), r.s32(12));
        const double radius = r.u32(16), start = r.f32(20), sweep = r.f32(24);
        if (!finite(start) || !finite(sweep) || radius > kFarAway)
            return;
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        QPainterPath path;
        // The record joins the current position to the start of the arc by a line and leaves the
        // position at the arc's end.
        path.moveTo(d.position);
        // Kept to ten turns either way, since the sweep is any number the file likes.
        path.arcTo(box, start, std::clamp(sweep, -3600.0, 3600.0));
        d.position = path.currentPosition();
        drawPath(path, false, true);
        return;
    }
    case U_EMR_SAVEDC: save(); return;
    case U_EMR_RESTOREDC: restore(r.s32(8)); return;
    case U_EMR_SETWORLDTRANSFORM:
    case U_EMR_MODIFYWORLDTRANSFORM: {
        const double v[6] = {r.f32(8), r.f32(12), r.f32(16), r.f32(20), r.f32(24), r.f32(28)};
        // One bad number rejects the whole transform, so the old one stays in force.
        for (double x : v)
            if (!finite(x) || std::abs(x) > kFarAway)
                return;
        const QTransform t(v[0], v[1], v[2], v[3], v[4], v[5]);
        const quint32 mode = type == U_EMR_SETWORLDTRANSFORM ? kMwtSet : r.u32(32);
        switch (mode) {
        case U_MWT_IDENTITY: d.world = QTransform(); return;
        // On the left, the new transform is applied to a point before the current one; on the
        // right, after it. Transforms that cannot be inverted are ignored, as they would squash
        // the picture to a line or a point.
        case U_MWT_LEFTMULTIPLY:
            if (t.isInvertible())
                d.world = t * d.world;
            return;
        case U_MWT_RIGHTMULTIPLY:
            if (t.isInvertible())
                d.world = d.world * t;
            return;
        case kMwtSet:
            if (t.isInvertible())
                d.world = t;
            return;
        default: return;
        }
    }
    case U_EMR_SELECTOBJECT: {
        const quint32 index = r.u32(8);
        // The top bit marks a stock object; without it the number is a place in the file's own
        // table.
        if (index & 0x80000000u)
            select(stockObject(index));
        else if (index < m_handles && m_objects.contains(index))
            select(m_objects.value(index));
        return;
    }
    case U_EMR_DELETEOBJECT: m_objects.remove(r.u32(8)); return;
    case U_EMR_CREATEPEN: {
        const quint32 index = r.u32(8);
        // Number 0 stands for the metafile itself and cannot be an object. Creating on a number in
        // use replaces that object in the table, but not a copy already selected.
        if (index == 0 || index >= m_handles)
            return;
        m_objects.insert(index, GdiObject::pen(int(r.u32(12)), std::abs(r.s32(16)), colorRef(r.u32(24))));
        return;
    }
    case U_EMR_EXTCREATEPEN: {
        const quint32 index = r.u32(8);
        if (index == 0 || index >= m_handles || n < 52)
            return;
        const quint32 style = r.u32(28);
        GdiObject pen = GdiObject::pen(int(style), r.u32(32), colorRef(r.u32(40)));
        // A cosmetic pen is one pixel wide whatever its width says.
        if (!(style & U_PS_GEOMETRIC))
            pen.width = 0;
        // A pen can be null through its brush as well; only the line style is exchanged, and the
        // cap and join bits stay.
        if (r.u32(36) == U_BS_NULL)
            pen.style = (pen.style & ~U_PS_STYLE_MASK) | U_PS_NULL;
        m_objects.insert(index, pen);
        return;
    }
    case U_EMR_CREATEBRUSHINDIRECT: {
        const quint32 index = r.u32(8);
        if (index == 0 || index >= m_handles)
            return;
        m_objects.insert(index, GdiObject::brush(int(r.u32(12)), colorRef(r.u32(16)), int(r.u32(20))));
        return;
    }
    case U_EMR_CREATEMONOBRUSH:
    case U_EMR_CREATEDIBPATTERNBRUSHPT: {
        const quint32 index = r.u32(8);
        if (index == 0 || index >= m_handles)
            return;
        GdiObject brush = GdiObject::brush(U_BS_DIBPATTERNPT, QColor(0, 0, 0));
        const qint64 offBmi = r.u32(16), cbBmi = r.u32(20), offBits = r.u32(24), cbBits = r.u32(28);
        // Offsets count from the record's start. If the bitmap does not fit or cannot be decoded,
        // the brush is stored all the same, so that a later selection finds it.
        if (r.has(offBmi, cbBmi) && r.has(offBits, cbBits))
            brush.pattern = decodeDib(r.slice(offBmi, cbBmi), r.slice(offBits, cbBits), m_pixelBudget);
        m_objects.insert(index, brush);
        return;
    }
    case U_EMR_EXTCREATEFONTINDIRECTW: {
        const quint32 index = r.u32(8);
        // The font description of 92 bytes begins at byte 12, after the record's head and the
        // object number.
        if (index == 0 || index >= m_handles || n < 12 + 92)
            return;
        GdiObject font;
        font.kind = GdiObject::Font;
        font.font = logFontW(r, 12);
        m_objects.insert(index, font);
        return;
    }
    case U_EMR_INTERSECTCLIPRECT:
    case U_EMR_EXCLUDECLIPRECT:
        setClip(targetRegion(logicalToTarget(), rectL(r, 8)),
                type == U_EMR_INTERSECTCLIPRECT ? U_RGN_AND : U_RGN_DIFF);
        return;
    case U_EMR_OFFSETCLIPRGN: {
        if (!d.clipped)
            return;
        const QTransform m = logicalToTarget();
        // A shift has no place of its own, so the mapping's offset is removed by subtracting the
        // mapped origin.
        const QPointF shift = m.map(QPointF(r.s32(8), r.s32(12))) - m.map(QPointF(0, 0));
        if (!saneRect(QRectF(shift, QSizeF(1, 1))))
            return;
        d.clip = bounded(d.clip.translated(shift.toPoint()));
        applyClip();
        return;
    }
    case U_EMR_EXTSELECTCLIPRGN: {
        const qint64 cb = r.u32(8);
        const quint32 mode = r.u32(12);
        // No region data with the copy mode takes the clip away altogether; with other modes there
        // is nothing to combine.
        if (cb == 0) {
            if (mode == U_RGN_COPY) {
                d.clipped = false;
                d.clip = QRegion();
                applyClip();
            }
            return;
        }
        const std::optional<QRegion> device = regionData(r, 16, cb);
        if (!device)
            return;
        // The region is in the reference device's pixels.
        const double fx = m_target.width() / m_frame.width(), fy = m_target.height() / m_frame.height();
        QList<QRect> parts;
        for (const QRect &rc : *device) {
            // Moved and scaled by hand from the frame onto the target, because the world transform
            // and the window do not apply to a region in device pixels. Rounding outwards keeps
            // neighbouring rectangles free of gaps.
            const QRectF t((rc.left() - m_frame.left()) * fx + m_target.left(),
                           (rc.top() - m_frame.top()) * fy + m_target.top(), rc.width() * fx, rc.height() * fy);
            if (saneRect(t))
                parts.append(t.toAlignedRect());
        }
        setClip(uniteAll(parts, 0, parts.size()), int(mode));
        return;
    }
    case U_EMR_FILLRGN:
    case U_EMR_PAINTRGN: {
        const qint64 cb = r.u32(24);
        const bool fill = type == U_EMR_FILLRGN;
        // The filling record has a brush number at byte 28, so its region data begins four bytes
        // later than that of the painting record, which uses the selected brush.
        const std::optional<QRegion> region = regionData(r, fill ? 32 : 28, cb);
        if (!region)
            return;
        GdiObject brush = d.brush;
        if (fill) {
            const quint32 index = r.u32(28);
            if (index & 0x80000000u)
                brush = stockObject(index);
            else if (index < m_handles && m_objects.contains(index))
                brush = m_objects.value(index);
            else
                return;
        }
        fillRegion(*region, brush);
        return;
    }
    case U_EMR_BEGINPATH:
        m_inPath = true;
        m_path = QPainterPath();
        return;
    // The finished path is kept for the fill, stroke or clip record that follows; the next path
    // record that begins a path throws it away if none came.
    case U_EMR_ENDPATH: m_inPath = false; return;
    case U_EMR_ABORTPATH:
        m_inPath = false;
        m_path = QPainterPath();
        return;
    case U_EMR_CLOSEFIGURE:
        if (m_inPath)
            m_path.closeSubpath();
        return;
    case U_EMR_FLATTENPATH:
    case U_EMR_WIDENPATH: return;
    case U_EMR_FILLPATH:
    case U_EMR_STROKEPATH:
    case U_EMR_STROKEANDFILLPATH: {
        if (m_inPath || m_path.isEmpty())
            return;
        // Taken out before it is checked, so a path is used once at most, even when it turns out
        // too far away to draw.
        QPainterPath path = m_path;
        m_path = QPainterPath();
        if (!saneRect(path.boundingRect()))
            return;
        path.setFillRule(d.fillRule);
        // The path is already in target coordinates, so the mapping must not be applied a second
        // time. For the same reason the brush needs no inverse transform.
        m_p.setWorldTransform(m_base);
        m_p.setBackgroundMode(d.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        m_p.setBackground(d.bkColor);
        if (type != U_EMR_STROKEPATH) {
            const QBrush b = brushFor(d.brush);
            if (b.style() != Qt::NoBrush)
                m_p.fillPath(path, b);
        }
        if (type != U_EMR_FILLPATH) {
            const double scale = scaleOf(logicalToTarget());
            // The painter's units are target units here, so the pen's width is multiplied by the
            // scale: 2 at scale 3 is set as 6.
            const QPen pen = penFor(scale, scale);
            if (pen.style() != Qt::NoPen) {
                m_p.setBrush(Qt::NoBrush);
                m_p.setPen(pen);
                m_p.drawPath(path);
            }
        }
        return;
    }
    case U_EMR_SELECTCLIPPATH: {
        if (m_inPath || m_path.isEmpty())
            return;
        QPainterPath path = m_path;
        m_path = QPainterPath();
        if (!saneRect(path.boundingRect()))
            return;
        path.setFillRule(d.fillRule);
        const QPolygonF outline = path.toFillPolygon();
        // A clip of a great many corners is kept as its bounds.
        const QRegion region = outline.size() > kMaxRegionRects
                                   ? QRegion(outline.boundingRect().toAlignedRect())
                                   : QRegion(outline.intersected(QPolygonF(m_area)).toPolygon(), d.fillRule);
        setClip(region, int(r.u32(8)));
        return;
    }
    case U_EMR_EXTTEXTOUTA:
    case U_EMR_EXTTEXTOUTW: {
        if (n < 76)
            return;
        const QPointF at(r.s32(36), r.s32(40));
        const qint64 count = r.u32(44), offString = r.u32(48);
        const quint32 options = r.u32(52);
        const bool hasRect = !(options & U_ETO_NO_RECT);
        // With a rectangle, bytes 56 to 71 hold it and the offset of the spacing comes at 72;
        // without one the offset moves up to 56.
        const qint64 offDx = r.u32(hasRect ? 72 : 56);
        const bool wide = type == U_EMR_EXTTEXTOUTW;
        const qint64 chars = std::min<qint64>(count, kMaxTextChars);
        // The whole string has to be in the record, although at most kMaxTextChars of it are
        // drawn.
        if (!r.has(offString, count * (wide ? 2 : 1)))
            return;
        QString s;
        if (wide) {
            s.reserve(qsizetype(chars));
            for (qint64 i = 0; i < chars; ++i)
                s.append(QChar(r.u16(offString + i * 2)));
        } else {
            s = decode1252(QByteArrayView(r.data() + offString, qsizetype(chars)));
        }
        std::vector<double> dx;
        // With this option each character has a pair of advances, x and y, so the steps are 8
        // bytes apart and the y part is passed over.
        const qint64 step = (options & U_ETO_PDY) ? 8 : 4;
        if (offDx != 0 && r.has(offDx, count * step)) {
            dx.reserve(size_t(chars));
            for (qint64 i = 0; i < chars; ++i)
                dx.push_back(r.s32(offDx + i * step));
        }
        std::optional<QRectF> rect;
        if (hasRect)
            rect = rectL(r, 56);
        text(at, s, dx, options, rect);
        return;
    }
    case U_EMR_BITBLT:
    case U_EMR_STRETCHBLT: {
        const bool stretch = type == U_EMR_STRETCHBLT;
        if (n < (stretch ? 108 : 100))
            return;
        const QRectF dest(r.s32(24), r.s32(28), r.s32(32), r.s32(36));
        const quint32 rop = r.u32(40);
        const qint64 offBmi = r.u32(84), cbBmi = r.u32(88), offBits = r.u32(92), cbBits = r.u32(96);
        // Without a bitmap the record is a fill of its destination, made with the brush or in
        // plain black or white.
        if (cbBmi == 0) {
            patternFill(dest, rop);
            return;
        }
        if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
            return;
        const QImage picture = decodeDib(r.slice(offBmi, cbBmi), r.slice(offBits, cbBits), m_pixelBudget);
        // A plain copy carries no source size of its own; it is that of the destination.
        const QRectF source(r.s32(44), r.s32(48), stretch ? r.s32(100) : dest.width(),
                            stretch ? r.s32(104) : dest.height());
        image(picture, dest, source.normalized(), rop);
        return;
    }
    case U_EMR_STRETCHDIBITS:
    case U_EMR_SETDIBITSTODEVICE: {
        const bool stretch = type == U_EMR_STRETCHDIBITS;
        if (n < (stretch ? 80 : 76))
            return;
        const qint64 offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
        if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
            return;
        // The colour table would hold palette indexes instead of colours, and the player keeps no
        // palette to look them up in.
        if (r.u32(64) == U_DIB_PAL_COLORS)
            return;
        const QImage picture = decodeDib(r.slice(offBmi, cbBmi), r.slice(offBits, cbBits), m_pixelBudget);
        const qint32 cxSrc = r.s32(40), cySrc = r.s32(44);
        // The record that sets bits on the device has no destination size, so the source's size is
        // used for it.
        const QRectF dest(r.s32(24), r.s32(28), stretch ? r.s32(72) : cxSrc, stretch ? r.s32(76) : cySrc);
        QRectF source(r.s32(32), r.s32(36), cxSrc, cySrc);
        if (!picture.isNull() && source.isValid()) {
            // The source rectangle counts its rows from the bottom of a
            // bitmap stored bottom up.
            const bool bottomUp = Bytes(r.data() + offBmi, cbBmi).s32(8) > 0;
            // The decoded picture counts rows from the top: in a picture 100 high, a source 30
            // high at 10 from the bottom has its top at 100 - 10 - 30 = 60.
            if (bottomUp)
                source.moveTop(picture.height() - source.top() - source.height());
        }
        image(picture, dest, source, stretch ? r.u32(68) : U_SRCCOPY);
        return;
    }
    default: return; // not drawn
    }
}

// The types enhancedRecord() has a case for. playEnhanced() passes over types that are not in this
// set, so a new case there takes effect only when its type is added here as well.
const QSet<quint32> &playedRecords()
{
    static const QSet<quint32> played = {
        U_EMR_POLYBEZIER, U_EMR_POLYGON, U_EMR_POLYLINE, U_EMR_POLYBEZIERTO, U_EMR_POLYLINETO,
        U_EMR_POLYPOLYLINE, U_EMR_POLYPOLYGON, U_EMR_SETWINDOWEXTEX, U_EMR_SETWINDOWORGEX,
        U_EMR_SETVIEWPORTEXTEX, U_EMR_SETVIEWPORTORGEX, U_EMR_SETPIXELV, U_EMR_SETMAPMODE, U_EMR_SETBKMODE,
        U_EMR_SETPOLYFILLMODE, U_EMR_SETTEXTALIGN, U_EMR_SETTEXTCOLOR, U_EMR_SETBKCOLOR, U_EMR_SETSTRETCHBLTMODE, U_EMR_OFFSETCLIPRGN,
        U_EMR_MOVETOEX, U_EMR_EXCLUDECLIPRECT, U_EMR_INTERSECTCLIPRECT, U_EMR_SCALEVIEWPORTEXTEX,
        U_EMR_SCALEWINDOWEXTEX, U_EMR_SAVEDC, U_EMR_RESTOREDC, U_EMR_SETWORLDTRANSFORM,
        U_EMR_MODIFYWORLDTRANSFORM, U_EMR_SELECTOBJECT, U_EMR_CREATEPEN, U_EMR_CREATEBRUSHINDIRECT,
        U_EMR_DELETEOBJECT, U_EMR_ANGLEARC, U_EMR_ELLIPSE, U_EMR_RECTANGLE, U_EMR_ROUNDRECT, U_EMR_ARC,
        U_EMR_CHORD, U_EMR_PIE, U_EMR_LINETO, U_EMR_ARCTO, U_EMR_SETARCDIRECTION, U_EMR_BEGINPATH,
        U_EMR_ENDPATH, U_EMR_CLOSEFIGURE, U_EMR_FILLPATH, U_EMR_STROKEANDFILLPATH, U_EMR_STROKEPATH,
        U_EMR_FLATTENPATH, U_EMR_WIDENPATH, U_EMR_SELECTCLIPPATH, U_EMR_ABORTPATH, U_EMR_FILLRGN,
        U_EMR_PAINTRGN, U_EMR_EXTSELECTCLIPRGN, U_EMR_BITBLT, U_EMR_STRETCHBLT, U_EMR_SETDIBITSTODEVICE,
        U_EMR_STRETCHDIBITS, U_EMR_EXTCREATEFONTINDIRECTW, U_EMR_EXTTEXTOUTA, U_EMR_EXTTEXTOUTW,
        U_EMR_POLYBEZIER16, U_EMR_POLYGON16, U_EMR_POLYLINE16, U_EMR_POLYBEZIERTO16, U_EMR_POLYLINETO16,
        U_EMR_POLYPOLYLINE16, U_EMR_POLYPOLYGON16, U_EMR_CREATEMONOBRUSH, U_EMR_CREATEDIBPATTERNBRUSHPT,
        U_EMR_EXTCREATEPEN};
    return played;
}

// False means that this is not a playable enhanced metafile and nothing was drawn. Once the header
// is accepted the answer is true, even if the picture is empty or breaks off at a damaged record.
bool Player::playEnhanced(const Bytes &f)
{
    m_enhanced = true;
    const qint64 headerSize = f.u32(4);
    if (!f.has(0, kEmfHeaderMin) || f.u32(0) != U_EMR_HEADER || f.u32(40) != kEmfSignature
        || headerSize < kEmfHeaderMin || headerSize > f.size() || headerSize % 4 != 0)
        return false;
    // Without libUEMF's checks no record is played.
    if (!uemf() || !uemf()->emfRecordSafe(reinterpret_cast<const char *>(f.data())))
        return false;
    const qint32 devX = f.s32(72), devY = f.s32(76), mmX = f.s32(80), mmY = f.s32(84);
    // The reference device's size in pixels and in millimetres gives its resolution; when one of
    // them is not positive, the default of 96 pixels per inch stays.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        m_pxPerMmX = double(devX) / mmX;
        m_pxPerMmY = double(devY) / mmY;
    }
    const QRectF frame = rectL(f, 24);
    // The frame is in hundredths of a millimetre. A width of 2540 is 25.4 mm, which at the default
    // resolution makes 96 pixels.
    m_frame = QRectF(frame.left() / 100 * m_pxPerMmX, frame.top() / 100 * m_pxPerMmY,
                     frame.width() / 100 * m_pxPerMmX, frame.height() / 100 * m_pxPerMmY);
    if (!(m_frame.width() > 0) || !(m_frame.height() > 0) || !m_target.isValid())
        return true; // a picture of no size draws nothing
    m_handles = f.u16(56);

    qint64 at = headerSize;
    // Each record begins with its type and its size in bytes. The size must be at least 8, which
    // also makes sure that the loop moves on.
    while (f.has(at, 8)) {
        const quint32 type = f.u32(at);
        const qint64 size = f.u32(at + 4);
        // A record that does not fit the file, or of a broken size, ends the
        // picture: what came before it stays drawn.
        if (size < 8 || size % 4 != 0 || !f.has(at, size))
            break;
        if (type == U_EMR_EOF)
            break;
        // A view of this record alone: counts and offsets in it are checked against its own bytes
        // and cannot reach into the next record. The library's check is given just a pointer, so
        // the size had to be tested against the file before.
        const Bytes record(f.data() + at, size);
        // Records that are drawn go through the library's check of their own
        // counts as well; the others are passed over unread.
        if (playedRecords().contains(type) && uemf()->emfRecordSafe(reinterpret_cast<const char *>(record.data())))
            enhancedRecord(type, record);
        at += size;
    }
    return true;
}

// --------------------------------------------------------------- old files

int Player::wmfPlace(const GdiObject &o)
{
    // A new object takes the lowest free place of the table; in a full
    // table it is lost.
    if (m_free.empty())
        return -1;
    const size_t i = *m_free.begin();
    m_free.erase(m_free.begin());
    m_table[i] = o;
    // Deleting gives a place back only when it is not Empty. An Empty object stored here would
    // therefore keep its place for good.
    if (m_table[i].kind == GdiObject::Empty)
        m_table[i].kind = GdiObject::Other;
    return int(i);
}

// Carries out one record of an old metafile. `type` is the low byte of the record's function
// number. Parameters are mostly 16 bit words; a record with too few of them is skipped.
void Player::windowsRecord(int type, const Bytes &r)
{
    Dc &d = m_dc;
    const qint64 n = r.size();
    // Parameters begin after the size and the function; many come last
    // first.
    auto p = [&r](int i) { return qint32(r.s16(6 + qint64(i) * 2)); };
    auto has = [&](int words) { return n >= 6 + qint64(words) * 2; };
    // A rectangle stored backwards from word `i`: bottom, right, top, left.
    auto rectRev = [&](int i) { return QRectF(QPointF(p(i + 3), p(i + 2)), QPointF(p(i + 1), p(i))); };
    switch (type) {
    case U_WMR_SETWINDOWORG:
        if (has(2))
            d.winOrg = QPointF(p(1), p(0));
        return;
    case U_WMR_SETWINDOWEXT:
        if (has(2) && p(0) != 0 && p(1) != 0)
            d.winExt = QSizeF(p(1), p(0));
        return;
    case U_WMR_OFFSETWINDOWORG:
        if (has(2))
            d.winOrg += QPointF(p(1), p(0));
        return;
    case U_WMR_SCALEWINDOWEXT:
        if (has(4) && p(0) != 0 && p(1) != 0 && p(2) != 0 && p(3) != 0)
            d.winExt = QSizeF(d.winExt.width() * p(3) / p(2), d.winExt.height() * p(1) / p(0));
        return;
    case U_WMR_SETBKCOLOR:
        if (has(2))
            d.bkColor = colorRef(r.u32(6));
        return;
    case U_WMR_SETTEXTCOLOR:
        if (has(2))
            d.textColor = colorRef(r.u32(6));
        return;
    case U_WMR_SETBKMODE:
        if (has(1))
            d.opaque = r.u16(6) == U_OPAQUE;
        return;
    case U_WMR_SETPOLYFILLMODE:
        if (has(1))
            d.fillRule = r.u16(6) == U_WINDING ? Qt::WindingFill : Qt::OddEvenFill;
        return;
    case U_WMR_SETSTRETCHBLTMODE:
        if (has(1))
            d.smoothStretch = r.u16(6) == U_STRETCH_HALFTONE;
        return;
    case U_WMR_SETTEXTALIGN:
        if (has(1))
            d.textAlign = r.u16(6);
        return;
    case U_WMR_MOVETO:
        if (has(2))
            d.position = QPointF(p(1), p(0));
        return;
    case U_WMR_LINETO:
        if (has(2))
            polyline(QPolygonF{QPointF(p(1), p(0))}, false, true);
        return;
    case U_WMR_RECTANGLE:
    case U_WMR_ELLIPSE:
        if (has(4)) {
            QPainterPath path;
            if (type == U_WMR_RECTANGLE)
                path.addRect(rectRev(0).normalized());
            else
                path.addEllipse(rectRev(0).normalized());
            drawPath(path, true, true);
        }
        return;
    case U_WMR_ROUNDRECT:
        if (has(6)) {
            QPainterPath path;
            // The corner's height and width come first, then the rectangle from word 2 on.
            path.addRoundedRect(rectRev(2).normalized(), std::abs(p(1)) / 2.0, std::abs(p(0)) / 2.0);
            drawPath(path, true, true);
        }
        return;
    case U_WMR_ARC:
    case U_WMR_CHORD:
    case U_WMR_PIE:
        if (has(8))
            arcShape(type == U_WMR_ARC ? 0 : type == U_WMR_CHORD ? 1 : 2, rectRev(4), QPointF(p(3), p(2)),
                     QPointF(p(1), p(0)));
        return;
    case U_WMR_POLYGON:
    case U_WMR_POLYLINE: {
        // Lists of points are an exception to the reversed order: each point has its x first, so
        // points16() serves here too.
        const qint64 count = r.u16(6);
        if (!r.has(8, count * 4))
            return;
        polyline(points16(r, 8, count), type == U_WMR_POLYGON, false);
        return;
    }
    case U_WMR_POLYPOLYGON: {
        const qint64 polys = r.u16(6);
        if (!r.has(8, polys * 2))
            return;
        qint64 at = 8 + polys * 2;
        QPainterPath path;
        for (qint64 i = 0; i < polys; ++i) {
            // The counts of all polygons stand together before the points. A polygon that does not
            // fit ends the list, and those before it are still drawn.
            const qint64 count = r.u16(8 + i * 2);
            if (!r.has(at, count * 4))
                break;
            const QPolygonF pts = points16(r, at, count);
            at += count * 4;
            if (pts.isEmpty())
                continue;
            path.addPolygon(pts);
            path.closeSubpath();
        }
        drawPath(path, true, true);
        return;
    }
    case U_WMR_SETPIXEL:
        if (has(4)) {
            const QTransform m = logicalToTarget();
            const QRectF px(QPointF(p(3), p(2)), QSizeF(1, 1));
            if (saneRect(m.mapRect(px))) {
                m_p.setWorldTransform(m * m_base);
                m_p.fillRect(px, colorRef(r.u32(6)));
            }
        }
        return;
    case U_WMR_SAVEDC: save(); return;
    case U_WMR_RESTOREDC:
        if (has(1))
            restore(p(0));
        return;
    case U_WMR_INTERSECTCLIPRECT:
    case U_WMR_EXCLUDECLIPRECT:
        if (has(4))
            setClip(targetRegion(logicalToTarget(), rectRev(0)),
                    type == U_WMR_INTERSECTCLIPRECT ? U_RGN_AND : U_RGN_DIFF);
        return;
    case U_WMR_OFFSETCLIPRGN:
        if (has(2) && d.clipped) {
            const QTransform m = logicalToTarget();
            const QPointF shift = m.map(QPointF(p(1), p(0))) - m.map(QPointF(0, 0));
            if (saneRect(QRectF(shift, QSizeF(1, 1)))) {
                d.clip = bounded(d.clip.translated(shift.toPoint()));
                applyClip();
            }
        }
        return;
    case U_WMR_SELECTCLIPREGION:
    case U_WMR_SELECTOBJECT:
    case U_WMR_DELETEOBJECT: {
        if (!has(1))
            return;
        const quint16 index = r.u16(6);
        // The number comes from the file, so it must be within the table before it is used as an
        // index.
        if (index >= m_table.size())
            return;
        if (type == U_WMR_DELETEOBJECT) {
            // A place that is already Empty is in the free set; only a taken one is given back.
            // What was selected from it stays selected, as the Dc has its own copy.
            if (m_table[index].kind != GdiObject::Empty)
                m_free.insert(index);
            m_table[index] = GdiObject();
        }
        else if (type == U_WMR_SELECTCLIPREGION && m_table[index].kind != GdiObject::Region)
            return;
        else
            select(m_table[index]);
        return;
    }
    case U_WMR_CREATEPENINDIRECT:
        if (has(5))
            wmfPlace(GdiObject::pen(r.u16(6), std::abs(p(1)), colorRef(r.u32(12))));
        return;
    case U_WMR_CREATEBRUSHINDIRECT:
        if (has(4))
            wmfPlace(GdiObject::brush(r.u16(6), colorRef(r.u32(8)), r.u16(12)));
        return;
    case U_WMR_DIBCREATEPATTERNBRUSH: {
        GdiObject brush = GdiObject::brush(U_BS_DIBPATTERNPT, QColor(0, 0, 0));
        // Two words come before the bitmap, which therefore begins at byte 10. The brush takes its
        // place even when the bitmap is bad.
        if (has(2))
            brush.pattern = decodePackedDib(Bytes(r.data() + 10, n - 10), m_pixelBudget);
        wmfPlace(brush);
        return;
    }
    case U_WMR_CREATEFONTINDIRECT: {
        GdiObject font;
        font.kind = GdiObject::Font;
        if (has(9)) {
            LogFont &lf = font.font;
            lf.height = p(0);
            lf.width = p(1);
            lf.escapement = p(2);
            lf.weight = p(4);
            lf.italic = r.u8(16);
            lf.underline = r.u8(17);
            lf.strikeOut = r.u8(18);
            QByteArray face;
            // The face name begins at byte 24, after nine words, and ends at a zero, at 32
            // characters or at the record's end. A record too short for the nine words still
            // places a default font, so that later numbers stay right.
            for (qint64 i = 24; i < n && i < 24 + 32 && r.u8(i) != 0; ++i)
                face.append(char(r.u8(i)));
            if (!face.isEmpty())
                lf.face = decode1252(face);
        }
        wmfPlace(font);
        return;
    }
    case U_WMR_CREATEREGION: {
        // The region's scans: each a band of rows with pairs of columns.
        GdiObject region;
        region.kind = GdiObject::Region;
        const qint64 scans = r.u16(16);
        qint64 at = 28;
        QList<QRect> rects;
        for (qint64 i = 0; i < scans && r.has(at, 6) && rects.size() < kMaxRegionRects; ++i) {
            // A scan holds a word count, top, bottom, the columns and the count again. Each
            // rectangle needs two columns, so the count is halved; a scan with one pair is 6 + 4 +
            // 2 = 12 bytes long.
            const qint64 pairs = r.u16(at) / 2;
            const int top = r.s16(at + 2), bottom = r.s16(at + 4);
            if (!r.has(at + 6, pairs * 4 + 2))
                break;
            for (qint64 j = 0; j < pairs && rects.size() < kMaxRegionRects; ++j) {
                const int left = r.s16(at + 6 + j * 4), right = r.s16(at + 8 + j * 4);
                if (right > left && bottom > top)
                    rects.append(QRect(left, top, right - left, bottom - top));
            }
            at += 6 + pairs * 4 + 2;
        }
        region.region = uniteAll(rects, 0, rects.size());
        wmfPlace(region);
        return;
    }
    case U_WMR_CREATEPALETTE:
    case U_WMR_CREATEPATTERNBRUSH:
    case U_WMR_CREATEBITMAPINDIRECT:
    case U_WMR_CREATEBITMAP: {
        // Takes a place in the table without being drawn.
        GdiObject other;
        // Old records name objects by their places in the table. If this one were skipped, the
        // next object would take its number and later selections would pick the wrong ones.
        other.kind = GdiObject::Other;
        wmfPlace(other);
        return;
    }
    case U_WMR_TEXTOUT: {
        const qint64 count = r.u16(6);
        // The string is filled up to an even length, and the position follows it, y first: 5
        // characters take 6 bytes, so y is at byte 14 and x at 16.
        const qint64 padded = count + (count & 1);
        if (!r.has(8, padded + 4))
            return;
        const QString s = decode1252(QByteArrayView(r.data() + 8, qsizetype(std::min<qint64>(count, kMaxTextChars))));
        const QPointF at(r.s16(8 + padded + 2), r.s16(8 + padded));
        text(at, s, {}, 0, std::nullopt);
        return;
    }
    case U_WMR_EXTTEXTOUT: {
        if (!has(4))
            return;
        const QPointF at(p(1), p(0));
        const qint64 count = r.u16(10);
        const quint16 options = r.u16(12);
        qint64 stringAt = 14;
        std::optional<QRectF> rect;
        // The rectangle is in the record only when one of these options is set; the string then
        // begins 8 bytes later.
        if (options & (U_ETO_OPAQUE | U_ETO_CLIPPED)) {
            if (!r.has(14, 8))
                return;
            rect = QRectF(QPointF(r.s16(14), r.s16(16)), QPointF(r.s16(18), r.s16(20)));
            stringAt = 22;
        }
        if (!r.has(stringAt, count))
            return;
        const qint64 chars = std::min<qint64>(count, kMaxTextChars);
        const QString s = decode1252(QByteArrayView(r.data() + stringAt, qsizetype(chars)));
        std::vector<double> dx;
        // The spacing follows the string, again at an even distance: 5 characters from byte 14 put
        // it at byte 20. When the record ends before it is complete, the font's own advances are
        // used.
        const qint64 dxAt = stringAt + count + (count & 1);
        if (count > 0 && r.has(dxAt, count * 2)) {
            dx.reserve(size_t(chars));
            for (qint64 i = 0; i < chars; ++i)
                dx.push_back(r.s16(dxAt + i * 2));
        }
        text(at, s, dx, options, rect);
        return;
    }
    case U_WMR_PATBLT:
        if (has(6))
            patternFill(QRectF(p(5), p(4), p(3), p(2)), r.u32(6));
        return;
    case U_WMR_STRETCHDIB: {
        // rop, usage, source h w y x, destination h w y x, then the bitmap.
        if (!has(11))
            return;
        if (r.u16(10) == U_DIB_PAL_COLORS)
            return;
        const QImage picture = decodePackedDib(Bytes(r.data() + 28, n - 28), m_pixelBudget);
        // Source rows are turned over for a bitmap stored bottom up, as for the enhanced records.
        QRectF source(p(6), p(5), p(4), p(3));
        if (!picture.isNull() && Bytes(r.data() + 28, n - 28).s32(8) > 0)
            source.moveTop(picture.height() - source.top() - source.height());
        image(picture, QRectF(p(10), p(9), p(8), p(7)), source, r.u32(6));
        return;
    }
    case U_WMR_DIBSTRETCHBLT:
    case U_WMR_DIBBITBLT: {
        const bool stretch = type == U_WMR_DIBSTRETCHBLT;
        const int fixedWords = stretch ? 10 : 8; // rop (two), then the coordinates
        const quint32 rop = r.u32(6);
        // The form without a bitmap has one reserved word more than the fixed part, so only what
        // goes beyond those two bytes is a bitmap. A stretching record of 6 + 20 + 2 = 28 bytes
        // still has none.
        const bool withBitmap = n > 6 + qint64(fixedWords) * 2 + 2;
        if (!has(fixedWords))
            return;
        if (!withBitmap) {
            // Without a bitmap: a fill of the destination with the brush;
            // a reserved word stands before the destination.
            const int base = stretch ? 7 : 5;
            if (has(base + 4))
                patternFill(QRectF(p(base + 3), p(base + 2), p(base + 1), p(base)), rop);
            return;
        }
        const qint64 dibAt = 6 + qint64(fixedWords) * 2;
        const QImage picture = decodePackedDib(Bytes(r.data() + dibAt, n - dibAt), m_pixelBudget);
        QRectF dest, source;
        if (stretch) {
            // The record that does not stretch has one size for both rectangles, so words 4 and 5
            // are used twice.
            source = QRectF(p(5), p(4), p(3), p(2));
            dest = QRectF(p(9), p(8), p(7), p(6));
        } else {
            dest = QRectF(p(7), p(6), p(5), p(4));
            source = QRectF(p(3), p(2), p(5), p(4));
        }
        image(picture, dest, source.normalized(), rop);
        return;
    }
    default: return; // not drawn
    }
}

// False means that the headers were refused and nothing was drawn; true includes a picture without
// a window or one that breaks off early.
bool Player::playWindows(const Bytes &f)
{
    m_enhanced = false;
    const bool placeable = f.u32(0) == kPlaceableKey;
    const qint64 headerAt = placeable ? kPlaceable : 0;
    if (!f.has(headerAt, kWmfHeader))
        return false;
    U_WMRPLACEABLE place{};
    U_WMRHEADER header{};
    const char *contents = reinterpret_cast<const char *>(f.data());
    if (!uemf())
        return false;
    const qint64 headers = uemf()->wmfHeaderGet(contents, contents + f.size(), &place, &header);
    // The library must have found the same headers as this code, 18 bytes or 40 with the placeable
    // one; the word tested last is the header's own length, nine words. Otherwise the first record
    // would be looked for in the wrong place.
    if (headers <= 0 || headers != headerAt + kWmfHeader || f.u16(headerAt + 2) != 9)
        return false;
    if (!m_target.isValid())
        return true;
    // The header says how many objects the file has at once. The table does not grow, so an object
    // beyond that number is lost.
    m_table.assign(f.u16(headerAt + 10), GdiObject());
    for (size_t i = 0; i < m_table.size(); ++i)
        m_free.insert(m_free.end(), i);

    // The window: the placeable box, else the first one the records set.
    QRectF window;
    if (placeable)
        window = QRectF(QPointF(f.s16(6), f.s16(8)), QPointF(f.s16(10), f.s16(12)));
    qint64 at = headers;
    if (!window.isValid()) {
        bool haveExt = false;
        QPointF org;
        QSizeF ext;
        // A look ahead that draws nothing: the mapping needs the window's size before the first
        // record is drawn, and the record that sets it may come after others. The first extent
        // without a zero is taken, and the first origin other than (0, 0).
        for (qint64 scan = headers; f.has(scan, 6);) {
            const qint64 size = qint64(f.u32(scan)) * 2;
            const quint16 function = f.u16(scan + 4);
            if (size < 6 || !f.has(scan, size) || function == 0)
                break;
            // The low byte names the function; the high byte is masked off, as it is for playing.
            if ((function & 0xFF) == U_WMR_SETWINDOWEXT && size >= 10 && !haveExt) {
                ext = QSizeF(f.s16(scan + 8), f.s16(scan + 6));
                haveExt = ext.width() != 0 && ext.height() != 0;
            }
            if ((function & 0xFF) == U_WMR_SETWINDOWORG && size >= 10 && org.isNull())
                org = QPointF(f.s16(scan + 8), f.s16(scan + 6));
            scan += size;
        }
        if (!haveExt)
            return true;
        window = QRectF(org, ext);
    }
    if (window.width() == 0 || window.height() == 0)
        return true;
    // Only the starting window: records that set or scale it during playing change the mapping
    // from there on.
    m_dc.winOrg = window.topLeft();
    m_dc.winExt = window.size();

    while (f.has(at, 6)) {
        // Record sizes count 16 bit words, so three words, 6 bytes, are the least. Refusing less
        // also keeps a size of 0 from holding the loop in place.
        const qint64 size = qint64(f.u32(at)) * 2;
        const quint16 function = f.u16(at + 4);
        if (size < 6 || !f.has(at, size))
            break;
        if (function == 0)
            break;
        // Unlike in an enhanced file, a record that fails the library's check ends the picture,
        // and what was drawn before it stays.
        if (uemf()->wmfRecordSafe(contents + at, contents + f.size()) == 0)
            break;
        windowsRecord(function & 0xFF, Bytes(f.data() + at, size));
        at += size;
    }
    return true;
}

} // namespace

// Looks at the first bytes only, so a file that is recognised here may still be refused when it is
// played. An old metafile without the placeable header has no signature of its own; its type, 1 or
// 2, and its header length of 9 words are taken as one.
Format formatOf(const QByteArray &bytes)
{
    const Bytes b(bytes);
    if (b.has(0, 44) && b.u32(0) == U_EMR_HEADER && b.u32(40) == kEmfSignature)
        return Format::Enhanced;
    if (b.has(0, 4) && b.u32(0) == kPlaceableKey)
        return Format::Windows;
    if (b.has(0, 6) && (b.u16(0) == 1 || b.u16(0) == 2) && b.u16(2) == 9)
        return Format::Windows;
    return Format::None;
}

QSize naturalSize(const QByteArray &bytes)
{
    const Bytes b(bytes);
    // Converts to pixels at 96 per inch, rounded to the nearest: 2540 hundredths of a millimetre
    // give (2540 * 96 + 1270) / 2540 = 96. Negative sizes and a missing resolution give 0, and
    // large ones stop at 32767.
    auto at96 = [](qint64 extent, qint64 perInch) {
        return perInch > 0 ? int(qBound(qint64(0), (extent * 96 + perInch / 2) / perInch, qint64(0x7FFF))) : 0;
    };
    switch (formatOf(bytes)) {
    case Format::Enhanced: {
        // The frame, in hundredths of a millimetre.
        const qint64 w = qint64(b.s32(32)) - b.s32(24), h = qint64(b.s32(36)) - b.s32(28);
        return QSize(at96(w, 2540), at96(h, 2540));
    }
    case Format::Windows: {
        if (b.u32(0) == kPlaceableKey) {
            if (!b.has(0, kPlaceable))
                return {};
            // The box in units of which the header gives the number per inch.
            const qint64 w = qint64(b.s16(10)) - b.s16(6), h = qint64(b.s16(12)) - b.s16(8);
            return QSize(at96(w, b.u16(14)), at96(h, b.u16(14)));
        }
        // Without the placeable header: the first window extent, in pixels.
        for (qint64 at = kWmfHeader; b.has(at, 6);) {
            const qint64 size = qint64(b.u32(at)) * 2;
            const quint16 function = b.u16(at + 4);
            if (size < 6 || !b.has(at, size) || function == 0)
                break;
            if ((function & 0xFF) == U_WMR_SETWINDOWEXT && size >= 10) {
                // The sign only tells the direction of the axis, so it is dropped. An extent with
                // a zero is passed over and the search goes on.
                const qint64 w = std::abs(b.s16(at + 8)), h = std::abs(b.s16(at + 6));
                if (w > 0 && h > 0)
                    return QSize(int(w), int(h));
            }
            at += size;
        }
        return {};
    }
    default: return {};
    }
}

// Draws over what the painter has already and clears nothing. The painter must be active; its
// state is put back when the Player is destroyed at the end of this function, whether the file was
// played or refused.
bool play(const QByteArray &bytes, QPainter &painter, const QRectF &target)
{
    const Format format = formatOf(bytes);
    if (format == Format::None || !painter.isActive())
        return false;
    const Bytes b(bytes);
    Player player(painter, target);
    return format == Format::Enhanced ? player.playEnhanced(b) : player.playWindows(b);
}

QImage render(const QByteArray &bytes, QSize size)
{
    if (size.isEmpty() || formatOf(bytes) == Format::None)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // A new image holds arbitrary bytes, and a metafile need not cover all of it, so the ground is
    // cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The picture is stretched over the whole image; a caller that wants its proportions kept
    // chooses `size` from naturalSize(). A refused file gives a null image and not a transparent
    // one.
    if (!play(bytes, painter, QRectF(QPointF(0, 0), QSizeF(size))))
        return {};
    // Ended before the image is returned, so that no painter is still at work on it when it is
    // handed over.
    painter.end();
    return image;
}

} // namespace metafile

/*
 * Breaks a block of text into rows and renders it to a premultiplied image with outline, fill,
 * blur, shadow, spray and noise. renderText works on a canvas enlarged by the factor from
 * supersampling: layoutOf makes the rows, the glyphs become one path, paintFill colours it, the
 * shadow goes beneath, and the result is reduced to output size before the random effects. The
 * helpers that touch pixels directly rely on 32-bit premultiplied data, where no colour channel
 * exceeds alpha. The image can reach beyond the measured text box, so it carries an offset from
 * that box's corner, which renderedReach applies.
 */
#include "platform/TextEffects.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A separable box blur of every channel of a premultiplied image, twice,
// which comes close to a gaussian of the same reach.
void boxBlur(QImage &image, int radius)
{
    if (radius <= 0 || image.isNull())
        return;
    const int w = image.width(), h = image.height();
    // One row or column is copied here before it is overwritten, since the running sum still needs
    // the old values of pixels already replaced.
    std::vector<quint32> line(std::max(w, h));
    // The divisor stays the same at the borders, where addPixel skips what lies outside, so the
    // image fades there as if surrounded by transparent pixels.
    const int window = 2 * radius + 1;
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, count = horizontal ? h : w;
        for (int j = 0; j < count; ++j) {
            auto px = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(j))[i]
                                  : reinterpret_cast<QRgb *>(image.scanLine(i))[j];
            };
            for (int i = 0; i < n; ++i)
                line[i] = px(i);
            int sum[4] = {0, 0, 0, 0};
            auto addPixel = [&](int i, int sign) {
                if (i < 0 || i >= n)
                    return;
                const quint32 p = line[i];
                sum[0] += sign * int(qAlpha(p));
                sum[1] += sign * int(qRed(p));
                sum[2] += sign * int(qGreen(p));
                sum[3] += sign * int(qBlue(p));
            };
            for (int i = -radius; i <= radius; ++i)
                addPixel(i, 1);
            for (int i = 0; i < n; ++i) {
                // At this point the sum covers i - radius to i + radius; the two calls below slide
                // it on by one. With radius 1, a lone alpha of 255 becomes 85 in three
                // neighbouring pixels. All channels share the divisor, so none comes to exceed
                // alpha.
                px(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                addPixel(i - radius, -1);
                addPixel(i + radius + 1, 1);
            }
        }
    };
    // Two rounds spread ink up to 2 * radius pixels each way, which is the margin renderText
    // leaves.
    for (int k = 0; k < 2; ++k) {
        pass(true);
        pass(false);
    }
}

int pixelSizeOf(const QFont &font)
{
    // A font sized in points reports -1 here and is converted at 96 dots per inch below: 12 points
    // give 16 pixels.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
}

// The rows of one stored line, broken at blanks to fit `width` (a word
// longer than the width stands on a row of its own).
void wrapLine(const QString &line, const QFontMetrics &fm, int width, QStringList &rows)
{
    // A width of 0 means no wrapping. An empty line also ends here when a width is set, and keeps
    // its row.
    if (width <= 0 || fm.horizontalAdvance(line) <= width) {
        rows.append(line);
        return;
    }
    const QStringList words = line.split(QLatin1Char(' '));
    QString row;
    for (const QString &word : words) {
        const QString candidate = row.isEmpty() ? word : row + QLatin1Char(' ') + word;
        // The test for an empty row lets a word wider than the limit start a row without leaving a
        // blank one before it.
        if (!row.isEmpty() && fm.horizontalAdvance(candidate) > width) {
            rows.append(row);
            row = word;
        } else {
            row = candidate;
        }
    }
    rows.append(row);
}

struct Layout {
    QStringList rows;
    int width = 0;
    int rowHeight = 0;
    int height = 0;
};

// The font must already be enlarged by `scale`; only the block's own width and row pitch are
// multiplied here.
Layout layoutOf(const TextBlock &block, const QFont &font, int scale)
{
    Layout l;
    const QFontMetrics fm(font);
    for (const QString &line : block.lines)
        wrapLine(line, fm, block.wordWrap ? block.width * scale : 0, l.rows);
    int widest = 0;
    for (const QString &row : l.rows)
        widest = std::max(widest, fm.horizontalAdvance(row));
    // A set width wins even when a row is wider, so a long word can stick out of the box.
    l.width = block.width > 0 ? block.width * scale : widest;
    l.rowHeight = fm.height();
    const int n = int(l.rows.size());
    // The pitch counts only between rows: three rows of 20 pixels with a pitch of 4 make 68 at
    // scale 1.
    l.height = n > 0 ? n * l.rowHeight + (n - 1) * block.rowPitch * scale : 0;
    return l;
}

QFont scaledFont(const QFont &font, int scale)
{
    QFont f = font;
    f.setPixelSize(pixelSizeOf(font) * scale);
    return f;
}

// The end colour stands at both edges and the start colour in the middle.
QGradientStops centreStops(const QColor &start, const QColor &end)
{
    return {{0.0, end}, {0.5, start}, {1.0, end}};
}

// The fill of the text over the ink's bounds `ink` (supersampled), on an
// image of `size` whose origin lies at `origin`.
void paintFill(QPainter &p, const QRectF &ink, const TextBlock &block, int scale)
{
    // Relies on the caller having set the SourceIn mode, which confines these oversized fills to
    // the ink already on the image.
    const TextEffect &e = block.effect;
    const QRectF all(QPointF(-1e6, -1e6), QSizeF(2e6, 2e6));
    // Laid first so that ink outside a centred or unrepeated picture keeps the text's colour.
    p.fillRect(all, block.color);
    if (e.texture.enabled && !e.texture.picture.isNull()) {
        // Enlarged with the canvas, so that the picture has its own size again after the
        // reduction. The stretched mode takes the original, as it is fitted to the ink anyway.
        const QImage pic = scale == 1 ? e.texture.picture
                                      : e.texture.picture.scaled(e.texture.picture.size() * scale);
        switch (e.texture.mode) {
        case TTextureMode::tmTiled: {
            QBrush brush(pic);
            // Tiles would otherwise start at the painter's origin instead of the ink's corner.
            brush.setTransform(QTransform::fromTranslate(ink.left(), ink.top()));
            p.fillRect(all, brush);
            break;
        }
        case TTextureMode::tmStretched:
            p.drawImage(ink, e.texture.picture);
            break;
        case TTextureMode::tmCenter:
            p.drawImage(QPointF(ink.center().x() - pic.width() / 2.0, ink.center().y() - pic.height() / 2.0), pic);
            break;
        case TTextureMode::tmNormal:
            p.drawImage(ink.topLeft(), pic);
            break;
        }
        // A texture takes precedence: the gradient is not reached when a picture was used.
        return;
    }
    if (!e.gradual.enabled)
        return;
    QLinearGradient g;
    const QColor &a = e.gradual.start, &b = e.gradual.end;
    switch (e.gradual.style) {
    case TGradualStyle::gsLeftToRight:
        g = QLinearGradient(ink.left(), 0, ink.right(), 0);
        g.setStops({{0.0, a}, {1.0, b}});
        break;
    case TGradualStyle::gsRightToLeft:
        g = QLinearGradient(ink.left(), 0, ink.right(), 0);
        g.setStops({{0.0, b}, {1.0, a}});
        break;
    case TGradualStyle::gsTopToBottom:
        g = QLinearGradient(0, ink.top(), 0, ink.bottom());
        g.setStops({{0.0, a}, {1.0, b}});
        break;
    case TGradualStyle::gsBottomToTop:
        g = QLinearGradient(0, ink.top(), 0, ink.bottom());
        g.setStops({{0.0, b}, {1.0, a}});
        break;
    case TGradualStyle::gsCenterToLR:
        g = QLinearGradient(ink.left(), 0, ink.right(), 0);
        g.setStops(centreStops(a, b));
        break;
    case TGradualStyle::gsCenterToTB:
        g = QLinearGradient(0, ink.top(), 0, ink.bottom());
        g.setStops(centreStops(a, b));
        break;
    }
    p.fillRect(all, g);
}

// Colour is scaled along with alpha because the pixels are premultiplied; scaling alpha alone
// would leave channels above it. Zero or less clears the image, 100 or more leaves it as it is.
void scaleAlpha(QImage &image, int percent)
{
    if (percent >= 100)
        return;
    const int a = std::clamp(percent, 0, 100);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(qRed(p) * a / 100, qGreen(p) * a / 100, qBlue(p) * a / 100, qAlpha(p) * a / 100);
        }
    }
}

// Each inked pixel moved to a random place within `radius` pixels.
QImage sprayed(const QImage &image, int radius, QRandomGenerator &rng)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            // bounded excludes its limit: for radius 2 it yields 0 to 4, so the shift runs from -2
            // to 2.
            const int dx = int(rng.bounded(2 * radius + 1)) - radius;
            const int dy = int(rng.bounded(2 * radius + 1)) - radius;
            const int tx = x + dx, ty = y + dy;
            // Ink thrown past the border is dropped, so the image keeps its size.
            if (tx < 0 || ty < 0 || tx >= out.width() || ty >= out.height())
                continue;
            auto *target = reinterpret_cast<QRgb *>(out.scanLine(ty)) + tx;
            const QRgb s = row[x];
            // Several pixels may land on one place, so each is blended over what is there. Alpha
            // 128 over 128 gives 128 + 128 * 127 / 255 = 191.
            const int inv = 255 - qAlpha(s);
            const QRgb d = *target;
            *target = qRgba(qRed(s) + qRed(d) * inv / 255, qGreen(s) + qGreen(d) * inv / 255,
                            qBlue(s) + qBlue(d) * inv / 255, qAlpha(s) + qAlpha(d) * inv / 255);
        }
    }
    return out;
}

// Brightens or darkens each inked pixel by a random amount up to `percent`
// of full brightness.
void addNoise(QImage &image, int percent, QRandomGenerator &rng)
{
    // 10 percent gives an amplitude of 25, so the change runs from -25 to 25 before it is weighted
    // by alpha.
    const int amplitude = std::clamp(percent, 0, 100) * 255 / 100;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a == 0)
                continue;
            // One change serves all three colours, so brightness varies rather than hue. It
            // shrinks with alpha, 51 becoming 25 at alpha 128, and the clamp to alpha below keeps
            // the pixel validly premultiplied.
            const int delta = (int(rng.bounded(2 * amplitude + 1)) - amplitude) * a / 255;
            auto channel = [&](int c) { return std::clamp(c + delta, 0, a); };
            row[x] = qRgba(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), a);
        }
    }
}

// Converts tenths of an output pixel to canvas pixels, with 100 tenths as the ceiling: 15 tenths
// at scale 4 give 6.
int tenthsToPixels(int tenths, int scale)
{
    return int(std::lround(std::clamp(tenths, 0, 100) * scale / 10.0));
}

} // namespace

// The canvas's enlargement in each direction. Qualities that yield 1 can still differ, since
// renderText turns antialiasing off only for aqNone.
int supersampling(TAAQuality quality)
{
    switch (quality) {
    case TAAQuality::aqHigh: return 4;
    case TAAQuality::aqNormal: return 2;
    default: return 1;
    }
}

QStringList layoutRows(const TextBlock &block)
{
    return layoutOf(block, block.font, 1).rows;
}

QSize measureText(const TextBlock &block)
{
    const Layout l = layoutOf(block, block.font, 1);
    return {l.width, l.height};
}

QRect renderedReach(const RenderedText &rendered)
{
    QRect reach(QPoint(0, 0), rendered.size);
    const QImage &image = rendered.image;
    // The scan below reads pixels as 32-bit values, so an image in another format counts as the
    // text box alone.
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return reach;
    // The rows and columns that hold any ink at all.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // No pixel had ink, so the bounds still hold their starting values and must not be united with
    // the box.
    if (right < 0)
        return reach;
    // The ink's bounds are in image coordinates; the offset moves them into those of the text box.
    return reach.united(QRect(QPoint(left, top), QPoint(right, bottom)).translated(rendered.offset));
}

RenderedText renderText(const TextBlock &block)
{
    RenderedText result;
    // Taken at scale 1 from the plain layout, so turning, blur and shadow do not change the
    // reported size.
    result.size = measureText(block);
    const int s = supersampling(block.quality);
    const bool smooth = block.quality != TAAQuality::aqNone;
    const TextEffect &e = block.effect;
    const QFont font = scaledFont(block.font, s);
    const Layout l = layoutOf(block, font, s);
    // A block without lines returns its size and a null image.
    if (l.rows.isEmpty())
        return result;

    // The rows as one path, each aligned in the block's width.
    const QFontMetrics fm(font);
    QPainterPath path;
    for (int i = 0; i < l.rows.size(); ++i) {
        const QString &row = l.rows[i];
        const int advance = fm.horizontalAdvance(row);
        int x = 0;
        if (block.alignment == TAlignment::taCenter)
            x = (l.width - advance) / 2;
        else if (block.alignment == TAlignment::taRightJustify)
            x = l.width - advance;
        const int top = i * (l.rowHeight + block.rowPitch * s);
        // addText places the baseline, hence the ascent added to the row's top.
        path.addText(x, top + fm.ascent(), font, row);
    }
    // With the default odd-even rule, places where glyphs overlap would become holes.
    path.setFillRule(Qt::WindingFill);

    // Turned about the block's centre, then mirrored.
    const QPointF centre(l.width / 2.0, l.height / 2.0);
    // Each call applies ahead of those before it, so a point is first moved to bring the centre to
    // the origin, then mirrored, turned and moved back.
    QTransform t;
    t.translate(centre.x(), centre.y());
    // Qt turns clockwise on screen for positive values; the sign makes a positive angle turn the
    // other way.
    t.rotate(-e.angle);
    t.scale(e.horzMirror ? -1 : 1, e.vertMirror ? -1 : 1);
    t.translate(-centre.x(), -centre.y());
    path = t.map(path);

    QPainterPath inked = path;
    if (e.outline) {
        QPainterPathStroker stroker;
        // Two output pixels wide, centred on the glyph's edge, so half of the stroke lies outside
        // the glyph.
        stroker.setWidth(2.0 * s);
        stroker.setJoinStyle(Qt::RoundJoin);
        inked = stroker.createStroke(path);
    }

    // The working area: the ink with room for the blur, the shadow and its
    // blur, on whole output pixels.
    const QRectF ink = inked.boundingRect();
    const int glyphBlur = tenthsToPixels(e.blur, s);
    const int shadowBlur = e.shadow.enabled ? tenthsToPixels(e.shadow.blur, s) : 0;
    // Twice the blur for its two rounds, plus one output pixel for softened edges.
    QRectF area = ink.adjusted(-2 * glyphBlur - s, -2 * glyphBlur - s, 2 * glyphBlur + s, 2 * glyphBlur + s);
    if (e.shadow.enabled) {
        const QRectF shadowArea = ink.translated(e.shadow.offsetX * s, e.shadow.offsetY * s)
                                      .adjusted(-2 * shadowBlur - s, -2 * shadowBlur - s, 2 * shadowBlur + s,
                                                2 * shadowBlur + s);
        area = area.united(shadowArea);
    }
    // Edges on multiples of s let the reduction and the offset divide evenly. floor, unlike a
    // plain cast, also rounds negative values outwards: -13 at s = 4 becomes -16, an offset of -4.
    const int left = int(std::floor(area.left() / s)) * s, top = int(std::floor(area.top() / s)) * s;
    const int right = int(std::ceil(area.right() / s)) * s, bottom = int(std::ceil(area.bottom() / s)) * s;
    const QSize size(std::max(s, right - left), std::max(s, bottom - top));

    // The text's own pixels: the fill through the ink's coverage.
    QImage text(size, QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        // Puts the working area's corner at the image's origin, so ink with negative coordinates
        // is kept.
        p.translate(-left, -top);
        p.setRenderHint(QPainter::Antialiasing, smooth);
        p.fillPath(inked, Qt::black);
        // From here on, paint replaces the black but is weighted by its coverage, which keeps the
        // smooth edges.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        paintFill(p, ink, block, s);
    }
    // The fill is blurred together with the edges, and the painter's scope has ended before the
    // pixels are rewritten.
    boxBlur(text, glyphBlur);

    QImage composed(size, QImage::Format_ARGB32_Premultiplied);
    composed.fill(Qt::transparent);
    {
        QPainter p(&composed);
        if (e.shadow.enabled) {
            // The shadow: the text's alpha, moved, blurred, tinted.
            QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
            shadow.fill(Qt::transparent);
            {
                QPainter sp(&shadow);
                // The text is already blurred here, so the shadow carries that softness as well as
                // its own blur.
                sp.drawImage(QPoint(e.shadow.offsetX * s, e.shadow.offsetY * s), text);
                sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
                sp.fillRect(shadow.rect(), e.shadow.color);
            }
            boxBlur(shadow, shadowBlur);
            scaleAlpha(shadow, e.shadow.alpha);
            p.drawImage(0, 0, shadow);
        }
        p.drawImage(0, 0, text);
    }
    // Fading text and shadow as one picture keeps the shadow from showing through the faded
    // glyphs.
    scaleAlpha(composed, e.alpha);

    QImage out = s == 1 ? composed
                        : composed.scaled(size / s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A fixed seed repeats the same grain on each rendering of an unchanged block. Spray draws its
    // numbers first, so turning it on also changes the noise pattern.
    QRandomGenerator rng(block.seed);
    // Applied after the reduction, which would average the grain away. A small spray such as 3
    // tenths rounds to 0 and is raised to one pixel.
    if (e.spray > 0)
        out = sprayed(out, std::max(1, tenthsToPixels(e.spray, 1)), rng);
    if (e.noise > 0)
        addNoise(out, e.noise, rng);

    result.image = out;
    result.offset = QPoint(left / s, top / s);
    return result;
}

void paintTextBackground(QPainter &painter, const QRect &rect, const TextBackground &background)
{
    if (background.transparent)
        return;
    painter.save();
    // Centred and unscaled pictures may be larger than the rectangle and would otherwise paint
    // outside it.
    painter.setClipRect(rect);
    painter.fillRect(rect, background.color);
    const QImage &pic = background.picture;
    if (!pic.isNull()) {
        switch (background.mode) {
        case TBackGroundMode::bmTiled:
        {
            QBrush brush(pic);
            brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y()));
            painter.fillRect(rect, brush);
            break;
        }
        case TBackGroundMode::bmStretched:
            painter.drawImage(rect, pic);
            break;
        case TBackGroundMode::bmCenter:
            // A picture larger than the rectangle gets a negative shift and loses both sides
            // equally: 140 pixels in 100 start at -20.
            painter.drawImage(QPoint(rect.x() + (rect.width() - pic.width()) / 2,
                                     rect.y() + (rect.height() - pic.height()) / 2),
                              pic);
            break;
        case TBackGroundMode::bmNormal:
            painter.drawImage(rect.topLeft(), pic);
            break;
        }
    }
    painter.restore();
}

// Ratio 0 gives `a` and 1 gives `b`, with values beyond them clamped; 0.25 between channels 100
// and 200 gives 125. Alpha is mixed too.
QColor mixColors(const QColor &a, const QColor &b, double ratio)
{
    const double r = std::clamp(ratio, 0.0, 1.0);
    auto mix = [r](int x, int y) { return int(std::lround(x + (y - x) * r)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

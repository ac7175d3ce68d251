#pragma once
// Smoothed text with effects, drawn without widgets: the renderer behind
// the anti-aliased label, link label, text and scrolling text.
//
// A block of lines is laid out in one font, drawn as a path at a
// supersampled scale (x4 high, x2 normal, x1 low; no smoothing at all for
// "none"), turned by its angle and mirrored, filled with the font colour, a
// gradient or a texture (or only outlined), blurred, given a soft shadow
// from its own alpha mask, scaled down, and then sprayed and noised with a
// seeded generator so that the same look always gives the same pixels.
#include "storage/ValueText.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

class QPainter;

struct TextShadow {
    bool enabled = false;
    int blur = 20;  // 0..100: a tenth of a pixel per step
    int alpha = 70; // per cent of the shadow colour
    QColor color = Qt::black;
    int offsetX = 2, offsetY = 2; // pixels, right and down
};

struct TextGradual {
    bool enabled = false;
    TGradualStyle style = TGradualStyle::gsLeftToRight;
    QColor start = Qt::white, end = Qt::black;
};

struct TextTexture {
    bool enabled = false;
    TTextureMode mode = TTextureMode::tmTiled;
    QImage picture; // null: the fill colour stays
};

struct TextEffect {
    TextShadow shadow;
    TextGradual gradual;
    TextTexture texture;
    int alpha = 100; // per cent opacity of text and shadow
    int blur = 0;    // 0..100: a tenth of a pixel per step
    int angle = 0;   // degrees, counter-clockwise
    int noise = 0;   // 0..100: per cent of full brightness, up or down
    int spray = 0;   // 0..100: a tenth of a pixel per step
    bool outline = false; // only the contour, two pixels wide
    bool horzMirror = false, vertMirror = false;
};

// What lies behind the text: nothing when transparent, else the colour and
// on it the picture in its mode.
struct TextBackground {
    bool transparent = true;
    QColor color = Qt::white;
    QImage picture;
    TBackGroundMode mode = TBackGroundMode::bmTiled;
};

struct TextBlock {
    QStringList lines;
    QFont font;    // with a pixel size
    QColor color = Qt::black;
    TAlignment alignment = TAlignment::taLeftJustify;
    int rowPitch = 0;   // extra pixels between rows
    bool wordWrap = false;
    int width = 0;      // the width rows are wrapped and aligned in; 0: the widest row
    TAAQuality quality = TAAQuality::aqNormal;
    TextEffect effect;
    quint32 seed = 0x5EED; // noise and spray
};

// The rows after wrapping and the laid-out size of the block, without
// effects, in pixels.
QStringList layoutRows(const TextBlock &block);
QSize measureText(const TextBlock &block);

// The block with its effects on a transparent image (premultiplied ARGB).
// `offset` is where the image's top left lies relative to the top left of
// the laid-out block (negative when shadow, blur or turning reach beyond it).
struct RenderedText {
    QImage image;
    QPoint offset;
    QSize size; // measureText
};
RenderedText renderText(const TextBlock &block);

// The box a rendered block covers: the laid-out block (every row's advance
// and height) joined with every pixel its effects reach (shadow, blur,
// outline, turning), relative to the laid-out block's top left.
QRect renderedReach(const RenderedText &rendered);

// The supersampling factor of a quality.
int supersampling(TAAQuality quality);

// Fills `rect` with the background: nothing when transparent.
void paintTextBackground(QPainter &painter, const QRect &rect, const TextBackground &background);

// The colour `ratio` (0..1) of the way from `a` to `b`.
QColor mixColors(const QColor &a, const QColor &b, double ratio);

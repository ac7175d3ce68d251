// The label: its constructor values, setters that only store, the mouse
// events it raises and how it draws its caption.
#include "objects/MyLabel.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The font a new label is expected to carry in all four of its font properties. A new value is
// built on each call, so a test can change its copy without touching the others.
TFontValue arial16()
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(16);
    return f;
}

TEST(Label, NewLabelHasItsDefaults)
{
    TMyLabel label;
    EXPECT_EQ(label.size(), QSize(105, 33));
    EXPECT_TRUE(label.Transparent());
    EXPECT_TRUE(label.WordWrap());
    EXPECT_FALSE(label.AutoSize());
    EXPECT_TRUE(label.Caption().isEmpty());
    EXPECT_EQ(label.Font(), arial16());
    // 16 points at 96 pixels per inch is 16 * 96 / 72 = 21.33, kept as 21. The sign is negative,
    // the Windows way of giving a character height without internal leading.
    EXPECT_EQ(label.Font().Height, -21);
    EXPECT_EQ(label.FontIn(), arial16());
    EXPECT_EQ(label.FontOut(), arial16());
    EXPECT_EQ(label.FontDown(), arial16());
    // The state colours have getters of their own; the fonts just compared equal arial16()
    // whatever these say.
    EXPECT_EQ(label.FontInColor(), Colors::clBlue);
    EXPECT_EQ(label.FontDownColor(), Colors::clBlue);
    EXPECT_EQ(label.FontOutColor(), Colors::clWindow);
    EXPECT_TRUE(label.common.DSound);
    EXPECT_TRUE(label.common.DDesign);
    EXPECT_EQ(label.common.DColor, 0);
    EXPECT_FALSE(label.common.WindowsMoveHandle);
    EXPECT_TRUE(label.common.CommentName.isEmpty());
    EXPECT_EQ(label.Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(label.Layout(), TTextLayout::tlTop);
}

TEST(Label, FontSettersCopyTheFont)
{
    // The font is renamed after the call and then goes out of scope. Had the label kept a
    // reference, FontIn() would now say Impact or read a dead object.
    TMyLabel label;
    {
        TFontValue hot = arial16();
        hot.Style = fsBold;
        label.SetFontIn(hot);
        hot.Name = QStringLiteral("Impact");
    }
    EXPECT_EQ(label.FontIn().Name, QStringLiteral("Arial"));
    EXPECT_EQ(label.FontIn().Style, fsBold);
    EXPECT_EQ(label.Font().Style, 0) << "the drawing font is a separate one";
}

TEST(Label, RaisesEnterAndLeaveWithItselfAsSender)
{
    TMLabel label;
    QList<std::pair<QString, QObject *>> seen;
    label.OnMouseEnter = [&](QObject *s) { seen.append({QStringLiteral("enter"), s}); };
    label.OnMouseLeave = [&](QObject *s) { seen.append({QStringLiteral("leave"), s}); };
    // sendEvent delivers before it returns, so no event loop is needed and the list is complete by
    // the time it is checked.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    ASSERT_EQ(seen.size(), 2);
    // The cast gives the pair the same type as the list's elements; the sender must be the label
    // itself.
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("enter"), static_cast<QObject *>(&label)));
    EXPECT_EQ(seen[1], std::make_pair(QStringLiteral("leave"), static_cast<QObject *>(&label)));
}

// ------------------------------------------------------------------ drawing

const QColor kGreen(0, 255, 0);

// A label on a green surface of its own size, drawn offscreen.
QImage drawOnSurface(TMyLabel &label)
{
    QWidget surface;
    surface.resize(label.size());
    surface.setAutoFillBackground(true);
    QPalette p = surface.palette();
    p.setColor(QPalette::Window, kGreen);
    surface.setPalette(p);
    // setParent hides a widget, so show() has to come after it or the grab would leave the label
    // out. The surface itself is never shown: grab() renders it offscreen together with its
    // children.
    label.setParent(&surface);
    label.move(0, 0);
    label.show();
    const QImage image = surface.grab().toImage();
    // The label belongs to the caller, often on the stack. Left as a child, it would be deleted by
    // the surface's destructor. Detaching it also lets the same label be drawn again.
    label.setParent(nullptr);
    return image;
}

// The smallest rectangle that holds every pixel unlike `background`.
QRect inkBounds(const QImage &image, const QColor &background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST(LabelDrawing, TransparentShowsWhatLiesBelowFilledShowsItsColour)
{
    // The caption stays empty, so the pixel at (50,16), near the middle of the default 105x33
    // label, shows background and no text.
    TMyLabel label;
    EXPECT_EQ(drawOnSurface(label).pixelColor(50, 16), kGreen);
    const QImage before = drawOnSurface(label);
    label.SetFontInColor(Colors::clRed);
    EXPECT_EQ(drawOnSurface(label), before) << "the hover colour alone changes nothing";

    label.SetTransparent(false);
    // No colour has been set yet, so this is the default one.
    EXPECT_EQ(drawOnSurface(label).pixelColor(50, 16), toQColor(Colors::clBtnFace));
    label.SetColor(Colors::clRed);
    EXPECT_EQ(drawOnSurface(label).pixelColor(50, 16), QColor(255, 0, 0));
}

TEST(LabelDrawing, AlignmentAndLayoutPlaceTheInk)
{
    // `where` is a plain function pointer, which works because the lambdas in the table capture
    // nothing.
    struct Case {
        TAlignment alignment;
        TTextLayout layout;
        bool (*where)(const QRect &ink);
    };
    // The limits cut the 300x100 label into thirds across and halves or quarters down. "AB" is
    // small beside that, so the checks hold without knowing exact glyph sizes.
    const Case cases[] = {
        {TAlignment::taLeftJustify, TTextLayout::tlTop, [](const QRect &r) { return r.right() < 100 && r.bottom() < 50; }},
        {TAlignment::taRightJustify, TTextLayout::tlTop, [](const QRect &r) { return r.left() > 200 && r.bottom() < 50; }},
        {TAlignment::taCenter, TTextLayout::tlTop, [](const QRect &r) { return r.left() > 100 && r.right() < 200; }},
        {TAlignment::taLeftJustify, TTextLayout::tlBottom, [](const QRect &r) { return r.top() > 50; }},
        {TAlignment::taCenter, TTextLayout::tlCenter, [](const QRect &r) { return r.top() > 25 && r.bottom() < 75; }},
    };
    for (const Case &c : cases) {
        TMyLabel label;
        label.resize(300, 100);
        label.SetCaption(QStringLiteral("AB"));
        label.SetAlignment(c.alignment);
        label.SetLayout(c.layout);
        const QRect ink = inkBounds(drawOnSurface(label), kGreen);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(c.where(ink)) << int(c.alignment) << "/" << int(c.layout) << " ink at " << ink.x() << ","
                                  << ink.y() << " " << ink.width() << "x" << ink.height();
    }
}

TEST(LabelDrawing, WordWrapBreaksALongCaption)
{
    TMyLabel label;
    label.resize(120, 100);
    label.SetCaption(QStringLiteral("one two three four"));
    const int wrapped = inkBounds(drawOnSurface(label), kGreen).height();
    label.SetWordWrap(false);
    const int single = inkBounds(drawOnSurface(label), kGreen).height();
    // The font is about 21 pixels high, so a gain of more than 15 needs at least one further line
    // and cannot come from a different mix of letters alone.
    EXPECT_GT(wrapped, single + 15);
}

// A filled white label drawn alone, and the same caption drawn by hand
// without accelerator handling.
QImage drawAlone(TMyLabel &label) { return label.grab().toImage(); }

// Draws with the label's own font, pen colour and flags, on an image of the same size, so the
// results can be compared pixel by pixel. Removing TextShowMnemonic makes an ampersand an ordinary
// character. As the flags come from labelTextFlags, a wrong alignment there would shift both
// drawings alike; the test of alignment and layout has to catch that. The white fill means the
// label must be filled white as well.
QImage drawPlain(const TMyLabel &label, const QString &text)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 255, 255));
    QPainter painter(&image);
    painter.setFont(toQFont(label.Font()));
    painter.setPen(toQColor(label.Font().Color));
    painter.drawText(QRect(QPoint(0, 0), label.size()),
                     labelTextFlags(label.Alignment(), label.Layout(), label.WordWrap()) & ~Qt::TextShowMnemonic,
                     text);
    return image;
}

TEST(LabelDrawing, DoubledAmpersandDrawsOneAndASingleOneUnderlines)
{
    TMyLabel label;
    label.SetTransparent(false);
    label.SetColor(Colors::clWhite);
    label.SetCaption(QStringLiteral("&&"));
    const QColor white(255, 255, 255);
    EXPECT_EQ(inkBounds(drawAlone(label), white), inkBounds(drawPlain(label, QStringLiteral("&")), white));
    // QImage treats images of different formats as unequal, and the format of a grab depends on
    // the platform, so both are brought to RGB32 first.
    EXPECT_EQ(drawAlone(label).convertToFormat(QImage::Format_RGB32),
              drawPlain(label, QStringLiteral("&")).convertToFormat(QImage::Format_RGB32));

    label.SetCaption(QStringLiteral("&x"));
    const QRect accel = inkBounds(drawAlone(label), white);
    const QRect plain = inkBounds(drawPlain(label, QStringLiteral("x")), white);
    // An x has no descender, so ink below its plain bottom edge can only be the underline.
    EXPECT_EQ(accel.left(), plain.left()) << "no ampersand is drawn";
    EXPECT_GT(accel.bottom(), plain.bottom()) << "the x is underlined";
}

TEST(LabelDrawing, DisabledCaptionIsEngraved)
{
    TMyLabel label;
    label.SetTransparent(false);
    label.SetColor(Colors::clBlack);
    label.SetCaption(QStringLiteral("HH"));
    TFontValue red = label.Font();
    red.Color = Colors::clRed;
    label.SetFont(red);
    label.setEnabled(false);
    const QImage image = drawAlone(label);
    // Shadow and highlight are matched exactly, so each needs a pixel that antialiasing left
    // unblended. The font colour is looked for loosely instead: a dim edge of red on black such as
    // (120,0,0) counts, since 120 > 0 + 40, while a grey (128,128,128) does not, since 128 is not
    // above 168.
    bool shadow = false, highlight = false, fontColour = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            shadow |= c == toQColor(Colors::clBtnShadow);
            highlight |= c == toQColor(Colors::clBtnHighlight);
            fontColour |= c.red() > c.green() + 40;
        }
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(highlight);
    EXPECT_FALSE(fontColour) << "the font's colour is not used while disabled";
}

} // namespace

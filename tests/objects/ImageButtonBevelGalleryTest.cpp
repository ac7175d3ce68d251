// Writes picture galleries of the image button (every layout and border
// style in each state) and of the bevel (every shape, style, brush fill and
// gradient) into the build folder's "gallery", for a reviewer to look at.
#include "objects/MyBevel.h"
#include "objects/MyImageButton.h"
#include "platform/Picture.h"

#include "../platform/PictureSamples.h"

#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString galleryFolder()
{
    // mkpath creates missing parent folders and also succeeds when the folder already exists, so
    // the two tests can run in either order. Its result is not looked at here: a folder that
    // cannot be made shows up as a failed save in the test.
    const QString folder = QStringLiteral(MENULOOM_BIN_DIR "/../gallery");
    QDir().mkpath(folder);
    return folder;
}

// A checkerboard, so that what a control leaves unpainted shows.
void paintBackdrop(QImage &image)
{
    QPainter p(&image);
    // x and y step by 8, so (x + y) / 8 is column plus row, and its parity picks the colour: at
    // (8, 0) it is 1 and gives the bluish square, at (8, 8) it is 2 and gives the greenish one.
    // The squares cover the whole image, which matters because a new QImage starts with undefined
    // pixels.
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xE8, 0xE8, 0xF0) : QColor(0xC8, 0xD8, 0xC8));
}

void label(QPainter &p, const QRect &r, const QString &text)
{
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// A 16 x 16 bitmap of `colour` with a magenta ring: the ring is its
// bottom-left colour, so the flat styles drop it.
void setBitmap(TPictureValue &picture, QRgb colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(0xFFFF00FF);
    QPainter p(&image);
    // The square covers pixels 3 to 12 both ways, which leaves a ring 3 pixels wide and keeps the
    // bottom-left pixel magenta.
    p.fillRect(3, 3, 10, 10, QColor::fromRgb(colour));
    p.end();
    // ASSERT_TRUE returns from this helper alone: a refused picture marks the test as failed, yet
    // the caller goes on with its next line.
    ASSERT_TRUE(picture.setStored(StoredPicture{QStringLiteral("TBitmap"), samples::encode(image, "BMP")}));
}

// sendEvent runs the widget's handler before it returns, so the event can live on the stack and
// the new state is in place for the next step.
void send(QWidget *w, QEvent *e) { QCoreApplication::sendEvent(w, e); }

void hover(QWidget *w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    send(w, &e);
}

// No release follows, so the button is still held when it is rendered.
void press(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    send(w, &e);
}

TEST(ImageButtonBevelGallery, WritesTheImageButtonGallery)
{
    // The loop numbers are cast straight to TImageButtonLayout and TImageButtonStyle, so these
    // names must stand in the order of the enum values, or cells would carry the wrong labels.
    const char *layouts[] = {"ImageLeft", "ImageRight", "ImageTop", "ImageBottom", "ImageMiddle", "ImageStretch"};
    const char *styles[] = {"Default", "Flat", "BorderNone"};
    const char *states[] = {"normal", "over", "held, Slide", "disabled"};
    // The twelve columns are three styles times four states, which makes the image 90 + 12 * 120 =
    // 1530 wide and 34 + 6 * 56 = 370 high.
    const int cellW = 120, cellH = 56, labelW = 90, headH = 34;
    QImage gallery(labelW + 12 * cellW, headH + 6 * cellH, QImage::Format_ARGB32);
    paintBackdrop(gallery);
    QPainter p(&gallery);
    for (int s = 0; s < 3; ++s)
        for (int st = 0; st < 4; ++st)
            label(p, QRect(labelW + (s * 4 + st) * cellW + 4, 0, cellW, headH),
                  QStringLiteral("%1\n%2").arg(QLatin1String(styles[s]), QLatin1String(states[st])));
    for (int l = 0; l < 6; ++l) {
        label(p, QRect(4, headH + l * cellH, labelW, cellH), QLatin1String(layouts[l]));
        for (int s = 0; s < 3; ++s) {
            for (int st = 0; st < 4; ++st) {
                // A new button for each cell, so that no hover, press or disabled state carries
                // over from the one before.
                TMImageButton button;
                button.resize(110, 46);
                button.SetButtonLayout(TImageButtonLayout(l));
                button.SetButtonStyle(TImageButtonStyle(s));
                button.SetCaption(QStringLiteral("Caption"));
                setBitmap(button.ImageNormal(), 0xFF2060C0);
                setBitmap(button.ImageOver(), 0xFF20A040);
                setBitmap(button.ImageDown(), 0xFFC03020);
                TFontValue in;
                in.Style = fsUnderline;
                in.Color = Colors::clBlue;
                button.SetFontIn(in);
                TFontValue down;
                down.Style = fsBold;
                button.SetFontDown(down);
                button.SetSlide(true);
                // Held needs the pointer over the button first, because the shift and the down
                // picture appear only while both are true. The disabled button is hovered before
                // it is disabled, so its cell shows the normal picture even with the pointer over
                // it.
                if (st == 1 || st == 2 || st == 3)
                    hover(&button);
                if (st == 2)
                    press(&button);
                if (st == 3)
                    button.setEnabled(false);
                const QPoint at(labelW + (s * 4 + st) * cellW + 5, headH + l * cellH + 5);
                // Empty render flags leave out Qt's default DrawWindowBackground, so the
                // checkerboard stays visible where the button does not paint.
                button.render(&p, at, QRegion(), QWidget::RenderFlags());
            }
        }
    }
    p.end();
    const QString file = galleryFolder() + QStringLiteral("/image-button.png");
    ASSERT_TRUE(gallery.save(file)) << file.toStdString();
}

TEST(ImageButtonBevelGallery, WritesTheBevelGallery)
{
    const char *shapes[] = {"Box", "Frame", "TopLine", "BottomLine", "LeftLine", "RightLine", "Spacer", "Circle", "RoundRect"};
    // Indexes 0 to 7 are the brush fills and 8 to 15 the gradients. The loops below rely on this
    // split and cast the index to TMFillStyle, so the order must match the enum.
    const char *fills[] = {"Solid", "Clear", "BDiagonal", "Cross", "DiagCross", "FDiagonal", "Horizontal", "Vertical",
                           "GradTopBottom", "GradBottomTop", "GradRightLeft", "GradLeftRight",
                           "GradTBMiddle", "GradMiddleTB", "GradMiddleLR", "GradLRMiddle"};
    const int cellW = 96, cellH = 84, labelW = 120;
    // Two bevel styles, two shapes with brush fills, two gradient colour pairs and one row of
    // equal colours make 7 rows, so the image is 984 x 588.
    const int rows = 2 + 2 + 2 + 1;
    QImage gallery(labelW + 9 * cellW, rows * cellH, QImage::Format_ARGB32);
    paintBackdrop(gallery);
    QPainter p(&gallery);
    // The caption takes the top 16 pixels of the cell. An 84 x 60 bevel below it leaves 6 pixels
    // free on both sides and 8 underneath.
    auto cell = [&](int row, int col, TMBevel &bevel, const QString &caption) {
        const QPoint at(labelW + col * cellW + 6, row * cellH + 16);
        label(p, QRect(at.x(), row * cellH, cellW, 16), caption);
        bevel.render(&p, at, QRegion(), QWidget::RenderFlags());
    };
    // Shapes, lowered and raised.
    for (int style = 0; style < 2; ++style) {
        label(p, QRect(4, style * cellH, labelW, cellH), style ? QStringLiteral("raised") : QStringLiteral("lowered"));
        for (int s = 0; s < 9; ++s) {
            TMBevel bevel;
            bevel.resize(84, 60);
            bevel.SetShape(TMBevelShape(s));
            bevel.SetStyle(TMBevelStyle(style));
            cell(style, s, bevel, QLatin1String(shapes[s]));
        }
    }
    // The eight brush fills on a circle and on a rounded rectangle.
    for (int shape = 0; shape < 2; ++shape) {
        const int row = 2 + shape;
        label(p, QRect(4, row * cellH, labelW, cellH), shape ? QStringLiteral("brush, round rect") : QStringLiteral("brush, circle"));
        for (int f = 0; f < 8; ++f) {
            TMBevel bevel;
            bevel.resize(84, 60);
            bevel.SetShape(shape ? TMBevelShape::bsa_RoundRect : TMBevelShape::bsa_Circle);
            bevel.SetFillStyle(TMFillStyle(f));
            bevel.Brush()->SetColor(Colors::clNavy);
            bevel.Pen()->SetColor(Colors::clMaroon);
            cell(row, f, bevel, QLatin1String(fills[f]));
        }
        // A wide pen.
        TMBevel wide;
        // The eight fills end at column 7, so the wide pen goes into column 8, the last of the
        // nine.
        wide.resize(84, 60);
        wide.SetShape(shape ? TMBevelShape::bsa_RoundRect : TMBevelShape::bsa_Circle);
        wide.Pen()->SetWidth(5);
        wide.Brush()->SetColor(Colors::clYellow);
        cell(row, 8, wide, QStringLiteral("Pen.Width 5"));
    }
    // The eight gradients, red to blue and white to black.
    for (int colours = 0; colours < 2; ++colours) {
        const int row = 4 + colours;
        label(p, QRect(4, row * cellH, labelW, cellH), colours ? QStringLiteral("white to black") : QStringLiteral("red to blue"));
        // f - 8 puts gradient 8 in column 0 and gradient 15 in column 7. The shape is not set, so
        // they appear on the bevel's default one.
        for (int f = 8; f < 16; ++f) {
            TMBevel bevel;
            bevel.resize(84, 60);
            bevel.SetFillStyle(TMFillStyle(f));
            bevel.SetStartColor(colours ? Colors::clWhite : Colors::clRed);
            bevel.SetEndColor(colours ? Colors::clBlack : Colors::clBlue);
            cell(row, f - 8, bevel, QLatin1String(fills[f]));
        }
    }
    // Equal colours, and a system colour.
    label(p, QRect(4, 6 * cellH, labelW, cellH), QStringLiteral("equal colours"));
    // Equal ends give the gradient a colour difference of zero, so a cell that shows bands is
    // wrong.
    for (int f = 8; f < 16; ++f) {
        TMBevel bevel;
        bevel.resize(84, 60);
        bevel.SetShape(TMBevelShape::bsa_Circle);
        bevel.SetFillStyle(TMFillStyle(f));
        bevel.SetStartColor(Colors::clBtnShadow);
        bevel.SetEndColor(Colors::clBtnShadow);
        cell(6, f - 8, bevel, QLatin1String(fills[f]));
    }
    p.end();
    const QString file = galleryFolder() + QStringLiteral("/bevel.png");
    ASSERT_TRUE(gallery.save(file)) << file.toStdString();
}

} // namespace

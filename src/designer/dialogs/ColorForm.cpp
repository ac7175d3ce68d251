/*
 * Draws a palette image once and uses that same image for display, for reading the colour under a
 * press and for finding the cell of a given colour. The palette press, the colour box and the
 * colour dialog all end in SelectColor, which moves the markers, paints the "New" swatch, writes
 * the digits and sets the colour box. Painting that swatch also stores the colour in m_new, and OK
 * copies m_new to ChosenColor. EditColor runs the dialog and reports the outcome through Accepted.
 */
#include "designer/dialogs/ColorForm.h"

#include <algorithm>

#include "designer/dialogs/ColorBox.h"
#include "platform/Colors.h"
#include "platform/CommonDialogs.h"
#include "platform/Seams.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kPaletteWidth = 209;
constexpr int kPaletteHeight = 187;

// A pointy-topped hexagon whose top vertex is at (cx, top).
QPolygon hexagon(int cx, int top, int halfWidth, int height)
{
    // Each slanted end takes a quarter of the height in whole pixels: height 11 gives 2, height 30
    // gives 7.
    const int q = height / 4;
    return QPolygon({QPoint(cx, top), QPoint(cx + halfWidth, top + q), QPoint(cx + halfWidth, top + height - q),
                     QPoint(cx, top + height), QPoint(cx - halfWidth, top + height - q),
                     QPoint(cx - halfWidth, top + q)});
}

QImage makePalette()
{
    // SelectColor reads the scan lines as QRgb values, so the format must keep 32 bits per pixel.
    QImage img(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
    img.fill(TColorForm::Background);
    QPainter p(&img);
    // Without smoothing each pixel is either a cell's exact colour or the background. Blended
    // edges would offer mixed colours to a press and break the exact comparisons made with these
    // pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);

    // The honeycomb: 15 rows of hexagons 12 wide and 12 high, rows 10
    // apart and every other row shifted by half a cell; hue runs along a
    // row, lightness and saturation down the rows. Everything lies above
    // y 153.
    constexpr int rows = 15, cols = 15, step = 13, rowStep = 10, half = 6, height = 11;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int cx = 11 + c * step + ((r % 2) ? step / 2 : 0);
            const int top = 1 + r * rowStep;
            if (cx + half >= kPaletteWidth - 1)
                continue;
            // Runs from 0 in the top row to 1 in the bottom row. Row 0 has value 110, row 7 (t =
            // 0.5) is the full colour, and row 14 has its saturation down to 55.
            const double t = double(r) / (rows - 1);
            // Fifteen columns give steps of 24 degrees, from 0 to 336, so the red of column 0 does
            // not come again at the end of the row.
            const int hue = (c * 360) / cols;
            QColor color;
            if (t < 0.5)
                color = QColor::fromHsv(hue, 255, int(110 + t * 2 * 145)); // dark to full
            else
                color = QColor::fromHsv(hue, int(255 - (t - 0.5) * 2 * 200), 255); // full to pale
            // The background grey is no colour of the palette.
            if (color.rgb() == TColorForm::Background)
                color = color.lighter(101);
            p.setBrush(color);
            p.drawPolygon(hexagon(cx, top, half - 1, height));
        }
    }
    // The grey row: ten cells between x 35 and 174, from y 154 down.
    for (int i = 0; i < 10; ++i) {
        const int g = 20 + i * 24; // 20 .. 236, never black, white or the background
        p.setBrush(QColor(g, g, g));
        const int cx = 42 + i * 14;
        p.drawPolygon(hexagon(cx, 156, 6, 14));
    }
    // The large white and black cells, under Image4 and Image5.
    p.setBrush(Qt::white);
    p.drawPolygon(hexagon(17, 155, 14, 30));
    p.setBrush(Qt::black);
    p.drawPolygon(hexagon(192, 155, 14, 30));
    return img;
}

QPixmap marker(int size, QColor color)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(hexagon(size / 2, 1, size / 2 - 1, size - 2));
    return pix;
}

QLabel *panel(const QString &caption, QWidget *parent, const char *name)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAutoFillBackground(true);
    return l;
}

} // namespace

const QImage &TColorForm::palette()
{
    // Drawn on the first call and kept for the whole run; all forms share the one image.
    static const QImage img = makePalette();
    return img;
}

TColorForm::TColorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("Color Editor"));
    setFixedSize(434, 318);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 401, 265);
    Label1 = new QLabel(QStringLiteral("Color:"), this);
    // Ends a few pixels before the colour box, however wide the font makes
    // it; it moves left into the frame's margin when it must.
    Label1->adjustSize();
    // A label 30 wide starts at 30 and ends at 60, four pixels before the box; one 60 wide would
    // start at 0 and is held at 12.
    Label1->move(std::max(12, std::min(32, 64 - 4 - Label1->width())), 26);
    ColorBox1 = new TColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    ColorBox1->setGeometry(64, 24, 225, ColorBox1->sizeHint().height());
    ColorBox1->setMaxVisibleItems(16);
    Button1 = new QPushButton(QStringLiteral("&Custom..."), this);
    Button1->setGeometry(304, 22, 70, 25);
    Button1->setAutoDefault(false);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap::fromImage(palette()));
    Image1->setGeometry(48, 64, kPaletteWidth, kPaletteHeight);
    Image1->installEventFilter(this);
    Image4 = new QLabel(this);
    Image4->setPixmap(marker(34, Qt::black));
    // Centred on the white cell: 48 + 17 is also the cell's middle, 17 pixels into the palette.
    // Moving the palette or its large cells means moving Image4 and Image5 too.
    Image4->setGeometry(48, 216, 34, 34);
    Image5 = new QLabel(this);
    Image5->setPixmap(marker(34, Qt::white));
    Image5->setGeometry(223, 216, 34, 34);
    Image2 = new QLabel(this);
    Image2->setPixmap(marker(14, Qt::white));
    Image2->resize(14, 14);
    Image2->hide();
    Image3 = new QLabel(this);
    Image3->setPixmap(marker(18, Qt::red));
    Image3->resize(18, 18);
    Image3->hide();
    // The markers lie over the palette; a press on one has to reach Image1 below it, or the marked
    // cell could not be picked there.
    for (QLabel *m : {Image2, Image3, Image4, Image5})
        m->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setGeometry(312, 184, 73, 14);
    Panel1 = panel(QStringLiteral("New"), this, "Panel1");
    Panel1->setGeometry(312, 200, 73, 25);
    Panel2 = panel(QStringLiteral("Current"), this, "Panel2");
    Panel2->setGeometry(312, 225, 73, 25);
    Button2 = new QPushButton(QStringLiteral("&OK"), this);
    Button2->setGeometry(128, 280, 70, 25);
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Cancel"), this);
    Button3->setGeometry(216, 280, 70, 25);
    Button3->setAutoDefault(false);
    connect(ColorBox1, &TColorBox::Change, this, &TColorForm::ColorBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TColorForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TColorForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TColorForm::Button3Click);
}

void TColorForm::paintSwatch(QLabel *label, TColor color)
{
    QPalette pal = label->palette();
    const QColor c = toQColor(color);
    pal.setColor(QPalette::Window, c);
    // Dark swatches get white text and light ones black, so that the caption stays readable on its
    // own colour.
    pal.setColor(QPalette::WindowText, qGray(c.rgb()) < 128 ? Qt::white : Qt::black);
    label->setPalette(pal);
    // The "New" swatch and m_new change together here, which is why what OK returns is what the
    // swatch shows.
    if (label == Panel1)
        m_new = color;
}

bool TColorForm::EditColor(TColor color)
{
    // Cleared before each run, so that closing the window in any way but OK reports false.
    // ChosenColor then keeps its former value.
    Accepted = false;
    paintSwatch(Panel2, color);
    SelectColor(color);
    seams::dialogs().run(this, QStringLiteral("ColorForm"));
    return Accepted;
}

void TColorForm::SelectColor(TColor k)
{
    const QImage &img = palette();
    int fx = -1, fy = -1;
    // Only a plain red, green and blue colour can be on the palette.
    if ((quint32(k) & 0xFF000000u) == 0) {
        const QRgb want = toQColor(k).rgb();
        // Goes row by row and stops at the first match, which for a cell's colour is in the cell's
        // topmost row; the marker offsets below count from that point. The top byte is forced to
        // opaque because toQColor's rgb() has it so, while an RGB32 pixel's own top byte carries
        // no meaning.
        for (int y = 0; y < img.height() && fy < 0; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == want) {
                    fx = x;
                    fy = y;
                    break;
                }
        }
    }
    const QPoint origin = Image1->pos();
    if (fy >= 0) {
        const QPoint mark = origin + QPoint(fx - 5, fy - 1);
        Image4->setVisible(k == 0xFFFFFF);
        Image5->setVisible(k == 0);
        // The grey cells lie between x 36 and 174. The white cell, x 3 to 31, and the black one, x
        // 178 to 206, fail this test, and since both start below y 152 they show no Image2 either.
        if (fx >= 35 && fx <= 174 && fy >= 154) {
            Image2->hide();
            Image3->move(origin + QPoint(fx - 8, fy - 1));
            Image3->show();
        } else {
            Image2->move(mark);
            Image2->setVisible(fy <= 152);
            Image3->hide();
        }
    } else {
        for (QLabel *m : {Image2, Image3, Image4, Image5})
            m->hide();
    }
    Image2->raise();
    Image3->raise();
    paintSwatch(Panel1, k);
    // Padded with zeros to eight digits: white, 0xFFFFFF, reads "00FFFFFF". The unsigned cast
    // keeps a set top bit from giving a minus sign.
    Label2->setText(QStringLiteral("%1").arg(quint32(k), 8, 16, QLatin1Char('0')).toUpper());
    // Does not raise Change, so a pick made in the box does not come back here through
    // ColorBox1Change.
    ColorBox1->SetSelected(k);
    ColorBox1->update();
}

void TColorForm::Image1MouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    const QImage &img = palette();
    if (!img.rect().contains(pos))
        return;
    const QRgb pixel = img.pixel(pos);
    // A press on the gaps between the cells picks nothing and leaves the current choice as it was.
    if (pixel == Background)
        return;
    SelectColor(fromQColor(QColor(pixel)));
}

bool TColorForm::eventFilter(QObject *watched, QEvent *event)
{
    // Image1 shows the palette unscaled and at its full size, so the event's position in the label
    // is also the pixel position in the image. Returning true ends the handling of the press here.
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        Image1MouseDown(me->button(), me->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TColorForm::ColorBox1Change() { SelectColor(ColorBox1->Selected()); }

void TColorForm::Button1Click()
{
    TColor chosen = 0;
    // A cancelled dialog leaves the markers, the swatch and m_new untouched.
    if (seams::commonDialogs().pickSystemColor(this, &chosen))
        SelectColor(chosen);
}

void TColorForm::Button2Click()
{
    Accepted = true;
    ChosenColor = m_new;
    accept();
}

void TColorForm::Button3Click() { reject(); }

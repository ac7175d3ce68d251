/*
 * Shows one picture over a checkerboard and lets the user load, save or clear it. EditPicture
 * prepares the dialog, runs it and reports whether OK was pressed. The picture lives in the
 * preview widget; showPicture is the way in for both the caller's picture and a loaded one, and it
 * keeps placement, label and buttons in step. Clearing empties that same picture, and OK hands out
 * a pointer to it, not a copy.
 */
#include "designer/dialogs/ImageEditorForm.h"

#include "platform/CommonDialogs.h"
#include "platform/Numbers.h"
#include "platform/Picture.h"
#include "designer/document/DesignerContext.h"
#include "platform/Seams.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

// The picture is a child object of the preview and goes with it. Both of its signals ask for a
// repaint; qOverload picks the update() without arguments from its several forms.
TPicturePreview::TPicturePreview(QWidget *parent)
    : QWidget(parent), m_picture(new TPictureValue(this))
{
    connect(m_picture, &TPictureValue::changed, this, qOverload<>(&QWidget::update));
    connect(m_picture, &TPictureValue::frameChanged, this, qOverload<>(&QWidget::update));
}

void TPicturePreview::paintEvent(QPaintEvent *)
{
    // Nothing is painted for an empty picture, so the checkerboard behind stays visible.
    if (m_picture->isEmpty())
        return;
    QPainter p(this);
    const QRect r = placedPictureRect(size(), m_picture->size(), Stretch, Center);
    // A decoded metafile draws itself into the rectangle and does not pass through image() first.
    if (m_picture->isMetafile() && m_picture->isDecoded()) {
        m_picture->draw(p, r);
        return;
    }
    const QImage img = m_picture->image();
    if (img.isNull()) {
        p.setPen(QPen(Qt::darkGray, 1));
        // A one pixel pen draws the right and bottom lines just outside the given size, so the
        // rectangle is made one smaller to stay inside the picture's area.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    // Smoothing is used only when scaling; a picture at its own size keeps its exact pixels.
    p.setRenderHint(QPainter::SmoothPixmapTransform, Stretch);
    p.drawImage(r, img);
}

namespace {
QString kindAndSize(const TPictureValue &p)
{
    return QStringLiteral("[%1] %2x%3").arg(p.graphicClass()).arg(p.width()).arg(p.height());
}
} // namespace

// Filters are pairs of caption and pattern joined by "|". Modes 0, 2 and 3 allow a single format;
// mode 1 and any other number get the full list.
QString TImageEditorForm::openFilter(int mode)
{
    if (mode == 0)
        return QStringLiteral("All (*.ico)|*.ico");
    if (mode == 2)
        return QStringLiteral("Portable Network Graphics (*.png)|*.png");
    if (mode == 3)
        return QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    return QStringLiteral(
        "All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|"
        "GIF Image (*.gif)|*.gif|Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|"
        "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
        "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

// The order inside a filter matters, because Button2Click takes the default extension from the
// first pattern of the first entry. A class not in the table gives an empty filter.
QString TImageEditorForm::saveFilter(const QString &graphicClass)
{
    static const std::pair<const char *, const char *> filters[] = {
        {"TBitmap", "Bitmaps (*.bmp)|*.bmp"},
        {"TJPEGImage",
         "All(*.jpeg;*.jpg)|*.jpeg;*.jpg|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"},
        {"TIcon", "Icons (*.ico)|*.ico"},
        {"TGIFImage", "GIF Image (*.gif)|*.gif"},
        {"TMetafile", "All(*.wmf;*.emf)|*.wmf;*.emf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"},
        {"TPNGObject", "Portable Network Graphics (*.png)|*.png"},
    };
    for (const auto &[cls, filter] : filters)
        if (graphicClass == QLatin1String(cls))
            return QString::fromLatin1(filter);
    return QString();
}

TImageEditorForm::TImageEditorForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageEditorForm"));
    setWindowTitle(QStringLiteral("Image Editor"));
    setFixedSize(415, 266);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 335, 251);
    ScrollBox1 = new QFrame(this);
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    ScrollBox1->setFrameShadow(QFrame::Sunken);
    ScrollBox1->setGeometry(16, 16, 315, 207);
    Image2 = new QLabel(ScrollBox1);
    Image2->setGeometry(2, 2, 311, 203);
    // A child of the checkerboard label, so PlacePicture's coordinates count from that label's
    // corner and not from the dialog's.
    Image1 = new TPicturePreview(Image2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(10, 10, 291, 183);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto button = [this](const char *caption, int x, int y, int w) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setGeometry(x, y, w, 25);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. With this off it stays with OK.
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("&Load...", 18, 228, 56);
    Button2 = button("&Save As...", 80, 228, 57);
    Button3 = button("&Clear", 142, 228, 56);
    Button4 = button("&OK", 350, 8, 57);
    Button4->setDefault(true);
    Button5 = button("Cancel", 350, 40, 57);
    connect(Button1, &QPushButton::clicked, this, &TImageEditorForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TImageEditorForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TImageEditorForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TImageEditorForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TImageEditorForm::Button5Click);
    // Comes last because it uses Button2, Button3 and Label1, and setLabel measures Bevel1 and
    // Button3.
    setHasPicture(false);
}

void TImageEditorForm::setLabel(const QString &text)
{
    // The kind and size stand at 212, 233 inside the frame. A text that
    // would reach the frame's line starts further left, after the buttons;
    // one that the room there cannot hold on one line takes two, the size
    // under the kind, beside the buttons.
    Label1->setText(text);
    // QRect::right() is the last pixel inside, hence the "+ 1" in the widths below. With a frame
    // width of 2, right is 342 - 2 - 2 = 338 and left is 197 + 7 = 204, which leaves 135 for one
    // line.
    const int right = Bevel1->geometry().right() - Bevel1->frameWidth() - 2;
    const int left = Button3->geometry().right() + 7;
    const QFontMetrics fm(Label1->font());
    const int width = fm.horizontalAdvance(text);
    const bool oneLine = width <= right + 1 - left;
    Label1->setWordWrap(!oneLine);
    if (oneLine) {
        // With right at 338, a text 100 wide stays at 212, while one 130 wide starts at 339 - 130
        // = 209.
        const int x = std::min(212, right + 1 - width);
        Label1->setGeometry(x, 233, right + 1 - x, std::max(16, fm.height()));
        return;
    }
    const int height = 2 * fm.lineSpacing();
    // The two lines are centred on the height of the buttons they stand beside.
    const int mid = Button3->geometry().center().y();
    Label1->setGeometry(left, mid - height / 2, right + 1 - left, height);
}

void TImageEditorForm::setHasPicture(bool on)
{
    Button2->setEnabled(on);
    Button3->setEnabled(on);
    // Only the empty state writes its label here; with a picture, showPicture has set the text.
    if (!on)
        setLabel(QStringLiteral("[None]"));
}

// Keeps a margin of 10 around the preview. A picture that fits gets the whole inner area and is
// centred at its own size; a larger one is scaled down with its proportions kept.
void TImageEditorForm::PlacePicture(int w, int h)
{
    const int bw = Image2->width(), bh = Image2->height();
    const int W = bw - 20, H = bh - 20;
    if (w <= W && h <= H) {
        Image1->setGeometry(10, 10, W, H);
        Image1->Center = true;
        Image1->Stretch = false;
        return;
    }
    const double r = double(w) / double(h);
    // The side that overshoots more decides the scale. In a 311 by 203 label the room is 291 by
    // 183; a 600 by 200 picture is limited by its width, so it becomes 291 wide and 291 / 3 = 97
    // high, with its top at (203 - 97) / 2 = 53.
    if (double(w) / W > double(h) / H) {
        const int ph = roundHalfEven(W / r);
        Image1->setGeometry(10, (bh - ph) / 2, W, ph);
    } else {
        const int pw = roundHalfEven(H * r);
        Image1->setGeometry((bw - pw) / 2, 10, pw, H);
    }
    Image1->Stretch = true;
    Image1->Center = false;
}

void TImageEditorForm::showPicture(const TPictureValue &picture)
{
    PlacePicture(picture.width(), picture.height());
    Image1->picture()->assign(picture);
    setLabel(kindAndSize(picture));
    setHasPicture(true);
    Image1->update();
}

// Runs the dialog for one picture, which may be null or empty. Read ChosenGraphic only after a
// true result, since a cancelled call does not touch it.
bool TImageEditorForm::EditPicture(const TPictureValue *picture, int mode)
{
    Accepted = false;
    // The checkerboard: silver squares of 8 on white, drawn anew each time.
    QPixmap board(Image2->size());
    board.fill(Qt::white);
    {
        // The inner block ends the painter before the finished board is given to the label.
        QPainter p(&board);
        for (int i = 0; i <= board.width(); i += 16)
            for (int j = 0; j <= board.height(); j += 16) {
                // Each 16 by 16 cell gets two silver squares on its diagonal; cells that pass the
                // edge are clipped.
                p.fillRect(i, j, 8, 8, QColor(0xC0, 0xC0, 0xC0));
                p.fillRect(i + 8, j + 8, 8, 8, QColor(0xC0, 0xC0, 0xC0));
            }
    }
    Image2->setPixmap(board);
    Image1->picture()->clear();
    if (picture && !picture->isEmpty())
        showPicture(*picture);
    else
        setHasPicture(false);
    OpenFilter = openFilter(mode);
    // Accepted is read after run returns. Only Button4Click sets it, so closing the dialog in
    // another way gives false.
    seams::dialogs().run(this, QStringLiteral("ImageEditorForm"));
    return Accepted;
}

void TImageEditorForm::Button1Click()
{
    QString file;
    if (!seams::commonDialogs().openFile(this, QStringLiteral("Open"), designer().fileDialogFolder(), OpenFilter, &file))
        return;
    // The folder is remembered even when the file then turns out to be unreadable.
    designer().rememberFileFolder(file);
    TPictureValue loaded;
    QString error;
    // Loading goes into a local picture, and a file may load and still not decode. Both must
    // succeed before the preview is touched.
    if (!loaded.loadFromFile(file, &error) || !loaded.isDecoded()) {
        // The preview keeps what it showed.
        seams::messageBoxes().show(error.isEmpty() ? loaded.decodeError() : error, QStringLiteral("Error"),
                                   seams::Icon::Error, seams::Buttons::Ok, this);
        return;
    }
    showPicture(loaded);
}

void TImageEditorForm::Button2Click()
{
    const TPictureValue &shown = *Image1->picture();
    if (shown.isEmpty())
        return;
    QString file;
    // A name typed without an extension takes the first one of the filter.
    const QString filter = saveFilter(shown.graphicClass());
    const QList<seams::FileFilterEntry> entries = seams::parseFileFilter(filter);
    // The extension is what follows the last dot, so "*.bmp" gives "bmp". With no entry or pattern
    // there is no default extension.
    const QString suffix = entries.isEmpty() || entries[0].patterns.isEmpty()
                               ? QString()
                               : entries[0].patterns[0].section(QLatin1Char('.'), -1);
    if (!seams::commonDialogs().saveFile(this, QStringLiteral("Save As"), designer().fileDialogFolder(), filter, suffix, &file))
        return;
    designer().rememberFileFolder(file);
    QString error;
    if (!shown.saveToFile(file, &error))
        seams::messageBoxes().show(error, QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
}

void TImageEditorForm::Button3Click()
{
    Image1->picture()->clear();
    setHasPicture(false);
    Image1->update();
}

void TImageEditorForm::Button4Click()
{
    Accepted = true;
    // An empty preview is reported as null, so after Clear and OK the caller sees true together
    // with a null picture.
    ChosenGraphic = Image1->picture()->isEmpty() ? nullptr : Image1->picture();
    accept();
}

void TImageEditorForm::Button5Click() { reject(); }

#include "demo/Form1.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

const int kClientWidth = 348;
const int kClientHeight = 178;

// The window's face: "MS Sans Serif" at 11 pixels, which fontconfig and the
// substitutions below map to an installed metric-compatible sans face.
QFont formFont()
{
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                              QStringLiteral("DejaVu Sans")};
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QPixmap iconImage(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A disc: silver with a blue sheen, a hole in the middle.
    QLinearGradient sheen(0, 0, s, s);
    sheen.setColorAt(0, QColor(0xE8, 0xEC, 0xF4));
    sheen.setColorAt(0.5, QColor(0x7A, 0x9C, 0xD8));
    sheen.setColorAt(1, QColor(0xC8, 0xD0, 0xE0));
    QPainterPath disc;
    disc.addEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));
    QPainterPath hole;
    hole.addEllipse(QRectF(s * 0.40, s * 0.40, s * 0.20, s * 0.20));
    p.setPen(QPen(QColor(0x40, 0x48, 0x60), qMax(1.0, s / 32)));
    p.setBrush(sheen);
    p.drawPath(disc.subtracted(hole));
    // A green "play" mark over the lower right: the disc starts on its own.
    QPainterPath play;
    play.moveTo(s * 0.56, s * 0.52);
    play.lineTo(s * 0.96, s * 0.76);
    play.lineTo(s * 0.56, s * 1.00);
    play.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x50, 0x10), qMax(1.0, s / 40)));
    p.setBrush(QColor(0x30, 0xB0, 0x30));
    p.drawPath(play);
    return pixmap;
}

} // namespace

QIcon demoletIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(iconImage(size));
    return icon;
}

QStringList TForm1::memoLines()
{
    const QString line = QStringLiteral("A good beginning is half done.Four eyes see more than two. ");
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << line << line << QString();
    return lines;
}

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // A main window with a single border: title, system menu, minimise and
    // close; the fixed size keeps the window manager from resizing it.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("AutoRun Demo"));
    setWindowIcon(demoletIcon());
    setFont(formFont());
    // The face colour of buttons, as the desktop's palette gives it.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(kClientWidth, kClientHeight);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 24, 313, 113);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the button instead of typing a tab into the text.
    Memo1->setTabChangesFocus(true);
    // Thirty lines joined by line breaks; the last one is empty, so the text
    // ends with a break, as a memo's stored lines do.
    Memo1->setPlainText(memoLines().join(QLatin1Char('\n')));
    Memo1->moveCursor(QTextCursor::Start);

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 144, 75, 25);
    Button1->setDefault(true);

    setTabOrder(Memo1, Button1);
    Memo1->setFocus();

}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Centred on the desktop's work area, frame included as far as the
    // window system has told it.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int outerWidth = width() + frame.left() + frame.right();
    const int outerHeight = height() + frame.top() + frame.bottom();
    move(area.x() + (area.width() - outerWidth) / 2, area.y() + (area.height() - outerHeight) / 2);
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

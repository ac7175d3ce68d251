#include "designer/saving/SavingForm.h"

#include "platform/Seams.h"
#include "platform/WindowAlpha.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TSavingForm::TSavingForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // It only tells; the keys stay with the window the author works in, and
    // a box raised during the work, which the window manager stacks by the
    // focus, comes above it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("SavingForm"));
    setWindowTitle(QStringLiteral("Saving Project ... ..."));
    setFixedSize(615, 107);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setWindowOpacity(200.0 / 255.0);
    setCursor(Qt::WaitCursor);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 607, 106);
    Image1->setPixmap(QPixmap::fromImage(busyPicture(QStringLiteral("Saving project"), QSize(607, 106))));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(0, 0, 615, 106);
    Image2->setPixmap(QPixmap::fromImage(busyPicture(QStringLiteral("Loading project"), QSize(615, 106))));
    for (QLabel *l : {Image1, Image2})
        l->setCursor(Qt::WaitCursor);
}

QImage TSavingForm::busyPicture(const QString &words, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The emblem: two arrows chasing each other round a circle.
    const QRectF ring(20, 18, 70, 70);
    QPen pen(QColor(0x20, 0x60, 0xc0), 8, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x60, 0xc0));
    const QPointF c = ring.center();
    const double r = ring.width() / 2;
    for (int side : {0, 1}) {
        const QPointF tip = side == 0 ? QPointF(c.x() - r, c.y() + 0) : QPointF(c.x() + r, c.y());
        const double dir = side == 0 ? 1 : -1;
        QPainterPath head;
        head.moveTo(tip + QPointF(-10, 0));
        head.lineTo(tip + QPointF(10, 0));
        head.lineTo(tip + QPointF(0, 12 * dir));
        head.closeSubpath();
        p.drawPath(head);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x40, 0x80));
    p.drawText(QRect(110, 0, size.width() - 120, size.height()), Qt::AlignVCenter | Qt::AlignLeft,
               words + QStringLiteral(" ... ..."));
    return image;
}

void TSavingForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window system that makes every window shown the active one (the
    // offscreen one does) gave it the keys all the same: gone, it hands
    // them back to the window the author works in, at once, so that the
    // next key and click find that window active.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && windowHandle() && QGuiApplication::focusWindow() == windowHandle()) {
        owner->activateWindow();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TSavingForm::showSaving() { showWith(true); }
void TSavingForm::showLoading() { showWith(false); }

void TSavingForm::showWith(bool saving)
{
    Image1->setVisible(saving);
    Image2->setVisible(!saving);
    const QRect screen = seams::screen().geometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    // The work that follows holds this thread: the window is on the screen
    // and painted before it starts. A window system maps a new window a
    // moment after it is shown, so its first exposure is awaited (briefly).
    QElapsedTimer waited;
    waited.start();
    do {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    } while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 1000);
    // Hidden just before (a save that goes on into loading), it would
    // otherwise lie under the designer's window.
    keepAboveOthers(*this);
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::sync();
}

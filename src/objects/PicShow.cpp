/*
 * Shows a picture on a background and blends to the next one over a series of timer ticks.
 * Execute() freezes two full-size images, the start and the end, and TimerTick() mixes them by
 * percent until finish() drops them. An active timer is what counts as busy: then the mixed frame
 * is painted, otherwise a cached still that is made on demand. Changes to the look discard only
 * the still, so a running transition keeps the images it began with.
 */
#include "objects/PicShow.h"

#include "platform/Transitions.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

void drawPicBackground(QImage &image, const QImage &picture, TPicBackgroundMode mode)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || mode == TPicBackgroundMode::bmpNone)
        return;
    QPainter p(&image);
    switch (mode) {
    case TPicBackgroundMode::bmpTiled:
        p.drawTiledPixmap(image.rect(), QPixmap::fromImage(picture));
        break;
    case TPicBackgroundMode::bmpStretched:
        p.drawImage(image.rect(), picture);
        break;
    case TPicBackgroundMode::bmpCentered:
        p.drawImage(placedPictureRect(image.size(), picture.size(), false, true), picture);
        break;
    case TPicBackgroundMode::bmpNone:
        break;
    }
}

TPicShow::TPicShow(QWidget *parent)
    : QWidget(parent), m_picture(new TPictureValue(this)), m_bgPicture(new TPictureValue(this))
{
    // Qt need not clear the view first, because paintEvent() covers it with a frame of the view's
    // size.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setInterval(m_delay);
    connect(&m_timer, &QTimer::timeout, this, &TPicShow::TimerTick);
}

void TPicShow::SetStyle(int style)
{
    // The name lookup doubles as the range check, so m_style keeps its last valid number and
    // StyleName() can rely on it.
    if (transitions::name(style))
        m_style = style;
}

QString TPicShow::StyleName() const
{
    return QString::fromLatin1(transitions::name(m_style));
}

void TPicShow::SetStyleName(const QString &name)
{
    SetStyle(transitions::styleOfName(name));
}

void TPicShow::SetDelay(int delay)
{
    m_delay = std::max(0, delay);
    m_timer.setInterval(m_delay);
}

void TPicShow::SetBgMode(TPicBackgroundMode mode)
{
    m_bgMode = mode;
    invalidateStill();
}

void TPicShow::SetBgPicture(const TPictureValue &picture)
{
    // BgPicture() hands out this very object, so a caller may change it in place and pass it back;
    // then only the still is renewed.
    if (&picture != m_bgPicture)
        m_bgPicture->assign(picture);
    invalidateStill();
}

void TPicShow::SetColor(const QColor &color)
{
    m_color = color;
    invalidateStill();
}

void TPicShow::SetCenter(bool on)
{
    m_center = on;
    invalidateStill();
}

void TPicShow::SetStretch(bool on)
{
    m_stretch = on;
    invalidateStill();
}

void TPicShow::SetAutoSize(bool on)
{
    m_autoSize = on;
    invalidateStill();
}

void TPicShow::SetFrameWidth(int width)
{
    m_frameWidth = std::max(0, width);
    invalidateStill();
}

void TPicShow::invalidateStill()
{
    m_still = QImage();
    update();
}

QImage TPicShow::background() const
{
    // At least 1 x 1, since a QPainter cannot draw on a null image.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(m_color);
    drawPicBackground(image, m_bgPicture->image(), m_bgMode);
    return image;
}

QImage TPicShow::frameWith(const QImage &base, const QImage &picture) const
{
    QImage image = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // A 100 x 80 view with a frame of 10 leaves 80 x 60 at (10, 10). A frame too thick for the
    // view makes the area invalid and no picture is drawn.
    const QRect area = image.rect().adjusted(m_frameWidth, m_frameWidth, -m_frameWidth, -m_frameWidth);
    if (!picture.isNull() && area.isValid()) {
        // Auto size shows the picture at its own size, as does no fitting.
        const bool stretch = m_stretch && !m_autoSize;
        const bool center = m_center && !m_autoSize && !m_stretch;
        p.setClipRect(area);
        p.drawImage(placedPictureRect(area.size(), picture.size(), stretch, center).translated(area.topLeft()),
                    picture);
        p.setClipping(false);
    }
    if (m_frameWidth > 0) {
        QPen pen(QColor(128, 128, 128), m_frameWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The pen straddles its path, so a frame of 10 is inset by 5 and covers pixels 0 to 9 from
        // the edge.
        const qreal half = m_frameWidth / 2.0;
        p.drawRect(QRectF(image.rect()).adjusted(half, half, -half, -half));
    }
    return image;
}

QImage TPicShow::CurrentFrame() const
{
    if (Busy() && !m_frame.isNull())
        return m_frame;
    if (m_still.isNull() || m_still.size() != size().expandedTo(QSize(1, 1)))
        m_still = frameWith(background(), m_shown);
    return m_still;
}

void TPicShow::Execute()
{
    // Ending first makes the new transition start from the finished picture, not from a half-mixed
    // frame.
    if (Busy())
        Stop();
    // Must come before m_shown changes, as the still is made from it.
    m_from = CurrentFrame();
    QImage picture = m_picture->image();
    // A stretched metafile is drawn at the size it fills, not enlarged from
    // its own size.
    const QSize area = size() - QSize(2 * m_frameWidth, 2 * m_frameWidth);
    if (m_picture->isMetafile() && m_stretch && !m_autoSize && !area.isEmpty())
        picture = m_picture->imageFor(area);
    m_to = frameWith(m_overDraw ? m_from : background(), picture);
    m_shown = picture;
    m_still = QImage();
    m_progress = 0;
    m_frame = m_from;
    emit started();
    m_clock.start();
    m_timer.start();
}

void TPicShow::Stop()
{
    if (!Busy())
        return;
    finish();
}

void TPicShow::finish()
{
    // Stopped before the signal, so a slot on stopped() finds the view at rest and may call
    // Execute() again.
    m_timer.stop();
    m_progress = 100;
    m_frame = QImage();
    m_from = m_to = QImage();
    update();
    emit stopped();
}

void TPicShow::TimerTick()
{
    if (!Busy())
        return;
    const int step = std::max(1, m_step);
    if (m_exactTiming) {
        // As far as the time since the start allows: one step per delay.
        const qint64 frames = m_clock.elapsed() / std::max(1, m_delay);
        // With a step of 4 and a delay of 40, a tick at 200 ms gives 5 frames and 20 percent, even
        // if the last tick left 8. An early tick still moves on by one step.
        m_progress = int(std::min<qint64>(100, std::max<qint64>(m_progress + step, frames * step)));
    } else {
        m_progress = std::min(100, m_progress + step);
    }
    if (m_progress >= 100) {
        finish();
        return;
    }
    m_frame = transitions::compose(m_style, m_progress, m_from, m_to, m_reverse);
    update();
}

void TPicShow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), CurrentFrame());
}

void TPicShow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A transition is made for one size; when the view takes another, it
    // ends at once in the new one.
    if (Busy() && m_from.size() != size().expandedTo(QSize(1, 1)))
        Stop();
    invalidateStill();
}

void TPicShow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the view does not count. Qt also sends a release after a double click, so
    // that gives clicked() twice around doubleClicked().
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TPicShow::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

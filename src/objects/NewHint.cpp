/*
 * Shows a hint as a balloon painted over a copy of the form beneath it, so the form seems to show
 * around the balloon. ActivateHint takes the text and the settings, has the balloon placed, copies
 * what lies under that rectangle and shows the window; paintEvent then draws the composed image.
 * The settings must be found before placing and the geometry set before copying, because those
 * steps read them from the member and the window.
 */
#include "objects/NewHint.h"

#include "objects/CustomHint.h"
#include "objects/HintBalloon.h"
#include "objects/HintManager.h"
#include "objects/HintStyle.h"
#include "platform/Seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

TNewHint::TNewHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
                          | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The composed image covers the whole window, so Qt need not erase it before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QRect TNewHint::CalcHintRect(int maxWidth, const QString &text) const
{
    const QFontMetrics metrics(font());
    // The height of 0 sets no limit: the result grows downwards with the wrapped lines. A text
    // extent of 94 x 30 gives a hint rectangle of 100 x 32.
    QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, maxWidth), 0),
                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return QRect(0, 0, r.width() + 6, r.height() + 2);
}

TCustomhint *TNewHint::FindCustomhint() const
{
    return HintManager::instance().firstCustomhint();
}

BalloonPlacement TNewHint::PlaceBalloon(int w, int h, QPoint cursor, QWidget *hintControl) const
{
    THintDirection direction = m_settings ? m_settings->HintDirection() : THintDirection::hdUpRight;
    // A handler may choose the side for this one hint; the stored direction
    // is not changed.
    if (m_settings && m_settings->OnSelectHintDirection)
        m_settings->OnSelectHintDirection(hintControl, direction);
    return placeBalloon(cursor, QSize(w, h), seams::screen().geometry(), direction);
}

void TNewHint::ActivateHint(const QRect &rect, const QString &text, QPoint cursor, QWidget *hintControl)
{
    m_text = text;
    m_settings = FindCustomhint();
    const BalloonPlacement placement = PlaceBalloon(rect.width(), rect.height(), cursor, hintControl);
    m_direction = placement.direction;
    setGeometry(placement.rect);
    copyBackground(cursor, hintControl);
    show();
    // show() does not repaint a window that is already visible, so a new text at the same place
    // needs this.
    update();
}

void TNewHint::copyBackground(QPoint cursor, QWidget *hintControl)
{
    // The form under the balloon: the hint control's window, else the
    // window under the cursor, else the active one.
    QWidget *form = hintControl ? hintControl->window() : nullptr;
    if (!form)
        if (QWidget *under = QApplication::widgetAt(cursor))
            form = under->window();
    if (!form)
        form = QApplication::activeWindow();
    if (form == this)
        form = nullptr;

    const QSize size = geometry().size();
    m_background = QImage(size, QImage::Format_RGB32);
    m_background.fill(form ? form->palette().color(QPalette::Window)
                           : QApplication::palette().color(QPalette::Window));
    if (!form)
        return;
    // Render the form's pixels that lie under the balloon; parts outside
    // the form keep its background colour.
    const QRect wanted(form->mapFromGlobal(geometry().topLeft()), size);
    const QRect source = wanted & form->rect();
    if (source.isEmpty())
        return;
    // The offset keeps the copy aligned when the balloon overhangs the form. With the form at
    // (100, 100) and a balloon of 80 x 40 at (90, 120), wanted starts at (-10, 20) and source at
    // (0, 20), 70 wide; the pixels land at (10, 0) and the left 10 columns keep the fill colour.
    form->render(&m_background, source.topLeft() - wanted.topLeft(), QRegion(source),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

QImage TNewHint::composedImage() const
{
    // Painting detaches this shared copy, so m_background stays free of the balloon for the next
    // repaint.
    QImage image = m_background;
    if (image.isNull())
        return image;
    const HintStyle style = m_settings ? m_settings->style() : HintStyle();
    paintBalloon(image, style, m_direction, m_text);
    return image;
}

void TNewHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, composedImage());
}

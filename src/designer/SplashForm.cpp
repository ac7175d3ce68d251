/*
 * Shows a frameless splash that fades in, waits, and fades out before it closes. SplashFade holds
 * the phase and the opacity but knows no timers; the form's timer slots and closeEvent change that
 * state and then call applyState, which starts or stops the timers to match. Closing is refused
 * until the opacity is 0, so the fade-out is a chain of refused closes, with Timer2 taking one
 * step and asking again. The gradient functions and GradientLabel draw the background and the
 * text.
 */
#include "designer/SplashForm.h"

#include "platform/Numbers.h"
#include "platform/WindowAlpha.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>

// Maps 256 grey steps onto the rows of an image, in two mirrored halves that run from white in the
// middle to near black at the top and bottom. Neighbouring bands share a rounded edge, so no row
// falls between them. For height 189, h is about 0.741: band 0 is grey 255 from 94 to 95, band 127
// is grey 1 from 0 to 1, and band 128 starts again with 255 at 95.
QList<SplashBand> splashGradientBands(int height)
{
    // White to black: per channel the step is (0 - 255) / 255 = -1.
    const double start = 255.0;
    const double step = (0.0 - 255.0) / 255.0;
    const double h = double(height) / 255.0;
    QList<SplashBand> bands;
    bands.reserve(256);
    for (int i = 0; i <= 255; ++i) {
        const int k = i < 128 ? i : i - 128;
        const int grey = std::clamp(roundHalfEven(k * step * 2 + start), 0, 255);
        SplashBand band{grey, 0, 0};
        if (i < 128) {
            band.top = roundHalfEven((127 - i) * h);
            band.bottom = roundHalfEven((128 - i) * h);
        } else {
            band.top = roundHalfEven(i * h);
            band.bottom = roundHalfEven((i + 1) * h);
        }
        bands.append(band);
    }
    return bands;
}

QImage paintSplashGradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    // With 189 rows for 256 bands, some bands round to no height and are skipped; the last one
    // ends at 190 and the painter clips it.
    for (const SplashBand &b : splashGradientBands(size.height()))
        if (b.bottom > b.top)
            p.fillRect(0, b.top, size.width(), b.bottom - b.top, QColor(b.grey, b.grey, b.grey));
    return image;
}

void SplashFade::start()
{
    m_alpha = 1;
    m_fadeIn = true;
    m_fadeOut = m_holding = m_holdEnd = false;
}

void SplashFade::fadeInTick()
{
    if (!m_fadeIn)
        return;
    // From 1 the steps reach 235 after nine ticks; the tenth would give 261 and is capped at 255,
    // which ends the fade-in and starts the hold.
    m_alpha = std::min(m_alpha + 26, 255);
    if (m_alpha == 255) {
        m_fadeIn = false;
        m_holding = true;
    }
}

void SplashFade::holdDone()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_holdEnd = true;
}

// Answers whether the window may close now. Above opacity 0 it only requests one fade-out step; at
// 0 it clears every phase, so applyState stops all four timers.
bool SplashFade::closeRequested()
{
    m_fadeOut = true;
    if (m_alpha != 0)
        return false;
    m_fadeOut = false;
    m_fadeIn = m_holding = m_holdEnd = false;
    return true;
}

bool SplashFade::fadeOutTick()
{
    if (!m_fadeOut)
        return false;
    // The request is used up by a single step, so Timer2 stops until the next refused close sets
    // it again. From 255 the 25th step leaves 5, and the 26th goes straight to 0 because 10 or
    // less is cut off there.
    m_fadeOut = false;
    if (m_alpha != 0)
        m_alpha = m_alpha <= 10 ? 0 : m_alpha - 10;
    return true;
}

namespace {

// A line of the splash in a bold face, filled with a gradient from the
// middle to the top and bottom, over a soft shadow.
class GradientLabel : public QWidget {
public:
    GradientLabel(const QString &text, int pixelHeight, bool italic, QColor middle, QColor edge, QWidget *parent)
        : QWidget(parent), m_text(text), m_middle(middle), m_edge(edge)
    {
        m_font = QFont(QStringLiteral("Impact"));
        m_font.setPixelSize(pixelHeight);
        m_font.setBold(true);
        m_font.setItalic(italic);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The face standing in for the stored one may run wider: the line
        // shrinks until it fits its label.
        QFont font = m_font;
        while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(m_text) > width() - 6)
            font.setPixelSize(font.pixelSize() - 1);
        QPainterPath path;
        const QFontMetrics fm(font);
        // addText takes a baseline, not a top edge: half of height plus ascent minus descent
        // centres the line vertically.
        path.addText((width() - fm.horizontalAdvance(m_text)) / 2, (height() + fm.ascent() - fm.descent()) / 2,
                     font, m_text);
        p.fillPath(path.translated(4, 4), QColor(0, 0, 0, 110));
        const QRectF box = path.boundingRect();
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0.0, m_edge);
        g.setColorAt(0.5, m_middle);
        g.setColorAt(1.0, m_edge);
        p.fillPath(path, g);
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_middle, m_edge;
};

} // namespace

TSplashForm::TSplashForm(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(660, 189);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(paintSplashGradient(size())));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->move(16, 67);
    const QColor green(0, 128, 0);
    AALabel1 = new GradientLabel(QStringLiteral("Menuloom"), 64, false, green, Qt::white, this);
    AALabel1->setObjectName(QStringLiteral("AALabel1"));
    AALabel1->setGeometry(79, 5, 490, 83);
    AALabel2 = new GradientLabel(QStringLiteral("Veltrane Software"), 39, true, Qt::white, green, this);
    AALabel2->setObjectName(QStringLiteral("AALabel2"));
    AALabel2->setGeometry(163, 80, 303, 50);
    AALabel3 = new GradientLabel(QStringLiteral("Menus for your discs, made in minutes"), 24, true, green,
                                 Qt::white, this);
    AALabel3->setObjectName(QStringLiteral("AALabel3"));
    AALabel3->setGeometry(96, 144, 433, 31);

    auto makeTimer = [this](const char *name, int interval, void (TSplashForm::*slot)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    Timer1 = makeTimer("Timer1", 10, &TSplashForm::Timer1Timer);
    Timer2 = makeTimer("Timer2", 10, &TSplashForm::Timer2Timer);
    Timer3 = makeTimer("Timer3", 500, &TSplashForm::Timer3Timer);
    HoldTimer = makeTimer("HoldTimer", 500, &TSplashForm::HoldTimerTimer);
    HoldTimer->setSingleShot(true);
    applyWindowAlpha(*this, true, m_fade.alpha());
}

// Starts only idle timers, since start() on a running one would begin its interval anew; that is
// why it can be called after every state change.
void TSplashForm::applyState()
{
    applyWindowAlpha(*this, true, m_fade.alpha());
    auto run = [](QTimer *t, bool on) {
        if (on && !t->isActive())
            t->start();
        else if (!on && t->isActive())
            t->stop();
    };
    run(Timer1, m_fade.fadingIn());
    run(Timer2, m_fade.fadingOut());
    run(HoldTimer, m_fade.holding());
    run(Timer3, m_fade.holdEnding());
}

void TSplashForm::showEvent(QShowEvent *event)
{
    Image2->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    Image2->adjustSize();
    AALabel1->raise();
    AALabel2->raise();
    // Resetting the fade here lets the same form be shown again after an earlier run ended at
    // opacity 0.
    m_fade.start();
    applyState();
    QDialog::showEvent(event);
}

void TSplashForm::Timer1Timer()
{
    m_fade.fadeInTick();
    applyState();
}

void TSplashForm::HoldTimerTimer()
{
    m_fade.holdDone();
    applyState();
}

void TSplashForm::Timer3Timer() { close(); }

void TSplashForm::Timer2Timer()
{
    const bool askAgain = m_fade.fadeOutTick();
    applyState();
    if (askAgain)
        close();
}

void TSplashForm::closeEvent(QCloseEvent *event)
{
    const bool allow = m_fade.closeRequested();
    applyState();
    if (allow)
        event->accept();
    else
        event->ignore();
}

void TSplashForm::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog past the fade: it asks to close instead.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

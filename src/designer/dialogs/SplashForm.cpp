/*
 * Paints the splash picture and runs the window through fade-in, hold and fade-out before it may
 * close. Showing the window starts the cycle. After that the timer slots and the close event
 * change the state in m_fade and then call applyState, which sets the opacity and starts or stops
 * the four timers to match the flags. A close is refused until the opacity is 0, so the fade-out
 * advances by asking for the close again after each step.
 */
#include "designer/dialogs/SplashForm.h"

#include "objects/MyALabel.h"
#include "platform/Numbers.h"
#include "platform/WindowAlpha.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

// The bands with i below 128 run from the middle up to the top edge, the others from the middle
// down. With 189 rows, h is about 0.741: band 0 fills row 94 and band 128 fills row 95, both
// white.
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
        // With a step of -1 the grey is 255 - 2k: 255 for k = 0, 253 for k = 1, down to 1 for k =
        // 127. Both halves use the same k, so they mirror each other.
        const int grey = std::clamp(roundHalfEven(k * step * 2 + start), 0, 255);
        SplashBand band{grey, 0, 0};
        if (i < 128) {
            // The bottom edge of a band is the same rounded product as the top edge of the band
            // before it, so rounding leaves no gap between them.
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
    // In a picture lower than 256 rows some bands round to no rows and are skipped. With 189 rows,
    // band 2 has both edges at 93.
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
    // From 1 the value goes 27, 53 and so on to 235 after nine ticks; the tenth would give 261 and
    // is capped at 255, which starts the hold.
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

bool SplashFade::closeRequested()
{
    // The flag is set again on each refused close, which is what lets the next fade-out tick run.
    // At 0 all flags are cleared, so applyState stops every timer, even a hold that is still
    // pending.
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
    // The flag is dropped here and comes back only through the close request that follows. From
    // 255 the value reaches 5 after 25 ticks and 0 with the 26th.
    m_fadeOut = false;
    if (m_alpha != 0)
        m_alpha = m_alpha <= 10 ? 0 : m_alpha - 10;
    return true;
}

namespace {

// One line of the splash: an anti-aliased label in a bold Impact with a
// shadow and a gradient from the middle to the top and bottom.
TAALabel *splashLabel(const char *name, const QString &caption, const QRect &place, int height, int style,
                      TColor start, TColor end, QWidget *parent)
{
    auto *label = new TAALabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetAutoSize(false);
    label->setGeometry(place);
    TFontValue font;
    font.Name = QStringLiteral("Impact");
    font.Height = height;
    font.Style = style;
    font.Color = Colors::clBlack;
    label->SetFont(font);
    TAAEffect *effect = label->Effect()->FontEffect;
    effect->Shadow->Enabled = true;
    effect->Gradual->Enabled = true;
    effect->Gradual->Style = TGradualStyle::gsCenterToTB;
    effect->Gradual->StartColor = start;
    effect->Gradual->EndColor = end;
    label->Effect()->Transparent = true;
    label->SetCaption(caption);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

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
    AALabel1 = splashLabel("AALabel1", QStringLiteral("Menuloom"), QRect(79, 5, 490, 83), 64, fsBold,
                           Colors::clGreen, Colors::clWhite, this);
    static_cast<TAALabel *>(AALabel1)->Effect()->FontEffect->Shadow->OffsetX = 4;
    static_cast<TAALabel *>(AALabel1)->Effect()->FontEffect->Shadow->OffsetY = 4;
    AALabel2 = splashLabel("AALabel2", QStringLiteral("Veltrane Software"), QRect(163, 80, 303, 50), 39,
                           fsBold | fsItalic, Colors::clWhite, Colors::clGreen, this);
    AALabel3 = splashLabel("AALabel3", QStringLiteral("Menus for your discs, made in minutes"),
                           QRect(96, 144, 433, 31), 24, fsBold | fsItalic, Colors::clGreen, Colors::clWhite, this);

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
    // It fires once per hold; holdDone then clears the flag, so applyState does not start it
    // again.
    HoldTimer->setSingleShot(true);
    applyWindowAlpha(*this, true, m_fade.alpha());
}

// Must follow each change of m_fade. A timer that already runs is left alone, because starting it
// again would reset its interval: fade-out ticks every 10 ms would keep the 500 ms hold from ever
// ending.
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
    // Resets the opacity to 1 and all flags, so showing the window again plays the whole cycle
    // anew.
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
    // The first request normally finds the window still visible: it is ignored and only starts
    // Timer2. The request after the step to 0 is accepted.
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

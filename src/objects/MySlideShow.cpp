/*
 * Plays the pictures of one folder with transitions, above a control bar. LoadFolder fills the
 * name list, UpdateButtons opens the bar for it, and Open starts a timer whose tick moves one
 * picture on. Timer and step buttons share a path: standAt sets the index and the steppers,
 * LoadNextImage decodes the file, and ShowCurrent chooses the effect and runs it in m_picShow. An
 * index of -1 means before the first picture. Full screen turns m_picShow into a window of its
 * own, and its parent is the only record of that state.
 */
#include "objects/MySlideShow.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "platform/Seams.h"
#include "platform/Transitions.h"
#include "storage/PropertyTable.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QToolButton>

#include <algorithm>

namespace {

// An info panel of the control bar. Its text stays whole as set; what the
// panel cannot hold is drawn shortened in the middle with an ellipsis (so a
// file name keeps its start and its extension) rather than cut at both
// edges, and the whole text is then the panel's tooltip.
class InfoPanel : public QLabel {
public:
    using QLabel::QLabel;
    // The width the whole text needs.
    int wholeWidth() const
    {
        // Has to cover what paintEvent takes away, or a counter given exactly this width would be
        // shortened. A text 30 wide with a frame of 1 gives 30 + 2 + 4 = 36; painting takes off
        // the frame and one pixel at each side, which leaves 32.
        return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + 2 * frameWidth() + 4;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        const QRect area = contentsRect().adjusted(1, 0, -1, 0);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        // Set while painting because only here is it known whether the text fitted; once it fits
        // again, the tooltip is cleared.
        setToolTip(shown == text() ? QString() : text());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(area, Qt::AlignCenter, shown);
    }
};

constexpr int kBarHeight = 22;
constexpr int kButtonWidth = 23;

// The values follow the order of the BevelOuter names in properties(), so the two have to change
// together.
enum Bevel : int { bvNone, bvLowered, bvRaised, bvSpace };

// The glyphs of the bar's buttons, drawn in code: play, first, previous,
// next, last and full screen.
QIcon glyph(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    // Draws a triangle 6 wide and 10 high, from x to x + 6, with its tip at the right or the left.
    // For "last", x of 1 and 6 covers 1 to 7 and 6 to 12, and the bar starts at 12.
    auto triangle = [&](qreal x, bool right) {
        QPainterPath path;
        if (right) {
            path.moveTo(x, 3);
            path.lineTo(x + 6, 8);
            path.lineTo(x, 13);
        } else {
            path.moveTo(x + 6, 3);
            path.lineTo(x, 8);
            path.lineTo(x + 6, 13);
        }
        path.closeSubpath();
        p.drawPath(path);
    };
    switch (index) {
    case 0: { // play
        QPainterPath path;
        path.moveTo(4, 2);
        path.lineTo(13, 8);
        path.lineTo(4, 14);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case 1: // first
        p.drawRect(QRectF(2, 3, 2, 10));
        triangle(4, false);
        triangle(9, false);
        break;
    case 2: // previous
        triangle(2, false);
        triangle(8, false);
        break;
    case 3: // next
        triangle(2, true);
        triangle(8, true);
        break;
    case 4: // last
        triangle(1, true);
        triangle(6, true);
        p.drawRect(QRectF(12, 3, 2, 10));
        break;
    default: // full screen: a screen with its corners marked
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 1.5));
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(QRectF(5, 6, 6, 4));
        break;
    }
    return QIcon(pixmap);
}

// The casts check nothing: the object passed in has to be a TMySlideShow.
TMySlideShow *slides(QObject *o) { return static_cast<TMySlideShow *>(o); }
const TMySlideShow *slides(const QObject *o) { return static_cast<const TMySlideShow *>(o); }

} // namespace

QString noPicturesWarning(const QString &folder)
{
    return folder + QStringLiteral("\n\rdoes not contain any supported image file");
}

// Lower case only, since LoadFolder lowers a file's suffix before it looks here.
const QStringList &slideShowPictureSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("bmp"),  QStringLiteral("ico"), QStringLiteral("jpg"),
                                         QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("png"),
                                         QStringLiteral("emf"),  QStringLiteral("wmf")};
    return suffixes;
}

TMySlideShow::TMySlideShow(QWidget *parent)
    : QWidget(parent), WinControl(this, QPalette::WindowText, QPalette::Window),
      m_random(QRandomGenerator::global()->generate()), m_backImage(new TPictureValue(this))
{
    resize(180, 180);
    // Its own colour and reading order, not the page's.
    SetColor(Colors::clBlack);
    kept.ParentBiDiMode = false;
    SetShowHint(false);
    SetTabStop(false);

    m_picturePanel = new QWidget(this);
    m_picturePanel->setObjectName(QStringLiteral("PicturePanel"));
    m_picturePanel->setAutoFillBackground(true);
    // A disabled parent disables its children too, so no double click reaches the picture area,
    // and no full screen starts from it, until UpdateButtons or SetDesign(false) enables the
    // panel.
    m_picturePanel->setEnabled(false);

    m_picShow = new TPicShow(m_picturePanel);
    m_picShow->setObjectName(QStringLiteral("PicShow"));
    m_picShow->SetBgMode(TPicBackgroundMode::bmpCentered);
    m_picShow->SetCenter(true);
    m_picShow->SetExactTiming(m_exactTiming);
    m_picShow->SetStyleName(m_styleName);
    m_picShow->hide();
    // A transition starts on a clean view unless it draws over what is shown.
    connect(m_picShow, &TPicShow::started, this, [this] {
        if (!m_picShow->OverDraw())
            m_picShow->update();
    });
    connect(m_picShow, &TPicShow::doubleClicked, this, &TMySlideShow::ToggleFullScreen);

    m_captionLabel = new QLabel(QStringLiteral("SlideShow"), m_picturePanel);
    m_captionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    QPalette red = m_captionLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_captionLabel->setPalette(red);
    m_captionLabel->move(2, 2);
    m_captionLabel->adjustSize();
    // The caption shares the panel with the picture area and has to lie above it to be seen.
    m_captionLabel->raise();

    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("ControlBar"));
    m_controlBar->setAutoFillBackground(true);
    QPalette face = m_controlBar->palette();
    face.setColor(QPalette::Window, toQColor(Colors::clBtnFace));
    m_controlBar->setPalette(face);
    // The bar works once the caption gives way to pictures.
    m_controlBar->setEnabled(!m_visibleL);

    // The position in this list is also the glyph number and the place on the bar, so the order
    // has to match the cases of glyph().
    static const char *const names[] = {"PlayButton", "FirstButton", "PriorButton",
                                        "NextButton", "LastButton",  "FullScreenButton"};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QToolButton(m_controlBar);
        b->setObjectName(QLatin1String(names[i]));
        b->setAutoRaise(true);
        b->setIcon(glyph(i));
        b->setIconSize(QSize(16, 16));
        b->setGeometry(i * kButtonWidth, 0, kButtonWidth, kBarHeight);
        b->setFocusPolicy(Qt::NoFocus);
        // Only the full-screen button needs no pictures. It still waits for the bar, as a child of
        // a disabled widget is disabled, while the other five stay off even when the bar is
        // enabled, until UpdateButtons or SetDesign turns them on.
        b->setEnabled(i == 5);
        m_buttons[i] = b;
    }
    connect(PlayButton(), &QToolButton::clicked, this, [this] { PlayButtonClick(); });
    connect(FirstButton(), &QToolButton::clicked, this, &TMySlideShow::ShowFirstImage);
    connect(PriorButton(), &QToolButton::clicked, this, &TMySlideShow::ShowPriorImage);
    connect(NextButton(), &QToolButton::clicked, this, &TMySlideShow::ShowNextImage);
    connect(LastButton(), &QToolButton::clicked, this, &TMySlideShow::ShowLastImage);
    connect(FullScreenButton(), &QToolButton::clicked, this, &TMySlideShow::ToggleFullScreen);

    for (QLabel **panel : {&m_fileNamePanel, &m_counterPanel}) {
        *panel = new InfoPanel(m_controlBar);
        (*panel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        (*panel)->setLineWidth(1);
        (*panel)->setAlignment(Qt::AlignCenter);
    }
    m_fileNamePanel->setObjectName(QStringLiteral("FileNamePanel"));
    m_counterPanel->setObjectName(QStringLiteral("CounterPanel"));

    m_showTimer.setInterval(m_interval);
    connect(&m_showTimer, &QTimer::timeout, this, &TMySlideShow::SlideTimer);

    // Goes through the setter so that the picture area and the panel behind it get the same
    // colour.
    SetBackColor(m_backColor);
    layoutParts();
}

TMySlideShow::~TMySlideShow()
{
    // The picture area may be a window of its own while in full screen.
    if (m_picShow && m_picShow->parentWidget() != m_picturePanel)
        delete m_picShow;
}

// ----------------------------------------------------------------- setters

void TMySlideShow::applyImageStyle()
{
    // Works from the stored name, so SetFullScreen can call it to bring back flags it changed.
    // "Normal" clears all three flags; a name not listed here leaves them as they were.
    const QString &s = m_imageStyle;
    if (s == QLatin1String("Normal") || s == QLatin1String("Stretch") || s == QLatin1String("Center") ||
        s == QLatin1String("AutoSize")) {
        m_picShow->SetAutoSize(s == QLatin1String("AutoSize"));
        m_picShow->SetStretch(s == QLatin1String("Stretch"));
        m_picShow->SetCenter(s == QLatin1String("Center"));
    }
}

void TMySlideShow::SetImageStyle(const QString &style)
{
    m_imageStyle = style;
    applyImageStyle();
}

// Leaves m_styleName alone, whereas SetStyleName also renews the number. When both are set, the
// name therefore has to come first if the number is to last.
void TMySlideShow::SetStyle(int style)
{
    m_style = style;
    m_picShow->SetStyle(style);
}

void TMySlideShow::SetStyleName(const QString &name)
{
    m_styleName = name;
    m_picShow->SetStyleName(name);
    // Read back from the picture area, which turns the name into a number; ShowCurrent works with
    // the number alone.
    m_style = m_picShow->Style();
}

void TMySlideShow::SetStep(int step)
{
    m_step = step;
    m_picShow->SetStep(step);
}

void TMySlideShow::SetDelay(int delay)
{
    m_delay = delay;
    m_picShow->SetDelay(delay);
}

void TMySlideShow::SetBackColor(TColor color)
{
    m_backColor = color;
    m_picShow->SetColor(toQColor(color));
    QPalette p = m_picturePanel->palette();
    p.setColor(QPalette::Window, toQColor(color));
    m_picturePanel->setPalette(p);
}

// Never starts the timer; that is left to Open. The value is kept as given, even when negative,
// and Open tests it again.
void TMySlideShow::SetInterval(int interval)
{
    m_interval = interval;
    // A timer without a positive interval never ticks.
    m_showTimer.setInterval(std::max(0, interval));
    // Needed besides the clamp: a running QTimer with an interval of 0 would fire on every pass of
    // the event loop.
    if (interval <= 0)
        m_showTimer.stop();
}

// Changes the path and the caption, not the list. LoadNextImage puts this path before names that
// LoadFolder found, so both have to be given the same folder.
void TMySlideShow::SetPicPath(const QString &path)
{
    m_picPath = path;
    m_captionLabel->setText(path.isEmpty() ? QStringLiteral("SlideShow") : path);
    m_captionLabel->adjustSize();
}

void TMySlideShow::SetVisibleM(bool on)
{
    m_visibleM = on;
    m_controlBar->setVisible(on);
    // The picture panel takes over the bar's 22 pixels when the bar goes and gives them back when
    // it returns.
    layoutParts();
}

// Touches the caption only; hiding it does not enable the bar, which UpdateButtons does once there
// are pictures.
void TMySlideShow::SetVisibleL(bool on)
{
    m_visibleL = on;
    m_captionLabel->setVisible(on);
}

void TMySlideShow::SetVisibleP(bool on)
{
    m_visibleP = on;
    // In full screen the value is only stored, so the window stays up; SetFullScreen(false)
    // applies it on the way back.
    if (!IsFullScreen())
        m_picShow->setVisible(on);
}

void TMySlideShow::SetDesign(bool on)
{
    m_design = on;
    m_controlBar->setEnabled(!on);
    m_picturePanel->setEnabled(!on);
    // Stops before the full-screen button, which follows the bar as its child. Turning design off
    // enables these five without a look at the list; UpdateButtons is what fits them to it.
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->setEnabled(!on);
}

void TMySlideShow::SetReverse(bool on)
{
    m_reverse = on;
    m_picShow->SetReverse(on);
}

void TMySlideShow::SetExactTiming(bool on)
{
    m_exactTiming = on;
    m_picShow->SetExactTiming(on);
}

void TMySlideShow::SetBackImageStyle(TPicBackgroundMode mode)
{
    m_backImageStyle = mode;
    m_picShow->SetBgMode(mode);
}

void TMySlideShow::SetBackImage(const TPictureValue &picture)
{
    // The property reader changes m_backImage in place and then passes it here. The copy onto
    // itself is skipped, but the picture area still has to be told.
    if (&picture != m_backImage)
        m_backImage->assign(picture);
    m_picShow->SetBgPicture(*m_backImage);
}

void TMySlideShow::SetBorder(bool on)
{
    m_border = on;
    // Border is a short form of the bevel: on gives bvLowered, off gives bvNone. Setting the bevel
    // directly leaves m_border as it was.
    SetBevelOuter(on ? bvLowered : bvNone);
}

void TMySlideShow::SetBevelOuter(int bevel)
{
    m_bevelOuter = bevel;
    // The bevel decides the inset of the inner parts, so they have to move before the edge is
    // painted again.
    layoutParts();
    update();
}

// ---------------------------------------------------------------- the show

void TMySlideShow::LoadFolder(const QString &folder)
{
    // An empty or missing folder, like one without pictures further down, leaves the list and the
    // index as they were. Nothing is shown and no button changes here; callers go on with
    // UpdateButtons and a step.
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    QStringList pictures;
    // Plain files only: hidden ones (the side files other systems leave on
    // a disc) are no pictures of the show.
    const QStringList files = dir.entryList(QDir::Files);
    for (const QString &name : files)
        if (slideShowPictureSuffixes().contains(QFileInfo(name).suffix().toLower()))
            pictures << name;
    // Case is ignored first, so "B.png" stands between "a.png" and "c.png". Names that differ in
    // case alone are then compared exactly, which puts "A.png" before "a.png" and keeps the order
    // the same on each load.
    std::sort(pictures.begin(), pictures.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    if (pictures.isEmpty()) {
        seams::messageBoxes().show(noPicturesWarning(folder), QStringLiteral("Warning"), seams::Icon::Warning,
                                   seams::Buttons::Ok, this);
        return;
    }
    m_pictureList = pictures;
    // A list shorter than before starts again from its beginning.
    if (m_currentIndex >= m_pictureList.size())
        m_currentIndex = -1;
}

void TMySlideShow::setSteppers(bool first, bool prior, bool next, bool last)
{
    FirstButton()->setEnabled(first);
    PriorButton()->setEnabled(prior);
    NextButton()->setEnabled(next);
    LastButton()->setEnabled(last);
}

void TMySlideShow::UpdateButtons()
{
    // Without pictures the bar itself is left as it is; only the play button and the steppers go
    // off.
    if (m_pictureList.isEmpty()) {
        PlayButton()->setEnabled(false);
        setSteppers(false, false, false, false);
        return;
    }
    m_controlBar->setEnabled(true);
    m_picturePanel->setEnabled(true);
    m_fileNamePanel->setEnabled(true);
    m_counterPanel->setEnabled(true);
    // A single picture leaves nothing to play or step to, but the bar is enabled by now, so full
    // screen can be used.
    if (m_pictureList.size() == 1) {
        PlayButton()->setEnabled(false);
        setSteppers(false, false, false, false);
        return;
    }
    // Both -1 (nothing shown yet) and 0 count as the start, where there is no way back.
    const bool atStart = m_currentIndex == 0 || m_currentIndex == -1;
    PlayButton()->setEnabled(true);
    setSteppers(!atStart, !atStart, true, true);
}

// Starting a running timer begins its wait again. With an interval of 0 or less nothing happens,
// and the show moves by hand only.
void TMySlideShow::Open()
{
    if (m_interval > 0)
        m_showTimer.start();
}

void TMySlideShow::Stop()
{
    m_showTimer.stop();
}

void TMySlideShow::SlideTimer()
{
    // Stopped first and started again at the end, so that the next interval counts from the end of
    // this step and the time spent loading is not taken from it.
    m_showTimer.stop();
    // While a transition still runs the index stays, and the show waits another whole interval. An
    // empty list returns before Open, which leaves the timer stopped.
    if (!m_picShow->Busy()) {
        if (m_pictureList.isEmpty())
            return;
        m_previousIndex = m_currentIndex;
        stepOn(true);
    }
    Open();
}

// Moves the index and sets the steppers but loads nothing. With five pictures, index 2 opens both
// ways and index 4 only the way back. Index 0 opens only the way forward, unless the show came
// from before the first picture: then back is open too, and ShowPriorImage wraps to the last. A
// single picture closes both ways.
void TMySlideShow::standAt(int index, bool fromBeforeFirst)
{
    const int last = int(m_pictureList.size()) - 1;
    m_currentIndex = index;
    const bool back = last > 0 && (index > 0 || fromBeforeFirst);
    const bool on = index < last;
    setSteppers(back, back, on, on);
}

// Callers make sure that the list is not empty. With five pictures, -1 goes to 0 and 2 goes to 3;
// from 4 it goes to 0 when wrapping and stays at 4 otherwise.
void TMySlideShow::stepOn(bool wrap)
{
    const int last = int(m_pictureList.size()) - 1;
    const int from = m_currentIndex;
    // The second argument is taken from the old index, since standAt overwrites m_currentIndex.
    standAt(from >= last ? (wrap ? 0 : last) : from + 1, from < 0);
    loadAndShow();
}

// Loads the picture at the given index, whatever the current one is. An index outside the list
// changes nothing, so the picture and name loaded before stay.
void TMySlideShow::LoadNextImage(int index)
{
    if (index < 0 || index >= m_pictureList.size())
        return;
    // Set before decoding, so the bar also names a file that turns out to be unreadable.
    m_loadedName = m_pictureList[index];
    // The folder and the name are joined as they are: the player keeps the
    // folder with its trailing separator.
    const QString path = m_picPath + m_loadedName;
    // A picture that does not decode is skipped: the view shows the
    // background for it and the show goes on.
    if (!m_picShow->Picture().loadFromFile(path))
        m_picShow->Picture().clear();
}

// The order matters: ShowCurrent takes the name and the picture that LoadNextImage has just left.
void TMySlideShow::loadAndShow()
{
    LoadNextImage(m_currentIndex);
    ShowCurrent();
}

void TMySlideShow::ShowCurrent()
{
    if (m_pictureList.isEmpty())
        return;
    // A transition still running from the picture before is ended first, so that style and picture
    // do not change under it.
    if (m_picShow->Busy())
        m_picShow->Stop();
    // The upper bound of bounded() is exclusive, hence the + 1: the numbers drawn are 1 to Count.
    // "Turn" goes up by one per picture while it is below Count, so a new show's 0 becomes 1; with
    // another mode the number stays as set.
    if (m_showMode == QLatin1String("Random"))
        m_style = int(m_random.bounded(1, transitions::Count + 1));
    else if (m_showMode == QLatin1String("Turn") && m_style < transitions::Count)
        ++m_style;
    m_shownName = m_loadedName;
    m_picShow->SetStyle(m_style);
    m_fileNamePanel->setText(m_shownName);
    // The index counts from 0 and the counter from 1: index 2 of 5 pictures reads "3/5".
    m_counterPanel->setText(QStringLiteral("%1/%2").arg(m_currentIndex + 1).arg(m_pictureList.size()));
    layoutParts(); // the counter may need more room than it had
    m_picShow->Execute();
}

void TMySlideShow::ShowFirstImage()
{
    // Each of the four steps by hand stops the timer and does not start it again, so the automatic
    // show rests until Open is called.
    m_showTimer.stop();
    if (m_pictureList.isEmpty())
        return;
    m_previousIndex = m_currentIndex;
    // At the first of several pictures the way forward is open, whichever
    // picture the show came from; a single picture is not shown again.
    standAt(0, false);
    if (m_pictureList.size() > 1)
        loadAndShow();
}

void TMySlideShow::ShowPriorImage()
{
    m_showTimer.stop();
    if (m_pictureList.isEmpty())
        return;
    // Before the first picture counts as at it: back from there wraps to
    // the last.
    const int last = int(m_pictureList.size()) - 1;
    // With five pictures, 3 goes to 2, and both 0 and -1 go to 4. A single picture has last = 0
    // and is shown again.
    standAt(m_currentIndex <= 0 ? last : m_currentIndex - 1, false);
    loadAndShow();
}

void TMySlideShow::ShowNextImage()
{
    m_showTimer.stop();
    if (m_pictureList.isEmpty())
        return;
    // At the last picture it stays, and shows that picture again.
    stepOn(false);
}

void TMySlideShow::ShowLastImage()
{
    m_showTimer.stop();
    if (m_pictureList.isEmpty())
        return;
    standAt(int(m_pictureList.size()) - 1, false);
    loadAndShow();
}

// Read from the parent instead of a flag, so it cannot disagree with where the picture area really
// is. layoutParts, SetVisibleP and the destructor rely on it.
bool TMySlideShow::IsFullScreen() const
{
    return m_picShow->parentWidget() != m_picturePanel;
}

void TMySlideShow::ToggleFullScreen()
{
    SetFullScreen(!IsFullScreen());
}

// A call that asks for the state already in force does nothing, so the picture area is not taken
// out or put back twice.
void TMySlideShow::SetFullScreen(bool enter)
{
    if (enter && !IsFullScreen()) {
        m_picShow->SetBgMode(TPicBackgroundMode::bmpNone);
        m_picShow->SetFrameWidth(0);
        m_picShow->setToolTip(QString());
        // Changing the parent hides a widget, which is why show() has to follow. Without a parent
        // the area is also no longer deleted with the panel; the destructor sees to that.
        m_picShow->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // Auto-size would fit the area to the picture instead of the screen, so centring stands in
        // for it. m_imageStyle keeps its value, and applyImageStyle restores the flags from it on
        // the way back.
        if (m_picShow->AutoSize()) {
            m_picShow->SetAutoSize(false);
            m_picShow->SetCenter(true);
            m_picShow->SetStretch(false);
        }
        m_picShow->setGeometry(seams::screen().geometry());
        m_picShow->show();
        m_picShow->raise();
        m_picShow->activateWindow();
        m_picShow->setFocus();
    } else if (!enter && IsFullScreen()) {
        // Has to come first: layoutParts leaves the picture area alone as long as IsFullScreen()
        // is true, and it would keep the size of the screen.
        m_picShow->setParent(m_picturePanel, Qt::Widget);
        m_picShow->SetBgMode(m_backImageStyle);
        applyImageStyle();
        layoutParts();
        m_picShow->setVisible(m_visibleP);
        // A widget given a new parent lands on top of its siblings, so the caption has to be
        // lifted above the picture area again.
        m_captionLabel->raise();
    }
}

// A widget with a cursor of its own no longer follows its parent's, so this has to be called again
// after each change of the cursor.
void TMySlideShow::ApplyCursor()
{
    m_picShow->setCursor(cursor());
}

// ----------------------------------------------------------------- drawing

void TMySlideShow::layoutParts()
{
    // At 180 x 180 with a bevel, inner runs from 1 to 178. The bar takes rows 157 to 178 and the
    // picture panel rows 1 to 156.
    const int inset = m_bevelOuter == bvNone ? 0 : 1;
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    int pictureBottom = inner.bottom();
    if (m_visibleM) {
        m_controlBar->setGeometry(inner.left(), inner.bottom() + 1 - kBarHeight, inner.width(), kBarHeight);
        pictureBottom -= kBarHeight;
    }
    m_picturePanel->setGeometry(QRect(inner.topLeft(), QPoint(inner.right(), pictureBottom)));
    if (!IsFullScreen())
        m_picShow->setGeometry(m_picturePanel->rect());
    // The info panels share what the buttons leave of the bar.
    const int barWidth = m_controlBar->width();
    const int buttonsRight = FullScreenButton()->geometry().right() + 1;
    // Half of what is left after the six buttons (6 x 23 = 138) and 10 pixels of gaps. A bar 178
    // wide gives (178 - 138 - 10) / 2 = 15 for each panel; a bar too narrow gives 0, not a
    // negative width.
    const int w = std::max(0, (barWidth - buttonsRight - 10) / 2);
    const int h = kBarHeight - 4;
    // The counter is kept whole: when its text needs more than its share it
    // takes from the file name's (which is then shortened or, with no room
    // left, hidden) and from the gap after the buttons.
    const int right = barWidth - 3;
    int counterLeft = barWidth - 2 * w - 6;
    int counterWidth = std::max(w, static_cast<InfoPanel *>(m_counterPanel)->wholeWidth());
    // With that bar, right is 175 and counterLeft 142. A counter that needs 12 keeps its share of
    // 15, and the file name gets 160 to 175. One that needs 36 would end at 178, so it moves left
    // to 139, and the file name, with no room left, is hidden.
    if (counterLeft + counterWidth > right) {
        counterLeft = std::max(buttonsRight + 1, right - counterWidth);
        counterWidth = std::max(0, right - counterLeft);
    }
    const int fileLeft = counterLeft + counterWidth + 3;
    const int fileWidth = std::max(0, right - fileLeft);
    m_counterPanel->setGeometry(counterLeft, 2, counterWidth, h);
    m_fileNamePanel->setGeometry(fileLeft, 2, fileWidth, h);
    m_fileNamePanel->setVisible(fileWidth > 0);
}

void TMySlideShow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TMySlideShow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(Color()));
    // bvSpace gets the inset in layoutParts but no lines here, so its edge shows the plain colour.
    if (m_bevelOuter == bvLowered || m_bevelOuter == bvRaised) {
        const bool lowered = m_bevelOuter == bvLowered;
        const QColor dark = toQColor(Colors::clBtnShadow), light = toQColor(Colors::clBtnHighlight);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(lowered ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(lowered ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
}

bool TMySlideShow::event(QEvent *event)
{
    return followingEvent(event, [&] { return QWidget::event(event); });
}

// -------------------------------------------------------- stored properties

const PropertyTable &TMySlideShow::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Align", "Anchors"});
        t.enumeration<&TMySlideShow::BevelOuter, &TMySlideShow::SetBevelOuter>(
             "BevelOuter", {"bvNone", "bvLowered", "bvRaised", "bvSpace"})
            .withDefault(int(bvRaised));
        objtable::add(t, {"BiDiMode"});
        t.string<&TMySlideShow::Caption, &TMySlideShow::SetCaption>("Caption");
        objtable::add(t, {"Color", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                          "ParentBiDiMode"});
        t.boolean<&TMySlideShow::ParentBackground, &TMySlideShow::SetParentBackground>("ParentBackground")
            .withDefault(true);
        objtable::add(t, {"ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "ShowHint"});
        t.integer("TabOrder", [](const QObject *o) { return slides(o)->TabOrder(); },
                  [](QObject *o, int v) { slides(o)->SetTabOrder(v); })
            .withDefault(-1);
        t.boolean("TabStop", [](const QObject *o) { return slides(o)->TabStop(); },
                  [](QObject *o, bool v) { slides(o)->SetTabStop(v); })
            .withDefault(false);
        objtable::add(t, {"Visible"});

        // Reading stored values goes through these setters, and many of them reach the inner parts
        // at once, so the constructor has to have built those parts before.
        t.string<&TMySlideShow::ShowMode, &TMySlideShow::SetShowMode>("ShowMode");
        t.string<&TMySlideShow::ImageStyle, &TMySlideShow::SetImageStyle>("ImageStyle");
        // The name first: reading it sets the number from the name, and the
        // number read next keeps what was stored, so a new show's 0 (no
        // effect chosen yet) survives saving and reading.
        t.string<&TMySlideShow::StyleName, &TMySlideShow::SetStyleName>("StyleName");
        t.integer<&TMySlideShow::Style, &TMySlideShow::SetStyle>("Style");
        t.integer<&TMySlideShow::Step, &TMySlideShow::SetStep>("Step");
        t.integer<&TMySlideShow::Delay, &TMySlideShow::SetDelay>("Delay");
        t.color<&TMySlideShow::BackColor, &TMySlideShow::SetBackColor>("BackColor");
        t.integer<&TMySlideShow::Interval, &TMySlideShow::SetInterval>("Interval");
        t.string<&TMySlideShow::PicPath, &TMySlideShow::SetPicPath>("PicPath");
        t.boolean<&TMySlideShow::VisibleM, &TMySlideShow::SetVisibleM>("VisibleM");
        t.boolean<&TMySlideShow::VisibleL, &TMySlideShow::SetVisibleL>("VisibleL");
        t.boolean<&TMySlideShow::VisibleP, &TMySlideShow::SetVisibleP>("VisibleP");
        t.boolean<&TMySlideShow::VisibleTV, &TMySlideShow::SetVisibleTV>("VisibleTV");
        t.boolean<&TMySlideShow::Play, &TMySlideShow::SetPlay>("Play");
        t.boolean<&TMySlideShow::DesignPlay, &TMySlideShow::SetDesignPlay>("DesignPlay");
        t.boolean<&TMySlideShow::Design, &TMySlideShow::SetDesign>("Design");
        t.boolean<&TMySlideShow::Reverse, &TMySlideShow::SetReverse>("Reverse");
        t.boolean<&TMySlideShow::ExactTiming, &TMySlideShow::SetExactTiming>("ExactTiming");
        t.enumeration<&TMySlideShow::BackImageStyle, &TMySlideShow::SetBackImageStyle>(
            "BackImageStyle", {"bmpNone", "bmpTiled", "bmpStretched", "bmpCentered"});
        t.picture(
            "BackImage", [](const QObject *o) { return objtable::pictureData(slides(o)->BackImage()); },
            [](QObject *o, const QByteArray &v) {
                // Writes into the show's own picture; the call after it passes that same picture
                // on to the picture area.
                objtable::setPictureData(slides(o)->BackImage(), v);
                slides(o)->SetBackImage(slides(o)->BackImage());
            });
        objtable::add(t, {"CursorFile"});
        objtable::addSounds(t);
        objtable::add(t, {"CaptionBack"});
        objtable::addComments(t);
        objtable::add(t, {"DSound", "DDesignSound", "ClickAction", "ClickFiles", "Parameter", "StartDirectory",
                          "Close", "CommentName"});
        // SetBorder sets the bevel as well, so a Border read after BevelOuter replaces it: a
        // stored bvRaised with Border true ends as bvLowered.
        t.boolean<&TMySlideShow::Border, &TMySlideShow::SetBorder>("Border");
        return t;
    }();
    return table;
}

const ClassInfo &TMySlideShowClass()
{
    return controlClassInfo<TMySlideShow>("TMySlideShow", nullptr);
}

const ClassInfo &TMSlideShowClass()
{
    return controlClassInfo<TMSlideShow>("TMSlideShow", &TMySlideShowClass());
}

QWidget *NewMSlideShow(const QPoint &point, QWidget *page)
{
    auto *slides = new TMSlideShow(page);
    slides->move(point);
    slides->SetTabStop(false);
    finishNewObject(slides);
    return slides;
}

// Names the properties that a clone takes over. PicPath is among them, but the picture list and
// the index are not.
const CloneRule &MSlideShowCloneRule()
{
    // The name before the number, as the stored text has them, so the clone
    // keeps the source's number.
    static const CloneRule rule{false, TMSlideShowClass, {}, nullptr,
                                {"CommentName", "Hint", "ShowHint", "CursorFile", "Cursor", "PicPath", "ImageStyle",
                                 "StyleName", "Style", "Step", "Delay", "BackColor", "Border", "Interval", "Play",
                                 "DesignPlay", "Design", "Reverse", "ExactTiming", "VisibleM"}};
    return rule;
}


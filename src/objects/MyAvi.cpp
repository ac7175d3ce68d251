/*
 * Plays a video clip from a file inside a widget, one frame per timer tick, and supplies the page
 * object built on it. The file is read only when playing is asked for, and a clip is kept only if
 * its first frame decodes. Clip and decoder are set and dropped together. Each frame is decoded
 * and masked once into an image, which painting then just copies. After the last frame a run is
 * counted, and playing either begins again or stops on that picture.
 */
#include "objects/MyAvi.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "storage/PropertyTable.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <limits>

TAnimate::TAnimate(QWidget *parent)
    : QWidget(parent), PageObject(this, ObjectLayer::Windowed), m_timer(new QTimer(this))
{
    resize(100, 80);
    connect(m_timer, &QTimer::timeout, this, &TAnimate::TimerTick);
}

TAnimate::~TAnimate() = default;

// close() leaves m_active alone, so a player that was switched on goes straight on with the new
// file. An empty name just leaves it blank.
void TAnimate::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    close();
    if (m_active && !m_fileName.isEmpty())
        SetActive(true);
}

// Switching off keeps the clip and the picture shown. Switching on begins at the start frame
// again, even while playing.
void TAnimate::SetActive(bool on)
{
    if (!on) {
        m_active = false;
        m_timer->stop();
        return;
    }
    // Set before the file is tried, so the wish outlives a failed open and a later SetFileName()
    // can fulfil it.
    m_active = true;
    if (!m_clip && !open())
        return;
    m_played = 0;
    // StartFrame counts from 1, the frames inside from 0. StartFrame 5 with StopFrame 3 is held to
    // index 2.
    show(std::clamp(m_startFrame - 1, 0, lastFrame()));
    // 66667 microseconds become 66 ms; anything under 1000 would give 0 and is raised to 1.
    const qint64 ms = std::clamp<qint64>(m_clip->frameMicroseconds / 1000, 1, std::numeric_limits<int>::max());
    m_timer->start(int(ms));
}

// Can be false while m_active is true, namely when the file did not open.
bool TAnimate::playing() const
{
    return m_timer->isActive();
}

void TAnimate::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (m_autoSize && m_clip)
        resize(m_clip->width, m_clip->height);
}

void TAnimate::SetCenter(bool on)
{
    m_center = on;
    update();
}

void TAnimate::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

bool TAnimate::open()
{
    m_openError.clear();
    if (m_fileName.isEmpty())
        return false;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_openError = file.errorString();
        return false;
    }
    // Clip and decoder stay local until every test has passed, so a failure leaves the members as
    // they were.
    auto clip = std::make_unique<AviClip>();
    if (!readAviClip(file.readAll(), clip.get(), &m_openError))
        return false;
    auto decoder = std::make_unique<AviFrameDecoder>(*clip);
    QImage first;
    // A clip whose first frame does not draw shows nothing: it does not
    // open either.
    if (!decoder->frame(0, &first, &m_openError))
        return false;
    // Moving the pointer does not move the clip itself, so the decoder built from it still
    // matches.
    m_clip = std::move(clip);
    m_decoder = std::move(decoder);
    // The top left pixel of the first frame gives the transparent colour for the whole clip.
    m_transparentColour = first.isNull() ? 0 : first.pixel(0, 0);
    if (m_autoSize)
        resize(m_clip->width, m_clip->height);
    return true;
}

void TAnimate::close()
{
    m_timer->stop();
    // The decoder goes before the clip it was built from.
    m_decoder.reset();
    m_clip.reset();
    m_image = QImage();
    m_frame = -1;
    update();
}

// Of 10 frames, StopFrame 0 gives index 9, 4 gives 3 and 50 gives 9. Without a clip the result is
// -1, so callers check for one before using it as a bound.
int TAnimate::lastFrame() const
{
    if (!m_clip)
        return -1;
    const int count = int(m_clip->frames.size());
    return m_stopFrame <= 0 ? count - 1 : std::min(m_stopFrame, count) - 1;
}

void TAnimate::show(int frame)
{
    if (!m_decoder)
        return;
    QImage image;
    m_decoder->frame(frame, &image);
    // Set whatever the decoder returned, so a frame that fails does not hold up the playing.
    m_frame = frame;
    if (m_transparent) {
        // The background colour becomes transparent.
        QImage masked = image.convertToFormat(QImage::Format_ARGB32);
        // Alpha is left out of the comparison. Only exact matches turn transparent; nearly equal
        // colours stay.
        const QRgb key = m_transparentColour & 0xFFFFFF;
        for (int y = 0; y < masked.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(masked.scanLine(y));
            for (int x = 0; x < masked.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key)
                    row[x] = 0;
        }
        m_image = masked;
    } else {
        m_image = image;
    }
    update();
}

void TAnimate::TimerTick()
{
    if (!m_active || !m_clip)
        return;
    const int first = std::clamp(m_startFrame - 1, 0, lastFrame());
    if (m_frame < lastFrame()) {
        show(m_frame + 1);
        return;
    }
    // With 3 frames and 2 repetitions, the first tick on index 2 counts 1 and goes back to the
    // start; the second counts 2 and stops there. With 0 repetitions it loops without end.
    ++m_played;
    if (m_repetitions > 0 && m_played >= m_repetitions) {
        SetActive(false);
        return;
    }
    show(first);
}

void TAnimate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), toQColor(Color()));
    if (m_image.isNull())
        return;
    QPoint at(0, 0);
    // An image 100 wide in a widget of 150 starts at 25; one of 200 starts at -25 and is cut
    // equally on both sides.
    if (m_center)
        at = QPoint((width() - m_image.width()) / 2, (height() - m_image.height()) / 2);
    p.drawImage(at, m_image);
}

void TAnimate::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    raiseMouseEnter();
}

void TAnimate::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TAnimate::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        // Active may be set before FileName: SetActive() then finds no name and only notes the
        // wish, and SetFileName() starts the clip.
        t.boolean<&TAnimate::Active, &TAnimate::SetActive>("Active").withDefault(false);
        objtable::add(t, {"Align", "Anchors"});
        t.boolean<&TAnimate::AutoSize, &TAnimate::SetAutoSize>("AutoSize").withDefault(true);
        t.boolean<&TAnimate::Center, &TAnimate::SetCenter>("Center").withDefault(true);
        objtable::add(t, {"Color", "Constraints"});
        t.string<&TAnimate::FileName, &TAnimate::SetFileName>("FileName");
        objtable::add(t, {"ParentColor", "ParentShowHint"});
        t.integer<&TAnimate::Repetitions, &TAnimate::SetRepetitions>("Repetitions").withDefault(0);
        objtable::add(t, {"ShowHint"});
        t.integer<&TAnimate::StartFrame, &TAnimate::SetStartFrame>("StartFrame").withDefault(1);
        t.integer<&TAnimate::StopFrame, &TAnimate::SetStopFrame>("StopFrame").withDefault(0);
        t.boolean<&TAnimate::Transparent, &TAnimate::SetTransparent>("Transparent").withDefault(true);
        objtable::add(t, {"Visible"});
        return t;
    }();
    return table;
}

TMyAviG::TMyAviG(QWidget *parent) : TAnimate(parent)
{
    SetAutoSize(true);
    SetTransparent(true);
    // No clip is open yet, so this size holds until open() fits the widget to one.
    resize(150, 150);
    common.CommentName = objectName();
}

const PropertyTable &TMyAviG::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAnimate::properties());
        t.string<&TMyAviG::Files, &TMyAviG::SetFiles>("Files");
        objtable::add(t, {"CursorFile", "CommentName", "Hint", "ParentShowHint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TAnimateClass() { return controlClassInfo<TAnimate>("TAnimate", nullptr); }
const ClassInfo &TMyAviGClass() { return controlClassInfo<TMyAviG>("TMyAviG", &TAnimateClass()); }
const ClassInfo &TMAviClass() { return controlClassInfo<TMAvi>("TMAvi", &TMyAviGClass()); }

QWidget *NewMAvi(const QPoint &snappedPoint, QWidget *page)
{
    auto *avi = new TMAvi(page);
    avi->move(snappedPoint);
    // Keeps clicks and the Tab key from giving the player the keyboard focus.
    avi->setFocusPolicy(Qt::NoFocus);
    finishNewObject(avi);
    return avi;
}

// FileName, Active and the frame range are not in the list, so this rule does not copy them.
const CloneRule &MAviCloneRule()
{
    static const CloneRule rule{false, TMAviClass, {}, nullptr,
                                {"CommentName", "Hint", "ShowHint", "CursorFile", "Cursor", "Files", "Transparent"}};
    return rule;
}


/*
 * Draws lines of text on page objects, standing still or scrolling on a timer, and supplies their
 * property tables, clone rules and new instances. Both kinds gather font, colour and text
 * parameters into one block, have it rendered to an image and paint that image over the
 * background. The still text renders at each paint, while the scrolling one keeps its image until
 * the text, font or width changes. Scroll ticks move a position and count passes; painting works
 * out from that position where the image goes.
 */
#include "objects/MyAText.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "storage/PropertyTable.h"

#include <QPainter>
#include <QPoint>

#include <algorithm>

namespace {

// Font and colour come from the control, the rest from its text part. `width` is the room left for
// the lines and may arrive negative: a control 10 wide with a border of 8 gives -6, which becomes
// 0.
TextBlock blockOf(const TAAGraphicControl &control, const TTextParam &text, int width)
{
    TextBlock b;
    b.lines = text.Lines;
    b.font = control.renderFont();
    b.color = toQColor(control.Font().Color);
    b.alignment = text.Alignment;
    b.rowPitch = text.RowPitch;
    b.wordWrap = text.WordWrap;
    b.width = std::max(0, width);
    b.quality = text.Quality;
    b.effect = text.FontEffect->value();
    return b;
}

// What the text and the scrolling text store after their pack values.
void addTextTail(PropertyTable &t, bool scrolling)
{
    aatable::addPictureNames(t, false);
    objtable::addSounds(t);
    objtable::add(t, {"TextBack"});
    objtable::addComments(t);
    objtable::add(t, {"DSound", "DDesign"});
    // The accessors belong to TMyAScrollText, so this entry must stay out of the still text's
    // table.
    if (scrolling)
        t.integer<&TMyAScrollText::DStep, &TMyAScrollText::SetDStep>("DStep");
    objtable::add(t, {"DColor"});
    objtable::addClick(t);
    objtable::add(t, {"CursorFile", "CommentName", "Hint", "ShowHint"});
}

// A template because the still and the scrolling text each have their own Text(). TextBack is a
// copy of the lines made at this moment, so code that changes the lines later has to set it again.
template <class C> void setUpText(C &text)
{
    text.resize(200, 200);
    text.SetFont(arial16());
    text.Text()->FontEffect->Shadow->Enabled = true;
    text.common.DSound = true;
    text.common.TextBack = linesText(text.Text()->Lines);
}

template <class C> QWidget *newText(const QPoint &point, QWidget *page, const QString &line)
{
    auto *text = new C(page);
    text->move(point);
    text->Text()->Lines = QStringList{line};
    // The constructor filled TextBack from the lines it had then. Taken again, it holds "New Text"
    // and a line break for a new still text.
    text->common.TextBack = linesText(text->Text()->Lines);
    finishNewObject(text);
    return text;
}

} // namespace

// The last line gets its break too: "a" and "b" give two breaks, one empty line gives one, and an
// empty list gives an empty string.
QString linesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// ------------------------------------------------------------------- text

TAAText::TAAText(QWidget *parent) : TAABoxedControl(parent), m_text(new TTextParam(this))
{
    watch(m_text);
}

TextBlock TAAText::block() const
{
    return blockOf(*this, *m_text, width() - 2 * Border());
}

TextBlock TAAText::autoSizedBlock() const
{
    TextBlock b = block();
    // Width 0 lays the lines out at their own width. With the present width, the new size would
    // depend on the one it replaces.
    if (!b.wordWrap)
        b.width = 0;
    return b;
}

// Wrapped lines depend on the width, so that is kept and only the height follows. With a reach of
// 120 x 40 and a border of 3, an unwrapped text becomes 126 x 46; a wrapped one 200 wide becomes
// 200 x 46.
QSize TAAText::autoSizeNow() const
{
    const QRect reach = renderedReach(renderText(autoSizedBlock()));
    const int w = m_text->WordWrap ? width() : reach.width() + 2 * Border();
    return QSize(w, reach.height() + 2 * Border());
}

void TAAText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTextBackground(painter, rect(), m_text->background());
    const QPoint inside(Border(), Border());
    // At a fixed size the lines themselves start at the border's corner, and an effect reaching
    // above or left of them runs into the border.
    if (!AutoSize()) {
        const RenderedText r = renderText(block());
        if (!r.image.isNull())
            painter.drawImage(inside + r.offset, r.image);
        return;
    }
    // Sized to its lines: what the effects reach above (and, unwrapped,
    // left of) the lines lies inside the border too.
    const RenderedText r = renderText(autoSizedBlock());
    if (r.image.isNull())
        return;
    const QRect reach = renderedReach(r);
    // A reach starting at (-3, -4) moves the lines by (3, 4), so its corner meets the border's.
    // Wrapped lines are not moved sideways, as their width was not fitted to the reach. This must
    // agree with autoSizeNow(), or the effects are cut off.
    const QPoint origin(m_text->WordWrap ? 0 : -reach.left(), -reach.top());
    painter.drawImage(inside + origin + r.offset, r.image);
}

const PropertyTable &TAAText::properties()
{
    // Built at the first call and shared by all later ones, so the returned reference stays valid.
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAAGraphicControl::properties());
        aatable::addCollections(t);
        addBoxValues(t);
        aatable::addFont(t);
        aatable::addSize(t);
        t.sub<&TAAText::Text>("Text", TTextParam::properties());
        return t;
    }();
    return table;
}

// --------------------------------------------------------- scrolling text

TAAScrollText::TAAScrollText(QWidget *parent) : TAAGraphicControl(parent), m_text(new TScrollTextParam(this))
{
    watch(m_text);
    // Without this, paints would go on showing the old lines until the width changed.
    connect(m_text, &TAAPart::changed, this, &TAAScrollText::dropRendered);
    m_scrollTimer.setInterval(m_scrollDelay);
    // One shot for each pause, since repeatTick() does not stop the timer. The scroll timer is not
    // started here: showEvent() does that, as m_active begins true.
    m_repeatTimer.setSingleShot(true);
    connect(&m_scrollTimer, &QTimer::timeout, this, &TAAScrollText::scrollTick);
    connect(&m_repeatTimer, &QTimer::timeout, this, &TAAScrollText::repeatTick);
}

// Either way the scroll goes back to its beginning, even if it was already on. A hidden text only
// notes the wish, and showEvent() starts the timer.
void TAAScrollText::SetActive(bool on)
{
    m_active = on;
    restart();
    if (on && isVisible())
        m_scrollTimer.start();
    else
        m_scrollTimer.stop();
}

void TAAScrollText::SetScrollDelay(int milliseconds)
{
    m_scrollDelay = std::clamp(milliseconds, 0, 0xFFFF);
    // The stored delay may be 0, but a QTimer with interval 0 fires whenever the event loop is
    // idle, so the timer gets at least 1 ms. A delay of 70000 is stored as 65535.
    m_scrollTimer.setInterval(std::max(1, m_scrollDelay));
}

// Counts from the next pause; one already running keeps its length.
void TAAScrollText::SetRepeatDelay(int milliseconds)
{
    m_repeatDelay = std::clamp(milliseconds, 0, 0xFFFF);
}

// Clears the pause flag together with its timer, so no old pause holds up the new scroll. The
// scroll timer is left to the caller.
void TAAScrollText::restart()
{
    m_position = 0;
    m_passes = 0;
    m_finished = false;
    m_waiting = false;
    m_repeatTimer.stop();
    update();
}

TextBlock TAAScrollText::block() const
{
    return blockOf(*this, *m_text, width());
}

const RenderedText &TAAScrollText::rendered() const
{
    // The width is compared here, so a resize needs no handler of its own. The height plays no
    // part in the layout and leaves the image valid.
    if (!m_renderedValid || m_renderedWidth != width()) {
        m_rendered = renderText(block());
        m_renderedValid = true;
        m_renderedWidth = width();
    }
    return m_rendered;
}

// Only marks the image as stale; the caller sees to the repaint, as fontChanged() does.
void TAAScrollText::dropRendered()
{
    m_renderedValid = false;
}

void TAAScrollText::fontChanged()
{
    dropRendered();
    update();
}

int TAAScrollText::travel() const
{
    return height() + m_text->HeadSpace + rendered().size.height() + m_text->TailSpace;
}

void TAAScrollText::scrollTick()
{
    if (!m_active || m_finished || m_waiting || m_scrollStep == 0)
        return;
    // Spaces can be negative, so the sum is held at 1 or more to keep the range test below
    // meaningful.
    const int whole = std::max(1, travel());
    m_position += m_scrollStep;
    // With 290 to travel and a step of 3, tick 96 reaches 288 and tick 97 reaches 291, which ends
    // the pass. A negative step ends it at -290.
    if (m_position < whole && m_position > -whole) {
        update();
        return;
    }
    // A pass is over: the lines and the tail space have left the area.
    ++m_passes;
    // A count of 0 never ends the scroll. Once finished, ticks do nothing until restart() clears
    // the flag.
    if (m_repeatCount > 0 && m_passes >= m_repeatCount) {
        m_finished = true;
        m_position = m_position > 0 ? whole : -whole;
    } else {
        m_position = 0;
        if (m_repeatDelay > 0) {
            // The scroll timer runs on during the pause; this flag makes its ticks return at once.
            m_waiting = true;
            m_repeatTimer.start(m_repeatDelay);
        }
    }
    update();
}

// Needs no repaint: the position is already 0, and the next scroll tick moves on from there.
void TAAScrollText::repeatTick()
{
    m_waiting = false;
}

void TAAScrollText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTextBackground(painter, rect(), m_text->background());
    const RenderedText &r = rendered();
    if (r.image.isNull())
        return;
    // The lines on a layer of their own, so the fade ramps thin out only
    // the text, not the background.
    QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before drawing.
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        // With height 200 and head space 10, the lines start at 210, reach the top edge at
        // position 210 and, if 60 high, have left it at 270.
        const int top = height() + m_text->HeadSpace - m_position;
        lp.drawImage(QPoint(0, top) + r.offset, r.image);
    }
    const int ramp = m_text->FadeHeight;
    if (m_text->Fade && ramp > 0) {
        for (int y = 0; y < layer.height(); ++y) {
            const int edge = std::min(y, layer.height() - 1 - y);
            if (edge >= ramp)
                continue;
            // For a ramp of 20, the outermost row gets 0, the eleventh 127 and the twentieth 242;
            // rows further in are skipped.
            const int a = 255 * edge / ramp;
            auto *row = reinterpret_cast<QRgb *>(layer.scanLine(y));
            for (int x = 0; x < layer.width(); ++x) {
                const QRgb p = row[x];
                // The pixels are premultiplied, so colour and alpha must shrink by the same
                // factor.
                row[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
            }
        }
    }
    painter.drawImage(0, 0, layer);
}

// Goes on from the position where hiding stopped it, without a restart.
void TAAScrollText::showEvent(QShowEvent *event)
{
    TAAGraphicControl::showEvent(event);
    if (m_active)
        m_scrollTimer.start();
}

// Only the scroll timer stops; a pause between passes can run out while the text is hidden.
void TAAScrollText::hideEvent(QHideEvent *event)
{
    TAAGraphicControl::hideEvent(event);
    m_scrollTimer.stop();
}

const PropertyTable &TAAScrollText::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAAGraphicControl::properties());
        aatable::addCollections(t);
        t.boolean<&TAAScrollText::AutoUpdate, &TAAScrollText::SetAutoUpdate>("AutoUpdate");
        t.boolean<&TAAScrollText::Active, &TAAScrollText::SetActive>("Active");
        aatable::addSize(t);
        t.integer<&TAAScrollText::ScrollDelay, &TAAScrollText::SetScrollDelay>("ScrollDelay");
        t.integer<&TAAScrollText::ScrollStep, &TAAScrollText::SetScrollStep>("ScrollStep");
        t.integer<&TAAScrollText::RepeatCount, &TAAScrollText::SetRepeatCount>("RepeatCount");
        t.integer<&TAAScrollText::RepeatDelay, &TAAScrollText::SetRepeatDelay>("RepeatDelay");
        t.sub<&TAAScrollText::Text>("Text", TScrollTextParam::properties());
        return t;
    }();
    return table;
}

// ------------------------------------------------------- the page's texts

TMyAText::TMyAText(QWidget *parent) : TAAText(parent)
{
    // Switched off before setUpText(): with AutoSize on, the font and shadow set there would refit
    // the 200 x 200 size.
    SetAutoSize(false);
    setUpText(*this);
    common.DDesign = true;
}

const PropertyTable &TMyAText::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAAText::properties());
        addTextTail(t, false);
        return t;
    }();
    return table;
}

TMyAScrollText::TMyAScrollText(QWidget *parent) : TAAScrollText(parent)
{
    setUpText(*this);
    SetScrollStep(0);
    common.DDesign = false;
}

// A ScrollStep set from elsewhere lasts only until the next paint. A change of DDesign or DStep
// also takes hold there, and at step 0 the ticks ask for no repaint.
void TMyAScrollText::paintEvent(QPaintEvent *event)
{
    TAAScrollText::paintEvent(event);
    SetScrollStep(common.DDesign ? m_dStep : 0);
}

const PropertyTable &TMyAScrollText::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAAScrollText::properties());
        addTextTail(t, true);
        return t;
    }();
    return table;
}

const ClassInfo &TMyATextClass()
{
    return controlClassInfo<TMyAText>("TMyAText", nullptr);
}

const ClassInfo &TMTextClass()
{
    return controlClassInfo<TMText>("TMText", &TMyATextClass());
}

const ClassInfo &TMyAScrollTextClass()
{
    return controlClassInfo<TMyAScrollText>("TMyAScrollText", nullptr);
}

const ClassInfo &TMScrollTextClass()
{
    return controlClassInfo<TMScrollText>("TMScrollText", &TMyAScrollTextClass());
}

QWidget *NewMText(const QPoint &point, QWidget *page)
{
    return newText<TMText>(point, page, QStringLiteral("New Text"));
}

QWidget *NewMScrollText(const QPoint &point, QWidget *page)
{
    return newText<TMScrollText>(point, page, QStringLiteral("New ScrollText"));
}

// The markup's fonts and labels go over with the lines that name them.
const CloneRule &MTextCloneRule()
{
    static const CloneRule rule{
        false, TMTextClass, {}, nullptr,
        cloneCommonSet() + QList<QByteArray>{"DColor", "Fonts", "Labels", "Text.Lines", "Text.LabelEffect", "Font",
                                             "Text.Alignment", "Text.RowPitch",
                                             "Text.WordWrap", "Border", "AutoSize", "Cursor", "Text.BackColor",
                                             "Text.BackGround", "Text.BackGroundMode", "Text.Transparent",
                                             "Text.Quality", "Text.FontEffect", "BackGroundS", "TexturePicS",
                                             "TextBack"}};
    return rule;
}

// ScrollStep is not listed here; painting derives it from DStep and DDesign.
const CloneRule &MScrollTextCloneRule()
{
    // The scrolling text has no Border or AutoSize to copy, and its font is
    // its text's.
    static const CloneRule rule{
        false, TMScrollTextClass, {}, nullptr,
        cloneCommonSet() + QList<QByteArray>{"DColor", "Fonts", "Labels", "Text.Lines", "Text.LabelEffect",
                                             "Text.Font", "Text.Alignment", "Text.RowPitch",
                                             "Text.WordWrap", "Text.HeadSpace", "Text.TailSpace", "Text.Fade",
                                             "Text.FadeHeight", "RepeatCount", "RepeatDelay", "ScrollDelay", "DStep",
                                             "Cursor", "Text.BackColor", "Text.BackGround", "Text.BackGroundMode",
                                             "Text.Quality", "Text.FontEffect", "BackGroundS", "TexturePicS",
                                             "TextBack"}};
    return rule;
}


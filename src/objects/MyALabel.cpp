/*
 * Draws text labels and link labels, and sets up the page's versions of them with their property
 * tables, creation functions and clone rules. A label gathers its caption, font and effect into a
 * LabelLook, and paintLabelLook renders that; auto-sizing measures the same look, so size and
 * drawing agree. A link label derives a second, hot look and moves m_level between 0 (normal) and
 * 1 (hot) as the mouse enters and leaves. While the level lies in between, both looks are drawn
 * and blended.
 */
#include "objects/MyALabel.h"

#include "objects/Cloning.h"
#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "platform/Colors.h"
#include "storage/PropertyTable.h"

#include <QPainter>
#include <QPoint>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The pair \r\n comes first in the pattern so that it counts as one break: "a\r\nb" gives two
// lines, not three. An empty caption gives no lines at all, where split would return one empty
// line.
QStringList captionLines(const QString &caption)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return caption.isEmpty() ? QStringList() : caption.split(breaks);
}

// The interval of the link label's fade steps, in milliseconds.
constexpr int kFadeStep = 25;

// The tail that every anti-aliased label stores after its pack values.
void addLabelTail(PropertyTable &t, bool link)
{
    aatable::addPictureNames(t, link);
    objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp",
                      "SoundUpType", "CaptionBack", "CommentText", "CommentViewer", "GraphicComment",
                      "GraphicCommentViewer", "DSound", "DDesign", "DColor", "ClickAction", "Files", "Parameter",
                      "StartDirectory", "Close", "WindowsMoveHandle", "CursorFile", "CommentName", "Hint",
                      "ShowHint"});
}

void setUpLabel(TAALabel &label, const QSize &size)
{
    label.resize(size);
    label.SetAutoSize(false);
    label.SetFont(arial16());
    label.Effect()->FontEffect->Shadow->Enabled = true;
    label.common.DSound = true;
    label.common.DDesign = true;
    label.common.CaptionBack = label.Caption();
    label.common.WindowsMoveHandle = false;
}

} // namespace

// Draws in one of two ways. With textOrigin the text is laid out at its own width and placed at
// that point inside the border, and the vertical layout is ignored. Without it the text is laid
// out to the content's width and placed by look.layout. The background fills the whole rectangle,
// border included, even when there is no text to draw.
void paintLabelLook(QPainter &painter, const QRect &rect, int border, const LabelLook &look,
                    const QPoint *textOrigin)
{
    paintTextBackground(painter, rect, look.background);
    const QRect content = rect.adjusted(border, border, -border, -border);
    TextBlock block = look.block;
    // A border wider than the label allows would give a negative width: 10 wide with a border of 6
    // leaves -2, which becomes 0.
    block.width = textOrigin ? 0 : std::max(0, content.width());
    const RenderedText r = renderText(block);
    if (r.image.isNull())
        return;
    if (textOrigin) {
        painter.drawImage(content.topLeft() + *textOrigin + r.offset, r.image);
        return;
    }
    // In a content 40 high, text 16 high starts 12 down when centred and 24 down at the bottom.
    // Text higher than the content gets a negative distance and starts above it. The height used
    // is that of the text, not of the image, whose own offset is added when drawing.
    int y = content.top();
    if (look.layout == TTextLayout::tlCenter)
        y += (content.height() - r.size.height()) / 2;
    else if (look.layout == TTextLayout::tlBottom)
        y += content.height() - r.size.height();
    painter.drawImage(QPoint(content.left(), y) + r.offset, r.image);
}

// ------------------------------------------------------------------ label

TAALabel::TAALabel(QWidget *parent) : TAABoxedControl(parent), m_effect(new TAAFontEffect(this))
{
    watch(m_effect);
}

void TAALabel::SetCaption(const QString &caption)
{
    // Stored before any sizing, because autoSizeNow measures the look built from m_caption.
    m_caption = caption;
    if (AutoSize())
        adjustAutoSize();
    update();
}

namespace {
// The caption as an auto-sized label lays it: at its own width.
QRect reachOf(const LabelLook &look)
{
    TextBlock block = look.block;
    block.width = 0;
    return renderedReach(renderText(block));
}
} // namespace

// The border is added on both sides: a reach of 80 x 20 with a border of 3 gives 86 x 26.
QSize TAALabel::autoSizeNow() const
{
    const QRect reach = reachOf(look());
    return QSize(reach.width() + 2 * Border(), reach.height() + 2 * Border());
}

// The text origin that brings the top-left of the reach to the corner of the content. A reach
// starting at (-2, -1) gives (2, 1), so parts left of or above the text are not cut off.
QPoint TAALabel::autoSizedOrigin() const
{
    return -reachOf(look()).topLeft();
}

// Built anew from the current values at each call; nothing is cached, so a changed setting needs
// only a repaint to show.
LabelLook TAALabel::look() const
{
    LabelLook l;
    l.background = m_effect->background();
    l.layout = m_effect->Layout;
    l.block.lines = captionLines(m_caption);
    l.block.font = renderFont();
    l.block.color = toQColor(Font().Color);
    l.block.alignment = m_effect->Alignment;
    l.block.quality = m_effect->Quality;
    l.block.effect = m_effect->FontEffect->value();
    return l;
}

void TAALabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (AutoSize()) {
        const QPoint origin = autoSizedOrigin();
        paintLabelLook(painter, rect(), Border(), look(), &origin);
    } else {
        paintLabelLook(painter, rect(), Border(), look());
    }
}

const PropertyTable &TAALabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAAGraphicControl::properties());
        addBoxValues(t);
        t.string<&TAALabel::Caption, &TAALabel::SetCaption>("Caption");
        aatable::addFont(t);
        aatable::addSize(t);
        t.sub<&TAALabel::Effect>("Effect", TAAFontEffect::properties());
        return t;
    }();
    return table;
}

// ------------------------------------------------------------- link label

TAALinkLabel::TAALinkLabel(QWidget *parent) : TAALabel(parent), m_hotLink(new THotLink(this))
{
    watch(m_hotLink);
    m_fadeTimer.setInterval(kFadeStep);
    connect(&m_fadeTimer, &QTimer::timeout, this, &TAALinkLabel::fadeTick);
}

// Starts from the normal look and replaces background, colour, underline and font effect. Lines,
// alignment, quality and vertical layout stay those of the normal look.
LabelLook TAALinkLabel::hotLook() const
{
    LabelLook l = look();
    l.background = m_hotLink->background();
    l.block.color = toQColor(m_hotLink->Color);
    l.block.font.setUnderline(m_hotLink->UnderLine);
    l.block.effect = m_hotLink->FontEffect->value();
    return l;
}

// With fading on, only the direction changes here and fadeTick moves the level, so a mouse that
// leaves half way fades back from the level reached. Otherwise the level jumps to its end, and the
// timer is stopped in case fading was switched off while it ran.
void TAALinkLabel::setHot(bool hot)
{
    m_hot = hot;
    if (m_hotLink->Fade && m_hotLink->FadeDelay > 0) {
        if (!m_fadeTimer.isActive())
            m_fadeTimer.start();
    } else {
        m_fadeTimer.stop();
        m_level = hot ? 1 : 0;
    }
    update();
}

void TAALinkLabel::fadeTick()
{
    // A FadeDelay of 200 gives steps of 25 / 200 = 0.125, so a full fade takes 8 ticks. A delay
    // below 25 is done in one tick, as is a fade whose delay has been set to 0 meanwhile.
    const double step = m_hotLink->FadeDelay > 0 ? double(kFadeStep) / m_hotLink->FadeDelay : 1.0;
    m_level = std::clamp(m_level + (m_hot ? step : -step), 0.0, 1.0);
    // The exact comparison is sound because clamp returns the bound itself once the level reaches
    // or passes it.
    if (m_level == (m_hot ? 1.0 : 0.0))
        m_fadeTimer.stop();
    update();
}

void TAALinkLabel::paintLook(QPainter &painter, const QRect &rect, const LabelLook &look) const
{
    // The hot look keeps the normal look's place, so the text stays put.
    if (AutoSize()) {
        const QPoint origin = autoSizedOrigin();
        paintLabelLook(painter, rect, Border(), look, &origin);
    } else {
        paintLabelLook(painter, rect, Border(), look);
    }
}

void TAALinkLabel::paintEvent(QPaintEvent *)
{
    // At either end one look is enough and is painted straight onto the widget, without the images
    // needed for blending.
    if (m_level <= 0 || m_level >= 1) {
        QPainter painter(this);
        paintLook(painter, rect(), m_level <= 0 ? look() : hotLook());
        return;
    }
    // Half way: a cross-fade, the normal look giving way as the hot one
    // comes.
    auto drawn = [this](const LabelLook &l) {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn
        // over it.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintLook(p, image.rect(), l);
        return image;
    };
    const QImage normal = drawn(look()), hot = drawn(hotLook());
    QImage blend(size(), QImage::Format_ARGB32_Premultiplied);
    blend.fill(Qt::transparent);
    {
        // The inner block ends this painter before the finished image is drawn to the widget.
        QPainter bp(&blend);
        bp.setOpacity(1 - m_level);
        bp.drawImage(0, 0, normal);
        // Adding keeps the weights at a sum of 1. At level 0.25 a pixel opaque in both looks gets
        // 0.75 + 0.25 = 1, while the default source-over mode would leave it at 0.8125 and let the
        // page show through during the fade.
        bp.setCompositionMode(QPainter::CompositionMode_Plus);
        bp.setOpacity(m_level);
        bp.drawImage(0, 0, hot);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, blend);
}

void TAALinkLabel::enterEvent(QEnterEvent *event)
{
    setHot(true);
    TAALabel::enterEvent(event);
}

void TAALinkLabel::leaveEvent(QEvent *event)
{
    setHot(false);
    TAALabel::leaveEvent(event);
}

const PropertyTable &TAALinkLabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAALabel::properties());
        t.sub<&TAALinkLabel::HotLink>("HotLink", THotLink::properties());
        return t;
    }();
    return table;
}

// ------------------------------------------------------ the page's labels

TMyALabel::TMyALabel(QWidget *parent) : TAALabel(parent)
{
    setUpLabel(*this, QSize(115, 26));
}

const PropertyTable &TMyALabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAALabel::properties());
        // These entries are in TAALabel's table already; they are declared again to stand in this
        // class's own order, ahead of the tail. The link label adds only its tail.
        addBoxValues(t);
        t.string<&TAALabel::Caption, &TAALabel::SetCaption>("Caption");
        aatable::addFont(t);
        aatable::addSize(t);
        t.sub<&TAALabel::Effect>("Effect", TAAFontEffect::properties());
        addLabelTail(t, false);
        return t;
    }();
    return table;
}

TMyALinkLabel::TMyALinkLabel(QWidget *parent) : TAALinkLabel(parent)
{
    // Set before setUpLabel, which copies the current caption to CaptionBack.
    SetCaption(QStringLiteral("NewALinkLabel"));
    setUpLabel(*this, QSize(162, 25));
}

const PropertyTable &TMyALinkLabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TAALinkLabel::properties());
        addLabelTail(t, true);
        return t;
    }();
    return table;
}

const ClassInfo &TMyALabelClass()
{
    return controlClassInfo<TMyALabel>("TMyALabel", nullptr);
}

const ClassInfo &TMALabelClass()
{
    return controlClassInfo<TMALabel>("TMALabel", &TMyALabelClass());
}

const ClassInfo &TMyALinkLabelClass()
{
    return controlClassInfo<TMyALinkLabel>("TMyALinkLabel", nullptr);
}

const ClassInfo &TMALinkLabelClass()
{
    return controlClassInfo<TMALinkLabel>("TMALinkLabel", &TMyALinkLabelClass());
}

namespace {
// Creates a label as a child of the page, which then owns it. CaptionBack is set along with the
// caption because the constructor filled it from the earlier one. finishNewObject comes last, when
// position and caption are in place.
template <class C> QWidget *newLabel(const QPoint &point, QWidget *page, const QString &caption)
{
    auto *label = new C(page);
    label->move(point);
    label->SetCaption(caption);
    label->common.CaptionBack = caption;
    finishNewObject(label);
    return label;
}
} // namespace

QWidget *NewMALabel(const QPoint &point, QWidget *page)
{
    return newLabel<TMALabel>(point, page, QStringLiteral("New ALabel"));
}

QWidget *NewMALinkLabel(const QPoint &point, QWidget *page)
{
    return newLabel<TMALinkLabel>(point, page, QStringLiteral("New ALinkLabel"));
}

namespace {
QList<QByteArray> labelCopies()
{
    // The names are property names as text, with a dot leading into a sub-object: "Effect.Layout"
    // is Layout within Effect. The compiler does not check them, so a property renamed in its
    // table must be renamed here too.
    return cloneCommonSet() + QList<QByteArray>{"DColor", "WindowsMoveHandle", "Caption", "AutoSize", "Cursor",
                                                "Font", "BackGroundS", "TexturePicS", "Border", "CaptionBack",
                                                "Effect.Transparent", "Effect.Layout", "Effect.Alignment",
                                                "Effect.Quality", "Effect.BackColor", "Effect.BackGround",
                                                "Effect.BackGroundMode", "Effect.FontEffect"};
}
} // namespace

const CloneRule &MALabelCloneRule()
{
    // Made on the first call and shared from then on. The class is passed as a function, not as
    // its result.
    static const CloneRule rule{false, TMALabelClass, {}, nullptr, labelCopies()};
    return rule;
}

const CloneRule &MALinkLabelCloneRule()
{
    // The whole hot look goes over, its address, colour and fade with it:
    // a clone of a link leads where its source leads.
    static const CloneRule rule{false, TMALinkLabelClass, {}, nullptr,
                                labelCopies() + QList<QByteArray>{"HBackGroundS", "HTexturePicS", "HotLink.Fade",
                                                                  "HotLink.FadeDelay", "HotLink.Color",
                                                                  "HotLink.BackColor", "HotLink.FontEffect",
                                                                  "HotLink.URL", "HotLink.UnderLine",
                                                                  "HotLink.Transparent", "HotLink.BackGround",
                                                                  "HotLink.BackGroundMode"}};
    return rule;
}


/*
 * Gives the anti-aliased text controls and their parts the tables that map property names to
 * getters and setters, and carries changes from a part up to the control. A setter writes the
 * field and calls touch(); each holding part passes the signal on through hold(), until watch()
 * repaints the control and asks for a new measurement. Measurements asked for this way are put off
 * to the event loop and merged, while the border, AutoSize and font changes of a boxed control
 * measure at once. For drawing, value() and background() copy the parts into plain structs. The
 * tables are built on first use and shared by the objects of a class.
 */
#include "objects/AATextControls.h"

#include "platform/Colors.h"
#include "platform/Fonts.h"
#include "platform/Picture.h"
#include "storage/PropertyTable.h"

#include <QEnterEvent>

namespace {

// Descriptors on the public fields of a part; every setter announces the
// change.
template <class C> const C *in(const QObject *o) { return static_cast<const C *>(o); }
// An unchecked cast, so a descriptor may only be handed objects of the class C it was made for.
template <class C> C *in(QObject *o) { return static_cast<C *>(o); }

// These macros expect a local PropertyTable called t. The name argument becomes the stored text
// and field the C++ member; the lambdas capture nothing, so they serve any object of class C. A
// setter does not compare with the old value, so writing the same number again still announces a
// change.
#define AA_INT(C, name, field)                                                                                        \
    t.integer(#name, [](const QObject *o) { return int(in<C>(o)->field); },                                          \
              [](QObject *o, int v) {                                                                                 \
                  in<C>(o)->field = v;                                                                                \
                  in<C>(o)->touch();                                                                                  \
              })
#define AA_BOOL(C, name, field)                                                                                       \
    t.boolean(#name, [](const QObject *o) { return in<C>(o)->field; },                                               \
              [](QObject *o, bool v) {                                                                                \
                  in<C>(o)->field = v;                                                                                \
                  in<C>(o)->touch();                                                                                  \
              })
#define AA_COLOR(C, name, field)                                                                                      \
    t.color(#name, [](const QObject *o) { return int(in<C>(o)->field); },                                            \
            [](QObject *o, int v) {                                                                                   \
                in<C>(o)->field = v;                                                                                  \
                in<C>(o)->touch();                                                                                    \
            })
// The int is the enumerator's own value, cast both ways, so the setter must be given a number that
// the enum has.
#define AA_ENUM(C, name, field, ids)                                                                                  \
    t.enumeration(#name, ids, [](const QObject *o) { return int(in<C>(o)->field); },                                 \
                  [](QObject *o, int v) {                                                                             \
                      in<C>(o)->field = decltype(in<C>(o)->field)(v);                                                 \
                      in<C>(o)->touch();                                                                              \
                  })
#define AA_STRING(C, name, field)                                                                                     \
    t.string(#name, [](const QObject *o) { return in<C>(o)->field; },                                                \
             [](QObject *o, const QString &v) {                                                                       \
                 in<C>(o)->field = v;                                                                                 \
                 in<C>(o)->touch();                                                                                   \
             })
// There is a getter only: the sub-object is created by its owner and never swapped, and values are
// set on it through its own table. Its setters announce the changes, which reach the owner by
// hold().
#define AA_SUB(C, name, field, table) t.sub(#name, table, [](const QObject *o) -> QObject * { return in<C>(o)->field; })
// The setter makes no touch() of its own, because the news comes from the picture's changed
// signal. A class that uses this must therefore have called hold() on the picture.
#define AA_PICTURE(C, name, field)                                                                                    \
    t.picture(#name, [](const QObject *o) { return objtable::pictureData(*in<C>(o)->field); },                      \
              [](QObject *o, const QByteArray &d) { objtable::setPictureData(*in<C>(o)->field, d); })

const QList<QByteArray> &qualityIds()
{
    // The list is a function-local static so that it exists whenever a table asks for it, even
    // during the static initialisation of another source file.
    static const QList<QByteArray> ids{"aqHigh", "aqNormal", "aqLow", "aqNone"};
    return ids;
}
const QList<QByteArray> &backGroundModeIds()
{
    static const QList<QByteArray> ids{"bmTiled", "bmStretched", "bmCenter", "bmNormal"};
    return ids;
}
const QList<QByteArray> &alignmentIds()
{
    static const QList<QByteArray> ids{"taLeftJustify", "taRightJustify", "taCenter"};
    return ids;
}
const QList<QByteArray> &layoutIds()
{
    static const QList<QByteArray> ids{"tlTop", "tlCenter", "tlBottom"};
    return ids;
}
const QList<QByteArray> &textureModeIds()
{
    // The same modes in the same order as backGroundModeIds(), but with another prefix in the
    // names, so the two lists cannot be shared.
    static const QList<QByteArray> ids{"tmTiled", "tmStretched", "tmCenter", "tmNormal"};
    return ids;
}
const QList<QByteArray> &gradualStyleIds()
{
    static const QList<QByteArray> ids{"gsLeftToRight", "gsRightToLeft", "gsTopToBottom",
                                       "gsBottomToTop", "gsCenterToLR",  "gsCenterToTB"};
    return ids;
}
const QList<QByteArray> &labelEffectIds()
{
    // The names stand in the order of TLabelEffect: leOnlyALine is 0 and leUntilNextLabel is 1.
    static const QList<QByteArray> ids{"leOnlyALine", "leUntilNextLabel"};
    return ids;
}

// Shared by the three parts that have a background. Colour and picture are filled in even when
// transparent is true, so the reader of the struct has to look at that flag itself.
TextBackground backgroundOf(bool transparent, TColor color, const TPictureValue *picture, TBackGroundMode mode)
{
    TextBackground b;
    b.transparent = transparent;
    b.color = toQColor(color);
    b.picture = pictureImage(picture);
    b.mode = mode;
    return b;
}

// A descriptor of the ordinary control's under a dotted name, without its
// declared default: the groups of the anti-aliased controls are always
// written.
void addRenamed(PropertyTable &t, const char *from, const char *to)
{
    // A scratch table, used to get a copy of the descriptor that can be altered without touching
    // the ordinary control's own. The name in from must be one that objtable knows, since first()
    // needs an entry to return.
    PropertyTable source;
    objtable::add(source, {from});
    PropertyDescriptor d = source.entries().first();
    d.name = to;
    d.hasDefault = false;
    d.stored = nullptr;
    t.add(d);
}

} // namespace

// A null pointer and an empty picture both give a null QImage, so callers need to test only
// isNull() on the result.
QImage pictureImage(const TPictureValue *picture)
{
    return picture && !picture->isEmpty() ? picture->image() : QImage();
}

// TPictureValue is not a TAAPart, so it needs this overload, but the effect is the same: its
// change becomes a change of the part that holds it.
void TAAPart::hold(TPictureValue *picture)
{
    connect(picture, &TPictureValue::changed, this, &TAAPart::touch);
}

// ---------------------------------------------------------------- effects

const PropertyTable &TAAShadow::properties()
{
    // The lambda runs on the first call only. The table outlives every single shadow, so it holds
    // no object, just functions that are given one.
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TAAShadow, Enabled, Enabled);
        AA_INT(TAAShadow, Blur, Blur);
        AA_INT(TAAShadow, Alpha, Alpha);
        AA_COLOR(TAAShadow, Color, Color);
        AA_INT(TAAShadow, OffsetX, OffsetX);
        AA_INT(TAAShadow, OffsetY, OffsetY);
        return t;
    }();
    return table;
}

const PropertyTable &TAAGradual::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TAAGradual, Enabled, Enabled);
        AA_ENUM(TAAGradual, Style, Style, gradualStyleIds());
        AA_COLOR(TAAGradual, StartColor, StartColor);
        AA_COLOR(TAAGradual, EndColor, EndColor);
        return t;
    }();
    return table;
}

// The picture is a QObject child of the texture and is deleted with it; the pointer is valid from
// construction on.
TAATexture::TAATexture(QObject *parent) : TAAPart(parent), Picture(new TPictureValue(this))
{
    hold(Picture);
}

const PropertyTable &TAATexture::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TAATexture, Enabled, Enabled);
        AA_ENUM(TAATexture, Mode, Mode, textureModeIds());
        AA_PICTURE(TAATexture, Picture, Picture);
        return t;
    }();
    return table;
}

TAAEffect::TAAEffect(QObject *parent)
    : TAAPart(parent), Shadow(new TAAShadow(this)), Gradual(new TAAGradual(this)), Texture(new TAATexture(this))
{
    // Without these links a change deep in the tree would stop here. Setting Shadow.Blur, for
    // example, makes the shadow emit changed(), which runs touch() on this effect, which emits
    // changed() to whatever holds the effect.
    hold(Shadow);
    hold(Gradual);
    hold(Texture);
}

// Copying goes by the table, so a new field has to be entered in properties() to be copied too.
// The three sub-objects have no setter there, so each effect keeps its own instances and never
// shares them with other.
void TAAEffect::Assign(const TAAEffect &other)
{
    copyProperties(&other, this, properties());
}

// Takes a snapshot: later changes of the parts do not reach a struct already handed out. Numbers
// are passed on unscaled, and the values of a switched-off effect are copied along with its false
// flag. A new effect value needs a line here as well as a field and a table entry.
TextEffect TAAEffect::value() const
{
    TextEffect e;
    e.shadow.enabled = Shadow->Enabled;
    e.shadow.blur = Shadow->Blur;
    e.shadow.alpha = Shadow->Alpha;
    e.shadow.color = toQColor(Shadow->Color);
    e.shadow.offsetX = Shadow->OffsetX;
    e.shadow.offsetY = Shadow->OffsetY;
    e.gradual.enabled = Gradual->Enabled;
    e.gradual.style = Gradual->Style;
    e.gradual.start = toQColor(Gradual->StartColor);
    e.gradual.end = toQColor(Gradual->EndColor);
    e.texture.enabled = Texture->Enabled;
    e.texture.mode = Texture->Mode;
    // With Enabled on and no picture loaded, the struct says enabled and carries a null image.
    e.texture.picture = pictureImage(Texture->Picture);
    e.alpha = Alpha;
    e.blur = Blur;
    e.angle = Angle;
    e.noise = Noise;
    e.spray = Spray;
    e.outline = Outline;
    e.horzMirror = HorzMirror;
    e.vertMirror = VertMirror;
    return e;
}

const PropertyTable &TAAEffect::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        // This runs the shadow's table builder while the present static is still being
        // initialised. That works as long as no part's table leads back to this one, because
        // re-entering a static's initialisation is undefined.
        AA_SUB(TAAEffect, Shadow, Shadow, TAAShadow::properties());
        AA_SUB(TAAEffect, Gradual, Gradual, TAAGradual::properties());
        AA_SUB(TAAEffect, Texture, Texture, TAATexture::properties());
        AA_INT(TAAEffect, Alpha, Alpha);
        AA_INT(TAAEffect, Blur, Blur);
        AA_INT(TAAEffect, Angle, Angle);
        AA_INT(TAAEffect, Noise, Noise);
        AA_INT(TAAEffect, Spray, Spray);
        AA_BOOL(TAAEffect, Outline, Outline);
        AA_BOOL(TAAEffect, HorzMirror, HorzMirror);
        AA_BOOL(TAAEffect, VertMirror, VertMirror);
        return t;
    }();
    return table;
}

TAAFontEffect::TAAFontEffect(QObject *parent)
    : TAAPart(parent), FontEffect(new TAAEffect(this)), BackGround(new TPictureValue(this))
{
    // The font effect is itself a holder, so a change of its shadow passes through two hold()
    // links before this part announces it.
    hold(FontEffect);
    hold(BackGround);
}

TextBackground TAAFontEffect::background() const
{
    return backgroundOf(Transparent, BackColor, BackGround, BackGroundMode);
}

const PropertyTable &TAAFontEffect::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TAAFontEffect, Transparent, Transparent);
        AA_ENUM(TAAFontEffect, Layout, Layout, layoutIds());
        AA_ENUM(TAAFontEffect, Alignment, Alignment, alignmentIds());
        AA_ENUM(TAAFontEffect, Quality, Quality, qualityIds());
        AA_SUB(TAAFontEffect, FontEffect, FontEffect, TAAEffect::properties());
        AA_COLOR(TAAFontEffect, BackColor, BackColor);
        AA_PICTURE(TAAFontEffect, BackGround, BackGround);
        AA_ENUM(TAAFontEffect, BackGroundMode, BackGroundMode, backGroundModeIds());
        return t;
    }();
    return table;
}

THotLink::THotLink(QObject *parent)
    : TAAPart(parent), FontEffect(new TAAEffect(this)), BackGround(new TPictureValue(this))
{
    hold(FontEffect);
    hold(BackGround);
}

TextBackground THotLink::background() const
{
    return backgroundOf(Transparent, BackColor, BackGround, BackGroundMode);
}

const PropertyTable &THotLink::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(THotLink, Fade, Fade);
        AA_INT(THotLink, FadeDelay, FadeDelay);
        AA_COLOR(THotLink, Color, Color);
        AA_COLOR(THotLink, BackColor, BackColor);
        AA_SUB(THotLink, FontEffect, FontEffect, TAAEffect::properties());
        AA_STRING(THotLink, URL, URL);
        AA_BOOL(THotLink, UnderLine, UnderLine);
        AA_BOOL(THotLink, Transparent, Transparent);
        AA_PICTURE(THotLink, BackGround, BackGround);
        AA_ENUM(THotLink, BackGroundMode, BackGroundMode, backGroundModeIds());
        return t;
    }();
    return table;
}

TTextParam::TTextParam(QObject *parent)
    : TAAPart(parent), FontEffect(new TAAEffect(this)), BackGround(new TPictureValue(this))
{
    hold(FontEffect);
    hold(BackGround);
}

TextBackground TTextParam::background() const
{
    return backgroundOf(Transparent, BackColor, BackGround, BackGroundMode);
}

namespace {
// Used for both text tables. The cast to TTextParam also fits a TScrollTextParam, which derives
// from it.
void addLines(PropertyTable &t)
{
    t.stringList(
        "Lines", [](const QObject *o) { return in<TTextParam>(o)->Lines; },
        [](QObject *o, const QStringList &v) {
            // The list is replaced as a whole, so a text of fifty lines announces one change, not
            // fifty.
            in<TTextParam>(o)->Lines = v;
            in<TTextParam>(o)->touch();
        });
}
} // namespace

const PropertyTable &TTextParam::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TTextParam, WordWrap, WordWrap);
        AA_INT(TTextParam, RowPitch, RowPitch);
        addLines(t);
        AA_BOOL(TTextParam, Transparent, Transparent);
        AA_ENUM(TTextParam, Alignment, Alignment, alignmentIds());
        AA_ENUM(TTextParam, Quality, Quality, qualityIds());
        AA_SUB(TTextParam, FontEffect, FontEffect, TAAEffect::properties());
        AA_ENUM(TTextParam, LabelEffect, LabelEffect, labelEffectIds());
        AA_COLOR(TTextParam, BackColor, BackColor);
        AA_PICTURE(TTextParam, BackGround, BackGround);
        AA_ENUM(TTextParam, BackGroundMode, BackGroundMode, backGroundModeIds());
        return t;
    }();
    return table;
}

TScrollTextParam::TScrollTextParam(QObject *parent) : TTextParam(parent)
{
    // The inherited background() reads this flag, and the scrolling text's table has no
    // Transparent entry that could turn it on again. It is set without touch() because nothing can
    // be connected yet.
    Transparent = false;
}

const PropertyTable &TScrollTextParam::properties()
{
    // Built from nothing rather than derived from TTextParam::properties(), because Transparent
    // must be left out and the entries stand in another order.
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_BOOL(TScrollTextParam, Fade, Fade);
        AA_INT(TScrollTextParam, FadeHeight, FadeHeight);
        AA_INT(TScrollTextParam, HeadSpace, HeadSpace);
        AA_INT(TScrollTextParam, TailSpace, TailSpace);
        AA_ENUM(TScrollTextParam, Alignment, Alignment, alignmentIds());
        AA_INT(TScrollTextParam, RowPitch, RowPitch);
        AA_BOOL(TScrollTextParam, WordWrap, WordWrap);
        addLines(t);
        AA_ENUM(TScrollTextParam, Quality, Quality, qualityIds());
        AA_SUB(TScrollTextParam, FontEffect, FontEffect, TAAEffect::properties());
        AA_ENUM(TScrollTextParam, LabelEffect, LabelEffect, labelEffectIds());
        // The text's font is its control's.
        t.font(
            "Font", [](const QObject *o) { return asPageObject(o->parent())->Font(); },
            [](QObject *o, const TFontValue &v) {
                // The font is kept by the control, not here, so this entry works only if the
                // control was passed to the constructor as parent.
                PageObject *owner = asPageObject(o->parent());
                // SetFont() may alter ParentFont, so the flag is read before it and put back after
                // it. If it was true before the call, it is true again at the end.
                const bool parentFont = owner->ParentFont();
                owner->SetFont(v);
                owner->SetParentFont(parentFont);
                // The new font went to the control, so this part has to announce the change itself
                // for those who listen to it.
                in<TScrollTextParam>(o)->touch();
            });
        AA_COLOR(TScrollTextParam, BackColor, BackColor);
        AA_PICTURE(TScrollTextParam, BackGround, BackGround);
        AA_ENUM(TScrollTextParam, BackGroundMode, BackGroundMode, backGroundModeIds());
        return t;
    }();
    return table;
}

TAAFontItem::TAAFontItem(QObject *parent) : TAAPart(parent), Effect(new TAAEffect(this))
{
    hold(Effect);
    // The font an item has until another is set. The fields are written directly, since nobody
    // listens during construction.
    Font.Name = QStringLiteral("Arial");
    Font.setSize(16);
}

const PropertyTable &TAAFontItem::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_STRING(TAAFontItem, Name, Name);
        t.font(
            "Font", [](const QObject *o) { return in<TAAFontItem>(o)->Font; },
            [](QObject *o, const TFontValue &v) {
                in<TAAFontItem>(o)->Font = v;
                in<TAAFontItem>(o)->touch();
            });
        AA_SUB(TAAFontItem, Effect, Effect, TAAEffect::properties());
        return t;
    }();
    return table;
}

const PropertyTable &TAALabelItem::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t;
        AA_STRING(TAALabelItem, Name, Name);
        AA_STRING(TAALabelItem, Text, Text);
        // Style is a sum of LabelStyleBit values, and the names are listed in the order of the
        // bits 1, 2, 4, 8 and 16. A centred, transparent label thus has 2 + 16 = 18. The setter
        // replaces the whole set and does not add to it.
        t.set(
            "Style", {"lsLeftJustify", "lsCenter", "lsRightJustify", "lsNewLine", "lsTransparent"},
            [](const QObject *o) { return in<TAALabelItem>(o)->Style; },
            [](QObject *o, int v) {
                in<TAALabelItem>(o)->Style = v;
                in<TAALabelItem>(o)->touch();
            });
        return t;
    }();
    return table;
}

// --------------------------------------------------------- graphic control

TAAGraphicControl::TAAGraphicControl(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Graphic)
{
    // The page shows through wherever the control draws nothing.
    setAttribute(Qt::WA_TranslucentBackground);
    // Otherwise Qt could fill the widget with its palette colour before the paint event and cover
    // the page.
    setAutoFillBackground(false);
}

QFont TAAGraphicControl::renderFont() const
{
    return toQFont(Font());
}

void TAAGraphicControl::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Raised after QWidget has dealt with the event, so a handler finds Qt's own part of the work
    // done.
    raiseMouseEnter();
}

void TAAGraphicControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    raiseMouseLeave();
}

// To be called once for each top part of a control's effect tree; the parts below it report
// through it. qOverload<>() picks the update() without arguments from its overloads. Both update()
// and requestAutoSize() only schedule work, so many changes in a row stay cheap.
void TAAGraphicControl::watch(TAAPart *part)
{
    connect(part, &TAAPart::changed, this, qOverload<>(&QWidget::update));
    connect(part, &TAAPart::changed, this, &TAAGraphicControl::requestAutoSize);
}

void TAAGraphicControl::adjustAutoSize()
{
    // Cleared before anything else, even when the control turns out not to size itself. A queued
    // call then finds nothing left to do, and later requests are not blocked by a stale flag.
    m_autoSizePending = false;
    if (!sizesItself())
        return;
    const QSize size = autoSizeNow();
    if (size != this->size())
        resize(size);
}

void TAAGraphicControl::requestAutoSize()
{
    // A change that comes while the control does not size itself is not remembered. Nothing is
    // lost for the boxed controls, as SetAutoSize(true) measures at once.
    if (m_autoSizePending || !sizesItself())
        return;
    m_autoSizePending = true;
    // If ten values are set in a row, the first queues this call and the other nine return at the
    // test above, so the text is measured once with all ten in place. Passing this as the context
    // drops the call if the control is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct adjustAutoSize() may have run in the meantime and cleared the flag, and
            // then this measurement would be wasted.
            if (m_autoSizePending)
                adjustAutoSize();
        },
        Qt::QueuedConnection);
}

const PropertyTable &TAAGraphicControl::properties()
{
    static const PropertyTable table = [] {
        // Starts from the entries common to all controls and appends to them, so the order of the
        // calls below is the order of the table.
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        addRenamed(t, "DragKind", "Drag.DragKind");
        addRenamed(t, "DragCursor", "Drag.DragCursor");
        addRenamed(t, "DragMode", "Drag.DragMode");
        addRenamed(t, "ParentColor", "ParentEffect.ParentColor");
        addRenamed(t, "ParentFont", "ParentEffect.ParentFont");
        addRenamed(t, "ParentShowHint", "ParentEffect.ParentShowHint");
        // These are added as objtable supplies them, while the six above lose their default and
        // stored condition in addRenamed().
        objtable::add(t, {"Align", "Anchors", "Constraints", "Enabled", "ShowHint", "Hint", "Visible"});
        return t;
    }();
    return table;
}

namespace aatable {

void addFont(PropertyTable &t, const char *name)
{
    t.font(
        name, [](const QObject *o) { return asPageObject(o)->Font(); },
        [](QObject *o, const TFontValue &v) {
            // Here the object is the control itself, so there is no step up to a parent as in the
            // scrolling text's Font entry.
            PageObject *p = asPageObject(o);
            const bool parentFont = p->ParentFont();
            p->SetFont(v);
            p->SetParentFont(parentFont);
        });
}

// The macro's touch() resolves to the empty one of TAAGraphicControl, so setting a name neither
// repaints nor measures. With hot false two entries are added, with hot true four.
void addPictureNames(PropertyTable &t, bool hot)
{
    AA_STRING(TAAGraphicControl, BackGroundS, BackGroundS);
    AA_STRING(TAAGraphicControl, TexturePicS, TexturePicS);
    if (hot) {
        AA_STRING(TAAGraphicControl, HBackGroundS, HBackGroundS);
        AA_STRING(TAAGraphicControl, HTexturePicS, HTexturePicS);
    }
}

void addSize(PropertyTable &t)
{
    // The result of find() is dereferenced directly, so both names must be present in
    // controlBase().
    for (const char *name : {"Width", "Height"})
        t.add(*objtable::controlBase().find(name));
}

namespace {
// TAACustomTextParts is no QObject, so the way from one base of the control to the other needs a
// dynamic_cast. It gives null for an object without that second base, and the callers below use
// the result unchecked: addCollections() is only for controls that have both. The const_cast lets
// the reading functions share this helper.
TAACustomTextParts *partsOf(const QObject *o)
{
    return dynamic_cast<TAACustomTextParts *>(const_cast<QObject *>(o));
}
} // namespace

void addCollections(PropertyTable &t)
{
    CollectionAccess fonts;
    fonts.count = [](const QObject *o) { return int(partsOf(o)->Fonts.size()); };
    fonts.item = [](const QObject *o, int i) -> QObject * { return partsOf(o)->Fonts.at(i); };
    fonts.clear = [](QObject *o) {
        // The items are children of the control, and deleting a child also takes it off its
        // parent's list, so it is not deleted a second time later. Until the next line has run,
        // the list holds dangling pointers and must not be read.
        qDeleteAll(partsOf(o)->Fonts);
        partsOf(o)->Fonts.clear();
    };
    fonts.add = [](QObject *o) -> QObject * {
        // The control becomes the item's parent and so its owner; the list merely refers to it.
        // The item is returned with its constructor values, ready to be filled through
        // TAAFontItem::properties().
        auto *item = new TAAFontItem(o);
        partsOf(o)->Fonts.append(item);
        return item;
    };
    t.collection("Fonts", TAAFontItem::properties(), fonts);
    // Labels follow the same ownership rules as the fonts. A new label starts with an empty Name
    // and Text and with Style 0.
    CollectionAccess labels;
    labels.count = [](const QObject *o) { return int(partsOf(o)->Labels.size()); };
    labels.item = [](const QObject *o, int i) -> QObject * { return partsOf(o)->Labels.at(i); };
    labels.clear = [](QObject *o) {
        qDeleteAll(partsOf(o)->Labels);
        partsOf(o)->Labels.clear();
    };
    labels.add = [](QObject *o) -> QObject * {
        auto *item = new TAALabelItem(o);
        partsOf(o)->Labels.append(item);
        return item;
    };
    t.collection("Labels", TAALabelItem::properties(), labels);
}

} // namespace aatable

// --------------------------------------------------------- boxed controls

void TAABoxedControl::SetBorder(int border)
{
    if (border == m_border)
        return;
    // Stored before measuring, so that a size computed from Border() already uses the new width.
    m_border = border;
    if (m_autoSize)
        adjustAutoSize();
    // Needed even if the size stays the same, since a new border can move the text inside a
    // control of fixed size.
    update();
}

void TAABoxedControl::SetAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    // Must come before adjustAutoSize(), which asks sizesItself() and would return at once while
    // the flag is still false. Switching off measures nothing, so the control keeps the size it
    // has.
    m_autoSize = on;
    if (on)
        adjustAutoSize();
    update();
}

// Replaces the base version, which only repaints: another font also changes the size of the text.
// This measures at once instead of waiting for the event loop.
void TAABoxedControl::fontChanged()
{
    if (m_autoSize)
        adjustAutoSize();
    update();
}

void TAABoxedControl::addBoxValues(PropertyTable &t)
{
    // Bound to the real accessors and not to fields, so values set by the table get the same early
    // return, measuring and repaint as a direct call. Since AutoSize starts as true, setting it to
    // true on a new control does nothing, and setting it to false leaves the size alone.
    t.boolean<&TAABoxedControl::AutoSize, &TAABoxedControl::SetAutoSize>("AutoSize");
    t.integer<&TAABoxedControl::Border, &TAABoxedControl::SetBorder>("Border");
}

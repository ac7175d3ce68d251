/*
 * Builds the row descriptions of the object inspector: how each value is shown as text, and how a
 * changed text or an editor's choice gets back into the object. The small builders wrap a getter
 * and a setter in a RowSpec, and the groups further down combine them into ordered lists. No
 * object is bound when a row is built. The closures receive a RowTarget on each call and find the
 * control, page, frame or effect parameters through it, so one list can serve one target after
 * another. A change runs through the row's apply function, whose ApplyOutcome tells the caller
 * what remains to be done, such as restoring the cell, showing a message or refilling the
 * selector. Rows made by editorRow have no apply function, because their editor does the writing.
 */
#include "inspector/ObjectRowGroups.h"

#include "inspector/InspectorText.h"
#include "inspector/InspectorWorkspace.h"
#include "objects/AATextControls.h"
#include "objects/PageObject.h"
#include "platform/Picture.h"
#include "storage/ProjectFile.h"
#include "storage/ProjectModel.h"
#include "storage/PropertyTable.h"

#include <QWidget>

#include <algorithm>

namespace rows {

using Style = ValueListEditor::EditStyle;

QString boolText(bool on) { return BoolToText(on); }
bool textBool(const QString &text) { return TextToBool(text); }

QString pictureText(const TPictureValue &picture)
{
    // Emptiness is tested first, so the class name is asked only of a picture that holds a
    // graphic.
    if (picture.isEmpty())
        return QStringLiteral("[None]");
    return QLatin1Char('[') + picture.graphicClass() + QLatin1Char(']');
}

QString commentText(const QString &text)
{
    // Trimming first makes a comment of blanks alone count as none: "   " shows [None], while " a
    // " shows [Text].
    return trimBlanks(text).isEmpty() ? QStringLiteral("[None]") : QStringLiteral("[Text]");
}

// Used where a typed text is refused: the object stays as it was and the cell goes back to the
// value still in force.
ApplyOutcome writeBack(const QString &text)
{
    ApplyOutcome o;
    o.writeBack = text;
    return o;
}

bool wholeNumber(const QString &text, int *value) { return cellInteger(text, value); }

// The cast result is dereferenced without a test, so call this only for targets whose control is a
// page object. The position rows do without it and treat the control as a plain QWidget.
PageObject &object(const RowTarget &t) { return *asPageObject(t.control); }

RowSpec textRow(const char *key, Getter get, Setter set)
{
    RowSpec r;
    r.key = QString::fromLatin1(key);
    r.value = std::move(get);
    // The setter is moved into the closure because the row outlives this call. The empty outcome
    // asks for nothing further, so the cell keeps the text as typed.
    r.apply = [set = std::move(set)](const RowTarget &t, const QString &v) {
        set(t, v);
        return ApplyOutcome{};
    };
    return r;
}

RowSpec editorRow(const char *key, Getter get, RowEditor editor, CellLook look)
{
    RowSpec r;
    r.key = QString::fromLatin1(key);
    r.value = std::move(get);
    r.style = Style::Ellipsis;
    r.readOnly = true;
    // No apply function is set on this kind of row. With typing locked and the row marked
    // ByEditor, the editor is the one that writes the object.
    r.when = ApplyWhen::ByEditor;
    r.editor = std::move(editor);
    r.look = std::move(look);
    return r;
}

// The cell is read through `get` but written by property name, so both must lead to the same
// colour. Otherwise the editor would change one value while the row shows another.
RowSpec colorRow(const char *key, Getter get, QStringList properties, int icon)
{
    return editorRow(key, std::move(get), colorEditor(std::move(properties)), looks::swatch(icon));
}

RowSpec propertyRow(const char *key, const char *property)
{
    // Both closures keep their own copy of the name, so the caller's pointer need not outlive this
    // call.
    const QByteArray name(property);
    return textRow(
        key,
        [name](const RowTarget &t) {
            // Starts empty, and the result of the read is not looked at, so a read that supplies
            // no text shows as an empty cell.
            QString text;
            readPropertyText(t.control, name, &text);
            return text;
        },
        [name](const RowTarget &t, const QString &v) { writePropertyText(t.control, name, v); });
}

RowSpec propertyPickRow(const char *key, const char *property, QStringList PickLists::*list)
{
    RowSpec r = propertyRow(key, property);
    r.style = Style::PickList;
    // A pointer to a member, not a list: it says which list of a PickLists object to offer, and is
    // resolved when the row is used.
    r.list = list;
    r.readOnly = true;
    return r;
}

RowSpec pickRow(const char *key, Getter get, QStringList PickLists::*list, Setter set)
{
    RowSpec r = textRow(key, std::move(get), std::move(set));
    r.style = Style::PickList;
    r.list = list;
    r.readOnly = true;
    return r;
}

// Goes through text in both directions: the getter's bool becomes the cell's text, and the picked
// text becomes a bool again before `set` runs. Callers therefore deal in bool alone.
RowSpec boolRow(const char *key, std::function<bool(const RowTarget &)> get,
                std::function<void(const RowTarget &, bool)> set)
{
    return pickRow(
        key, [get = std::move(get)](const RowTarget &t) { return boolText(get(t)); }, &PickLists::BooleanNames,
        [set = std::move(set)](const RowTarget &t, const QString &v) { set(t, textBool(v)); });
}

// `lo` must not exceed `hi`, since std::clamp has no defined result otherwise. `get` is copied
// into two closures, one to show the value and one to restore it after a refused text.
RowSpec numberRow(const char *key, IntGetter get, IntSetter set, int lo, int hi)
{
    RowSpec r;
    r.key = QString::fromLatin1(key);
    r.value = [get](const RowTarget &t) { return QString::number(get(t)); };
    r.apply = [get, set = std::move(set), lo, hi](const RowTarget &t, const QString &v) {
        int n = 0;
        // A refused text never reaches `set`. An accepted one is clamped first: with a range of 0
        // to 100, typing 150 stores 100.
        if (!wholeNumber(v, &n))
            return writeBack(QString::number(get(t)));
        set(t, std::clamp(n, lo, hi));
        // Nothing is written back after clamping, so the cell may still read 150 while the object
        // holds 100, until the row is read again.
        return ApplyOutcome{};
    };
    return r;
}

// ---- The name row ----

namespace {

// Returns a pointer into the page itself, so a write through it changes the page's own list. Null
// means there is no list to keep in step, either because there is no page or because the kind has
// no name list here.
QStringList *pageList(A_CForm *page, ProjectList list)
{
    if (!page)
        return nullptr;
    switch (list) {
    case ProjectList::TextObjectNames:
        return &page->TextObjectNames;
    case ProjectList::ImageObjectNames:
        return &page->ImageObjectNames;
    case ProjectList::MediaObjectNames:
        return &page->MediaObjectNames;
    default:
        return nullptr;
    }
}

} // namespace

// The closure keeps `ws` as a plain pointer, so the workspace must outlive the row. A rename
// touches up to three places that hold the name: the page's list, the object and the frame.
RowSpec nameRow(InspectorWorkspace *ws, ProjectList list, std::function<void(const RowTarget &)> after)
{
    RowSpec r;
    r.key = QStringLiteral("Name");
    r.value = [](const RowTarget &t) { return object(t).common.CommentName; };
    r.apply = [ws, list, after](const RowTarget &t, const QString &v) {
        PageObject &o = object(t);
        // Of several equal names the one nearest the end of the list is
        // renamed; the name is not tested, it may be empty or taken.
        if (QStringList *names = pageList(t.page, list)) {
            // The decrement happens in the test, so the body sees size - 1 down to 0, and an empty
            // list makes no pass. Renaming "A" to "C" in {"A", "B", "A"} gives {"A", "B", "C"}.
            for (qsizetype i = names->size(); i-- > 0;) {
                // Compares with the object's old name, which is why the list is updated before
                // CommentName is overwritten below. In the other order the old entry would no
                // longer be found.
                if ((*names)[i] == o.common.CommentName) {
                    (*names)[i] = v;
                    // One entry stands for one object, so the search stops after the first
                    // replacement and leaves other objects with an equal name alone.
                    break;
                }
            }
        }
        o.common.CommentName = v;
        if (t.frame)
            ws->setFrameCommentName(t.frame, v);
        // Runs after the object and the frame have the new name, so the callback can read it from
        // either.
        if (after)
            after(t);
        ApplyOutcome out;
        // The selector lists objects by name, so its old entry has to be replaced.
        out.refillSelector = true;
        return out;
    };
    return r;
}

// ---- The interaction rows ----

namespace {

RowSpec viewerRow(const char *key, QString CommonBlock::*field, ProjectList list)
{
    // Built on textRow and not on pickRow, because pickRow locks typing and offers a shared list
    // instead of one belonging to the page.
    RowSpec r = textRow(
        key, [field](const RowTarget &t) { return object(t).common.*field; },
        [field](const RowTarget &t, const QString &v) { object(t).common.*field = v; });
    r.style = Style::PickList;
    r.projectList = list; // the page's live list; any typed name is taken
    return r;
}

RowSpec soundRow(const char *key, QString CommonBlock::*field)
{
    return pickRow(
        key, [field](const RowTarget &t) { return object(t).common.*field; }, &PickLists::SoundNames,
        [field](const RowTarget &t, const QString &v) { object(t).common.*field = v; });
}

RowSpec cursorRow()
{
    // Starts as a property row, so a typed name is written through writePropertyText. A file
    // chosen in the editor takes the other path, writeStoredText, to the same CursorFile property.
    // Unlike editorRow, this leaves typing open.
    RowSpec r = propertyRow("Cursor", "CursorFile");
    r.style = Style::Ellipsis; // a cursor file; typing allowed
    r.editor = fileEditor(cursorFileFilter(), [](RowEditContext &c, const ChosenFile &f) {
        writeStoredText(c.object, QStringLiteral("CursorFile"), f.stored);
    });
    r.look = looks::cursor();
    return r;
}

RowSpec hintRow() { return propertyRow("Hint", "Hint"); }

RowSpec showHintRow()
{
    return boolRow(
        "ShowHint", [](const RowTarget &t) { return object(t).ShowHint(); },
        [](const RowTarget &t, bool on) { object(t).SetShowHint(on); });
}

} // namespace

RowList cursorHintRows() { return {cursorRow(), hintRow(), showHintRow()}; }

RowList interactionRows(InspectorWorkspace *ws)
{
    // The first three rows are shared with the kinds that take cursorHintRows alone, so a change
    // there shows up in both.
    RowList list = cursorHintRows();
    list.append(editorRow(
        "CommentText", [](const RowTarget &t) { return commentText(object(t).common.CommentText); },
        commentTextEditor()));
    list.append(viewerRow("CommentViewer", &CommonBlock::CommentViewer, ProjectList::TextObjectNames));
    list.append(editorRow(
        "GraphicComment", [](const RowTarget &t) { return pictureText(object(t).GraphicComment()); },
        pictureEditor("GraphicComment", {"GraphicComment"})));
    list.append(viewerRow("GraphicCommentViewer", &CommonBlock::GraphicCommentViewer, ProjectList::ImageObjectNames));
    // The frame plays the enter sound on the design surface, so it learns
    // the sound as well.
    RowSpec enterSound = pickRow(
        "MouseEnterSoundType", [](const RowTarget &t) { return object(t).common.SoundType; }, &PickLists::SoundNames,
        [ws](const RowTarget &t, const QString &v) {
            object(t).common.SoundType = v;
            // Without a frame the object alone learns the sound. With one, the flag is false for
            // exactly "None" and true for any other text, and the name is passed along in both
            // cases.
            if (t.frame)
                ws->setFrameSound(t.frame, v != QLatin1String("None"), v);
        });
    enterSound.look = looks::icon(2);
    list.append(enterSound);
    // These three sounds are stored in the object's common block and not passed to the frame, so
    // the plain builder is enough.
    list.append(soundRow("MouseLeaveSoundType", &CommonBlock::SoundOutType));
    list.append(soundRow("MouseDownSoundType", &CommonBlock::SoundDownType));
    list.append(soundRow("MouseUpSoundType", &CommonBlock::SoundUpType));
    return list;
}

// ---- The position rows ----

RowList positionRows(bool withMessage)
{
    // Captureless lambdas convert to plain function pointers, which the rows copy. Each setter
    // passes the other coordinate back unchanged: for a control at (10, 20), setting Left to 35
    // calls move(35, 20).
    struct Edge {
        const char *key;
        int (*get)(const QWidget *);
        void (*set)(QWidget *, int);
    };
    static const Edge edges[] = {
        {"Left", [](const QWidget *w) { return w->x(); }, [](QWidget *w, int n) { w->move(n, w->y()); }},
        {"Top", [](const QWidget *w) { return w->y(); }, [](QWidget *w, int n) { w->move(w->x(), n); }},
        {"Height", [](const QWidget *w) { return w->height(); }, [](QWidget *w, int n) { w->resize(w->width(), n); }},
        {"Width", [](const QWidget *w) { return w->width(); }, [](QWidget *w, int n) { w->resize(n, w->height()); }},
    };
    RowList list;
    for (const Edge &e : edges) {
        RowSpec r;
        r.key = QString::fromLatin1(e.key);
        r.value = [get = e.get](const RowTarget &t) { return QString::number(get(t.control)); };
        // Waiting for validation keeps half-typed numbers from being applied. Typing 120 would
        // otherwise set 1 and 12 on the way.
        r.when = ApplyWhen::ValidationOnly;
        r.numeric = true;
        r.apply = [key = e.key, get = e.get, set = e.set, withMessage](const RowTarget &t, const QString &v) {
            int n = 0;
            if (!wholeNumber(v, &n)) {
                ApplyOutcome o = writeBack(QString::number(get(t.control)));
                // The cell is restored whether or not a message is wanted; the flag decides only
                // if the user is told.
                if (withMessage)
                    o.message = QStringLiteral("\" ") + v + QStringLiteral("\" is invalidation!");
                return o;
            }
            const bool height = QLatin1String(key) == QLatin1String("Height");
            // The limit applies to Height and Width; Left and Top take any whole number. A size
            // equal to MaxPageExtent passes, and one more is refused, with the old value put back
            // and a message whatever `withMessage` says.
            if ((height || QLatin1String(key) == QLatin1String("Width")) && n > MaxPageExtent) {
                ApplyOutcome o = writeBack(QString::number(get(t.control)));
                o.message = tooLargeMessage(QStringLiteral("an object"), height, n);
                return o;
            }
            set(t.control, n);
            ApplyOutcome o;
            // The control has moved or changed size by now, so the frame around it must be brought
            // into line.
            o.frameFollows = true;
            return o;
        };
        if (r.key == QLatin1String("Left"))
            r.look = looks::place(23);
        else if (r.key == QLatin1String("Top"))
            r.look = looks::place(-1);
        list.append(r);
    }
    return list;
}

// ---- The text-effect rows ----

namespace {

// Writes through the accessor, then tells the parameters' owner so the
// control draws the text anew.
template <class F> auto effectSetter(EffectAccessor params, F write)
{
    // The accessor is asked again on every change, so the pointers belong to the current target
    // and are not kept between calls. The owner is told after the write, so that it draws from the
    // new value.
    return [params = std::move(params), write](const RowTarget &t, const QString &v) {
        const EffectParams e = params(t);
        write(e, v);
        if (e.owner)
            e.owner->touch();
    };
}

// The integer form of effectSetter, for use with numberRow. It makes no range test of its own,
// because numberRow has clamped the number before calling it.
template <class F> IntSetter effectIntSetter(EffectAccessor params, F write)
{
    return [params = std::move(params), write](const RowTarget &t, int n) {
        const EffectParams e = params(t);
        write(e, n);
        if (e.owner)
            e.owner->touch();
    };
}

// The font-effect rows that the plain and the hot group share, with the
// key prefix `p` ("" or "Hot_").
void addFontEffectRows(RowList &list, const QString &p, const EffectAccessor &params, const QString &stored)
{
    // Joins prefix and name, so "Hot_" and "Angle" give "Hot_Angle". The result is a temporary
    // whose constData() is valid only to the end of the full expression. That suffices because the
    // row builders copy the key at once; do not store the pointer.
    auto key = [&p](const char *k) { return (p + QString::fromLatin1(k)).toLatin1(); };
    // The editors write the font effect's stored properties.
    auto effect = [&stored](const char *field) { return stored + QStringLiteral(".FontEffect.") + QLatin1String(field); };
    auto withIcon = [](RowSpec r, int icon) {
        r.look = looks::icon(icon);
        return r;
    };
    // Holds a copy of the accessor, since the rows outlive this function and its reference
    // parameters. It yields just the font effect and so serves the getters.
    auto fx = [params](const RowTarget &t) { return params(t).FontEffect; };

    struct Num {
        const char *key;
        int TAAEffect::*field;
        int lo, hi;
    };
    // The order here is the order of the rows. The bounds go to numberRow, so an Angle typed as
    // 450 is stored as 360.
    static const Num nums[] = {
        {"Angle", &TAAEffect::Angle, -360, 360}, {"Alpha(%)", &TAAEffect::Alpha, 0, 100},
        {"Blur(%)", &TAAEffect::Blur, 0, 100},   {"Spray(%)", &TAAEffect::Spray, 0, 100},
        {"Noise", &TAAEffect::Noise, 0, 100},
    };
    // The field pointer is copied into each closure, because `n` is gone once the loop ends. Angle
    // alone gets icon 25.
    for (const Num &n : nums)
        list.append(withIcon(
            numberRow(
                key(n.key).constData(), [fx, f = n.field](const RowTarget &t) { return fx(t)->*f; },
                effectIntSetter(params, [f = n.field](const EffectParams &e, int v) { e.FontEffect->*f = v; }), n.lo,
                n.hi),
            n.field == &TAAEffect::Angle ? 25 : -1));

    struct Flag {
        const char *key;
        bool TAAEffect::*field;
    };
    static const Flag flags[] = {
        {"HorzMirror", &TAAEffect::HorzMirror}, {"VertMirror", &TAAEffect::VertMirror}, {"Outline", &TAAEffect::Outline}};
    // The setter captures `params` and not `fx`, because it needs the owner as well as the font
    // effect.
    for (const Flag &f : flags)
        list.append(boolRow(
            key(f.key).constData(), [fx, m = f.field](const RowTarget &t) { return fx(t)->*m; },
            [params, m = f.field](const RowTarget &t, bool on) {
                const EffectParams e = params(t);
                e.FontEffect->*m = on;
                e.owner->touch();
            }));

    // Writes the flag alone; the style and the two colours have rows of their own and are not
    // reset here.
    list.append(withIcon(boolRow(
                             key("Gradual Enabled").constData(), [fx](const RowTarget &t) { return fx(t)->Gradual->Enabled; },
                             [params](const RowTarget &t, bool on) {
                                 const EffectParams e = params(t);
                                 e.FontEffect->Gradual->Enabled = on;
                                 e.owner->touch();
                             }),
                         26));
    list.append(pickRow(
        key("Gradual Style").constData(), [fx](const RowTarget &t) { return GradualStyleToText(fx(t)->Gradual->Style); },
        &PickLists::GradualStyleNames,
        effectSetter(params, [](const EffectParams &e, const QString &v) {
            e.FontEffect->Gradual->Style = TextToGradualStyle(v);
        })));
    // The editor finds the colour by its full stored name. With `stored` set to "Effect" that is
    // "Effect.FontEffect.Gradual.StartColor", the same field the getter reads.
    list.append(colorRow(key("Gradual StartColor").constData(),
                         [fx](const RowTarget &t) { return ColorToString(fx(t)->Gradual->StartColor); },
                         {effect("Gradual.StartColor")}));
    list.append(colorRow(key("Gradual EndColor").constData(),
                         [fx](const RowTarget &t) { return ColorToString(fx(t)->Gradual->EndColor); },
                         {effect("Gradual.EndColor")}));
    list.append(withIcon(boolRow(
                             key("Shadow Enabled").constData(), [fx](const RowTarget &t) { return fx(t)->Shadow->Enabled; },
                             [params](const RowTarget &t, bool on) {
                                 const EffectParams e = params(t);
                                 e.FontEffect->Shadow->Enabled = on;
                                 e.owner->touch();
                             }),
                         27));

    struct ShadowNum {
        const char *key;
        int TAAShadow::*field;
        int lo, hi;
    };
    // The offsets may be negative but are held to 20 either way, so 35 is stored as 20 and -35 as
    // -20.
    static const ShadowNum shadowNums[] = {
        {"Shadow Alpha(%)", &TAAShadow::Alpha, 0, 100},
        {"Shadow Blur(%)", &TAAShadow::Blur, 0, 100},
        {"Shadow OffsetX", &TAAShadow::OffsetX, -20, 20},
        {"Shadow OffsetY", &TAAShadow::OffsetY, -20, 20},
    };
    for (const ShadowNum &n : shadowNums) {
        RowSpec r = numberRow(
            key(n.key).constData(), [fx, f = n.field](const RowTarget &t) { return fx(t)->Shadow->*f; },
            effectIntSetter(params, [f = n.field](const EffectParams &e, int v) { e.FontEffect->Shadow->*f = v; }), n.lo,
            n.hi);
        // The plain group's offsets and alpha are typed as numbers, the
        // hot group's and the blur are not.
        r.numeric = p.isEmpty() && n.field != &TAAShadow::Blur;
        list.append(r);
    }

    list.append(colorRow(key("Shadow Color").constData(),
                         [fx](const RowTarget &t) { return ColorToString(fx(t)->Shadow->Color); },
                         {effect("Shadow.Color")}));
    list.append(withIcon(boolRow(
                             key("Texture Enabled").constData(), [fx](const RowTarget &t) { return fx(t)->Texture->Enabled; },
                             [params](const RowTarget &t, bool on) {
                                 const EffectParams e = params(t);
                                 e.FontEffect->Texture->Enabled = on;
                                 e.owner->touch();
                             }),
                         28));
    list.append(pickRow(
        key("Texture Mode").constData(), [fx](const RowTarget &t) { return TextureModeToText(fx(t)->Texture->Mode); },
        &PickLists::TextureModeNames,
        effectSetter(params, [](const EffectParams &e, const QString &v) {
            e.FontEffect->Texture->Mode = TextToTextureMode(v);
        })));
    // The picture editor takes the name both as a char pointer and in a string list, so it is
    // converted once and kept for both. For the hot group it reads
    // "HotLink.FontEffect.Texture.Picture".
    const QByteArray texture = effect("Texture.Picture").toLatin1();
    list.append(editorRow(key("Texture Picture").constData(),
                          [fx](const RowTarget &t) { return pictureText(*fx(t)->Texture->Picture); },
                          pictureEditor(texture.constData(), {QString::fromLatin1(texture)})));
}

// Shared by the plain and the hot group, which differ in the key and the accessor. The accessor
// must supply a BackGroundMode pointer.
RowSpec backGroundModeRow(const char *key, const EffectAccessor &params)
{
    return pickRow(
        key, [params](const RowTarget &t) { return BackGroundModeToText(*params(t).BackGroundMode); },
        &PickLists::BackGroundModeNames,
        effectSetter(params, [](const EffectParams &e, const QString &v) {
            *e.BackGroundMode = TextToBackGroundMode(v);
        }));
}

// Dereferences the Transparent pointer, so this row must be left out for parameters that have
// none. textEffectRows does that through `withTransparent`.
RowSpec transparentRow(const char *key, const EffectAccessor &params)
{
    return boolRow(
        key, [params](const RowTarget &t) { return *params(t).Transparent; },
        [params](const RowTarget &t, bool on) {
            const EffectParams e = params(t);
            *e.Transparent = on;
            e.owner->touch();
        });
}

} // namespace

RowList textEffectRows(EffectAccessor params, const char *stored, bool withTransparent)
{
    const QString prefix = QString::fromLatin1(stored);
    // The row shows the picture through the accessor but its editor writes by stored name, so
    // `stored` must name the same parameters that `params` returns.
    const QByteArray backGround = (prefix + QStringLiteral(".BackGround")).toLatin1();
    RowList list;
    list.append(colorRow(
        "BackColor", [params](const RowTarget &t) { return ColorToString(*params(t).BackColor); },
        {prefix + QStringLiteral(".BackColor")}, 20));
    list.append(editorRow(
        "BackGround", [params](const RowTarget &t) { return pictureText(*params(t).BackGround); },
        pictureEditor(backGround.constData(), {QString::fromLatin1(backGround)})));
    list.append(backGroundModeRow("BackGroundMode", params));
    // Needs an accessor that fills in Quality. The one built for the hot group leaves it null, and
    // that group has no such row.
    list.append(pickRow(
        "Quality", [params](const RowTarget &t) { return QualityToText(*params(t).Quality); }, &PickLists::QualityNames,
        effectSetter(params, [](const EffectParams &e, const QString &v) { *e.Quality = TextToQuality(v); })));
    if (withTransparent)
        list.append(transparentRow("Transparent", params));
    // The empty key prefix leaves names such as "Angle" bare. This call adds 21 rows to the 5
    // above, or to 4 without "Transparent".
    addFontEffectRows(list, QString(), params, prefix);
    return list;
}

RowList hotTextEffectRows(std::function<THotLink *(const RowTarget &)> hotLink)
{
    // Presents a THotLink as EffectParams so that the shared builders can work on it. Quality
    // keeps its null default, so this accessor must not be handed to textEffectRows. `hotLink`
    // must return an object for every target, as its result is used untested.
    const EffectAccessor params = [hotLink](const RowTarget &t) {
        THotLink *h = hotLink(t);
        EffectParams e;
        e.owner = h;
        e.BackColor = &h->BackColor;
        e.BackGround = h->BackGround;
        e.BackGroundMode = &h->BackGroundMode;
        e.Transparent = &h->Transparent;
        e.FontEffect = h->FontEffect;
        return e;
    };
    RowList list;
    list.append(colorRow(
        "Hot_BackColor", [hotLink](const RowTarget &t) { return ColorToString(hotLink(t)->BackColor); },
        {"HotLink.BackColor"}, 20));
    // Color has no counterpart in EffectParams, so this row reads it from the link directly.
    list.append(colorRow(
        "Hot_FontColor", [hotLink](const RowTarget &t) { return ColorToString(hotLink(t)->Color); }, {"HotLink.Color"}));
    list.append(editorRow(
        "Hot_BackGround", [hotLink](const RowTarget &t) { return pictureText(*hotLink(t)->BackGround); },
        pictureEditor("HotLink.BackGround", {"HotLink.BackGround"})));
    list.append(backGroundModeRow("Hot_BackGroundMode", params));
    list.append(transparentRow("Hot_Transparent", params));
    // Plain fields: nobody is told; the editing cycle repaints the label.
    list.append(boolRow(
        "Hot_UnderLine", [hotLink](const RowTarget &t) { return hotLink(t)->UnderLine; },
        [hotLink](const RowTarget &t, bool on) { hotLink(t)->UnderLine = on; }));
    list.append(boolRow(
        "Hot_Fade", [hotLink](const RowTarget &t) { return hotLink(t)->Fade; },
        [hotLink](const RowTarget &t, bool on) { hotLink(t)->Fade = on; }));
    // Stored unsigned; a negative number would wrap to a fade of weeks, so
    // it is held to 0.
    {
        RowSpec r;
        r.key = QStringLiteral("Hot_FadeDelay");
        // Not built with numberRow, whose getter returns an int: a stored delay of 3000000000
        // would then show as -1294967296.
        r.value = [hotLink](const RowTarget &t) { return QString::number(quint32(hotLink(t)->FadeDelay)); };
        r.apply = [hotLink](const RowTarget &t, const QString &v) {
            int n = 0;
            if (!wholeNumber(v, &n))
                return writeBack(QString::number(quint32(hotLink(t)->FadeDelay)));
            // Typing -5 stores 0, and no text is written back to the cell. The upper end needs no
            // clamp, since wholeNumber yields at most a 32-bit signed value.
            hotLink(t)->FadeDelay = std::max(n, 0);
            return ApplyOutcome{};
        };
        list.append(r);
    }
    // The key prefix keeps these 21 rows apart from the plain ones of the same name, for example
    // "Hot_Outline" beside "Outline". The last argument points their editors at the link's own
    // font effect.
    addFontEffectRows(list, QStringLiteral("Hot_"), params, QStringLiteral("HotLink"));
    return list;
}

} // namespace rows

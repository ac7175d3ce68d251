// The rows of the three label kinds: the plain label, the anti-aliased
// label and the anti-aliased link label.
#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRowGroups.h"
#include "inspector/ObjectRows.h"
#include "objects/MyALabel.h"
#include "objects/MyLabel.h"
#include "platform/Fonts.h"

#include <QFontMetrics>

using namespace rows;

// Fits an auto-sizing label to its caption as drawn and does nothing for null or with AutoSize
// off, so callers need not test first. The caption, font, wrapping and alignment are read from the
// label, so a changed one must be set before the call.
void adjustLabelBounds(TLabel *label)
{
    if (!label || !label->AutoSize())
        return;
    QString text = labelDrawnText(label->Caption());
    if (text.isEmpty())
        text = QStringLiteral(" "); // an empty label keeps one line's height
    const QFontMetrics fm(toQFont(label->Font()));
    int flags = Qt::TextShowMnemonic | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;
    if (label->WordWrap())
        flags |= Qt::TextWordWrap;
    // With word wrap the present width is the limit and longer text grows downward; the minimum of
    // 1 keeps the rectangle valid for a label of no width. Without it, 1 << 20 (1048576) pixels
    // leaves the text room to stay unwrapped.
    const int room = label->WordWrap() ? std::max(label->width(), 1) : 1 << 20;
    const QRect need = fm.boundingRect(QRect(0, 0, room, 1 << 20), flags, text);
    int x = label->x();
    // A right-justified label keeps its right edge: at x 100 and width 80, text needing 50 moves x
    // to 130, and the edge stays at 180. The old width is needed here, so this comes before
    // setGeometry.
    if (label->Alignment() == TAlignment::taRightJustify)
        x += label->width() - need.width();
    label->setGeometry(x, label->y(), need.width(), need.height());
}

namespace {

QString fontName(const TFontValue &font) { return font.Name; }

// The caption steps: a changed caption is set with its stored copy and the
// label updated at once; an auto-sizing label has taken its new size by
// then, and its frame follows.
template <class L> ApplyOutcome applyCaption(const RowTarget &t, const QString &v, bool autoSize)
{
    L *label = as<L>(t);
    // The row is applied on each change and again when validated; the second run ends here and
    // leaves label and frame alone.
    if (label->Caption() == v)
        return {};
    label->SetCaption(v);
    object(t).common.CaptionBack = v;
    // Compiled only for classes derived from TLabel, the type adjustLabelBounds takes; for the
    // anti-aliased labels the call drops out.
    if constexpr (std::is_base_of_v<TLabel, L>)
        adjustLabelBounds(label);
    label->repaint();
    ApplyOutcome o;
    o.frameFollows = autoSize;
    return o;
}

// The flag picks the class when the row is built, not when it is applied, so it must match the
// class the list serves: true for TLabel, false for TAALabel and its link label.
RowSpec captionRow(bool plain)
{
    RowSpec r;
    r.key = QStringLiteral("Caption");
    if (plain) {
        r.value = [](const RowTarget &t) { return as<TLabel>(t)->Caption(); };
        r.apply = [](const RowTarget &t, const QString &v) {
            return applyCaption<TLabel>(t, v, as<TLabel>(t)->AutoSize());
        };
    } else {
        r.value = [](const RowTarget &t) { return as<TAALabel>(t)->Caption(); };
        r.apply = [](const RowTarget &t, const QString &v) {
            return applyCaption<TAALabel>(t, v, as<TAALabel>(t)->AutoSize());
        };
    }
    return r;
}

// The plain label's relayout after "Alignment", "Layout" and "AutoSize".
ApplyOutcome relayout(const RowTarget &t)
{
    TLabel *label = as<TLabel>(t);
    label->repaint();
    // With AutoSize off the bounds stay as they are, and the empty outcome leaves the frame where
    // it is.
    if (!label->AutoSize())
        return {};
    adjustLabelBounds(label);
    label->repaint();
    ApplyOutcome o;
    o.frameFollows = true;
    return o;
}

// Builds a pick row without a setter and gives it an apply that runs set first and relayout
// second. The order matters because relayout reads the label back: after AutoSize is set to "True"
// it finds it on and fits the label at once, after "False" it only repaints.
RowSpec relayoutRow(const char *key, Getter get, QStringList PickLists::*list,
                    std::function<void(TLabel *, const QString &)> set)
{
    RowSpec r = pickRow(key, std::move(get), list, {});
    r.apply = [set = std::move(set)](const RowTarget &t, const QString &v) {
        set(as<TLabel>(t), v);
        return relayout(t);
    };
    return r;
}

// The switch lives in the object's common record, not in a label class, so this one row serves all
// three lists.
RowSpec windowsMoveRow()
{
    return boolRow(
        "WindowsMoveHandle", [](const RowTarget &t) { return object(t).common.WindowsMoveHandle; },
        [](const RowTarget &t, bool on) { object(t).common.WindowsMoveHandle = on; });
}

// The anti-aliased labels' first rows after "Name": caption, font, the
// Effect's alignment and layout, the border (label only), AutoSize and
// the window-move switch.
RowList aLabelOwnRows(bool withBorder)
{
    RowList list;
    list.append(captionRow(false));
    list.append(editorRow(
        "Font", [](const RowTarget &t) { return fontName(object(t).Font()); }, fontEditor("Font", {"Font"}, true),
        looks::fontPreview("Font", "Font")));
    list.append(pickRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<TAALabel>(t)->Effect()->Alignment); },
        &PickLists::AlignmentNames,
        [](const RowTarget &t, const QString &v) {
            // Alignment is assigned as a plain member, so no setter runs; touch() has to be called
            // by hand, once the new value is in place. The Layout row does the same.
            TAAFontEffect *e = as<TAALabel>(t)->Effect();
            e->Alignment = TextToAlignment(v);
            e->touch();
        }));
    list.append(pickRow(
        "Layout", [](const RowTarget &t) { return TextLayoutToText(as<TAALabel>(t)->Effect()->Layout); },
        &PickLists::TextLayoutNames,
        [](const RowTarget &t, const QString &v) {
            TAAFontEffect *e = as<TAALabel>(t)->Effect();
            e->Layout = TextToTextLayout(v);
            e->touch();
        }));
    if (withBorder)
        list.append(numberRow(
            "Border", [](const RowTarget &t) { return as<TAALabel>(t)->Border(); },
            [](const RowTarget &t, int n) { as<TAALabel>(t)->SetBorder(n); }));
    {
        RowSpec r = pickRow("AutoSize", [](const RowTarget &t) { return boolText(as<TAALabel>(t)->AutoSize()); },
                            &PickLists::BooleanNames, {});
        // Replaces the empty setter given to pickRow, because the frame must be told as well. The
        // flag is read back from the label after the set, so the frame follows only when AutoSize
        // is really on.
        r.apply = [](const RowTarget &t, const QString &v) {
            TAALabel *label = as<TAALabel>(t);
            label->SetAutoSize(textBool(v));
            label->repaint();
            ApplyOutcome o;
            o.frameFollows = label->AutoSize();
            return o;
        };
        list.append(r);
    }
    list.append(windowsMoveRow());
    return list;
}

// Looks the effect up from the target at each call, so the rows hold no pointer to a label that
// may be gone. The link label's rows use it too.
EffectAccessor labelEffect()
{
    return [](const RowTarget &t) { return effectParamsOf(as<TAALabel>(t)->Effect()); };
}

} // namespace

RowList labelRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::TextObjectNames));
    list.append(captionRow(true));
    // The font row shows the font the label has while the mouse is away.
    list.append(editorRow(
        "Font", [](const RowTarget &t) { return fontName(as<TMyLabel>(t)->FontOut()); },
        fontEditor("Font", {"Font", "FontOut"}, true), looks::fontPreview("Font", "FontOut")));
    // The colour shown while the mouse is away is named together with "Color", just as the font
    // row pairs "FontOut" with "Font"; the hot and mouse-down rows name a single property each.
    list.append(colorRow(
        "FontBackColor", [](const RowTarget &t) { return ColorToString(as<TMyLabel>(t)->FontOutColor()); },
        {"FontOutColor", "Color"}));
    // The key is the name authors see, while the editor and the preview work on the property
    // "FontIn"; renaming one must not change the other.
    list.append(editorRow(
        "HotFont", [](const RowTarget &t) { return fontName(as<TMyLabel>(t)->FontIn()); },
        fontEditor("FontIn", {"FontIn"}, false), looks::fontPreview("FontIn", "FontIn")));
    list.append(colorRow(
        "HotFontBackColor", [](const RowTarget &t) { return ColorToString(as<TMyLabel>(t)->FontInColor()); },
        {"FontInColor"}));
    list.append(editorRow(
        "MouseDownFont", [](const RowTarget &t) { return fontName(as<TMyLabel>(t)->FontDown()); },
        fontEditor("FontDown", {"FontDown"}, false), looks::fontPreview("FontDown", "FontDown")));
    list.append(colorRow(
        "MouseDownFontBackColor", [](const RowTarget &t) { return ColorToString(as<TMyLabel>(t)->FontDownColor()); },
        {"FontDownColor"}));
    // Alignment, Layout and AutoSize share relayoutRow, so an auto-sizing label is fitted again
    // and its frame follows after each of them.
    list.append(relayoutRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<TLabel>(t)->Alignment()); },
        &PickLists::AlignmentNames, [](TLabel *l, const QString &v) { l->SetAlignment(TextToAlignment(v)); }));
    list.append(relayoutRow(
        "Layout", [](const RowTarget &t) { return TextLayoutToText(as<TLabel>(t)->Layout()); },
        &PickLists::TextLayoutNames, [](TLabel *l, const QString &v) { l->SetLayout(TextToTextLayout(v)); }));
    list.append(relayoutRow(
        "AutoSize", [](const RowTarget &t) { return boolText(as<TLabel>(t)->AutoSize()); }, &PickLists::BooleanNames,
        [](TLabel *l, const QString &v) { l->SetAutoSize(textBool(v)); }));
    list.append(boolRow(
        "Transparent", [](const RowTarget &t) { return as<TLabel>(t)->Transparent(); },
        [](const RowTarget &t, bool on) { as<TLabel>(t)->SetTransparent(on); }));
    list.append(windowsMoveRow());
    // Appending a list adds its records one by one, so the groups end up in one flat list in the
    // order written here.
    list.append(interactionRows(ws));
    list.append(positionRows(true));
    return list;
}

RowList aLabelRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::TextObjectNames));
    list.append(aLabelOwnRows(true));
    list.append(interactionRows(ws));
    list.append(textEffectRows(labelEffect(), "Effect"));
    list.append(positionRows(false));
    return list;
}

// Differs from the plain anti-aliased label's list in two ways: there is no "Border" row, and the
// hot link's effect rows follow the normal ones. findRow takes the first record of a key, so a key
// in two groups would resolve to the earlier group.
RowList aLinkLabelRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::TextObjectNames));
    list.append(aLabelOwnRows(false));
    list.append(interactionRows(ws));
    list.append(textEffectRows(labelEffect(), "Effect"));
    // HotLink belongs to TAALinkLabel, so these rows fit link labels only, while the groups before
    // them also serve TAALabel.
    list.append(hotTextEffectRows([](const RowTarget &t) { return as<TAALinkLabel>(t)->HotLink(); }));
    list.append(positionRows(false));
    return list;
}

// The rows of the multi-line anti-aliased text and of the scrolling text.
#include "inspector/ObjectRowGroups.h"
#include "inspector/ObjectRows.h"
#include "objects/MyAText.h"

using namespace rows;

namespace {

// The lines are joined with "\n" just for the row's display. The editor does not use this text; it
// reads and writes the lines by their stored name.
template <class T> RowSpec linesRow()
{
    return editorRow(
        "Text", [](const RowTarget &t) { return commentText(as<T>(t)->Text()->Lines.join(QLatin1Char('\n'))); },
        linesEditor("Text.Lines", "Text.Alignment"));
}

template <class T> RowSpec alignmentRow()
{
    return pickRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<T>(t)->Text()->Alignment); },
        &PickLists::AlignmentNames,
        [](const RowTarget &t, const QString &v) {
            // The parameter object is changed by assigning its field, so touch() has to follow the
            // assignment: whatever it sets off must find the new value. The other rows that write
            // into Text keep the same order.
            auto *p = as<T>(t)->Text();
            p->Alignment = TextToAlignment(v);
            p->touch();
        });
}

// The limits passed are -100 and 150, so a negative pitch is within the range.
template <class T> RowSpec rowPitchRow()
{
    return numberRow(
        "RowPitch", [](const RowTarget &t) { return as<T>(t)->Text()->RowPitch; },
        [](const RowTarget &t, int n) {
            auto *p = as<T>(t)->Text();
            p->RowPitch = n;
            p->touch();
        },
        -100, 150);
}

template <class T> RowSpec wordWrapRow()
{
    return boolRow(
        "WordWrap", [](const RowTarget &t) { return as<T>(t)->Text()->WordWrap; },
        [](const RowTarget &t, bool on) {
            auto *p = as<T>(t)->Text();
            p->WordWrap = on;
            p->touch();
        });
}

// A whole-number field of the scrolling text's Text.
RowSpec scrollParamRow(const char *key, int TScrollTextParam::*field, int lo = INT_MIN, int hi = INT_MAX)
{
    // The member pointer is captured by value and picks the field when the row is read or changed,
    // so one function serves HeadSpace, TailSpace and FadeHeight. Without limits the range is that
    // of int.
    return numberRow(
        key, [field](const RowTarget &t) { return as<TAAScrollText>(t)->Text()->*field; },
        [field](const RowTarget &t, int n) {
            TScrollTextParam *p = as<TAAScrollText>(t)->Text();
            p->*field = n;
            p->touch();
        },
        lo, hi);
}

} // namespace

// The order of the appends is the order of the list. The rows made by templates are shared with
// the scrolling text; Border and AutoSize are found only here.
RowList textRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::TextObjectNames));
    list.append(linesRow<TAAText>());
    // The name shown is read from the control's font, while the editor and the preview reach the
    // same font by its stored name. The last argument makes this a font row, whose text is updated
    // even after a cancel.
    list.append(editorRow(
        "Font", [](const RowTarget &t) { return object(t).Font().Name; }, fontEditor("Font", {"Font"}, true),
        looks::fontPreview("Font", "Font")));
    list.append(alignmentRow<TAAText>());
    list.append(numberRow(
        "Border", [](const RowTarget &t) { return as<TAAText>(t)->Border(); },
        [](const RowTarget &t, int n) { as<TAAText>(t)->SetBorder(n); }));
    list.append(rowPitchRow<TAAText>());
    list.append(wordWrapRow<TAAText>());
    {
        // The empty setter is replaced just below by an apply function, since this row has to
        // report whether the frame must follow.
        RowSpec r = pickRow("AutoSize", [](const RowTarget &t) { return boolText(as<TAAText>(t)->AutoSize()); },
                            &PickLists::BooleanNames, {});
        r.apply = [](const RowTarget &t, const QString &v) {
            TAAText *text = as<TAAText>(t);
            text->SetAutoSize(textBool(v));
            // Redrawn before the outcome is returned, so the text already shows its new state when
            // the frame is told to follow.
            text->repaint();
            ApplyOutcome o;
            // Read back from the object, so switching AutoSize off gives false and the frame keeps
            // its bounds.
            o.frameFollows = text->AutoSize();
            return o;
        };
        list.append(r);
    }
    list.append(interactionRows(ws));
    // The effect rows get a function that fetches the parameters from the current target, along
    // with "Text", the stored name of the object that holds them.
    list.append(textEffectRows([](const RowTarget &t) { return effectParamsOf(as<TAAText>(t)->Text()); }, "Text"));
    list.append(positionRows(false));
    return list;
}

// Rows on the control itself, such as RepeatDelay, go through setters, whereas those on its Text
// object assign a field and call touch().
RowList scrollTextRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::TextObjectNames));
    list.append(linesRow<TAAScrollText>());
    // The scrolling text's Text.Font is the control's font.
    list.append(editorRow(
        "Font", [](const RowTarget &t) { return object(t).Font().Name; },
        fontEditor("Text.Font", {"Text.Font"}, true), looks::fontPreview("Text.Font", "Text.Font")));
    list.append(alignmentRow<TAAScrollText>());
    list.append(rowPitchRow<TAAScrollText>());
    // Both delays are limited to 0 to 65535, the range of an unsigned 16-bit number.
    list.append(numberRow(
        "RepeatDelay", [](const RowTarget &t) { return as<TAAScrollText>(t)->RepeatDelay(); },
        [](const RowTarget &t, int n) { as<TAAScrollText>(t)->SetRepeatDelay(n); }, 0, 65535));
    list.append(numberRow(
        "ScrollDelay", [](const RowTarget &t) { return as<TAAScrollText>(t)->ScrollDelay(); },
        [](const RowTarget &t, int n) { as<TAAScrollText>(t)->SetScrollDelay(n); }, 0, 65535));
    // The step the text scrolls with in the preview and the player; the
    // component's own step stays 0 on the design surface.
    list.append(numberRow(
        "ScrollStep", [](const RowTarget &t) { return as<TMyAScrollText>(t)->DStep(); },
        [](const RowTarget &t, int n) { as<TMyAScrollText>(t)->SetDStep(n); }));
    // Head and tail space share the limits 0 to 150; FadeHeight further down passes none and so
    // takes the whole range of int.
    list.append(scrollParamRow("HeadSpace", &TScrollTextParam::HeadSpace, 0, 150));
    list.append(scrollParamRow("TailSpace", &TScrollTextParam::TailSpace, 0, 150));
    list.append(wordWrapRow<TAAScrollText>());
    // Written out because Fade is a switch, and scrollParamRow takes pointers to int fields only.
    list.append(boolRow(
        "Fade", [](const RowTarget &t) { return as<TAAScrollText>(t)->Text()->Fade; },
        [](const RowTarget &t, bool on) {
            TScrollTextParam *p = as<TAAScrollText>(t)->Text();
            p->Fade = on;
            p->touch();
        }));
    list.append(scrollParamRow("FadeHeight", &TScrollTextParam::FadeHeight));
    list.append(interactionRows(ws));
    list.append(textEffectRows([](const RowTarget &t) { return effectParamsOf(as<TAAScrollText>(t)->Text()); },
                               "Text", false));
    list.append(positionRows(false));
    return list;
}

/*
 * Builds the lists of inspector rows for the edit, the memo, the check box and the radio button. A
 * row pairs a key with a function that reads its text from the target and, where it can be typed
 * or picked, one that writes the new value back. Each list starts with the name row, goes on with
 * the rows of its class and ends with the shared interaction and position rows. The functions cast
 * the target's control to the list's class and use the result unchecked, so a list must only be
 * applied to objects of that class.
 */
#include "inspector/InputRows.h"

#include "inspector/Inspector.h"
#include "inspector/InspectorText.h"
#include "inspector/InspectorWorkspace.h"
#include "inspector/ObjectRowGroups.h"
#include "objects/MyCheckBox.h"
#include "objects/MyEdit.h"
#include "objects/MyMemo.h"
#include "objects/MyRadioButton.h"

namespace {

using rows::as;

// This reader and colorText go through rows::object instead of a cast to one class, so all the
// lists here can share them.
QString faceName(const RowTarget &t) { return rows::object(t).Font().Name; }
QString colorText(const RowTarget &t) { return ColorToString(rows::object(t).Color()); }

// The inputs' font row: the font dialog on Font, the face as preview.
RowSpec fontRow()
{
    // The same font is named for the preview's box and for its text, so both follow the one Font
    // property.
    return rows::editorRow("Font", faceName, rows::fontEditor("Font", {"Font"}, true), looks::fontPreview("Font", "Font"));
}

// "TabOrder": the input's TOrder, held to -1 .. 32767; the setter also
// moves the control in its page's tab order.
RowSpec tabOrderRow()
{
    // The control must be a TabOrderedInput: for any other class the cast gives null, which is
    // used at once. The memo's list therefore has no such row.
    return rows::numberRow(
        "TabOrder", [](const RowTarget &t) { return dynamic_cast<TabOrderedInput *>(t.control)->TOrder(); },
        [](const RowTarget &t, int n) { dynamic_cast<TabOrderedInput *>(t.control)->SetTOrder(n); }, -1, 32767);
}

// What the check box and the radio button share; `C` is either.
template <class C> RowList boxRowList(InspectorWorkspace *ws)
{
    // The template makes a separate set of functions for each class. C must offer Caption,
    // Alignment, Checked and NeedCheck under the same names, or the list does not compile.
    RowList list{rows::nameRow(ws, ProjectList::None)};
    list << rows::textRow(
        "Caption", [](const RowTarget &t) { return as<C>(t)->Caption(); },
        [](const RowTarget &t, const QString &v) {
            // The setter runs only when the text differs, so entering the same caption again does
            // not set it a second time.
            if (as<C>(t)->Caption() != v)
                as<C>(t)->SetCaption(v);
        });
    list << fontRow();
    // The value is written straight into the object's kept record, not through a setter as in the
    // memo's row of the same key.
    list << rows::boolRow(
        "WordWrap", [](const RowTarget &t) { return rows::object(t).kept.CaptionWordWrap; },
        [](const RowTarget &t, bool on) { rows::object(t).kept.CaptionWordWrap = on; });
    // The shared list also offers "Center", which is stored and shown back.
    list << rows::pickRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<C>(t)->Alignment()); },
        &PickLists::AlignmentNames,
        [](const RowTarget &t, const QString &v) { as<C>(t)->SetAlignment(TextToAlignment(v)); });
    list << rows::colorRow("Color", colorText, {"Color"});
    // A radio button set on clears the others of its page.
    list << rows::boolRow(
        "Checked", [](const RowTarget &t) { return as<C>(t)->Checked(); },
        [](const RowTarget &t, bool on) { as<C>(t)->SetChecked(on); });
    list << tabOrderRow();
    RowSpec needCheck = rows::boolRow(
        "NeedCheck", [](const RowTarget &t) { return as<C>(t)->NeedCheck; },
        [](const RowTarget &t, bool on) { as<C>(t)->NeedCheck = on; });
    // The look is set before the row joins the list, because the list stores a copy and a later
    // change to needCheck would not reach it. Image 30 is the hand and pencil over a sheet.
    needCheck.look = looks::icon(30);
    list << needCheck;
    list << rows::propertyRow("ErrorCaption", "ErrorCaption");
    list << rows::propertyRow("ErrorInformation", "ErrorInformation");
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}

} // namespace

// Two rows here, AutoHight and PasswordChar, have an apply function of their own because they do
// more than store a value: one resizes the control and its frame, the other can refuse the text.
RowList editRows(InspectorWorkspace *ws)
{
    using E = TMEdit;
    RowList list{rows::nameRow(ws, ProjectList::None)};
    list << rows::textRow(
        "Text", [](const RowTarget &t) { return as<E>(t)->Text(); },
        [](const RowTarget &t, const QString &v) {
            if (as<E>(t)->Text() != v)
                as<E>(t)->SetText(v);
        });
    list << fontRow();
    // The value is shown by one conversion and written by its opposite. The two must agree on
    // every name in the pick list, or a picked entry would be shown back as another.
    list << rows::pickRow(
        "BorderStyle", [](const RowTarget &t) { return ControlBorderStyleToText(as<E>(t)->BorderStyle()); },
        &PickLists::BorderStyleNames,
        [](const RowTarget &t, const QString &v) { as<E>(t)->SetBorderStyle(TextToControlBorderStyle(v)); });
    list << rows::colorRow("Color", colorText, {"Color"});

    // The edit's AutoSize: its height follows its font. Switched on, the
    // edit takes that height at once and the frame follows it.
    RowSpec autoHight = rows::boolRow(
        "AutoHight", [](const RowTarget &t) { return rows::object(t).kept.EditAutoSize; }, nullptr);
    // The row was made without a setter, so this function does the writing. It holds the workspace
    // pointer, which must stay valid as long as the row is used.
    autoHight.apply = [ws](const RowTarget &t, const QString &v) {
        E *edit = as<E>(t);
        edit->kept.EditAutoSize = rows::textBool(v);
        if (edit->kept.EditAutoSize)
            edit->resize(edit->width(), edit->sizeHint().height());
        edit->repaint();
        // Switched off, the edit keeps its present height, so the frame needs no change.
        if (!edit->kept.EditAutoSize)
            return ApplyOutcome{};
        // The frame can only follow after the resize above, since it takes its place from the
        // control. A target without a frame skips this step.
        if (t.frame) {
            ws->frameFollowControl(t.frame);
            ws->invalidateFrame(t.frame);
        }
        edit->repaint();
        return ApplyOutcome{};
    };
    list << autoHight;
    list << rows::pickRow(
        "CharCase", [](const RowTarget &t) { return CharCaseToText(as<E>(t)->CharCase()); },
        &PickLists::CharCaseNames,
        [](const RowTarget &t, const QString &v) { as<E>(t)->SetCharCase(TextToCharCase(v)); });
    list << rows::numberRow(
        "MaxLength", [](const RowTarget &t) { return as<E>(t)->MaxLength(); },
        [](const RowTarget &t, int n) { as<E>(t)->SetMaxLength(n); });

    // One character sets it, none removes it; a longer text puts the
    // current character back.
    RowSpec password;
    password.key = QStringLiteral("PasswordChar");
    password.oneCharacter = true;
    // No password character is a null QChar, which is shown as an empty cell and not as a null
    // character.
    password.value = [](const RowTarget &t) {
        const QChar c = as<E>(t)->PasswordChar();
        return c.isNull() ? QString() : QString(c);
    };
    password.apply = [](const RowTarget &t, const QString &v) {
        E *edit = as<E>(t);
        // The size counts UTF-16 units, so one emoji counts as two and is refused like a longer
        // text. With "*" set, typing "ab" puts "*" back and leaves the edit unchanged.
        if (v.size() >= 2) {
            const QChar c = edit->PasswordChar();
            return rows::writeBack(c.isNull() ? QString() : QString(c));
        }
        // Empty text is tested first because at(0) needs at least one character. It stores a null
        // QChar, which the value function above shows as blank again.
        edit->SetPasswordChar(v.isEmpty() ? QChar() : v.at(0));
        return ApplyOutcome{};
    };
    list << password;
    list << tabOrderRow();
    RowSpec accurate = rows::propertyRow("AccurateText", "AccurateText");
    accurate.look = looks::icon(30);
    list << accurate;
    // Only a lower limit of 0 is given, whereas the tab order row sets both ends.
    list << rows::numberRow(
        "RetryTime", [](const RowTarget &t) { return as<E>(t)->RetryTime; },
        [](const RowTarget &t, int n) { as<E>(t)->RetryTime = n; }, 0);
    list << rows::propertyRow("ErrorCaption", "ErrorCaption");
    list << rows::propertyRow("ErrorInformation", "ErrorInformation");
    list << rows::propertyRow("FailedCaption", "FailedCaption");
    list << rows::propertyRow("FailedInformation", "FailedInformation");
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}

RowList memoRows(InspectorWorkspace *ws)
{
    using M = TMMemo;
    RowList list{rows::nameRow(ws, ProjectList::TextObjectNames)};
    // The lines are joined with nothing between them, so "ab" and "cd" reach commentText as
    // "abcd". The cell is only a summary; the text itself is edited through the lines editor.
    list << rows::editorRow(
        "Text", [](const RowTarget &t) { return rows::commentText(as<M>(t)->Lines().join(QString())); },
        rows::linesEditor("Lines", "Alignment"));
    list << fontRow();
    list << rows::boolRow(
        "WordWrap", [](const RowTarget &t) { return as<M>(t)->WordWrap(); },
        [](const RowTarget &t, bool on) { as<M>(t)->SetWordWrap(on); });
    list << rows::pickRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<M>(t)->Alignment()); },
        &PickLists::AlignmentNames,
        [](const RowTarget &t, const QString &v) { as<M>(t)->SetAlignment(TextToAlignment(v)); });
    list << rows::pickRow(
        "BorderStyle", [](const RowTarget &t) { return ControlBorderStyleToText(as<M>(t)->BorderStyle()); },
        &PickLists::BorderStyleNames,
        [](const RowTarget &t, const QString &v) { as<M>(t)->SetBorderStyle(TextToControlBorderStyle(v)); });
    list << rows::colorRow("Color", colorText, {"Color"});
    list << rows::pickRow(
        "ScrollBars", [](const RowTarget &t) { return ScrollStyleToText(as<M>(t)->ScrollBars()); },
        &PickLists::ScrollBarsNames,
        [](const RowTarget &t, const QString &v) { as<M>(t)->SetScrollBars(TextToScrollStyle(v)); });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(true));
    return list;
}

// The template argument must match the class of the selected control, since every cast in the list
// depends on it.
RowList checkBoxRows(InspectorWorkspace *ws) { return boxRowList<TMCheckBox>(ws); }
RowList radioButtonRows(InspectorWorkspace *ws) { return boxRowList<TMRadioButton>(ws); }


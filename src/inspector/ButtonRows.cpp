// The rows of the push button and of the image button.
#include "inspector/ObjectRowGroups.h"
#include "inspector/ObjectRows.h"
#include "objects/MyButton.h"
#include "objects/MyImageButton.h"
#include "platform/Picture.h"

using namespace rows;

namespace {

// B must offer FontOut, FontIn and FontDown. The row keys are display names, while the editors and
// previews are given property names: "HotFont" works on FontIn. The "Font" row shows the name of
// FontOut and hands its editor both "Font" and "FontOut".
template <class B> RowList hoverFontRows()
{
    return {
        editorRow(
            "Font", [](const RowTarget &t) { return as<B>(t)->FontOut().Name; },
            fontEditor("Font", {"Font", "FontOut"}, true), looks::fontPreview("Font", "Font")),
        editorRow(
            "HotFont", [](const RowTarget &t) { return as<B>(t)->FontIn().Name; },
            fontEditor("FontIn", {"FontIn"}, false), looks::fontPreview("FontIn", "FontIn")),
        editorRow(
            "MouseDownFont", [](const RowTarget &t) { return as<B>(t)->FontDown().Name; },
            fontEditor("FontDown", {"FontDown"}, false), looks::fontPreview("FontDown", "FontDown")),
    };
}

// The row's key and the second name differ in spelling. Both are plain strings, so the compiler
// will not notice if one is changed to match the other.
RowSpec buttonTypeRow() { return propertyPickRow("ButtonType", "ButtomType", &PickLists::ButtonTypeNames); }

// The image button's pick-list rows set their property only when the
// value differs from the current one's text, so choosing the same entry
// does not repaint.
template <class E>
RowSpec unchangedSkipRow(const char *key, QStringList PickLists::*list, E (TMyImageButton::*get)() const,
                         void (TMyImageButton::*set)(E), QString (*toText)(E), E (*fromText)(const QString &))
{
    // The comparison is made on text, so toText must spell the values exactly as the pick list
    // does; otherwise choosing the current entry would look like a change and set the property
    // again.
    return pickRow(
        key, [get, toText](const RowTarget &t) { return toText((as<TMyImageButton>(t)->*get)()); }, list,
        [get, set, toText, fromText](const RowTarget &t, const QString &v) {
            TMyImageButton *b = as<TMyImageButton>(t);
            if (toText((b->*get)()) != v)
                (b->*set)(fromText(v));
        });
}

// "Margin", "Spacing", "TextX", "TextY": applied on validation only, as the
// position rows.
RowSpec offsetRow(const char *key, int (TMyImageButton::*get)() const, void (TMyImageButton::*set)(int),
                  bool holdAtZero)
{
    // Text that is not a whole number changes nothing, and the cell goes back to the current
    // value: with 4 stored, "abc" turns into 4 again. With holdAtZero, "-3" sets 0 and the cell
    // shows what the getter then returns; without it the negative number goes to the setter.
    RowSpec r;
    r.key = QString::fromLatin1(key);
    r.value = [get](const RowTarget &t) { return QString::number((as<TMyImageButton>(t)->*get)()); };
    r.when = ApplyWhen::ValidationOnly;
    r.numeric = true;
    r.apply = [get, set, holdAtZero](const RowTarget &t, const QString &v) {
        TMyImageButton *b = as<TMyImageButton>(t);
        int n = 0;
        if (!wholeNumber(v, &n))
            return writeBack(QString::number((b->*get)()));
        if (holdAtZero && n < 0) {
            (b->*set)(0);
            return writeBack(QString::number((b->*get)()));
        }
        (b->*set)(n);
        return ApplyOutcome{};
    };
    return r;
}

} // namespace

RowList buttonRows(InspectorWorkspace *ws)
{
    RowList list;
    list.append(nameRow(ws, ProjectList::None));
    list.append(textRow(
        "Caption", [](const RowTarget &t) { return as<TMyButton>(t)->Caption(); },
        [](const RowTarget &t, const QString &v) {
            TMyButton *b = as<TMyButton>(t);
            // An equal caption is not set again, so confirming the cell unchanged leaves the
            // button alone.
            if (b->Caption() != v)
                b->SetCaption(v);
        }));
    list.append(hoverFontRows<TMyButton>());
    // Word wrap, like "Default" below, is written to the object's kept record. No setter of the
    // button is called, so a change here does not by itself alter the button.
    list.append(boolRow(
        "WordWrap", [](const RowTarget &t) { return object(t).kept.CaptionWordWrap; },
        [](const RowTarget &t, bool on) { object(t).kept.CaptionWordWrap = on; }));
    list.append(buttonTypeRow());
    list.append(boolRow(
        "Default", [](const RowTarget &t) { return object(t).kept.Default; },
        [](const RowTarget &t, bool on) { object(t).kept.Default = on; }));
    list.append(interactionRows(ws));
    list.append(positionRows(false));
    return list;
}

RowList imageButtonRows(InspectorWorkspace *ws)
{
    // Follows the push button's order, but leaves out "WordWrap" and "Default" and puts the
    // pictures, layout and offsets between the fonts and the type.
    RowList list;
    list.append(nameRow(ws, ProjectList::None));
    list.append(textRow(
        "Caption", [](const RowTarget &t) { return as<TMyImageButton>(t)->Caption(); },
        [](const RowTarget &t, const QString &v) {
            TMyImageButton *b = as<TMyImageButton>(t);
            if (b->Caption() != v)
                b->SetCaption(v);
        }));
    list.append(hoverFontRows<TMyImageButton>());
    // In the picture rows the key differs from the property: "HotImage" edits ImageOver and
    // "MouseDownImage" edits ImageDown. The getter and the editor's name must point to the same
    // picture, or the cell would describe a different one from the one it changes.
    list.append(editorRow(
        "NormalImage", [](const RowTarget &t) { return pictureText(as<TMyImageButton>(t)->ImageNormal()); },
        pictureEditor("ImageNormal", {"ImageNormal"})));
    list.append(editorRow(
        "HotImage", [](const RowTarget &t) { return pictureText(as<TMyImageButton>(t)->ImageOver()); },
        pictureEditor("ImageOver", {"ImageOver"})));
    list.append(editorRow(
        "MouseDownImage", [](const RowTarget &t) { return pictureText(as<TMyImageButton>(t)->ImageDown()); },
        pictureEditor("ImageDown", {"ImageDown"})));
    list.append(unchangedSkipRow<TImageButtonLayout>("Layout", &PickLists::ImageButtonLayoutNames,
                                                     &TMyImageButton::ButtonLayout, &TMyImageButton::SetButtonLayout,
                                                     &ImageButtonLayoutToText, &TextToImageButtonLayout));
    list.append(unchangedSkipRow<TImageButtonStyle>("ButtonStyle", &PickLists::ImageButtonStyleNames,
                                                    &TMyImageButton::ButtonStyle, &TMyImageButton::SetButtonStyle,
                                                    &ImageButtonStyleToText, &TextToImageButtonStyle));
    // Only "Margin" is held at zero; for "Spacing", "TextX" and "TextY" a value such as -5 is
    // passed on as typed.
    list.append(offsetRow("Margin", &TMyImageButton::Margin, &TMyImageButton::SetMargin, true));
    list.append(offsetRow("Spacing", &TMyImageButton::Spacing, &TMyImageButton::SetSpacing, false));
    list.append(offsetRow("TextX", &TMyImageButton::TextX, &TMyImageButton::SetTextX, false));
    list.append(offsetRow("TextY", &TMyImageButton::TextY, &TMyImageButton::SetTextY, false));
    list.append(buttonTypeRow());
    // Unlike the pick-list rows above, this row calls its setter without comparing first.
    list.append(boolRow(
        "Slide", [](const RowTarget &t) { return as<TMyImageButton>(t)->Slide(); },
        [](const RowTarget &t, bool on) { as<TMyImageButton>(t)->SetSlide(on); }));
    list.append(interactionRows(ws));
    list.append(positionRows(false));
    return list;
}

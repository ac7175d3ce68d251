#pragma once
// The row groups that many object kinds share, as row builders: the name
// row, the interaction rows (cursor, hint, comments and their viewers, the
// four sounds), the position rows, the text-effect rows of the anti-aliased
// kinds and the hot text-effect rows of the link label. A kind's row list
// places them between its own rows; each group keeps the same keys, order,
// edit styles, read-only flags and pick lists wherever it stands.
//
// The small builders below (plain, picked, Boolean, number and editor rows)
// are what the kinds' own rows are made of too.
#include "inspector/InspectorRows.h"
#include "storage/Types.h"
#include "storage/ValueText.h"

#include <climits>
#include <functional>

class InspectorWorkspace;
class PageObject;
class TAAEffect;
class TAAPart;
class THotLink;
class TPictureValue;

namespace rows {

// ---- Texts a row shows ----
QString boolText(bool on);
bool textBool(const QString &text); // "True" only
// "[" + the graphic's class name + "]", or "[None]" for an empty picture.
QString pictureText(const TPictureValue &picture);
// "[Text]" when the text has a visible character, else "[None]".
QString commentText(const QString &text);

// ---- Applying ----
// An outcome that puts `text` back into the cell.
ApplyOutcome writeBack(const QString &text);
// A whole number as a cell holds one (32-bit, sign and digits or "$" hex).
bool wholeNumber(const QString &text, int *value);
// The page object behind a row's target control (never null for the
// object rows).
PageObject &object(const RowTarget &t);
// The target's control as its concrete class.
template <class T> T *as(const RowTarget &t) { return static_cast<T *>(t.control); }

using Getter = std::function<QString(const RowTarget &)>;
using Setter = std::function<void(const RowTarget &, const QString &)>;
using IntGetter = std::function<int(const RowTarget &)>;
using IntSetter = std::function<void(const RowTarget &, int)>;

// A simple typed row; `set` takes every change of its text.
RowSpec textRow(const char *key, Getter get, Setter set);
// A "..." row with typing locked, written only by its editor.
RowSpec editorRow(const char *key, Getter get, RowEditor editor = {}, CellLook look = {});
// A colour row written by its colour editor, which writes `properties`.
RowSpec colorRow(const char *key, Getter get, QStringList properties, int icon = -1);
// A row whose text is the stored property `property`'s text
// (storage/PropertyTable.h): shown as read, every change written.
RowSpec propertyRow(const char *key, const char *property);
// The same as a pick list over a shared list, typing locked.
RowSpec propertyPickRow(const char *key, const char *property, QStringList PickLists::*list);
// A pick-list row over a shared list, typing locked.
RowSpec pickRow(const char *key, Getter get, QStringList PickLists::*list, Setter set);
// "True"/"False" over BooleanNames; any other text sets false.
RowSpec boolRow(const char *key, std::function<bool(const RowTarget &)> get,
                std::function<void(const RowTarget &, bool)> set);
// A typed whole number, applied on every change: a text that is not whole
// (a lone "-" and the empty text included) puts the current value back;
// a number is held to [lo, hi] and set, and the cell keeps what was typed.
RowSpec numberRow(const char *key, IntGetter get, IntSetter set, int lo = INT_MIN, int hi = INT_MAX);

// ---- The groups ----

// "Name": the object's CommentName. Renaming replaces the last equal entry
// of the page list `list` (none for ProjectList::None), sets CommentName
// and the frame's CommentName, runs `after` (the placeholder captions of
// the kinds that show their name) and refills the selector, keeping its
// index.
RowSpec nameRow(InspectorWorkspace *ws, ProjectList list, std::function<void(const RowTarget &)> after = {});

// The 11 interaction rows, "Cursor" to "MouseUpSoundType".
RowList interactionRows(InspectorWorkspace *ws);
// Only "Cursor", "Hint" and "ShowHint" (the clip's).
RowList cursorHintRows();

// "Left", "Top", "Height", "Width", applied on validation only. A text
// that is not whole puts the current value back, after the message
// `" <text>" is invalidation!` when `withMessage`. A number is set without
// bounds and the frame follows the object.
RowList positionRows(bool withMessage);

// What the text-effect rows address: the fields of a label's Effect, a
// text's Text or a link label's HotLink. `transparent` and `quality` are
// null where the parameters have none; `owner` is told of every change so
// the control draws anew.
struct EffectParams {
    TAAPart *owner = nullptr;
    TColor *BackColor = nullptr;
    TPictureValue *BackGround = nullptr;
    TBackGroundMode *BackGroundMode = nullptr;
    TAAQuality *Quality = nullptr;
    bool *Transparent = nullptr;
    TAAEffect *FontEffect = nullptr;
};
using EffectAccessor = std::function<EffectParams(const RowTarget &)>;

// Any of the effect parameter classes (same field names).
template <class P> EffectParams effectParamsOf(P *p)
{
    EffectParams e;
    e.owner = p;
    e.BackColor = &p->BackColor;
    e.BackGround = p->BackGround;
    e.BackGroundMode = &p->BackGroundMode;
    e.Quality = &p->Quality;
    e.Transparent = &p->Transparent;
    e.FontEffect = p->FontEffect;
    return e;
}

// The 26 text-effect rows, "BackColor" to "Texture Picture"; without
// "Transparent" (25 rows) when `withTransparent` is false. `stored` names
// the parameters' stored property ("Effect", "Text"), which the editors
// write.
RowList textEffectRows(EffectAccessor params, const char *stored, bool withTransparent = true);

// The 29 hot rows "Hot_BackColor" to "Hot_Texture Picture" over HotLink.
RowList hotTextEffectRows(std::function<THotLink *(const RowTarget &)> hotLink);

// Appends `more` to `list`.
inline void add(RowList &list, const RowList &more) { list.append(more); }

} // namespace rows

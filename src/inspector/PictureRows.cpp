/*
 * Builds the inspector's row lists for a picture, a rich text and a bevel, and turns the bevel's
 * enumeration values into texts and back. A row record holds callbacks that get their RowTarget
 * when they are called and cast it with as<>, so building a list touches no object. A change
 * reaches the object in one of two ways: a typed or picked value goes through the row's setter or
 * apply function, while a "..." editor writes stored properties by name. The enumeration texts
 * rest on the name tables, whose positions are the enumeration values.
 */
#include "inspector/PictureRows.h"

#include "inspector/Inspector.h"
#include "inspector/InspectorText.h"
#include "inspector/ObjectRowGroups.h"
#include "objects/MyBevel.h"
#include "objects/MyImage.h"
#include "objects/MyRichTextBox.h"
#include "platform/Picture.h"

#include <algorithm>
#include <iterator>

namespace {

// Uses the value as an index, so a table must list its names in the order of the enumeration. The
// conversion to size_t turns a negative value into a huge one, so a single comparison catches both
// ends: with two names, 5 and -1 both give names[0].
template <class E, std::size_t N> QString enumText(const char *const (&names)[N], E value)
{
    const auto i = std::size_t(value);
    return i < N ? QString::fromLatin1(names[i]) : QString::fromLatin1(names[0]);
}

// Casts the position of the matching name back to E, which holds only while the enumerators count
// up from 0 without gaps. The comparison is case-sensitive: "Raised" gives 1 in kStyleNames, but
// "raised" matches nothing and ends as 0, the same value as "Lowered".
template <class E, std::size_t N> E textEnum(const char *const (&names)[N], const QString &text)
{
    for (std::size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i]))
            return E(i);
    return E(0);
}

// The position is the shape's value, so "Circle" stands for 7. A name inserted in the middle would
// shift the meaning of those after it.
const char *const kShapeNames[] = {"Box",      "Frame",     "TopLine", "BottomLine", "LeftLine",
                                   "RightLine", "Spacer",   "Circle",  "RoundRect"};
// Used for reading only. BevelStyleToText has its own two literals, so a changed spelling has to
// be made in both places or the text no longer reads back.
const char *const kStyleNames[] = {"Lowered", "Raised"};
// The eight plain fills take 0 to 7 and the gradients start at 8. The entries of the pick list
// must be spelled exactly like these names, since an unmatched text is read as "Solid".
const char *const kFillNames[] = {"Solid",
                                  "Clear",
                                  "BDiagonal",
                                  "Cross",
                                  "DiagCross",
                                  "FDiagonal",
                                  "Horizontal",
                                  "Vertical",
                                  "GradientTopBottom",
                                  "GradientBottomTop",
                                  "GradientRightLeft",
                                  "GradientLeftRight",
                                  "GradientTopBottomMiddle",
                                  "GradientMiddleTopBottom",
                                  "GradientMiddleLeftRight",
                                  "GradientLeftRightMiddle"};

using rows::as;

QString colorText(TColor c) { return ColorToString(c); }

} // namespace

QString BevelShapeToText(TMBevelShape shape) { return enumText(kShapeNames, shape); }
TMBevelShape TextToBevelShape(const QString &text) { return textEnum<TMBevelShape>(kShapeNames, text); }
QString BevelStyleToText(TMBevelStyle style)
{
    return style == TMBevelStyle::bsy_Raised ? QStringLiteral("Raised") : QStringLiteral("Lowered");
}
TMBevelStyle TextToBevelStyle(const QString &text) { return textEnum<TMBevelStyle>(kStyleNames, text); }
QString FillStyleToText(TMFillStyle fill) { return enumText(kFillNames, fill); }
TMFillStyle TextToFillStyle(const QString &text) { return textEnum<TMFillStyle>(kFillNames, text); }

RowList imageRows(InspectorWorkspace *ws)
{
    using I = TMImage;
    RowList list{rows::nameRow(ws, ProjectList::ImageObjectNames)};

    // No setter is passed here because this row needs an apply function that returns an outcome of
    // its own; it is filled in below, before the row joins the list.
    RowSpec style = rows::pickRow(
        "DisplayStyle", [](const RowTarget &t) { return as<I>(t)->DisplayStyle(); },
        &PickLists::ImageDisplayStyleNames, nullptr);
    style.apply = [](const RowTarget &t, const QString &v) {
        I *image = as<I>(t);
        // The setter sets the sizing switches; with AutoSize the image has
        // already taken its picture's size, which the frame then takes.
        image->SetDisplayStyle(v);
        image->repaint();
        ApplyOutcome out;
        // Asks the image again instead of testing v, so the frame follows the style the image
        // really has after the setter.
        out.frameFollows = image->DisplayStyle() == QLatin1String("AutoSize");
        return out;
    };
    list << style;
    // The preset comes from Picture, but the choice is written to PictureOut first and then to
    // Picture. followAutoSize runs after both writes, because a new picture can change the size of
    // an auto-sized image.
    list << rows::editorRow(
        "NormalImage", [](const RowTarget &t) { return rows::pictureText(as<I>(t)->Picture()); },
        rows::pictureEditor("Picture", {"PictureOut", "Picture"}, rows::followAutoSize));
    // The hot and the pressed picture have no follow-up step, so choosing one leaves the image's
    // bounds and its frame alone.
    list << rows::editorRow(
        "HotImage", [](const RowTarget &t) { return rows::pictureText(as<I>(t)->PictureIn()); },
        rows::pictureEditor("PictureIn", {"PictureIn"}));
    list << rows::editorRow(
        "MouseDownImage", [](const RowTarget &t) { return rows::pictureText(as<I>(t)->PictureDown()); },
        rows::pictureEditor("PictureDown", {"PictureDown"}));
    list << rows::boolRow(
        "Transparent", [](const RowTarget &t) { return as<I>(t)->Transparent(); },
        [](const RowTarget &t, bool on) { as<I>(t)->SetTransparent(on); });
    // The switch is a plain field in the object's common data, so it is assigned directly and
    // nothing is redrawn.
    list << rows::boolRow(
        "WindowsMoveHandle", [](const RowTarget &t) { return rows::object(t).common.WindowsMoveHandle; },
        [](const RowTarget &t, bool on) { rows::object(t).common.WindowsMoveHandle = on; });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}

RowList richTextRows(InspectorWorkspace *ws)
{
    using R = TMRichTextBox;
    RowList list{rows::nameRow(ws, ProjectList::None)};
    list << rows::editorRow(
        "Text",
        [](const RowTarget &t) {
            // The row shows a marker, not the text itself. Blanks are trimmed first, so a box
            // holding nothing but spaces counts as "[None]".
            return trimBlanks(as<R>(t)->toPlainText()).isEmpty() ? QStringLiteral("[None]")
                                                                  : QStringLiteral("[RichText]");
        },
        rows::richTextEditor());
    list << rows::boolRow(
        "WordWrap", [](const RowTarget &t) { return as<R>(t)->WordWrap(); },
        [](const RowTarget &t, bool on) { as<R>(t)->SetWordWrap(on); });
    list << rows::pickRow(
        "Alignment", [](const RowTarget &t) { return AlignmentToText(as<R>(t)->Alignment()); },
        &PickLists::AlignmentNames,
        [](const RowTarget &t, const QString &v) { as<R>(t)->SetAlignment(TextToAlignment(v)); });
    list << rows::pickRow(
        "BorderStyle", [](const RowTarget &t) { return ControlBorderStyleToText(as<R>(t)->BorderStyle()); },
        &PickLists::BorderStyleNames,
        [](const RowTarget &t, const QString &v) { as<R>(t)->SetBorderStyle(TextToControlBorderStyle(v)); });
    // Applied at every change; a negative width is stored as 0, and there
    // is no upper bound.
    list << rows::numberRow(
        "BorderWidth", [](const RowTarget &t) { return as<R>(t)->BorderWidth(); },
        [](const RowTarget &t, int n) { as<R>(t)->SetBorderWidth(n); }, 0);
    list << rows::colorRow("Color", [](const RowTarget &t) { return colorText(rows::object(t).Color()); }, {"Color"});
    list << rows::pickRow(
        "ScrollBars", [](const RowTarget &t) { return ScrollStyleToText(as<R>(t)->ScrollBars()); },
        &PickLists::ScrollBarsNames,
        [](const RowTarget &t, const QString &v) { as<R>(t)->SetScrollBars(TextToScrollStyle(v)); });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(true));
    return list;
}

// Two of these rows, BorderColor and BorderWidth, get an apply function written out here, because
// they work on the bevel's Pen and have to deal with texts that are no valid colour or number.
RowList bevelRows(InspectorWorkspace *ws)
{
    using B = TMBevel;
    RowList list{rows::nameRow(ws, ProjectList::None)};
    list << rows::pickRow(
        "Shape", [](const RowTarget &t) { return BevelShapeToText(as<B>(t)->Shape()); }, &PickLists::BevelShapeNames,
        [](const RowTarget &t, const QString &v) { as<B>(t)->SetShape(TextToBevelShape(v)); });
    list << rows::pickRow(
        "Style", [](const RowTarget &t) { return BevelStyleToText(as<B>(t)->Style()); }, &PickLists::BevelStyleNames,
        [](const RowTarget &t, const QString &v) { as<B>(t)->SetStyle(TextToBevelStyle(v)); });

    // Written by the colour editor; the text it leaves is the pen's colour.
    RowSpec border =
        rows::colorRow("BorderColor", [](const RowTarget &t) { return colorText(as<B>(t)->Pen()->Color()); }, {"Pen.Color"});
    // The apply function below runs at every change, so it also meets half-typed texts and has to
    // cope with them.
    border.when = ApplyWhen::EveryChange;
    border.apply = [](const RowTarget &t, const QString &v) {
        TColor c = 0;
        // A text that is no colour leaves the pen untouched, and the row gets the pen's present
        // colour back.
        if (!StringToColor(v, &c))
            return rows::writeBack(colorText(as<B>(t)->Pen()->Color()));
        as<B>(t)->Pen()->SetColor(c);
        return ApplyOutcome{};
    };
    list << border;

    // On validation only. The pen takes no negative width, so one leaves
    // the width as it is.
    RowSpec width;
    width.key = QStringLiteral("BorderWidth");
    width.value = [](const RowTarget &t) { return QString::number(as<B>(t)->Pen()->Width()); };
    width.when = ApplyWhen::ValidationOnly;
    width.apply = [](const RowTarget &t, const QString &v) {
        int n = 0;
        // A text that is no whole number, such as "abc", is replaced in the row by the pen's
        // present width.
        if (!rows::wholeNumber(v, &n))
            return rows::writeBack(QString::number(as<B>(t)->Pen()->Width()));
        // "-3" passes the parse above but stops here, while "0" is accepted and set.
        if (n >= 0)
            as<B>(t)->Pen()->SetWidth(n);
        return ApplyOutcome{};
    };
    list << width;
    // The row's key and the stored property differ: FillColor edits StartColor and GradualColor
    // edits EndColor. The names in braces are the ones the colour editor writes, so they must be
    // the stored ones.
    list << rows::colorRow("FillColor", [](const RowTarget &t) { return colorText(as<B>(t)->StartColor()); },
                           {"StartColor"});
    list << rows::colorRow("GradualColor", [](const RowTarget &t) { return colorText(as<B>(t)->EndColor()); },
                           {"EndColor"});
    list << rows::pickRow(
        "FillStyle", [](const RowTarget &t) { return FillStyleToText(as<B>(t)->FillStyle()); },
        &PickLists::FillStyleNames,
        [](const RowTarget &t, const QString &v) { as<B>(t)->SetFillStyle(TextToFillStyle(v)); });
    list << rows::boolRow(
        "WindowsMoveHandle", [](const RowTarget &t) { return rows::object(t).common.WindowsMoveHandle; },
        [](const RowTarget &t, bool on) { rows::object(t).common.WindowsMoveHandle = on; });
    rows::add(list, rows::interactionRows(ws));
    rows::add(list, rows::positionRows(false));
    return list;
}


/*
 * Sets up the page's text label and describes it to the property system. The constructor gives the
 * base label and the hover fonts the same Arial 16. The property table extends the base label's
 * table, is built on the first call and shared from then on. The class infos chain TMLabel to
 * TMyLabel to TLabel, and NewMLabel turns a bare TMLabel into a captioned object on a page.
 */
#include "objects/MyLabel.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "storage/PropertyTable.h"

TMyLabel::TMyLabel(QWidget *parent)
    : TLabel(parent), HoverFonts(arial16())
{
    resize(105, 33);
    SetAutoSize(false);
    SetWordWrap(true);
    SetTransparent(true);
    SetFont(arial16());
    common.DSound = true;
    common.DDesign = true;
    // This copies the caption as it stands at this moment, so NewMLabel sets the copy again along
    // with its new caption.
    common.CaptionBack = Caption();
}

const PropertyTable &TMyLabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TLabel::properties());
        objtable::add(t, {"Font"});
        objtable::addHoverFonts(t);
        t.color<&TMyLabel::FontInColor, &TMyLabel::SetFontInColor>("FontInColor")
            .color<&TMyLabel::FontOutColor, &TMyLabel::SetFontOutColor>("FontOutColor")
            .color<&TMyLabel::FontDownColor, &TMyLabel::SetFontDownColor>("FontDownColor");
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType",
                          "SoundUp", "SoundUpType", "CaptionBack", "CommentText", "CommentViewer",
                          "GraphicComment", "GraphicCommentViewer", "DSound", "DDesign", "DColor",
                          "ClickAction", "Files", "Parameter", "StartDirectory", "Close",
                          "WindowsMoveHandle", "CursorFile", "CommentName", "Hint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyLabelClass() { return controlClassInfo<TMyLabel>("TMyLabel", &TLabelClass()); }
const ClassInfo &TMLabelClass() { return controlClassInfo<TMLabel>("TMLabel", &TMyLabelClass()); }

QWidget *NewMLabel(const QPoint &point, QWidget *page)
{
    auto *label = new TMLabel(page);
    label->move(point);
    label->SetCaption(QStringLiteral("New Label"));
    label->common.CaptionBack = QStringLiteral("New Label");
    finishNewObject(label);
    return label;
}

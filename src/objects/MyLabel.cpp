#include "objects/MyLabel.h"

#include "objects/ObjectKinds.h"
#include "storage/PropertyTable.h"

namespace {
TFontValue arial16()
{
    TFontValue f;
    f.Name = QStringLiteral("Arial");
    f.setSize(16);
    return f;
}
} // namespace

TMyLabel::TMyLabel(QWidget *parent)
    : TLabel(parent), m_fontIn(arial16()), m_fontOut(arial16()), m_fontDown(arial16())
{
    resize(105, 33);
    SetAutoSize(false);
    SetWordWrap(true);
    SetTransparent(true);
    SetFont(arial16());
    common.DSound = true;
    common.DDesign = true;
    common.CaptionBack = Caption();
}

const PropertyTable &TMyLabel::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TLabel::properties());
        objtable::add(t, {"Font"});
        t.font<&TMyLabel::FontIn, &TMyLabel::SetFontIn>("FontIn")
            .font<&TMyLabel::FontOut, &TMyLabel::SetFontOut>("FontOut")
            .font<&TMyLabel::FontDown, &TMyLabel::SetFontDown>("FontDown")
            .color<&TMyLabel::FontInColor, &TMyLabel::SetFontInColor>("FontInColor")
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

const ClassInfo &TMyLabel::classInfo()
{
    static const ClassInfo info{"TMyLabel", &TLabel::classInfo(), &properties(),
                                []() -> QObject * { return new TMyLabel; }, &staticMetaObject};
    return info;
}

const ClassInfo &TMLabel::classInfo()
{
    static const ClassInfo info{"TMLabel", &TMyLabel::classInfo(), &TMyLabel::properties(),
                                []() -> QObject * { return new TMLabel; }, &staticMetaObject};
    return info;
}

QWidget *NewMLabel(const QPoint &point, QWidget *page)
{
    auto *label = new TMLabel(page);
    label->move(point);
    label->SetCaption(QStringLiteral("New Label"));
    label->common.CaptionBack = QStringLiteral("New Label");
    finishNewObject(label);
    return label;
}

#include "objects/MyMemo.h"

#include "objects/ControlClassInfo.h"

TMyMemo::TMyMemo(QWidget *parent) : TMemo(parent)
{
    setVisible(false);
    setReadOnly(true);
    common.TextBack = LinesText();
}

void TMyMemo::enterEvent(QEnterEvent *event)
{
    TMemo::enterEvent(event);
    raiseMouseEnter();
}

void TMyMemo::leaveEvent(QEvent *event)
{
    TMemo::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TMyMemo::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TMemo::properties());
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp",
                          "SoundUpType", "TextBack", "CommentText", "CommentViewer", "GraphicComment",
                          "GraphicCommentViewer", "CursorFile", "DSound", "DDesign", "DColor", "ClickAction", "Files",
                          "Parameter", "StartDirectory", "Close", "CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyMemoClass() { return controlClassInfo<TMyMemo>("TMyMemo", &TMemoClass()); }
const ClassInfo &TMMemoClass() { return controlClassInfo<TMMemo>("TMMemo", &TMyMemoClass()); }

QWidget *NewMMemo(const QPoint &snappedPoint, QWidget *page)
{
    auto *memo = new TMMemo;
    placeNewControl(*memo, snappedPoint, page);
    memo->SetLines({QStringLiteral("New Memo")});
    memo->common.TextBack = memo->LinesText();
    showNewControl(*memo);
    return memo;
}

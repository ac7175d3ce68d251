#include "objects/MyCheckBox.h"

#include "objects/ControlClassInfo.h"

TMyCheckBox::TMyCheckBox(QWidget *parent)
    : TCheckBox(parent), TabOrderedInput(static_cast<WinControl &>(*this)),
      BoxSubmitCheck(QStringLiteral("Please select the check box."))
{
}

void TMyCheckBox::enterEvent(QEnterEvent *event)
{
    TCheckBox::enterEvent(event);
    raiseMouseEnter();
}

void TMyCheckBox::leaveEvent(QEvent *event)
{
    TCheckBox::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TMyCheckBox::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TCheckBox::properties());
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp",
                          "SoundUpType", "CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer",
                          "DSound", "DDesign", "DColor", "ClickAction", "Files", "Parameter", "StartDirectory",
                          "Close"});
        objtable::addTOrder(t);
        objtable::addBoxSubmitCheck(t);
        objtable::add(t, {"CursorFile", "CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyCheckBoxClass() { return controlClassInfo<TMyCheckBox>("TMyCheckBox", &TCheckBoxClass()); }
const ClassInfo &TMCheckBoxClass() { return controlClassInfo<TMCheckBox>("TMCheckBox", &TMyCheckBoxClass()); }

QWidget *NewMCheckBox(const QPoint &snappedPoint, QWidget *page, int inputOrder)
{
    auto *box = new TMCheckBox;
    placeNewControl(*box, snappedPoint, page);
    box->SetCaption(QStringLiteral("New CheckBox"));
    box->SetTOrder(inputOrder);
    showNewControl(*box);
    return box;
}

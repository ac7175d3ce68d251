#include "objects/MyRadioButton.h"

#include "objects/ControlClassInfo.h"

TMyRadioButton::TMyRadioButton(QWidget *parent)
    : TRadioButton(parent), TabOrderedInput(static_cast<WinControl &>(*this)),
      BoxSubmitCheck(QStringLiteral("Please select the radio button."))
{
}

void TMyRadioButton::enterEvent(QEnterEvent *event)
{
    TRadioButton::enterEvent(event);
    raiseMouseEnter();
}

void TMyRadioButton::leaveEvent(QEvent *event)
{
    TRadioButton::leaveEvent(event);
    raiseMouseLeave();
}

const PropertyTable &TMyRadioButton::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TRadioButton::properties());
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp",
                          "SoundUpType", "CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer",
                          "CursorFile", "DSound", "DDesign", "DColor", "ClickAction", "Files", "Parameter",
                          "StartDirectory", "Close"});
        objtable::addTOrder(t);
        objtable::addBoxSubmitCheck(t);
        objtable::add(t, {"CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyRadioButtonClass()
{
    return controlClassInfo<TMyRadioButton>("TMyRadioButton", &TRadioButtonClass());
}
const ClassInfo &TMRadioButtonClass()
{
    return controlClassInfo<TMRadioButton>("TMRadioButton", &TMyRadioButtonClass());
}

QWidget *NewMRadioButton(const QPoint &snappedPoint, QWidget *page, int inputOrder)
{
    auto *radio = new TMRadioButton;
    placeNewControl(*radio, snappedPoint, page);
    radio->SetCaption(QStringLiteral("New RadioButton"));
    radio->SetTOrder(inputOrder);
    showNewControl(*radio);
    return radio;
}

#include "objects/MyRadioButton.h"

#include "objects/ControlTables.h"

TMyRadioButton::TMyRadioButton(QWidget *parent)
    : TRadioButton(parent), TabOrderedInput(static_cast<WinControl &>(*this)),
      BoxSubmitCheck(QStringLiteral("Please select the radio button."))
{
}

const PropertyTable &TMyRadioButton::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TRadioButton::properties());
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::add(t, {"CursorFile"});
        objtable::addDesignFlags(t);
        objtable::addClick(t);
        objtable::addTOrder(t);
        objtable::addNeedCheck(t);
        objtable::addErrorTexts(t);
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

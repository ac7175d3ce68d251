/*
 * Joins a plain radio button with two helpers, one for its place in the tab order and one for the
 * tick that a submit asks for, and describes the result in a property table and class infos.
 * NewMRadioButton makes one at a given point and gives it the next input order.
 */
#include "objects/MyRadioButton.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"

// TRadioButton is built first, so the WinControl part handed to TabOrderedInput already exists;
// the bases have to keep this order.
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
        // Hint and ShowHint are declared again, last.
        objtable::add(t, {"CommentName", "Hint", "ShowHint"});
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

QWidget *NewMRadioButton(const QPoint &snappedPoint, QWidget *page)
{
    auto *radio = new TMRadioButton(page);
    radio->move(snappedPoint);
    radio->SetCaption(QStringLiteral("New RadioButton"));
    radio->SetTOrder(nextInputOrder());
    finishNewObject(radio);
    return radio;
}

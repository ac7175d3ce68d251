/*
 * Builds the page's check box by joining a plain check box with a place in the tab order and a
 * check made on Submit. The property table adds the stored fields of both parts to those of
 * TCheckBox.
 */
#include "objects/MyCheckBox.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"

// TCheckBox is the first base and so is already constructed when TabOrderedInput receives its
// WinControl part.
TMyCheckBox::TMyCheckBox(QWidget *parent)
    : TCheckBox(parent), TabOrderedInput(static_cast<WinControl &>(*this)),
      BoxSubmitCheck(QStringLiteral("Please select the check box."))
{
}

const PropertyTable &TMyCheckBox::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TCheckBox::properties());
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::addDesignFlags(t);
        objtable::addClick(t);
        objtable::addTOrder(t);
        objtable::addNeedCheck(t);
        objtable::addErrorTexts(t);
        // Hint and ShowHint are declared again, last.
        objtable::add(t, {"CursorFile", "CommentName", "Hint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyCheckBoxClass() { return controlClassInfo<TMyCheckBox>("TMyCheckBox", &TCheckBoxClass()); }
const ClassInfo &TMCheckBoxClass() { return controlClassInfo<TMCheckBox>("TMCheckBox", &TMyCheckBoxClass()); }

QWidget *NewMCheckBox(const QPoint &snappedPoint, QWidget *page)
{
    auto *box = new TMCheckBox(page);
    box->move(snappedPoint);
    box->SetCaption(QStringLiteral("New CheckBox"));
    // Takes its number when created, so boxes and edits made through their creators draw on the
    // same input order.
    box->SetTOrder(nextInputOrder());
    finishNewObject(box);
    return box;
}

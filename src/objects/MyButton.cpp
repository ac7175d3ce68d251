/*
 * Gives the page's button its starting size, its property table and a creator function. The table
 * extends the plain button's with hover fonts, sounds, the click action and the button type, and
 * TMButton is the class that NewMButton places on a page.
 */
#include "objects/MyButton.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"

TMyButton::TMyButton(QWidget *parent) : TButton(parent)
{
    setGeometry(0, 0, 100, 25);
}

const PropertyTable &TMyButton::properties()
{
    static const PropertyTable table = [] {
        // Font, Hint and ShowHint are declared again: they stand where the
        // button's own order puts them.
        PropertyTable t = PropertyTable::derivedFrom(TButton::properties());
        objtable::add(t, {"Font"});
        objtable::addHoverFonts(t);
        objtable::add(t, {"Sound", "SoundType"});
        objtable::addDesignFlags(t);
        // The type is stored as free text and SetButtomType checks nothing, so an unknown word is
        // kept as it is.
        t.string<&TMyButton::ButtomType, &TMyButton::SetButtomType>("ButtomType");
        objtable::addClick(t);
        objtable::add(t, {"SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp", "SoundUpType"});
        objtable::addComments(t);
        objtable::add(t, {"CursorFile", "CommentName", "Hint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyButtonClass() { return controlClassInfo<TMyButton>("TMyButton", &TButtonClass()); }
const ClassInfo &TMButtonClass() { return controlClassInfo<TMButton>("TMButton", &TMyButtonClass()); }

QWidget *NewMButton(const QPoint &snappedPoint, QWidget *page)
{
    // The page owns the button as its Qt parent. Position, tab stop and caption are set before
    // finishNewObject receives it.
    auto *button = new TMButton(page);
    button->move(snappedPoint);
    button->SetTabStop(false);
    button->SetCaption(QStringLiteral("New Button"));
    finishNewObject(button);
    return button;
}

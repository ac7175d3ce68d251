/*
 * Sets up the page's read-only memo: the constructor locks editing, properties() extends TMemo's
 * table with entries that other page objects add as well, and NewMMemo makes one that already
 * holds a line of text.
 */
#include "objects/MyMemo.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"

TMyMemo::TMyMemo(QWidget *parent) : TMemo(parent)
{
    setReadOnly(true);
    common.TextBack = LinesText();
}

const PropertyTable &TMyMemo::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(TMemo::properties());
        objtable::addSounds(t);
        objtable::add(t, {"TextBack"});
        objtable::addComments(t);
        objtable::add(t, {"CursorFile"});
        objtable::addDesignFlags(t);
        objtable::addClick(t);
        // Hint and ShowHint are declared again, last.
        objtable::add(t, {"CommentName", "Hint", "ShowHint"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyMemoClass() { return controlClassInfo<TMyMemo>("TMyMemo", &TMemoClass()); }
const ClassInfo &TMMemoClass() { return controlClassInfo<TMMemo>("TMMemo", &TMyMemoClass()); }

QWidget *NewMMemo(const QPoint &snappedPoint, QWidget *page)
{
    auto *memo = new TMMemo(page);
    memo->move(snappedPoint);
    memo->SetLines({QStringLiteral("New Memo")});
    // The constructor filled TextBack before this line of text was set, so it is taken again here
    // to match what the memo shows.
    memo->common.TextBack = memo->LinesText();
    finishNewObject(memo);
    return memo;
}

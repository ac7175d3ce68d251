/*
 * Builds the page's single-line input from a plain edit, a tab order and a Submit check. The table
 * reaches the check's settings through small lambdas, and NewMEdit fills in the values that the
 * constructor leaves open.
 */
#include "objects/MyEdit.h"

#include "objects/ControlTables.h"
#include "objects/NewObjects.h"
#include "storage/ProjectModel.h"

TMyEdit::TMyEdit(QWidget *parent)
    : TEdit(parent), TabOrderedInput(static_cast<WinControl &>(*this)),
      SubmitCheck(QStringLiteral("Invalid text, please retry.."))
{
}

namespace {
// The casts are unchecked: the table's lambdas may only be given objects that really are TMyEdit
// or derived from it. The two overloads keep a getter from changing the object.
const TMyEdit *edit(const QObject *o) { return static_cast<const TMyEdit *>(o); }
TMyEdit *edit(QObject *o) { return static_cast<TMyEdit *>(o); }
} // namespace

const PropertyTable &TMyEdit::properties()
{
    static const PropertyTable table = [] {
        // Hint, ShowHint and Text are declared again: they stand last, where
        // the edit's own order puts them.
        PropertyTable t = PropertyTable::derivedFrom(TEdit::properties());
        objtable::addSounds(t);
        objtable::addComments(t);
        objtable::addDesignFlags(t);
        objtable::addClick(t);
        objtable::addTOrder(t);
        // RetryTime and the texts below are public fields without getter and setter methods, hence
        // the lambdas. Writing them stores the value and does nothing more; a negative number is
        // not refused.
        t.integer("RetryTime", [](const QObject *o) { return edit(o)->RetryTime; },
                  [](QObject *o, int v) { edit(o)->RetryTime = v; });
        t.string("AccurateText", [](const QObject *o) { return edit(o)->AccurateText; },
                 [](QObject *o, const QString &v) { edit(o)->AccurateText = v; });
        objtable::addErrorTexts(t);
        t.string("FailedCaption", [](const QObject *o) { return edit(o)->FailedCaption; },
                 [](QObject *o, const QString &v) { edit(o)->FailedCaption = v; });
        t.string("FailedInformation", [](const QObject *o) { return edit(o)->FailedInformation; },
                 [](QObject *o, const QString &v) { edit(o)->FailedInformation = v; });
        objtable::add(t, {"CursorFile", "CommentName", "Hint", "ShowHint"});
        t.string<&TEdit::Text, &TEdit::SetText>("Text");
        return t;
    }();
    return table;
}

const ClassInfo &TMyEditClass() { return controlClassInfo<TMyEdit>("TMyEdit", &TEditClass()); }
const ClassInfo &TMEditClass() { return controlClassInfo<TMEdit>("TMEdit", &TMyEditClass()); }

QWidget *NewMEdit(const QPoint &snappedPoint, QWidget *page)
{
    auto *e = new TMEdit(page);
    e->move(snappedPoint);
    e->SetText(QStringLiteral("New Edit"));
    e->SetTOrder(nextInputOrder());
    // The expected text is taken over once, at creation. Changing the designer's setting later
    // does not alter edits that already exist, and an edit made by the constructor alone has an
    // empty text here.
    e->AccurateText = appState().DesignerSettings.AccurateText;
    finishNewObject(e);
    return e;
}

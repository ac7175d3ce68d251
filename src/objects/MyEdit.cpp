#include "objects/MyEdit.h"

#include "objects/ControlClassInfo.h"
#include "storage/ProjectModel.h"

TMyEdit::TMyEdit(QWidget *parent) : TEdit(parent), TabOrderedInput(static_cast<WinControl &>(*this)) {}

void TMyEdit::enterEvent(QEnterEvent *event)
{
    TEdit::enterEvent(event);
    raiseMouseEnter();
}

void TMyEdit::leaveEvent(QEvent *event)
{
    TEdit::leaveEvent(event);
    raiseMouseLeave();
}

namespace {
const TMyEdit *edit(const QObject *o) { return static_cast<const TMyEdit *>(o); }
TMyEdit *edit(QObject *o) { return static_cast<TMyEdit *>(o); }
} // namespace

const PropertyTable &TMyEdit::properties()
{
    static const PropertyTable table = [] {
        // Hint, ShowHint and Text are declared again and keep their place.
        PropertyTable t = PropertyTable::derivedFrom(TEdit::properties());
        objtable::add(t, {"Sound", "SoundType", "SoundOut", "SoundOutType", "SoundDown", "SoundDownType", "SoundUp",
                          "SoundUpType", "CommentText", "CommentViewer", "GraphicComment", "GraphicCommentViewer",
                          "DSound", "DDesign", "DColor", "ClickAction", "Files", "Parameter", "StartDirectory",
                          "Close"});
        objtable::addTOrder(t);
        t.integer("RetryTime", [](const QObject *o) { return edit(o)->RetryTime; },
                  [](QObject *o, int v) { edit(o)->RetryTime = v; });
        t.string("AccurateText", [](const QObject *o) { return edit(o)->AccurateText; },
                 [](QObject *o, const QString &v) { edit(o)->AccurateText = v; });
        t.string("ErrorCaption", [](const QObject *o) { return edit(o)->ErrorCaption; },
                 [](QObject *o, const QString &v) { edit(o)->ErrorCaption = v; });
        t.string("ErrorInformation", [](const QObject *o) { return edit(o)->ErrorInformation; },
                 [](QObject *o, const QString &v) { edit(o)->ErrorInformation = v; });
        t.string("FailedCaption", [](const QObject *o) { return edit(o)->FailedCaption; },
                 [](QObject *o, const QString &v) { edit(o)->FailedCaption = v; });
        t.string("FailedInformation", [](const QObject *o) { return edit(o)->FailedInformation; },
                 [](QObject *o, const QString &v) { edit(o)->FailedInformation = v; });
        objtable::add(t, {"CursorFile", "CommentName"});
        return t;
    }();
    return table;
}

const ClassInfo &TMyEditClass() { return controlClassInfo<TMyEdit>("TMyEdit", &TEditClass()); }
const ClassInfo &TMEditClass() { return controlClassInfo<TMEdit>("TMEdit", &TMyEditClass()); }

QWidget *NewMEdit(const QPoint &snappedPoint, QWidget *page, int inputOrder)
{
    auto *e = new TMEdit;
    placeNewControl(*e, snappedPoint, page);
    e->SetText(QStringLiteral("New Edit"));
    e->SetTOrder(inputOrder);
    e->AccurateText = appState().DesignerSettings.AccurateText;
    showNewControl(*e);
    return e;
}

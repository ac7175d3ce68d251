#include "objects/SubmitChecks.h"

#include "storage/PropertyTable.h"

#include <QObject>

namespace {
const BoxSubmitCheck *box(const QObject *o) { return dynamic_cast<const BoxSubmitCheck *>(o); }
BoxSubmitCheck *box(QObject *o) { return dynamic_cast<BoxSubmitCheck *>(o); }
} // namespace

void objtable::addBoxSubmitCheck(PropertyTable &t)
{
    t.boolean("NeedCheck", [](const QObject *o) { return box(o)->NeedCheck; },
              [](QObject *o, bool v) { box(o)->NeedCheck = v; });
    t.string("ErrorCaption", [](const QObject *o) { return box(o)->ErrorCaption; },
             [](QObject *o, const QString &v) { box(o)->ErrorCaption = v; });
    t.string("ErrorInformation", [](const QObject *o) { return box(o)->ErrorInformation; },
             [](QObject *o, const QString &v) { box(o)->ErrorInformation = v; });
}

/*
 * Adds the submit check's values to the property tables of the controls that have one.
 */
#include "objects/SubmitChecks.h"

#include "storage/PropertyTable.h"

#include <QObject>

namespace {
// SubmitCheck is not a QObject, so the way from one to the other is a dynamic_cast. The entries
// use the result directly: they belong in tables of classes that derive from SubmitCheck.
const SubmitCheck *check(const QObject *o) { return dynamic_cast<const SubmitCheck *>(o); }
SubmitCheck *check(QObject *o) { return dynamic_cast<SubmitCheck *>(o); }
} // namespace

void objtable::addErrorTexts(PropertyTable &t)
{
    t.string("ErrorCaption", [](const QObject *o) { return check(o)->ErrorCaption; },
             [](QObject *o, const QString &v) { check(o)->ErrorCaption = v; });
    t.string("ErrorInformation", [](const QObject *o) { return check(o)->ErrorInformation; },
             [](QObject *o, const QString &v) { check(o)->ErrorInformation = v; });
}

void objtable::addNeedCheck(PropertyTable &t)
{
    t.boolean("NeedCheck", [](const QObject *o) { return dynamic_cast<const BoxSubmitCheck *>(o)->NeedCheck; },
              [](QObject *o, bool v) { dynamic_cast<BoxSubmitCheck *>(o)->NeedCheck = v; });
}

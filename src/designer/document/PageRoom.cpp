/*
 * Checks a page's object count against MaxPageObjects before a command adds to it, and shows the
 * refusal in a box itself, so that the caller only has to stop.
 */
#include "designer/document/PageRoom.h"

#include "designer/surface/EditForm.h"
#include "platform/Seams.h"
#include "storage/ProjectFile.h"

QString pageFullText(qsizetype has, qsizetype more)
{
    return QStringLiteral("A page holds at most %1 objects. This page has %2, so %3 more cannot be added.")
        .arg(MaxPageObjects)
        .arg(has)
        .arg(more);
}

bool pageTakesObjects(const TEditForm *form, qsizetype more, QWidget *boxParent)
{
    if (!form || more <= 0)
        return true;
    const qsizetype has = form->objects().size();
    // A page filled exactly to the limit still passes.
    if (has + more <= MaxPageObjects)
        return true;
    seams::messageBoxes().show(pageFullText(has, more), QStringLiteral("Information"), seams::Icon::Information,
                               seams::Buttons::Ok, boxParent);
    return false;
}

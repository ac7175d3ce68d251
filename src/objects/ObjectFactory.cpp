/*
 * Turns a kind code and a clicked point into a named object on a page. The creator comes from the
 * kind registry and the grid steps from the application state; the object is named only after the
 * creator has built it. Without a creator, a page or a built object the result is null.
 */
#include "objects/ObjectFactory.h"

#include "objects/MyFlash.h"
#include "objects/MyHtml.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"

#include <QWidget>

int snapToGrid(int coordinate, int step)
{
    if (step < 2)
        return coordinate;
    const qint64 x = coordinate;
    const qint64 r = x % step; // the sign of x
    qint64 snapped = x - r;
    // Doubling the remainder finds the halfway point without fractions: with step 8, 12 leaves 4
    // and goes to 16, -12 goes to -16, while 11 leaves 3 and drops to 8.
    if (2 * (r < 0 ? -r : r) >= step)
        snapped += r < 0 ? -step : step;
    // Rounding outwards near an int limit can pass it; the result is then the limit itself, which
    // need not be a multiple of the step.
    return int(std::clamp<qint64>(snapped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QPoint snapToDesignerGrid(QPoint point)
{
    const DesignerSettingsValues &s = appState().DesignerSettings;
    return QPoint(snapToGrid(point.x(), s.GridX), snapToGrid(point.y(), s.GridY));
}

PageObjectCreator creatorOf(int code)
{
    const PageObjectKind *k = kindOfCode(code);
    return k ? k->creator : nullptr;
}

QList<int> creatableKinds()
{
    QList<int> codes;
    for (const PageObjectKind &k : pageObjectKinds())
        if (k.code > 0 && k.creator)
            codes.append(k.code);
    return codes;
}

QWidget *CreatePageObject(int kind, QPoint point, QWidget *page)
{
    const PageObjectCreator create = creatorOf(kind);
    if (!create || !page)
        return nullptr;
    QWidget *object = create(snapToDesignerGrid(point), page);
    if (!object)
        return nullptr;
    const QString name = MakeObjectName(kind);
    object->setObjectName(name);
    if (PageObject *p = asPageObject(object))
        p->common.CommentName = name;
    // A placeholder shows its movie or address, or its name without one,
    // from the start as after the page is read again.
    if (auto *flash = qobject_cast<TMyPFlash *>(object))
        flash->SetCaption(flash->Movie().isEmpty() ? name : flash->Movie());
    else if (auto *browser = qobject_cast<TMyPHtmlG *>(object))
        browser->SetCaption(browser->Files().isEmpty() ? name : browser->Files());
    return object;
}

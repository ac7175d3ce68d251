/*
 * Keeps a page's objects in one list, graphic objects before windowed ones, and makes the stacking
 * of the Qt child widgets follow it. Adding or moving an object first edits the list and then
 * calls restack(), which raises the widgets only if stackedInOrder() finds a difference. The list
 * holds QPointers and owns nothing, so a widget deleted elsewhere leaves a null entry that prune()
 * drops or the loops skip.
 */
#include "objects/PageSurface.h"

#include "objects/ImageBase.h"
#include "objects/PageObject.h"

#include <QSet>
#include <QWidget>

namespace {

ObjectLayer layerOf(const QWidget *object)
{
    const PageObject *p = asPageObject(object);
    // A widget that is not a page object counts as windowed, and so does a null pointer, which is
    // why the callers prune before they sort or count by layer.
    return p ? p->layer() : ObjectLayer::Windowed;
}

} // namespace

QString specialPictureName(SpecialPicture which)
{
    switch (which) {
    case SpecialPicture::BackImage:
        return QStringLiteral("BackImage");
    case SpecialPicture::ShapeImage:
        return QStringLiteral("ShapeImage");
    case SpecialPicture::ShapeImageBmp:
        return QStringLiteral("ShapeImageBmp");
    case SpecialPicture::PageIconImage:
        return QStringLiteral("PageIconImage");
    }
    return {};
}

PageSurface::~PageSurface() = default;

void PageSurface::takeSpecialPicture(SpecialPicture which, const TImage &stored)
{
    // Null when this window has no such picture; the stored one is then ignored.
    TImage *own = specialPicture(which);
    if (!own)
        return;
    // The switches first, so that AutoSize applies to the new picture and
    // the stored size is set last.
    own->SetStretch(stored.Stretch());
    own->SetCenter(stored.Center());
    own->SetAutoSize(stored.AutoSize());
    own->SetPicture(stored.Picture());
    own->resize(stored.width(), stored.height());
}

void PageSurface::prune()
{
    m_objects.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
}

QList<QWidget *> PageSurface::objects() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &p : m_objects)
        if (p)
            list << p.data();
    return list;
}

void PageSurface::addObject(QWidget *object)
{
    addObjects({object});
}

void PageSurface::addObjects(const QList<QWidget *> &objects)
{
    // With graphic A and windowed B on the page, adding windowed C and graphic D gives A, D, B, C.
    prune();
    QSet<QWidget *> adding;
    for (QWidget *o : objects)
        if (o)
            adding.insert(o);
    if (adding.isEmpty())
        return;
    // The new order: each layer keeps its objects, then takes the new ones.
    QList<QPointer<QWidget>> graphic, windowed;
    for (const QPointer<QWidget> &p : std::as_const(m_objects))
        if (!adding.contains(p.data()))
            (layerOf(p) == ObjectLayer::Graphic ? graphic : windowed) << p;
    QSet<QWidget *> placed;
    QList<QWidget *> fresh;
    for (QWidget *o : objects) {
        // A repeated object keeps its first place in the input.
        if (!o || placed.contains(o))
            continue;
        placed.insert(o);
        fresh << o;
        (layerOf(o) == ObjectLayer::Graphic ? graphic : windowed) << QPointer<QWidget>(o);
    }
    m_objects = graphic + windowed;

    // Parented in the new order, the widgets already stack as it says; one
    // that is a child of the page already is raised to follow the others.
    QWidget *page = pageWidget();
    for (const QPointer<QWidget> &p : std::as_const(m_objects)) {
        QWidget *o = p.data();
        if (!placed.contains(o))
            continue;
        // Read before setParent(), which hides the widget, so that only an object hidden on
        // purpose stays hidden.
        const bool hidden = o->testAttribute(Qt::WA_WState_ExplicitShowHide) && o->testAttribute(Qt::WA_WState_Hidden);
        if (o->parentWidget() != page)
            o->setParent(page);
        else
            o->raise();
        if (!hidden)
            o->show();
    }
    // Still needed after the loop: a new graphic object was parented above the windowed ones
    // already there.
    restack();
}

void PageSurface::removeObject(QWidget *object)
{
    // The widget stays a child of the page; only its place in the order goes.
    m_objects.removeAll(object);
    prune();
}

void PageSurface::bringObjectToFront(QWidget *object)
{
    moveWithinLayer(object, true);
}

void PageSurface::sendObjectToBack(QWidget *object)
{
    moveWithinLayer(object, false);
}

void PageSurface::moveWithinLayer(QWidget *object, bool toFront)
{
    prune();
    const qsizetype at = object ? m_objects.indexOf(object) : -1;
    if (at < 0)
        return;
    // Taken out before counting, so the places below refer to the list without it. For graphic A,
    // B and windowed C, moving A to the front leaves B, C with one graphic object, and inserting
    // at 1 gives B, A, C.
    m_objects.removeAt(at);
    // The graphic objects open the order, the windowed ones follow them.
    qsizetype graphic = 0;
    for (const QPointer<QWidget> &p : std::as_const(m_objects))
        if (layerOf(p) == ObjectLayer::Graphic)
            ++graphic;
    const bool isGraphic = layerOf(object) == ObjectLayer::Graphic;
    const qsizetype place = isGraphic ? (toFront ? graphic : 0) : (toFront ? m_objects.size() : graphic);
    m_objects.insert(place, QPointer<QWidget>(object));
    restack();
}

bool PageSurface::stackedInOrder() const
{
    // The page's child widgets (windows of their own aside) end with the
    // objects in their order.
    const QWidget *page = pageWidget();
    if (!page)
        return true;
    // Qt keeps child widgets in stacking order with the topmost last, so both lists are compared
    // from their ends. Children X, A, B match the objects A, B, as X lies below them; A, B, X do
    // not.
    const QObjectList &children = page->children();
    qsizetype next = m_objects.size();
    for (qsizetype i = children.size(); i-- > 0 && next > 0;) {
        QObject *child = children[i];
        if (!child->isWidgetType() || static_cast<QWidget *>(child)->isWindow())
            continue;
        while (next > 0 && m_objects[next - 1].isNull())
            --next;
        if (next == 0)
            break;
        if (m_objects[next - 1].data() != child)
            return false;
        --next;
    }
    while (next > 0 && m_objects[next - 1].isNull())
        --next;
    // Anything left over is an object that is not among the page's children.
    return next == 0;
}

void PageSurface::restack()
{
    if (stackedInOrder())
        return;
    // Each raise() puts a widget on top of the ones before it, so going from bottom to top ends in
    // the order of the list.
    for (const QPointer<QWidget> &p : m_objects)
        if (p)
            p->raise();
}

PageSurface *pageSurfaceOf(QObject *pageForm)
{
    // PageSurface is not a QObject, so this casts across to it, giving null for other windows and
    // for null.
    return dynamic_cast<PageSurface *>(pageForm);
}

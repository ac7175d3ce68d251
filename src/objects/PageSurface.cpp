#include "objects/PageSurface.h"

#include "objects/ImageBase.h"
#include "objects/PageObject.h"

#include <QWidget>

namespace {

ObjectLayer layerOf(const QWidget *object)
{
    const PageObject *p = asPageObject(object);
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

qsizetype PageSurface::endOfLayer(QWidget *object) const
{
    if (layerOf(object) == ObjectLayer::Windowed)
        return m_objects.size();
    qsizetype i = 0;
    while (i < m_objects.size() && layerOf(m_objects[i]) == ObjectLayer::Graphic)
        ++i;
    return i;
}

void PageSurface::addObject(QWidget *object)
{
    if (!object)
        return;
    prune();
    m_objects.removeAll(object);
    m_objects.insert(endOfLayer(object), object);
    const bool hidden = object->testAttribute(Qt::WA_WState_ExplicitShowHide)
        && object->testAttribute(Qt::WA_WState_Hidden);
    if (object->parentWidget() != pageWidget())
        object->setParent(pageWidget());
    if (!hidden)
        object->show();
    restack();
}

void PageSurface::removeObject(QWidget *object)
{
    m_objects.removeAll(object);
    prune();
}

void PageSurface::restack()
{
    for (const QPointer<QWidget> &p : m_objects)
        if (p)
            p->raise();
}

PageSurface *pageSurfaceOf(QObject *pageForm)
{
    return dynamic_cast<PageSurface *>(pageForm);
}

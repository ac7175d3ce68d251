/*
 * Shows one owned picture and keeps the control in step with it. Whatever changes the picture, its
 * changed signal leads to pictureReplaced, which first settles the transparency, then fits the
 * size, repaints and calls the pictureChanged hook. Painting takes its rectangle from
 * destinationRect, so the switches for centring and stretching need only a repaint.
 */
#include "objects/ImageBase.h"

#include "platform/Picture.h"
#include "storage/PropertyTable.h"

#include <QPainter>

TImage::TImage(QWidget *parent) : QWidget(parent), PageObject(this, ObjectLayer::Graphic), m_picture(new TPictureValue)
{
    resize(105, 105);
    connect(m_picture, &TPictureValue::changed, this, &TImage::pictureReplaced);
    // A running GIF shows each new frame.
    connect(m_picture, &TPictureValue::frameChanged, this, qOverload<>(&QWidget::update));
}

TImage::~TImage()
{
    // The picture has no QObject parent and is deleted here. Its signals are cut first, so nothing
    // it emits while going away reaches this half-destroyed control.
    disconnect(m_picture, nullptr, this, nullptr);
    delete m_picture;
}

void TImage::SetPicture(const TPictureValue &picture)
{
    m_picture->assign(picture);
}

void TImage::SetAutoSize(bool on)
{
    m_autoSize = on;
    fitToPicture();
}

void TImage::SetCenter(bool on)
{
    m_center = on;
    update();
}

void TImage::SetStretch(bool on)
{
    m_stretch = on;
    update();
}

void TImage::SetTransparent(bool on)
{
    m_transparent = on;
    m_picture->setTransparent(on);
    update();
}

void TImage::pictureReplaced()
{
    // A copied picture brings its own transparency; the control's switch
    // decides. Changing it announces the picture again, which then goes on.
    if (m_picture->transparent() != m_transparent) {
        // The repeated signal enters this method again with both flags equal, and that inner call
        // does the fitting, the repaint and the hook. Returning here keeps them from running twice
        // for one picture.
        m_picture->setTransparent(m_transparent);
        return;
    }
    fitToPicture();
    update();
    pictureChanged();
}

// An override runs after fitToPicture, so with AutoSize it already sees the new size.
void TImage::pictureChanged() {}

void TImage::fitToPicture()
{
    if (m_autoSize && m_picture->width() > 0 && m_picture->height() > 0)
        resize(m_picture->size());
}

QRect TImage::destinationRect() const
{
    return placedPictureRect(size(), m_picture->size(), m_stretch, m_center);
}

void TImage::paintEvent(QPaintEvent *)
{
    // A metafile is played from its records at the size it is placed at;
    // every other picture is its image, placed alike.
    if (m_picture->isEmpty())
        return;
    QPainter painter(this);
    m_picture->draw(painter, destinationRect());
}

void TImage::addPicture(PropertyTable &t)
{
    // The casts are unchecked: the entry may only stand in tables of TImage and classes derived
    // from it.
    t.picture(
        "Picture", [](const QObject *o) { return objtable::pictureData(static_cast<const TImage *>(o)->Picture()); },
        [](QObject *o, const QByteArray &d) { objtable::setPictureData(static_cast<TImage *>(o)->Picture(), d); });
}

// Built once, on the first call. The defaults declared here repeat the member initialisers in the
// class, so the two have to change together.
const PropertyTable &TImage::properties()
{
    static const PropertyTable table = [] {
        PropertyTable t = PropertyTable::derivedFrom(objtable::controlBase());
        objtable::add(t, {"Align", "Anchors"});
        t.boolean<&TImage::AutoSize, &TImage::SetAutoSize>("AutoSize").withDefault(false);
        t.boolean<&TImage::Center, &TImage::SetCenter>("Center").withDefault(false);
        objtable::add(t, {"Constraints", "DragCursor", "DragKind", "DragMode", "Enabled", "ParentShowHint"});
        addPicture(t);
        objtable::add(t, {"ShowHint"});
        t.boolean<&TImage::Stretch, &TImage::SetStretch>("Stretch").withDefault(false);
        t.boolean<&TImage::Transparent, &TImage::SetTransparent>("Transparent").withDefault(false);
        objtable::add(t, {"Visible"});
        return t;
    }();
    return table;
}

const ClassInfo &TImageClass()
{
    static const ClassInfo info{"TImage", nullptr, &TImage::properties(),
                                []() -> QObject * { return new TImage; }, &TImage::staticMetaObject};
    return info;
}

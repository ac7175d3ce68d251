#pragma once
// A page window as the project writer and reader see it, whatever window it
// is (the player's page window, the designer's design surface): its window
// values that page keys store, its four special pictures, and its page
// objects in their one explicit order.
//
// The order: objects drawn without a window of their own
// (PageObject::layer() is Graphic) first, then the windowed ones;
// within each layer from the bottom of the stacking order to the top. It is
// the order in which objects are written, and the widgets are restacked
// from it, so graphic objects always lie below windowed ones.
//
// A window class derives from QWidget (or a subclass) and from PageSurface
// and answers the pure functions from its own state.
#include "storage/Types.h"

#include <QList>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;
class TImage;

// The pictures a page keeps of its own, stored under these names as TImage
// component text ("ShapeImageBmp" is never stored).
enum class SpecialPicture { BackImage, ShapeImage, ShapeImageBmp, PageIconImage };
QString specialPictureName(SpecialPicture which);

// The largest width or height a page or object is drawn at: sizes far
// beyond any screen would take gigabytes to paint. The stored size stays
// as it was read.
inline constexpr int MaxDrawnExtent = 8192;
inline int drawnExtent(int stored) { return stored > MaxDrawnExtent ? MaxDrawnExtent : stored; }

class PageSurface {
public:
    virtual ~PageSurface();

    virtual QWidget *pageWidget() const = 0;
    virtual QString pageCaption() const = 0;
    virtual void setPageCaption(const QString &caption) = 0;
    // The window's size as the page keys Width and Height store it; a
    // window may keep its own bookkeeping (last repainted size) in the
    // setters.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;
    virtual void setPageWidth(int width) = 0;
    virtual void setPageHeight(int height) = 0;
    // The author's resize (a typed Width or Height, a drag of the page's
    // edge): where the setters above only record the size, as a reader
    // does, this is the window's own resize, after which it repaints,
    // reshapes and redraws what follows its size. By default the setters.
    virtual void resizePage(int width, int height)
    {
        setPageWidth(width);
        setPageHeight(height);
    }
    virtual TColor pageColor() const = 0;
    virtual void setPageColor(TColor color) = 0;
    virtual bool pageTransparentColor() const = 0;
    virtual void setPageTransparentColor(bool on) = 0;
    virtual TColor pageTransparentColorValue() const = 0;
    virtual void setPageTransparentColorValue(TColor color) = 0;

    // The page's own picture, or null when this window has none. It is a
    // plain TImage (not a subclass), since readers recognise the stored
    // pictures by that class.
    virtual TImage *specialPicture(SpecialPicture which) const = 0;
    // A special picture read from stored text. By default the own picture
    // takes its picture, AutoSize, Stretch, Center, Width and Height; a
    // window overrides this where a picture does more (the page icon sets
    // the window's icon).
    virtual void takeSpecialPicture(SpecialPicture which, const TImage &stored);

    // The page objects in their order; objects deleted meanwhile are gone.
    QList<QWidget *> objects() const;
    // Puts the object on the page at the top of its layer: parented to the
    // page widget, restacked, and shown unless it was hidden explicitly.
    void addObject(QWidget *object);
    // The same for many objects at once, in their order: each goes to the
    // top of its layer, and the page is stacked once, so a page of n
    // objects is built in time linear in n.
    void addObjects(const QList<QWidget *> &objects);
    // Forgets the object (it is not deleted).
    void removeObject(QWidget *object);
    // Moves the object to the top (bottom) of its layer in the order and
    // restacks the page; an object of another page is left alone.
    void bringObjectToFront(QWidget *object);
    void sendObjectToBack(QWidget *object);
    // Stacks the widgets as the order says, above the page's other child
    // widgets: nothing is moved when they already are, else every object is
    // raised in order.
    virtual void restack();

private:
    QList<QPointer<QWidget>> m_objects;
    void prune();
    bool stackedInOrder() const;
    void moveWithinLayer(QWidget *object, bool toFront);
};

// The surface of a page record's window, or null.
PageSurface *pageSurfaceOf(QObject *pageForm);

/*
 * Makes a project page editable: it paints the background and grid, draws a window-like border,
 * and turns mouse and drop input into objects, selections and size changes. The border is a
 * sibling of the page and sends edge drags back to it. Sizes run through resizeEvent() to
 * FormResize(), which reshapes and repaints only when the size differs from LastWidth and
 * LastHeight, so those two fields decide whether a resize repaints. Background input arrives
 * through an event filter on ImageDesign. New objects get their selection frame from
 * registerPageObject(), and the outcome goes to the shared document and, when one is set, to
 * g_host.
 */
#include "designer/surface/EditForm.h"

#include "designer/document/DesignerContext.h"
#include "designer/library/ObjectLibrary.h"
#include "designer/document/PageRoom.h"
#include "designer/surface/Resizer.h"
#include "objects/HandMadeBlocks.h"
#include "objects/ImageBase.h"
#include "objects/MyALabel.h"
#include "objects/MyAText.h"
#include "objects/ObjectBlocks.h"
#include "objects/ObjectFactory.h"
#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "platform/WindowShape.h"
#include "player/BackgroundPainter.h"
#include "player/PageFrame.h"
#include "storage/ComponentText.h"
#include "storage/ProjectModel.h"
#include "storage/ValueText.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Null until a host is set, so each use here tests it first. The pointer is only borrowed; nothing
// here deletes it.
DesignSurfaceHost *g_host = nullptr;
} // namespace

void setDesignSurfaceHost(DesignSurfaceHost *host) { g_host = host; }
DesignSurfaceHost *designSurfaceHost() { return g_host; }

// ---- TDesignImage ----

TDesignImage::TDesignImage(QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("ImageDesign"));
    setAcceptDrops(true);
    // Qt does not erase the widget before painting, so paintEvent() has to cover it all: the
    // picture is made at the page's size, and white stands in while there is none.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TDesignImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture.isNull())
        p.fillRect(rect(), Qt::white);
    else
        p.drawImage(0, 0, picture);
}

// ---- TPageFrame ----

TPageFrame::TPageFrame(QWidget *parent, TEditForm *page)
    : QWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("PageFrame"));
    // A new frame ignores the mouse until setSizeable(true) says that its edges can be dragged.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
}

void TPageFrame::setSizeable(bool on)
{
    m_sizeable = on;
    // A frame that cannot be dragged lets the mouse through to the design
    // area.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    // Otherwise a resize cursor set by an earlier mouse move would stay on the frame.
    if (!on)
        unsetCursor();
}

// Returns the sides that a drag from this point moves, as a combination of edge flags. With a
// border of 4 the corner reach is 16: in a 400 by 300 frame the point (2, 10) is on the left
// border and near the top, so it gives LeftEdge and TopEdge, while (10, 10) lies on no border and
// gives NoEdge.
int TPageFrame::edgesAt(QPoint at) const
{
    if (!m_sizeable || !rect().contains(at))
        return NoEdge;
    // The left margin serves as the border width on every side, because the top margin may also
    // hold the title bar. A point on the title bar below that width therefore drags nothing,
    // unless it lies on a side border.
    const int border = margins.left();
    // Near a corner the two sides go together, as on a window border.
    const int corner = std::max(border, 16);
    const bool nearLeft = at.x() < corner, nearRight = at.x() >= width() - corner;
    const bool nearTop = at.y() < corner, nearBottom = at.y() >= height() - corner;
    const bool onLeft = at.x() < border, onRight = at.x() >= width() - border;
    const bool onTop = at.y() < border, onBottom = at.y() >= height() - border;
    int edges = NoEdge;
    if (onLeft || ((onTop || onBottom) && nearLeft))
        edges |= LeftEdge;
    if (onRight || ((onTop || onBottom) && nearRight))
        edges |= RightEdge;
    if (onTop || ((onLeft || onRight) && nearTop))
        edges |= TopEdge;
    if (onBottom || ((onLeft || onRight) && nearBottom))
        edges |= BottomEdge;
    return edges;
}

namespace {
Qt::CursorShape edgeCursor(int edges)
{
    const bool h = edges & (TPageFrame::LeftEdge | TPageFrame::RightEdge);
    const bool v = edges & (TPageFrame::TopEdge | TPageFrame::BottomEdge);
    // Left with top, or right with bottom (neither left nor top set), compares equal and gives the
    // falling diagonal; left with bottom or right with top differs and gives the rising one.
    if (h && v) {
        // Top-left and bottom-right drag along the falling diagonal.
        const bool falling = bool(edges & TPageFrame::LeftEdge) == bool(edges & TPageFrame::TopEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (h)
        return Qt::SizeHorCursor;
    if (v)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}
} // namespace

void TPageFrame::mousePressEvent(QMouseEvent *event)
{
    // Any other button counts as no edge, so it takes the same way out as a press off the border
    // and goes to the base class.
    const int edges = event->button() == Qt::LeftButton ? edgesAt(event->position().toPoint()) : int(NoEdge);
    if (!edges || !m_page) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragEdges = edges;
    // Global coordinates are needed because the frame itself moves while an edge is dragged;
    // positions relative to it would shift under the mouse.
    m_dragStart = event->globalPosition().toPoint();
    // Every later step is worked out from this starting rectangle and the whole distance, so grid
    // rounding does not add up from one mouse move to the next.
    m_startClient = m_page->geometry();
    event->accept();
}

void TPageFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragEdges && m_page) {
        m_page->dragEdges(m_dragEdges, m_startClient, event->globalPosition().toPoint() - m_dragStart);
        return;
    }
    // No drag is under way, so the move only shows which sides a press here would take. This
    // relies on mouse tracking, which delivers moves without a button held.
    setCursor(edgeCursor(edgesAt(event->position().toPoint())));
}

void TPageFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragEdges || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The drag state is cleared first, then the release position is applied as the last step of
    // the drag. edgeDragFinished() follows once, so the project is marked modified per drag and
    // not per mouse move.
    const int edges = m_dragEdges;
    m_dragEdges = NoEdge;
    if (m_page) {
        m_page->dragEdges(edges, m_startClient, event->globalPosition().toPoint() - m_dragStart);
        m_page->edgeDragFinished();
    }
}

void TPageFrame::paintEvent(QPaintEvent *)
{
    if (margins.isNull())
        return;
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, toQColor(Colors::clBtnFace));
    // The raised outer edge of the classic frame.
    p.setPen(toQColor(Colors::clBtnHighlight));
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(toQColor(Colors::clBtnShadow));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    // A top margin larger than the side margin means a title bar. With 4 at the side and 23 at the
    // top, the bar starts 4 pixels down and is 19 high.
    if (margins.top() > margins.left()) {
        const QRect bar(margins.left(), margins.left(), width() - margins.left() - margins.right(),
                        margins.top() - margins.left());
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, toQColor(Colors::clActiveCaption));
        g.setColorAt(1, toQColor(Colors::clActiveCaption).lighter(160));
        p.fillRect(bar, g);
        p.setPen(toQColor(Colors::clCaptionText));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
}

// ---- TEditForm ----

TEditForm::TEditForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditForm"));
    setFocusPolicy(Qt::ClickFocus);
    // These images are never shown as widgets of the page: they stay hidden and only hold the
    // page's pictures, under the names that specialPictureName() gives them.
    auto picture = [this](SpecialPicture which) {
        auto *image = new TImage(this);
        image->setObjectName(specialPictureName(which));
        image->hide();
        return image;
    };
    ShapeImageBmp = picture(SpecialPicture::ShapeImageBmp);
    ShapeImage = picture(SpecialPicture::ShapeImage);
    BackImage = picture(SpecialPicture::BackImage);
    PageIconImage = picture(SpecialPicture::PageIconImage);
    ImageDesign = new TDesignImage(this);
    // ImageDesign has no mouse or drop handlers of its own; eventFilter() does that work for it.
    ImageDesign->installEventFilter(this);
    ImageDesign->lower();
    Resizer1 = new TResizer(this);
    // The resizer works on the same picture objects as the page. They are children of the page, so
    // these are shared pointers and not copies to keep in step.
    Resizer1->BlackG = ImageDesign;
    Resizer1->BlackImage = BackImage;
    Resizer1->ShapeImage = ShapeImage;
    Resizer1->ShapeImageBmp = ShapeImageBmp;
    Resizer1->PageIcon = PageIconImage;
    Resizer1->OnMoved = [this](QObject *sender) { Resizer1Moved(sender); };
    Resizer1->popupMenu = [](const QPoint &at) {
        if (g_host)
            g_host->popupPageMenu(at);
    };
    // The form's creation: nothing painted yet, no close granted.
    LastWidth = -1;
    LastHeight = -1;
    Resizer1->setResizeGroup(this);
    designer().document.setCurrentResizer(Resizer1);
    AllowClose = false;
    // The margins are set before the first size, so that any frame placed from here on already has
    // its border widths.
    setBorderWord(QStringLiteral("Single"));
    resize(400, 300);
}

TEditForm::~TEditForm()
{
    // The frame is a child of the page's parent, so deleting the page would leave it behind.
    // Deleting a null pointer is harmless when no frame was made.
    delete Frame.data();
    // The page's frames and grips go with its other children.
    Resizer1->leaveFramesToPage(this);
}

void TEditForm::setPageCaption(const QString &caption)
{
    // Kept here as well as in the frame, because placeFrame() may create the frame later, or anew,
    // and takes the caption from this field.
    m_caption = caption;
    if (Frame) {
        Frame->caption = caption;
        Frame->update();
    }
}

// Records the new size before resizing, so FormResize() finds nothing changed and neither reshapes
// nor repaints the page. Use resizePage() when the background has to follow. setPageHeight() works
// the same way.
void TEditForm::setPageWidth(int w)
{
    LastWidth = w;
    LastHeight = height();
    resize(w, height());
}

void TEditForm::setPageHeight(int h)
{
    LastHeight = h;
    LastWidth = width();
    resize(width(), h);
}

void TEditForm::resizePage(int w, int h)
{
    // The recorded size stays behind, so the resize repaints the
    // background, applies the shape and redraws the shadow.
    resize(w, h);
}

// Applies a drag of the given sides to the starting rectangle. With a grid step of 10, a page at
// left 100 and 200 wide whose left side is dragged 33 to the right becomes 167 wide, which rounds
// to 170; left is then set to 300 - 170 = 130, so the right side stays at 300.
void TEditForm::dragEdges(int edges, const QRect &start, QPoint delta)
{
    int left = start.left(), top = start.top();
    // These are the positions just past the page, one more than QRect::right() and bottom() give,
    // so that right - left is the width itself.
    int right = start.left() + start.width(), bottom = start.top() + start.height();
    if (edges & TPageFrame::LeftEdge)
        left += delta.x();
    if (edges & TPageFrame::RightEdge)
        right += delta.x();
    if (edges & TPageFrame::TopEdge)
        top += delta.y();
    if (edges & TPageFrame::BottomEdge)
        bottom += delta.y();
    // The frame stays inside the design area on the left and at the top.
    left = std::max(left, m_margins.left());
    top = std::max(top, m_margins.top());
    // Without snapping the step is 1 and rounding changes nothing. The lower limit of 1 keeps a
    // grid step of 0 from becoming a divisor.
    const bool snap = Resizer1->SnaptoGrid;
    const int stepX = snap ? std::max(1, designer().document.gridX()) : 1;
    const int stepY = snap ? std::max(1, designer().document.gridY()) : 1;
    // Rounds to the nearest multiple, halves upwards: with a step of 10, 124 gives 120 and 125
    // gives 130. A side dragged past its opposite gives a negative size, which the limits below
    // raise to the minimum.
    auto snapped = [](int size, int step) { return (size + step / 2) / step * step; };
    // A page keeps at least one grid step (and 8 pixels) each way.
    const int w = std::max({snapped(right - left, stepX), stepX, 8});
    const int h = std::max({snapped(bottom - top, stepY), stepY, 8});
    // The sides not dragged stay where they were.
    if (edges & TPageFrame::LeftEdge)
        left = std::max(m_margins.left(), right - w);
    // The bottom is held by moving the top by the rounded height. Where that would put the top
    // above the frame's margin, the margin wins and the bottom moves down instead.
    if (edges & TPageFrame::TopEdge)
        top = std::max(m_margins.top(), bottom - h);
    // The position goes first and each part only on a change, so a mouse move within the same grid
    // step causes no repaint of the background.
    if (QPoint(left, top) != pos())
        move(left, top);
    if (QSize(w, h) != size())
        resizePage(w, h);
}

void TEditForm::edgeDragFinished()
{
    DesignerContext &d = designer();
    // The host only follows the current page, so the resize of any other page is not reported to
    // it.
    if (g_host && d.editor.CurrentPage && d.editor.CurrentPage->PageForm == this)
        g_host->currentPageResized();
    d.document.setModified(true);
    // The inspector shows the page's new size when it shows the page.
    if (pageRecord() && d.editor.InspectedControl == this && !d.editor.SelectedItem)
        d.document.inspectedValuesChanged(SelectionShown::Page);
}

void TEditForm::setPageColor(TColor color)
{
    // Only stores the colour. The background is a finished picture in ImageDesign, so the new
    // colour shows after the next PaintBackground(), for example through repaintBackground().
    m_color = color;
    update();
}

TImage *TEditForm::specialPicture(SpecialPicture which) const
{
    switch (which) {
    case SpecialPicture::ShapeImageBmp: return ShapeImageBmp;
    case SpecialPicture::ShapeImage: return ShapeImage;
    case SpecialPicture::BackImage: return BackImage;
    case SpecialPicture::PageIconImage: return PageIconImage;
    }
    return nullptr;
}

// Tells whether restack() has anything to do. Qt keeps child widgets in stacking order, the last
// one on top, so the expected list is compared with the children from their ends backwards.
bool TEditForm::stackedWithFrames() const
{
    // What a restack leaves on top, from the bottom: the objects in their
    // order, the frames in theirs, every frame's grips, the drag overlay.
    QList<const QWidget *> top;
    for (const QWidget *o : objects())
        top << o;
    for (const TMover *m : std::as_const(Resizer1->Movers))
        top << m;
    for (const TMover *m : std::as_const(Resizer1->Movers))
        for (const TSizer *g : m->Grips)
            top << g;
    if (const QWidget *overlay = Resizer1->overlay())
        top << overlay;
    for (const QWidget *w : std::as_const(top))
        if (w->parentWidget() != this)
            return false;
    // The page's own widgets (windows of their own aside) end with those,
    // and the design picture lies below all of them.
    const QObjectList &children = this->children();
    // next counts the expected widgets still to be met. Once it is 0, each further widget
    // overwrites lowest, which therefore ends as the bottom one. For the children ImageDesign,
    // BackImage, A, B and the expected list A, B, the walk matches B, then A, passes BackImage and
    // ends on ImageDesign: in order.
    qsizetype next = top.size();
    const QWidget *lowest = nullptr;
    for (qsizetype i = children.size(); i-- > 0;) {
        QObject *child = children[i];
        if (!child->isWidgetType() || static_cast<QWidget *>(child)->isWindow())
            continue;
        if (next > 0) {
            // A widget between or above the expected ones breaks the order, even when those are in
            // the right sequence among themselves.
            if (top[next - 1] != child)
                return false;
            --next;
            continue;
        }
        lowest = static_cast<QWidget *>(child);
    }
    return next == 0 && lowest == ImageDesign;
}

void TEditForm::restack()
{
    // A page already in order is left alone: each raise looks its widget up
    // among all the page's children.
    if (stackedWithFrames())
        return;
    // The order matters: the design picture goes to the bottom, then the objects are raised, and
    // the frames come last so that no object covers them.
    ImageDesign->lower();
    PageSurface::restack();
    Resizer1->restackFrames();
}

void TEditForm::setBorderWord(const QString &word)
{
    // placeFrame() reads both the margins and the sizeable flag, so they are set before it is
    // called. Only the two sizeable styles let the user drag the border.
    const TFormBorderStyle style = TextToBorderStyle(word);
    m_margins = pageFrameMetrics(style).margins();
    m_sizeable = style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
    placeFrame();
}

// Brings the frame in line with the page: makes it when needed, moves it round the page and copies
// the visibility. It runs after every move, resize, show and change of border style, since Qt does
// not move a sibling along with the page.
void TEditForm::placeFrame()
{
    // A page without a parent has nowhere to put a sibling, and a style without margins has
    // nothing to draw. An existing frame is kept hidden for later use.
    if (!parentWidget() || m_margins.isNull()) {
        if (Frame)
            Frame->hide();
        return;
    }
    // A page that was given another parent needs a new frame there; the old one would stay in the
    // former parent.
    if (!Frame || Frame->parentWidget() != parentWidget()) {
        delete Frame;
        Frame = new TPageFrame(parentWidget(), this);
        Frame->caption = m_caption;
    }
    Frame->margins = m_margins;
    Frame->setSizeable(m_sizeable);
    // The frame is the page's rectangle grown by the margins. A page at (4, 23), 400 by 300, with
    // margins of 4 and a top of 23 gives a frame at (0, 0), 408 by 327.
    Frame->setGeometry(geometry().marginsAdded(m_margins));
    Frame->setVisible(isVisible());
    // The frame fills its whole rectangle, so it has to lie below the page, which leaves only the
    // border in view.
    Frame->stackUnder(this);
    Frame->update();
}

// Finds the page's entry in the project by its form. The result is null while the form is in no
// entry, as during construction, and callers have to allow for that.
A_CForm *TEditForm::pageRecord() const
{
    for (auto &page : appState().PageList)
        if (page->PageForm == this)
            return page.get();
    return nullptr;
}

void TEditForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeFrame();
    FormShow();
}

void TEditForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A drag cannot go on in a page that is no longer shown.
    Resizer1->cancelDrag();
    if (Frame)
        Frame->hide();
}

void TEditForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeFrame();
    if (g_host) {
        const A_CForm *page = designer().editor.CurrentPage;
        if (page && page->PageForm == this)
            g_host->currentPageMoved();
    }
}

// Makes this page the one being edited. Grid and snapping are read again on each showing, because
// the settings may have changed while another page was shown, and the page starts with nothing
// selected.
void TEditForm::FormShow()
{
    DesignerContext &d = designer();
    update();
    Resizer1->setGrid(d.document.gridX(), d.document.gridY());
    Resizer1->SnaptoGrid = d.settings.SnaptoGrid;
    Resizer1->KeepInParent = d.settings.KeepInForm;
    d.document.setCurrentResizer(Resizer1);
    for (TMover *m : std::as_const(Resizer1->Movers))
        m->setShowHint(false);
    d.document.setSelectedItem(nullptr);
    if (!PageIconImage->Picture().isEmpty())
        setWindowIcon(QIcon(QPixmap::fromImage(PageIconImage->Picture().image())));
    update();
}

void TEditForm::closeEvent(QCloseEvent *event)
{
    // A close from elsewhere is refused. closePage() grants it first, and the permission is not
    // taken back afterwards.
    if (AllowClose)
        event->accept();
    else
        event->ignore();
}

void TEditForm::closePage()
{
    AllowClose = true;
    close();
}

void TEditForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the design picture and the overlay, so both are fitted by hand, before
    // FormResize() paints.
    ImageDesign->setGeometry(rect());
    if (Resizer1->overlay())
        Resizer1->overlay()->setGeometry(rect());
    placeFrame();
    FormResize();
    if (g_host) {
        const A_CForm *page = designer().editor.CurrentPage;
        if (page && page->PageForm == this)
            g_host->currentPageResized();
    }
}

void TEditForm::FormResize()
{
    // Setting LastWidth to -1 beforehand defeats this test and forces a repaint, since no width is
    // negative.
    if (width() == LastWidth && height() == LastHeight)
        return;
    // Recorded before the work below, because ApplyPageShape() may resize the page and so come
    // back here.
    LastWidth = width();
    LastHeight = height();
    A_CForm *page = pageRecord();
    // The size stays recorded although nothing was painted, so a page entered in the project later
    // needs a forced repaint or another size.
    if (!page)
        return;
    // The shape comes before the background, because a shape with a size of its own changes the
    // size that the background is painted for.
    ApplyPageShape(page->PageShape);
    PaintBackground(m_color, page->GradualColor, page->BackImageStyle, gradientStyleCode(page->GradualStyle));
    for (QWidget *o : objects())
        o->update();
    for (TMover *m : std::as_const(Resizer1->Movers))
        m->update();
}

void TEditForm::repaintBackground()
{
    // Two resizes: the first agrees with the recorded size and paints
    // nothing, the second paints once.
    LastWidth = width() + 1;
    // The size has to change for real, since Qt sends no resize event for an equal one. At 400
    // wide, 401 is recorded and set, which matches; then -1 is recorded and 400 set, which differs
    // and paints.
    resize(width() + 1, height());
    LastWidth = -1;
    resize(width() - 1, height());
}

void TEditForm::ApplyPageShape(const QString &pageShape)
{
    // The destructor emits the signal on every way out, the early returns included, so listeners
    // hear of each attempt to apply a shape.
    struct Done {
        TEditForm *form;
        ~Done() { emit form->pageShapeApplied(); }
    } done{this};
    m_shapeRegion = QRegion();
    A_CForm *page = pageRecord();
    const bool shadow = page && page->Shadow;
    if (pageShape == QLatin1String("Normal")) {
        clearMask();
        if (g_host)
            g_host->showPageShadow(shadow);
        return;
    }
    QImage bitmap;
    bool ownSize = false;
    if (!PageShapeBitmap(pageShape, ShapeImage->Picture().image(), size(), &bitmap, &ownSize))
        return;
    // The new size is recorded before the resize, so the nested FormResize() returns at once
    // instead of applying the shape a second time.
    if (ownSize) {
        LastWidth = bitmap.width();
        LastHeight = bitmap.height();
        resize(bitmap.size());
    }
    m_shapeRegion = RegionFromBitmap(bitmap);
    setMask(m_shapeRegion);
    if (g_host)
        g_host->showPageShadow(shadow);
}

// Builds the page's picture and sets the grid dots into it, counted from the top left corner: with
// a step of 8 and a width of 20, dots fall at 0, 8 and 16.
QImage designBackground(const QSize &size, TColor colour, TColor gradualColour, int gradientCode,
                        const QImage &backPicture, const QString &backImageStyle, bool displayGrid, int gridX,
                        int gridY, TColor gridColor)
{
    QImage image = paintBackground(size, colour, gradualColour, gradientCode, backPicture, backImageStyle);
    // A step below 1 would keep the loops from advancing, so the grid is then left out.
    if (displayGrid && gridX >= 1 && gridY >= 1 && !image.isNull()) {
        // The loop writes whole QRgb values into the lines, which needs a format of 32 bits per
        // pixel.
        image = image.convertToFormat(QImage::Format_RGB32);
        const QRgb dot = toQColor(gridColor).rgb();
        for (int y = 0; y < image.height(); y += gridY) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); x += gridX)
                line[x] = dot;
        }
    }
    return image;
}

void TEditForm::PaintBackground(TColor colour, TColor gradualColour, const QString &backImageStyle, int gradientCode)
{
    // Takes the grid from the designer's settings. Objects and frames are left for the caller to
    // update, as FormResize() does.
    const DesignerSettings &s = designer().settings;
    ImageDesign->picture =
        designBackground(size(), fromQColor(toQColor(colour)), gradualColour,
                         gradientCode, BackImage->Picture().isEmpty() ? QImage() : BackImage->Picture().image(),
                         backImageStyle, s.DisplayGrid, s.GridX, s.GridY, s.GridColor);
    ImageDesign->update();
}

// Paints like TEditForm::PaintBackground(), but with the grid given by the caller instead of the
// saved settings, and it also updates the objects and frames. A null form is ignored.
void PaintPageFormBackground(TEditForm *form, TColor colour, TColor gradualColour, const QString &backImageStyle,
                             int gradientCode, bool displayGrid, int gridX, int gridY, TColor gridColor)
{
    if (!form)
        return;
    form->ImageDesign->picture = designBackground(
        form->size(), fromQColor(toQColor(colour)), gradualColour, gradientCode,
        form->BackImage->Picture().isEmpty() ? QImage() : form->BackImage->Picture().image(), backImageStyle,
        displayGrid, gridX, gridY, gridColor);
    form->ImageDesign->update();
    for (QWidget *o : form->objects())
        o->update();
    for (TMover *m : std::as_const(form->Resizer1->Movers))
        m->update();
}

// ---- Mouse work on the background ----

bool TEditForm::eventFilter(QObject *watched, QEvent *event)
{
    // Events of ImageDesign that are handled below return true, which keeps them from the widget
    // itself; everything else goes on to the base class.
    if (watched != ImageDesign)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        ImageDesignMouseDown(e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (BandActive && e->buttons() == Qt::NoButton) {
            // The release went elsewhere: the band ends selecting nothing.
            BandActive = false;
            drawBand();
            return true;
        }
        ImageDesignMouseMove(e->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        ImageDesignMouseUp(e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::ContextMenu: {
        // The band is ended as a right-button release, so a chosen tool does not place an object
        // when the menu opens.
        auto *e = static_cast<QContextMenuEvent *>(event);
        // The pop-up takes the mouse, so the press ends here.
        if (BandActive)
            ImageDesignMouseUp(Qt::RightButton, e->pos());
        if (g_host)
            g_host->popupPageMenu(e->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto *e = static_cast<QDragMoveEvent *>(event);
        // Only the library's own template drags are taken.
        if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(kObjectTemplateMimeType)))
            e->acceptProposedAction();
        else
            e->ignore();
        designer().document.contentChanged();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!e->mimeData() || !e->mimeData()->hasFormat(QLatin1String(kObjectTemplateMimeType))) {
            e->ignore();
            return true;
        }
        // The data names a template by group and item; only plain names
        // inside the library are followed.
        const QString path = templateOfDragData(designer().designerFolder,
                                                e->mimeData()->data(QLatin1String(kObjectTemplateMimeType)));
        if (path.isEmpty()) {
            e->ignore();
            return true;
        }
        QList<QByteArray> lines;
        QString reason;
        // The drop is accepted only after the template has been read; each failure before that
        // ignores it, and this one also tells the user why.
        if (!LoadObjectTemplate(path, &lines, &reason)) {
            e->ignore();
            seams::messageBoxes().show(QStringLiteral("The template file %1 cannot be read: %2")
                                           .arg(QDir::toNativeSeparators(path), reason),
                                       QStringLiteral("Error"), seams::Icon::Error, seams::Buttons::Ok, this);
            return true;
        }
        e->acceptProposedAction();
        ImageDesignDragDrop(lines, e->position().toPoint());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TEditForm::drawBand()
{
    if (TDragOverlay *overlay = Resizer1->overlay()) {
        if (BandActive) {
            // The band's outline lies one pixel inside its top left.
            const QRect r(BandRect.Left + 1, BandRect.Top + 1, BandRect.width(), BandRect.height());
            overlay->setOutlines({r}, QColor(0x80, 0x80, 0x80));
        } else {
            overlay->setOutlines({});
        }
    }
}

void TEditForm::ImageDesignMouseDown(Qt::MouseButton, QPoint at)
{
    // Any button starts a new selection. Only the flags are cleared here; the document hears of
    // the result at the release, through UpdateSelection().
    for (TMover *m : std::as_const(Resizer1->Movers))
        m->Selected = false;
    BandStartX = at.x();
    BandStartY = at.y();
    BandActive = true;
    BandRect = {at.x(), at.y(), at.x(), at.y()};
    drawBand();
}

void TEditForm::ImageDesignMouseMove(QPoint at)
{
    if (!BandActive)
        return;
    BandRect = bandRect(QPoint(BandStartX, BandStartY), at);
    drawBand();
}

// Ends a press on the background. With a tool chosen, a left release creates that object at the
// point; with the selection tool, the band selects what it overlaps. Both ways then meet in one
// ending that counts the selection and tells the document.
void TEditForm::ImageDesignMouseUp(Qt::MouseButton button, QPoint at)
{
    DesignerContext &d = designer();
    if (d.editor.CurrentTool != okSelect) {
        if (button == Qt::LeftButton) {
            // Nothing is created for a page without a project entry or one that takes no further
            // object. The tool then stays chosen, as it does when the creation returns null.
            if (A_CForm *page = pageRecord(); page && pageTakesObjects(this, 1, this)) {
                if (QWidget *object = CreatePageObject(d.editor.CurrentTool, at, this)) {
                    // The page's order lists it, so it is saved and stacked
                    // with the others.
                    addObject(object);
                    if (auto *label = qobject_cast<TMyALabel *>(object))
                        label->Effect()->Transparent = true;
                    if (auto *link = qobject_cast<TMyALinkLabel *>(object)) {
                        link->Effect()->Transparent = true;
                        link->HotLink()->Transparent = true;
                    }
                    if (auto *text = qobject_cast<TMyAText *>(object))
                        text->Text()->Transparent = true;
                    TMover *frame = registerPageObject(Resizer1, object, page, FrameOrigin::ToolClick, true);
                    // One click places one object; the next press selects again.
                    d.document.setCurrentTool(okSelect);
                    if (g_host) {
                        g_host->restackSelectionFrames();
                    } else {
                        restack();
                    }
                    // Just the new object's frame is marked, so the count below comes to 1 and the
                    // object is shown as the selection.
                    for (TMover *m : std::as_const(Resizer1->Movers))
                        m->Selected = m == frame;
                    frame->setShowHint(d.settings.DesignHint);
                    d.document.setModified(true);
                }
            }
        }
        BandActive = false;
    } else if (BandActive) {
        BandActive = false;
        // The press cleared all marks, so the band replaces the former selection and does not add
        // to it.
        for (TMover *m : std::as_const(Resizer1->Movers))
            if (m->Control && RectsOverlap(m->Control->geometry(), BandRect))
                m->Selected = true;
    }
    BandActive = false;
    drawBand();
    // The selection decides what the inspector, the object selector and
    // the status bar show; the window hears it from the document.
    const int n = Resizer1->UpdateSelection();
    // A single object goes through Resizer1Moved(), which passes its frame to the document. An
    // empty selection stands for the page itself.
    if (n == 1)
        Resizer1Moved(Resizer1->GetSelectedMover());
    else if (n == 0)
        d.document.selectPage(true);
    else
        d.document.selectSeveral();
    for (QWidget *o : objects())
        o->update();
    for (TMover *m : std::as_const(Resizer1->Movers))
        m->update();
    ImageDesign->update();
    designer().document.contentChanged();
}

// The common ending after a frame was moved, an object selected or a template dropped. It ignores
// the sender and counts the selection afresh, so the frames' Selected flags have to be right
// before the call.
void TEditForm::Resizer1Moved(QObject *)
{
    DesignerContext &d = designer();
    if (g_host && g_host->focusArea())
        g_host->focusArea()->setFocus();
    const int n = Resizer1->UpdateSelection();
    if (n == 1)
        d.document.selectObject(Resizer1->GetSelectedMover());
    else if (n > 1)
        d.document.selectSeveral();
    else
        d.document.selectPage();
    for (TMover *m : std::as_const(Resizer1->Movers))
        if (m->Control && m->Control->inherits("TMMemo")) {
            m->Control->update();
            m->update();
        }
    d.document.setModified(true);
    designer().document.contentChanged();
}

void TEditForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete) {
        if (g_host)
            g_host->deleteSelection();
        designer().document.setModified(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Dropping a template ----

void TEditForm::ImageDesignDragDrop(const QList<QByteArray> &templateLines, QPoint at)
{
    DesignerContext &d = designer();
    QList<QByteArray> lines = templateLines;
    // Event lines are taken out before the class name is read, so the first line left must be the
    // object's header.
    StripEventLines(lines);
    if (lines.isEmpty())
        return;
    // Takes the class from the header's part after the colon: "object Image1: TImage" gives
    // "TImage". Without a colon the class is empty and the text goes to the general branch below.
    QString cls = QString::fromLatin1(lines.first()).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const int colon = cls.indexOf(QLatin1Char(':'));
    cls = (colon >= 0 ? cls.mid(colon + 1) : QString()).trimmed();
    const int gx = std::max(d.document.gridX(), kMinGridStep), gy = std::max(d.document.gridY(), kMinGridStep);
    // Rounds down to the grid, whether or not snapping is switched on: with steps of 8, a drop at
    // (37, 21) lands at (32, 16). The lower limit on the steps guards the division.
    const QPoint place((at.x() / gx) * gx, (at.y() / gy) * gy);
    QWidget *object = nullptr;
    // A background picture takes no room; any other template is one more
    // object.
    if (cls.compare(QLatin1String("TImage"), Qt::CaseInsensitive) != 0 && !pageTakesObjects(this, 1, this))
        return;
    // Flash and browser templates have builders of their own, which take the parent and the place;
    // other classes are read by TextToComponent().
    const bool flash = cls.compare(QLatin1String("TMPFlash"), Qt::CaseInsensitive) == 0;
    if (flash || cls.compare(QLatin1String("TMPHtml"), Qt::CaseInsensitive) == 0) {
        object = flash ? DropFlashTemplate(lines, this, place.x(), place.y())
                       : DropBrowserTemplate(lines, this, place.x(), place.y());
        if (!object)
            return;
        // The name is made from the object's kind and replaces the one in the template, which may
        // be dropped on pages many times.
        object->setObjectName(MakeObjectName(objectKindOf(object)));
        if (auto *po = dynamic_cast<PageObject *>(object))
            po->common.CommentName = object->objectName();
        addObject(object);
    } else if (cls.compare(QLatin1String("TImage"), Qt::CaseInsensitive) == 0) {
        // A background picture from the library replaces the page's own.
        std::unique_ptr<QObject> read(TextToComponent(lines));
        auto *image = qobject_cast<TImage *>(read.get());
        if (!image)
            return;
        // Only the picture is taken over; the image read from the template is freed with its
        // unique_ptr.
        BackImage->SetPicture(image->Picture());
        // Makes the next FormResize() repaint even though the page's size is unchanged.
        LastWidth = -1;
        if (g_host)
            d.document.pageListChanged();
        else
            repaintBackground();
        d.document.setModified(true);
        return;
    } else {
        std::unique_ptr<QObject> read(TextToComponent(lines));
        auto *widget = qobject_cast<QWidget *>(read.get());
        // A component that is no widget, has no known kind or is a plain image is refused here,
        // while the unique_ptr still owns and frees it.
        if (!widget || !objectKindOf(widget) || objectKindOf(widget) == okPlainImage)
            return;
        // From here the page takes over as parent and owner. No return may come between this line
        // and setParent(), or the widget would leak.
        read.release();
        object = widget;
        object->setObjectName(MakeObjectName(objectKindOf(object)));
        object->move(place);
        object->setParent(this);
        addObject(object);
        if (object->inherits("TMSlideShow"))
            object->show();
    }
    auto *po = dynamic_cast<PageObject *>(object);
    if (po) {
        // The comment follows the new name, and the viewer texts that came with the template are
        // dropped. The name has to be set before registerPageObject(), which reads it.
        po->common.CommentName = object->objectName();
        po->common.CommentViewer.clear();
        po->common.GraphicCommentViewer.clear();
    }
    TMover *frame = registerPageObject(Resizer1, object, pageRecord(), FrameOrigin::Other, true);
    for (TMover *m : std::as_const(Resizer1->Movers))
        m->Selected = m == frame;
    frame->setShowHint(d.settings.DesignHint);
    Resizer1->restackFrames();
    // Selects the new object in the document and marks the project modified; it relies on the
    // frame having just been marked as the only selected one.
    Resizer1Moved(frame);
}

// ---- Registration ----

TMover *registerPageObject(TResizer *resizer, QWidget *object, A_CForm *record, FrameOrigin origin,
                           bool addToNameList)
{
    // Gives an object its selection frame and, on request, lists its name in the project entry.
    // The object must already have its final name and comment, since both are read here. Names are
    // appended without a check for duplicates, so an object should be added to the lists only
    // once.
    const DesignerSettings &s = designer().settings;
    auto *po = dynamic_cast<PageObject *>(object);
    const QString comment = po ? po->common.CommentName : object->objectName();
    const int kind = objectKindOf(object);
    bool soundEnabled = false, sound = false;
    QString soundType = QStringLiteral("None");
    QString frameComment = comment;
    switch (kind) {
    case okAvi:
    case okBrowser:
    case okFlash:
        break;
    case okMediaPlayer:
    case okSlideShow:
        // A media player or slide show placed with a tool starts without the sound mark; one that
        // comes any other way takes its sound values like the kinds below.
        if (origin == FrameOrigin::ToolClick)
            break;
        [[fallthrough]];
    case okLabel: case okALabel: case okALinkLabel: case okText: case okScrollText: case okMemo:
    case okImage: case okButton: case okImageButton: case okRichText: case okEdit: case okCheckBox:
    case okRadioButton: case okBevel:
        // The setting decides whether sound is marked at all; the object's own values say what is
        // marked.
        soundEnabled = s.DesignSound;
        if (po) {
            sound = po->common.Sound;
            soundType = po->common.SoundType;
        }
        break;
    default:
        // Anything else is known by its component name.
        frameComment = object->objectName();
        break;
    }
    TMover *frame = resizer->AddMover(object, soundEnabled, sound, soundType, frameComment);
    if (addToNameList && record) {
        // The stored rule for the object's class picks the list. An object without a rule, or with
        // the rule None, gets a frame but is in no list.
        if (const StoredControl *rule = storedControlOf(object)) {
            switch (rule->nameList) {
            case StoredControl::NameList::Text: record->TextObjectNames << comment; break;
            case StoredControl::NameList::Image: record->ImageObjectNames << comment; break;
            case StoredControl::NameList::Media: record->MediaObjectNames << comment; break;
            case StoredControl::NameList::None: break;
            }
        }
    }
    return frame;
}

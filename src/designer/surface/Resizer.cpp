#include "designer/surface/Resizer.h"

#include "designer/document/DesignerSettings.h"
#include "objects/HintManager.h"
#include "objects/ImageBase.h"
#include "objects/MyImageButton.h"
#include "objects/ObjectKinds.h"
#include "platform/Colors.h"
#include "platform/Picture.h"
#include "platform/Seams.h"
#include "storage/PropertyTable.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The grips that already lie above every other child of their page, page
// by page, while a tick of the grip clock shows grips. The toolkit's raise
// looks a widget up among all its siblings and repaints it, so raising the
// grips of a whole page of frames one by one grows with the square of the
// objects; a grip already in the run of grips at the top of the stack
// stays where it is, and only one that lies below another kind of child is
// raised.
class TopGrips {
public:
    void raise(TSizer *grip)
    {
        const QWidget *parent = grip->parentWidget();
        if (!parent) {
            grip->raise();
            return;
        }
        auto found = m_tops.find(parent);
        if (found == m_tops.end()) {
            QSet<const QObject *> run;
            const QObjectList &children = parent->children();
            for (auto it = children.crbegin(); it != children.crend(); ++it) {
                // The drag overlay raises itself whenever it shows, and is
                // hidden otherwise: where it lies among the grips shows
                // nowhere.
                if (qobject_cast<const TDragOverlay *>(*it))
                    continue;
                if (!qobject_cast<const TSizer *>(*it))
                    break;
                run.insert(*it);
            }
            found = m_tops.insert(parent, run);
        }
        if (!found->contains(grip)) {
            grip->raise();
            found->insert(grip);
        }
    }

private:
    QHash<const QWidget *, QSet<const QObject *>> m_tops;
};

// The grip stacking of the tick that runs, if one does.
TopGrips *g_topGrips = nullptr;

void raiseGrip(TSizer *grip)
{
    if (g_topGrips)
        g_topGrips->raise(grip);
    else
        grip->raise();
}

// One clock for every frame of the designer. A frame's grips follow its
// selected state and colour on the next tick; a tick touches only the
// frames whose grips are out of date, and the clock stops at the first
// tick that finds none, until a frame is made or its state changes: an idle
// designer runs no timer however many objects it shows.
class GripClock : public QObject {
public:
    static GripClock &instance()
    {
        static QPointer<GripClock> clock;
        if (!clock)
            clock = new GripClock(QCoreApplication::instance());
        return *clock;
    }
    void add(TMover *mover)
    {
        m_movers.insert(mover);
        wake();
    }
    void wake()
    {
        if (!m_movers.isEmpty() && !m_timer.isActive())
            m_timer.start();
    }
    void remove(TMover *mover)
    {
        m_movers.remove(mover);
        if (m_movers.isEmpty())
            m_timer.stop();
    }

    bool running() const { return m_timer.isActive(); }
    void runNow()
    {
        if (m_timer.isActive())
            tick();
    }

private:
    explicit GripClock(QObject *parent) : QObject(parent)
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &GripClock::tick);
    }
    void tick()
    {
        QList<TMover *> due;
        for (TMover *m : std::as_const(m_movers))
            if (m->gripsOutOfDate())
                due << m;
        // Nothing is out of date: the clock rests until a frame's state
        // changes.
        if (due.isEmpty()) {
            m_timer.stop();
            return;
        }
        // Each grip shown under the mouse pointer makes the toolkit ask the
        // window system where the pointer is and look for the widget under
        // it among all the page's children: for a whole page of frames at
        // once (Select All, a new page) that grows with the square of the
        // objects. While one widget holds the pointer it does neither, so
        // the window holds it for the moment the grips take. Only frames
        // whose grips show or hide count: the others (a page just read,
        // none of it selected) only take their cursor, and the page is left
        // as it is painted.
        const auto showsOrHides = [](const TMover *m) {
            return m->Selected || (!m->Grips.isEmpty() && !m->Grips.first()->isHidden());
        };
        const qsizetype visible = std::count_if(due.cbegin(), due.cend(), showsOrHides);
        QWidget *holder = nullptr;
        if (visible >= 32 && !QWidget::mouseGrabber() && QGuiApplication::mouseButtons() == Qt::NoButton) {
            QWidget *window = due.first()->window();
            if (window && window->isVisible()) {
                window->grabMouse();
                holder = window;
            }
        }
        // The pages repaint once each, not once for every grip.
        QList<QPointer<QWidget>> pages;
        if (holder) {
            QSet<TResizer *> resizers;
            for (TMover *m : std::as_const(due))
                if (!resizers.contains(m->resizer())) {
                    resizers.insert(m->resizer());
                    m->resizer()->invalidatePage();
                }
            for (TMover *m : std::as_const(due)) {
                QWidget *page = m->parentWidget();
                if (page && page->updatesEnabled() && !pages.contains(page)) {
                    page->setUpdatesEnabled(false);
                    pages << page;
                }
            }
        }
        // A frame may go while another one's grips are placed.
        TopGrips tops;
        g_topGrips = &tops;
        QSet<TResizer *> stacked;
        for (TMover *m : std::as_const(due))
            if (m_movers.contains(m)) {
                m->GripTimer();
                stacked.insert(m->resizer());
            }
        g_topGrips = nullptr;
        // Grips made on this tick lie above the drag overlay, which goes
        // back on top once for each page.
        for (TResizer *r : std::as_const(stacked))
            r->raiseOverlay();
        for (const QPointer<QWidget> &page : std::as_const(pages))
            if (page)
                page->setUpdatesEnabled(true);
        if (holder)
            holder->releaseMouse();
    }
    QSet<TMover *> m_movers;
    QTimer m_timer;
};

Qt::CursorShape gripCursor(int grip)
{
    switch (grip) {
    case 0:
    case 7: return Qt::SizeFDiagCursor;
    case 1:
    case 6: return Qt::SizeVerCursor;
    case 2:
    case 5: return Qt::SizeBDiagCursor;
    default: return Qt::SizeHorCursor;
    }
}

// A dotted 1-pixel rectangle drawn over what lies below by exclusive or, so
// that it shows on any background.
void drawDottedXor(QPainter &p, const QRect &r, QColor colour)
{
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(colour);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Raises a widget unless it already tops its siblings: the toolkit's raise
// looks the widget up among all of them even then.
void raiseUnlessOnTop(QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || parent->children().isEmpty() || parent->children().last() != w)
        w->raise();
}

bool hasAutoSize(const QObject *object)
{
    QString text;
    return object && readPropertyText(object, "AutoSize", &text) && text == QLatin1String("True");
}
} // namespace

void wakeGripClock() { GripClock::instance().wake(); }
void runGripClockNow() { GripClock::instance().runNow(); }
bool gripClockRunning() { return GripClock::instance().running(); }

// ---- TSizer ----

TSizer::TSizer(TResizer *resizer, int tag, QWidget *parent)
    : QWidget(parent)
    , Tag(tag)
    , m_resizer(resizer)
{
    setObjectName(QStringLiteral("Sizer%1").arg(tag));
    resize(kGripSize, kGripSize);
    setCursor(gripCursor(tag));
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button must arrive, so a lost release is noticed.
    setMouseTracking(true);
    hide();
}

void TSizer::setColor(TColor color)
{
    if (Color == color)
        return;
    Color = color;
    update();
}

void TSizer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(Color));
}

void TSizer::mousePressEvent(QMouseEvent *event)
{
    m_resizer->GripMouseDown(this, event->position().toPoint());
}

void TSizer::mouseMoveEvent(QMouseEvent *event)
{
    m_resizer->GripMouseMove(this, event->buttons(), event->position().toPoint());
}

void TSizer::mouseReleaseEvent(QMouseEvent *event)
{
    m_resizer->GripMouseUp(this, event->position().toPoint());
}

// ---- TMover ----

TMover::TMover(TResizer *resizer, QWidget *parent)
    : QWidget(parent)
    , m_resizer(resizer)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setShowHint(true);
    GripClock::instance().add(this);
}

TMover::~TMover()
{
    GripClock::instance().remove(this);
    qDeleteAll(Grips);
    Grips.clear();
}

void TMover::setShowHint(bool on)
{
    m_showHint = on;
    ::setShowHint(this, on);
    if (!on)
        setToolTip(QString());
}

TColor TMover::gripColor() const
{
    switch (SelType) {
    case 1: return MultiColor;
    case 2: return LockColor;
    default: return NormalColor;
    }
}

void TMover::AttachToControl(QWidget *control)
{
    if (Control)
        Control->removeEventFilter(this);
    Control = control;
    control->installEventFilter(this);
    // A widget given the parent it has already keeps its place; the call
    // would only cost the toolkit's work of a new parent.
    QWidget *page = control->parentWidget();
    if (parentWidget() != page)
        setParent(page);
    for (TSizer *g : Grips)
        if (g->parentWidget() != page)
            g->setParent(page);
    setGeometry(control->geometry());
    show();
    raiseUnlessOnTop(this);
}

bool TMover::eventFilter(QObject *watched, QEvent *event)
{
    // A control that sized itself: the frame and its grips take the new
    // bounds (the frame's own resize gives the control the same bounds
    // again, which changes nothing).
    if (watched == Control && event->type() == QEvent::Resize && !Sizing && !Dragging &&
        Control->geometry() != geometry()) {
        setGeometry(Control->geometry());
        placeGrips();
    }
    return QWidget::eventFilter(watched, event);
}

void TMover::placeGrips()
{
    for (TSizer *g : Grips)
        g->move(gripPosition(g->Tag, geometry()));
}

void TMover::leaveGripsTo(const QWidget *page)
{
    for (TSizer *g : std::as_const(Grips))
        if (!page->isAncestorOf(g))
            delete g;
    Grips.clear();
}

bool TMover::gripsOutOfDate() const
{
    if (!m_applied || m_appliedSelected != Selected)
        return true;
    if (!Selected)
        return !Grips.isEmpty() && !Grips.first()->isHidden();
    if (m_appliedColour != gripColor() || Grips.isEmpty())
        return true;
    return std::any_of(Grips.begin(), Grips.end(), [](const TSizer *g) { return g->isHidden(); });
}

void TMover::GripTimer()
{
    m_applied = true;
    m_appliedSelected = Selected;
    m_appliedColour = gripColor();
    if (Selected) {
        setCursor(Qt::SizeAllCursor);
        // A frame gets its grips when it is first selected and keeps them.
        // Grips made now are the page's newest children, so they already
        // lie above everything on it.
        const bool made = Grips.isEmpty();
        if (made)
            m_resizer->makeGrips(this);
        const TColor colour = gripColor();
        for (TSizer *g : Grips) {
            g->setColor(colour);
            if (g->isHidden()) {
                // Only a grip of another page changes parents: a new parent
                // is a walk over the page's thousands of children.
                if (Control && g->parentWidget() != Control->parentWidget())
                    g->setParent(Control->parentWidget());
                g->move(gripPosition(g->Tag, geometry()));
                g->show();
                if (!made)
                    raiseGrip(g);
            }
        }
    } else {
        unsetCursor();
        for (TSizer *g : Grips) {
            if (g->isHidden())
                break;
            g->hide();
        }
    }
}

void TMover::updateHintFromBounds()
{
    if (!Control || !m_showHint)
        return;
    HintLines = {Control->objectName(), QStringLiteral("Origin: %1,%2").arg(x()).arg(y()),
                 QStringLiteral("Size: %1x%2").arg(width()).arg(height())};
    setToolTip(HintLines.join(QLatin1Char('\n')));
}

void TMover::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    updateHintFromBounds();
    if (Control)
        Control->setGeometry(geometry());
    placeGrips();
}

void TMover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateHintFromBounds();
    // A control already at the frame's bounds (every frame as its page
    // first shows) has nothing to take: hidden and shown again, it would
    // only post its events once more.
    if (Control && Control->geometry() != geometry()) {
        const bool shown = Control->isVisible();
        Control->hide();
        Control->setGeometry(geometry());
        if (shown)
            Control->show();
    }
    if (!Sizing)
        placeGrips();
    update();
}

void TMover::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_showHint) {
        HintLines = {CommentName, QStringLiteral("Origin: %1,%2;Size: %3x%4").arg(x()).arg(y()).arg(width()).arg(height())};
        setToolTip(HintLines.join(QLatin1Char('\n')));
    }
    if (SoundEnabel && SoundType.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0)
        seams::sound().playBuiltIn(SoundType);
}

void TMover::paintEvent(QPaintEvent *)
{
    if (!DesignPage || !Control)
        return;
    bool outline = false;
    bool emptyImage = false;
    if (auto *image = qobject_cast<TImage *>(Control.data())) {
        outline = true;
        emptyImage = image->Picture().isEmpty();
    } else if (Control->inherits("TLabel") || Control->inherits("TMText") || Control->inherits("TMALabel") ||
               Control->inherits("TMALinkLabel")) {
        outline = true;
    } else if (auto *button = qobject_cast<TMyImageButton *>(Control.data())) {
        outline = button->ButtonStyle() != TImageButtonStyle::bbsDefault;
    }
    if (!outline)
        return;
    QPainter p(this);
    if (emptyImage) {
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("[Image]"));
    }
    drawDottedXor(p, rect(), QColor(0x80, 0x80, 0x80));
}

void TMover::mousePressEvent(QMouseEvent *event)
{
    m_resizer->MoverMouseDown(this, event->button(), event->modifiers(), event->position().toPoint());
}

void TMover::mouseMoveEvent(QMouseEvent *event)
{
    m_resizer->MoverMouseMove(this, event->buttons(), event->position().toPoint());
}

void TMover::mouseReleaseEvent(QMouseEvent *event)
{
    m_resizer->MoverMouseUp(this, event->button(), event->modifiers(), event->position().toPoint());
}

void TMover::contextMenuEvent(QContextMenuEvent *event)
{
    // The pop-up takes the mouse: whatever drag the press began ends here,
    // in place, and the selection it made is announced.
    m_resizer->cancelDrag();
    for (TMover *m : m_resizer->Movers)
        if (m->Selected) {
            if (m_resizer->OnMoved)
                m_resizer->OnMoved(m);
            break;
        }
    if (m_resizer->popupMenu)
        m_resizer->popupMenu(event->globalPos());
}

// ---- TDragOverlay ----

TDragOverlay::TDragOverlay(QWidget *page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("DragOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TDragOverlay::setOutlines(const QList<QRect> &outlines, QColor colour)
{
    m_outlines = outlines;
    m_colour = colour;
    if (m_outlines.isEmpty()) {
        hide();
        return;
    }
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

void TDragOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (const QRect &r : m_outlines)
        drawDottedXor(p, r, m_colour);
}

// ---- TResizer ----

TResizer::TResizer(QObject *owner)
    : QObject(owner)
{
}

TResizer::~TResizer()
{
    // The frames live on the page form; free them with their grips when
    // the page's manager goes.
    for (TMover *m : std::as_const(Movers))
        delete m;
    Movers.clear();
}

void TResizer::setGrid(int x, int y)
{
    GridX = std::clamp(x, kMinGridStep, kMaxGridStep);
    GridY = std::clamp(y, kMinGridStep, kMaxGridStep);
}

void TResizer::setResizeGroup(QWidget *group)
{
    m_group = group;
    delete m_overlay.data();
    m_overlay = group ? new TDragOverlay(group) : nullptr;
    RebuildMovers();
}

void TResizer::RebuildMovers()
{
    for (TMover *m : std::as_const(Movers))
        delete m;
    Movers.clear();
    if (!m_group)
        return;
    const auto children = m_group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (qobject_cast<TMover *>(child) || qobject_cast<TSizer *>(child) || qobject_cast<TDragOverlay *>(child))
            continue;
        if (child == BlackG || child == BlackImage || child == ShapeImage || child == ShapeImageBmp || child == PageIcon)
            continue;
        AddMover(child, false, false, QStringLiteral("None"), QString());
    }
}

TMover *TResizer::AddMover(QWidget *control, bool soundEnabled, bool sound, const QString &soundType,
                           const QString &commentName)
{
    auto *mover = new TMover(this, control->parentWidget());
    mover->SoundEnabel = soundEnabled;
    mover->Sound = sound;
    mover->SoundType = soundType;
    mover->Control = control;
    mover->ControlClassName = QString::fromLatin1(storedClassName(control));
    mover->CommentName = commentName;
    mover->ControlName = control->objectName();
    mover->Locked = false;
    mover->Selected = false;
    mover->setObjectName(QStringLiteral("Mover_") + control->objectName());
    Movers.append(mover);
    mover->AttachToControl(control);
    if (m_overlay && !m_makingFrames)
        raiseUnlessOnTop(m_overlay);
    return mover;
}

void TResizer::makeGrips(TMover *mover)
{
    QWidget *page = mover->Control ? mover->Control->parentWidget() : mover->parentWidget();
    for (int i = 0; i < 8; ++i)
        mover->Grips.append(new TSizer(this, i, page));
}

void TResizer::beginFrames() { m_makingFrames = true; }

void TResizer::endFrames()
{
    m_makingFrames = false;
    raiseOverlay();
}

void TResizer::raiseOverlay()
{
    if (m_overlay)
        raiseUnlessOnTop(m_overlay);
}

void TResizer::leaveFramesToPage(const QWidget *page)
{
    const QList<TMover *> frames = std::exchange(Movers, {});
    for (TMover *m : frames) {
        if (page->isAncestorOf(m)) {
            m->leaveGripsTo(page);
        } else {
            delete m;
        }
    }
}

void TResizer::removeMover(TMover *mover)
{
    if (Movers.removeOne(mover))
        delete mover;
}

TMover *TResizer::moverOf(const QObject *control) const
{
    for (TMover *m : Movers)
        if (m->Control == control)
            return m;
    return nullptr;
}

int TResizer::UpdateSelection()
{
    int count = 0;
    for (const TMover *m : std::as_const(Movers))
        if (m->Selected)
            ++count;
    if (count == 1) {
        for (TMover *m : std::as_const(Movers))
            if (m->Selected) {
                m->SelType = m->Locked ? 2 : 0;
                break;
            }
    } else if (count > 1) {
        for (TMover *m : std::as_const(Movers))
            if (m->Selected)
                m->SelType = m->Locked ? 2 : 1;
    }
    return count;
}

TMover *TResizer::GetSelectedMover() const
{
    TMover *last = nullptr;
    for (TMover *m : Movers)
        if (m->Selected)
            last = m;
    return last;
}

void TResizer::restackFrames()
{
    for (TMover *m : std::as_const(Movers))
        m->raise();
    for (TMover *m : std::as_const(Movers))
        for (TSizer *g : std::as_const(m->Grips))
            g->raise();
    if (m_overlay)
        m_overlay->raise();
}

void TResizer::invalidatePage()
{
    // The drag overlay covers the page while it shows: hiding it marks its
    // whole area at once (the window system would have to uncover it). It
    // is hidden at once, and during a drag it is up and left alone.
    if (!m_overlay || !m_group || !m_group->isVisible() || !m_overlay->isHidden())
        return;
    m_overlay->setGeometry(m_group->rect());
    m_overlay->show();
    m_overlay->hide();
}

QSize TResizer::clientSize() const
{
    return m_group ? m_group->size() : QSize();
}

void TResizer::showOutlines()
{
    if (!m_overlay)
        return;
    QList<QRect> outlines;
    for (const TMover *m : std::as_const(Movers)) {
        if (m->Locked)
            continue;
        if (m->Dragging || (m->Sizing && m->property("outlined").toBool()))
            outlines.append(m->DragRect.toRect());
    }
    m_overlay->setOutlines(outlines);
}

void TResizer::cancelDrag()
{
    for (TMover *m : std::as_const(Movers)) {
        m->Dragging = false;
        if (m->Sizing) {
            m->Sizing = false;
            m->placeGrips();
        }
        m->setProperty("outlined", false);
    }
    if (m_overlay)
        m_overlay->setOutlines({});
}

bool TResizer::objectMaySize(const TMover *mover, int grip)
{
    return maySize(mover->ControlClassName, hasAutoSize(mover->Control.data()), grip);
}

void TResizer::MoverMouseDown(TMover *mover, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at)
{
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        mover->Selected = !mover->Selected;
        if (OnMoved)
            OnMoved(this);
        return;
    }
    if (!mover->Selected) {
        mover->Selected = true;
        mover->Dragging = !mover->Locked;
        mover->StartRect = mover->DragRect = EdgeRect::fromRect(mover->geometry());
        for (TMover *m : std::as_const(Movers))
            if (m != mover) {
                m->Selected = false;
                m->Dragging = false;
            }
    } else {
        for (TMover *m : std::as_const(Movers))
            if (m->Selected && !m->Locked) {
                m->Dragging = true;
                m->StartRect = m->DragRect = EdgeRect::fromRect(m->geometry());
            }
    }
    StartX = at.x();
    StartY = at.y();
}

void TResizer::MoverMouseMove(TMover *, Qt::MouseButtons buttons, QPoint at)
{
    bool any = false;
    for (const TMover *m : std::as_const(Movers))
        any = any || m->Dragging;
    if (!any)
        return;
    // A move without a button held means the release went elsewhere (the
    // grab was lost): the drag ends where it began.
    if (buttons == Qt::NoButton) {
        cancelDrag();
        return;
    }
    const int dx = at.x() - StartX, dy = at.y() - StartY;
    for (TMover *m : std::as_const(Movers)) {
        if (!m->Dragging || m->Locked)
            continue;
        m->setCursor(Qt::SizeAllCursor);
        m->DragRect = computeMoveRect(m->StartRect, dx, dy, SnaptoGrid, GridX, GridY, KeepInParent, clientSize());
    }
    showOutlines();
}

void TResizer::MoverMouseUp(TMover *mover, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint)
{
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        mover->Dragging = false;
        return;
    }
    for (TMover *m : std::as_const(Movers))
        if (m->Selected) {
            if (OnMoved)
                OnMoved(m);
            break;
        }
    const QSize client = clientSize();
    // OnMoved may not change the list, but be safe. While the list is the
    // same one, every frame of the copy is still in it, and a search of a
    // page of frames for each frame would grow with their square.
    const QList<TMover *> frames = Movers;
    for (TMover *m : frames) {
        if ((Movers.constData() != frames.constData() && !Movers.contains(m)) || !m->Selected || m->Locked)
            continue;
        const bool wasDragging = m->Dragging;
        m->Dragging = false;
        if (!wasDragging)
            continue;
        const EdgeRect r = clampDropRect(m->DragRect, m->width(), m->height(), client);
        if (m->Control)
            m->Control->hide();
        m->setGeometry(r.toRect());
        if (m->Control)
            m->Control->show();
        m->update();
    }
    if (m_overlay)
        m_overlay->setOutlines({});
}

void TResizer::GripMouseDown(TSizer *grip, QPoint at)
{
    StartX = at.x();
    StartY = at.y();
    for (TMover *m : std::as_const(Movers)) {
        if (!m->Selected || m->Locked)
            continue;
        m->Sizing = true;
        m->StartRect = m->DragRect = EdgeRect::fromRect(m->geometry());
        m->setProperty("outlined", objectMaySize(m, grip->Tag));
    }
    if (m_group)
        m_group->update();
    showOutlines();
}

void TResizer::GripMouseMove(TSizer *grip, Qt::MouseButtons buttons, QPoint at)
{
    bool any = false;
    for (const TMover *m : std::as_const(Movers))
        any = any || m->Sizing;
    if (!any)
        return;
    if (buttons == Qt::NoButton) {
        cancelDrag();
        return;
    }
    const int dx = at.x() - StartX, dy = at.y() - StartY;
    for (TMover *m : std::as_const(Movers)) {
        if (!m->Selected || m->Locked || !m->Sizing || !objectMaySize(m, grip->Tag))
            continue;
        m->DragRect = computeSizeRect(m->StartRect, grip->Tag, dx, dy, SnaptoGrid, GridX, GridY);
    }
    showOutlines();
}

void TResizer::GripMouseUp(TSizer *grip, QPoint)
{
    for (TMover *m : std::as_const(Movers)) {
        if (!m->Selected || m->Locked)
            continue;
        const bool wasSizing = m->Sizing;
        m->DragRect = normaliseSizedRect(m->DragRect);
        m->Sizing = false;
        m->setProperty("outlined", false);
        if (wasSizing && objectMaySize(m, grip->Tag))
            m->setGeometry(m->DragRect.toRect());
        m->placeGrips();
    }
    if (m_overlay)
        m_overlay->setOutlines({});
}

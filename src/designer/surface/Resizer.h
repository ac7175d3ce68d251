#pragma once
// The selection frames of a design surface. Each page has one TResizer; it
// lays a transparent TMover frame exactly over each page object and shows
// eight TSizer grips around every selected one. All mouse work on objects
// at design time goes to the frames: a click selects, Ctrl+click adds to or
// removes from the selection, dragging a frame moves every selected object
// and dragging a grip sizes every selected object. Locked objects stay
// selectable but never move or change size.
//
// During a drag nothing moves: the rectangles being dragged are shown as
// dotted outlines on one overlay of the page that ignores the mouse, and
// the frames (and with them their objects) take their new bounds on
// mouse-up. A drag that ends without its mouse-up (a pop-up, a lost grab)
// moves nothing and leaves no outline.
#include "designer/surface/SelectionGeometry.h"
#include "storage/Types.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTimer;
class TResizer;

// Starts the designer's grip clock when frames exist: some frame's grips
// may be out of date. The clock stops once every frame's grips are as they
// should be, so an idle designer runs no timer.
void wakeGripClock();
// Runs the grip clock's next tick at once (the test script's timing of a
// command takes the grips as shown, without the clock's wait).
void runGripClockNow();
// Whether the grip clock's timer runs.
bool gripClockRunning();

// A value of a frame that its grips follow (its selected state, its kind
// of selection, the grip colours): setting it to another value wakes the
// grip clock.
template <typename T>
class GripState {
public:
    GripState(T value = T()) : m_value(value) {}
    GripState(const GripState &) = default;
    GripState &operator=(T value)
    {
        if (!(m_value == value)) {
            m_value = value;
            wakeGripClock();
        }
        return *this;
    }
    GripState &operator=(const GripState &other) { return *this = other.m_value; }
    operator T() const { return m_value; }

private:
    T m_value;
};

// One grip: a 5 x 5 box whose Tag is its grip number (0..7).
class TSizer : public QWidget {
    Q_OBJECT
public:
    TSizer(TResizer *resizer, int tag, QWidget *parent);
    int Tag = 0;
    TColor Color = 0;
    void setColor(TColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TResizer *m_resizer;
};

// The frame of one page object. It publishes its object as the property
// "Control", by which the rest of the designer finds the framed object.
class TMover : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QObject *Control READ controlObject)
public:
    explicit TMover(TResizer *resizer, QWidget *parent = nullptr);
    ~TMover() override;

    QStringList HintLines;
    bool Sizing = false;
    bool Dragging = false;
    bool SoundEnabel = false;
    bool Sound = false;
    QString SoundType = QStringLiteral("None");
    EdgeRect StartRect;
    EdgeRect DragRect;
    GripState<TColor> MultiColor = Colors::clBtnFace;
    GripState<TColor> NormalColor = TColor(0);
    GripState<TColor> LockColor = TColor(255);
    GripState<int> SelType = 0; // 0 normal, 1 one of several, 2 locked
    bool DesignPage = true;
    // Empty until the frame is first selected, then its eight grips.
    QList<TSizer *> Grips;
    QPointer<QWidget> Control;
    QString ControlClassName;
    QString ControlName;
    QString ListCommentName;
    bool Locked = false;
    GripState<bool> Selected = false;
    QString CommentName;

    QObject *controlObject() const { return Control.data(); }
    // The hover hint switch.
    bool showHint() const { return m_showHint; }
    void setShowHint(bool on);
    // The colour of a SelType.
    TColor gripColor() const;
    TResizer *resizer() const { return m_resizer; }

    // Covers `control`: takes its bounds and parent and becomes visible,
    // and from then on follows every size the control gives itself (an
    // auto-sizing object measuring its new text).
    void AttachToControl(QWidget *control);
    // Places the grips by the grip table around the frame's bounds.
    void placeGrips();
    // Forgets the grips, freeing now only those that are not on `page`,
    // which frees the others itself.
    void leaveGripsTo(const QWidget *page);

    // Whether GripTimer has something to do: the selected state or the grip
    // colour changed since it last ran, or a grip is not as it should be.
    bool gripsOutOfDate() const;

public slots:
    // On the designer's grip clock (every 100 ms while some frame's grips
    // are out of date, for those frames): a selected frame shows its grips in the colour of its
    // SelType (placing only grips that were hidden); an unselected one hides
    // them.
    void GripTimer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateHintFromBounds();
    TResizer *m_resizer;
    // What GripTimer last applied.
    bool m_applied = false;
    bool m_appliedSelected = false;
    TColor m_appliedColour = 0;
    bool m_showHint = true;
};

// The page-level overlay on which the drag outlines are drawn; it lets every
// mouse event through and is empty whenever no drag is going on.
class TDragOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TDragOverlay(QWidget *page);
    // Drag outlines are silver; the rubber band passes its own grey.
    void setOutlines(const QList<QRect> &outlines, QColor colour = QColor(0xC0, 0xC0, 0xC0));
    const QList<QRect> &outlines() const { return m_outlines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> m_outlines;
    QColor m_colour{0xC0, 0xC0, 0xC0};
};

class TResizer : public QObject {
    Q_OBJECT
public:
    explicit TResizer(QObject *owner = nullptr);
    ~TResizer() override;

    // The page's pictures, which never get frames; BlackG's pop-up menu is
    // given to every frame.
    QPointer<QWidget> BlackG;
    QPointer<QWidget> BlackImage;
    QPointer<QWidget> ShapeImage;
    QPointer<QWidget> ShapeImageBmp;
    QPointer<QWidget> PageIcon;
    // The pop-up menu of the page's background, shown over every frame.
    std::function<void(const QPoint &globalPos)> popupMenu;

    int GridX = 4;
    int GridY = 4;
    bool SnaptoGrid = false;
    bool KeepInParent = true;
    // Raised after a Ctrl+click (Sender the resizer) and when a move drag
    // ends (Sender the first selected frame).
    std::function<void(QObject *sender)> OnMoved;
    int StartX = 0;
    int StartY = 0;
    QList<TMover *> Movers;

    // Grid steps are kept within the settings' range, so snapping never
    // divides by a step below 2.
    void setGrid(int x, int y);

    QWidget *ResizeGroup() const { return m_group; }
    // Frees every frame and makes one for each child control of `group`
    // (frames, grips and the page's pictures skipped), without sound and
    // with an empty comment name.
    void setResizeGroup(QWidget *group);

    TMover *AddMover(QWidget *control, bool soundEnabled, bool sound, const QString &soundType,
                     const QString &commentName);
    // Frames made between these two (a page read whole) are followed by
    // one raise of the drag overlay, not one for each frame: each raise is
    // a walk over all the page's children.
    void beginFrames();
    void endFrames();
    // Puts the drag overlay back above the page's children (after grips
    // were made above it).
    void raiseOverlay();
    // Makes the eight hidden grips of `mover` on its object's page. A frame
    // has none until it is first selected: a page of thousands of objects
    // would otherwise carry eight hidden widgets for each, which the
    // toolkit walks whenever it shows, enables, polishes or frees the page.
    void makeGrips(TMover *mover);
    // The page goes with all its children: the frames and grips on it are
    // left for it to free, each at once. Freed here one by one, each would
    // first be looked up among the page's thousands of children.
    void leaveFramesToPage(const QWidget *page);
    // Frees a frame with its grips; the object is left alone.
    void removeMover(TMover *mover);
    // The frame of `control`, or null.
    TMover *moverOf(const QObject *control) const;
    int UpdateSelection();
    TMover *GetSelectedMover() const;
    // Raises every frame above the objects, in frame order, then the grips
    // and the drag overlay.
    void restackFrames();
    // Marks the page's whole area of the window as to be painted again, in
    // one piece. Before work that changes many of the page's children at
    // once (grips shown, frames moved or raised), so that each change is
    // inside an area already marked and costs nothing: marked one by one,
    // the window's area to paint becomes a region of thousands of small
    // rectangles, each added at a cost that grows with their number.
    void invalidatePage();
    // Ends a drag or a sizing without its mouse-up: nothing moves and no
    // outline stays.
    void cancelDrag();
    TDragOverlay *overlay() const { return m_overlay; }

    // Mouse work of the frames and grips; positions in the clicked
    // control's own coordinates.
    void MoverMouseDown(TMover *mover, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void MoverMouseMove(TMover *mover, Qt::MouseButtons buttons, QPoint at);
    void MoverMouseUp(TMover *mover, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void GripMouseDown(TSizer *grip, QPoint at);
    void GripMouseMove(TSizer *grip, Qt::MouseButtons buttons, QPoint at);
    void GripMouseUp(TSizer *grip, QPoint at);

    // Whether the object of `mover` may be sized by grip `grip`.
    static bool objectMaySize(const TMover *mover, int grip);

private:
    void RebuildMovers();
    bool m_makingFrames = false;
    void showOutlines();
    QSize clientSize() const;
    QWidget *m_group = nullptr;
    QPointer<TDragOverlay> m_overlay;
};

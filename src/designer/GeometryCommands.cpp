// The commands that change the geometry or the stacking of the selected
// objects of the current page: one-pixel nudges from the keyboard, align to
// the grid or to each other, one width or height for several objects, and
// bring to front / send to back. Locked objects count as references but
// never move or change size.
#include "designer/MainForm.h"

#include "designer/DesignerContext.h"
#include "designer/DesignerDialogs.h"
#include "designer/EditForm.h"
#include "designer/EditGeometry.h"
#include "designer/ObjectSizeForm.h"
#include "designer/Resizer.h"
#include "objects/ImageBase.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"

#include <QAction>

namespace {

using Handler = void (TMainForm::*)();

// Reads the property through its text form. A null object, or one whose property cannot be read,
// counts as not auto-sized.
bool autoSizeOf(const QObject *object)
{
    QString text;
    return object && readPropertyText(object, "AutoSize", &text) && text == QLatin1String("True");
}

} // namespace

// Connects menu and tool button actions to their handlers by object name. One command can exist as
// several actions: "AlignLeft1" is also looked up as "AlignLeft1_PopupMenu1" and
// "AlignLeft1_PopupMenu3", while "CtrlLeft" and the "ToolButton" items have just the one name.
// Names without an action are passed over silently.
void TMainForm::wireGeometryCommands()
{
    const struct {
        const char *item;
        const char *dropDown; // the copy in the tool button's drop-down
        Handler handler;
    } items[] = {
        {"AligntoGrid1", "_PopupMenu3", &TMainForm::AligntoGrid2Click},
        {"AlignLeft1", "_PopupMenu3", &TMainForm::AlignLeft2Click},
        {"AlignRight1", "_PopupMenu3", &TMainForm::AlignRight2Click},
        {"AlignCenter1", "_PopupMenu3", &TMainForm::AlignCenter2Click},
        {"AlignTop1", "_PopupMenu3", &TMainForm::AlignTop2Click},
        {"AlignMiddle1", "_PopupMenu3", &TMainForm::AlignMiddle2Click},
        {"AlignBottom1", "_PopupMenu3", &TMainForm::AlignBottom2Click},
        {"WidthSizetoSmallest1", "_PopupMenu2", &TMainForm::WidthSizetoSmallest2Click},
        {"WidthSizetoLargest1", "_PopupMenu2", &TMainForm::WidthSizetoLargest2Click},
        {"WidthSizetoValue1", "_PopupMenu2", &TMainForm::WidthSizetoValue2Click},
        {"HeightSizetoSmallest1", "_PopupMenu2", &TMainForm::HeightSizetoSmallest2Click},
        {"HeightSizetolargest1", "_PopupMenu2", &TMainForm::HeightSizetoLargest2Click},
        {"HeightSizetoValue1", "_PopupMenu2", &TMainForm::HeightSizetoValue2Click},
        {"BringtoFront1", nullptr, &TMainForm::BringtoFront2Click},
        {"SendtoBack1", nullptr, &TMainForm::SendtoBack2Click},
        {"ToolButtonBringtoFront", nullptr, &TMainForm::BringtoFront2Click},
        {"ToolButtonSendtoBack", nullptr, &TMainForm::SendtoBack2Click},
        {"CtrlLeft", nullptr, &TMainForm::CtrlLeftClick},
        {"CtrlRight", nullptr, &TMainForm::CtrlRightClick},
        {"CtrlDown", nullptr, &TMainForm::CtrlDownClick},
        {"CtrlUp", nullptr, &TMainForm::CtrlUpClick},
        {"ShiftLeft", nullptr, &TMainForm::ShiftLeftClick},
        {"ShiftRight", nullptr, &TMainForm::ShiftRightClick},
        {"ShiftDown", nullptr, &TMainForm::ShiftDownClick},
        {"ShiftUp", nullptr, &TMainForm::ShiftUpClick},
    };
    for (const auto &i : items) {
        const QString item = QString::fromLatin1(i.item);
        QStringList names{item};
        if (!item.startsWith(QLatin1String("Ctrl")) && !item.startsWith(QLatin1String("Shift")) &&
            !item.startsWith(QLatin1String("ToolButton")))
            names << item + QStringLiteral("_PopupMenu1");
        if (i.dropDown)
            names << item + QString::fromLatin1(i.dropDown);
        for (const QString &name : names)
            for (QAction *a : findChildren<QAction *>(name)) {
                // The Pending slot goes first; left connected, it would run along with the real
                // handler on each trigger.
                disconnect(a, &QAction::triggered, this, &TMainForm::Pending);
                connect(a, &QAction::triggered, this, i.handler);
            }
    }
    // The nudge items are hidden, and a hidden item's shortcut never fires:
    // their keys are held by actions of the window that no menu shows.
    for (const auto &i : items) {
        const QString item = QString::fromLatin1(i.item);
        if (!item.startsWith(QLatin1String("Ctrl")) && !item.startsWith(QLatin1String("Shift")))
            continue;
        QAction *menuItem = action(item);
        if (!menuItem)
            continue;
        auto *keys = new QAction(this);
        keys->setObjectName(item + QStringLiteral("Key"));
        // The shortcut is copied once, so the menu items must have their keys before this method
        // runs; later changes to a menu item do not reach this action.
        keys->setShortcut(menuItem->shortcut());
        connect(keys, &QAction::triggered, this, i.handler);
        addAction(keys);
    }
}

// Lists the frames in the order of the resizer's Movers, or nothing when there is no current
// resizer. The align and size commands match frames and bounds by position in this list.
QList<TMover *> TMainForm::selectedFrames() const
{
    QList<TMover *> frames;
    if (TResizer *resizer = currentResizer())
        for (TMover *m : std::as_const(resizer->Movers))
            if (m->Selected)
                frames << m;
    return frames;
}

// ---- Nudge ----

void TMainForm::NudgeSelection(int code)
{
    DesignerContext &d = designer();
    d.document.setModified(true);
    TEditForm *form = currentPageForm();
    if (!form)
        return;
    for (TMover *m : selectedFrames()) {
        if (m->Locked)
            continue;
        if (m->Control)
            m->Control->repaint();
        // The nudge is worked out on a copy of the frame's edges. nudgeRect changes the copy in
        // place, and its false result leaves this frame as it is while the loop goes on to the
        // next.
        EdgeRect r = EdgeRect::fromRect(m->geometry());
        const bool autoSize = autoSizeOf(m->Control.data());
        // The limits are built anew for each frame, since whether the width or height is fixed
        // depends on the object's class and its AutoSize value. The page size and grid steps are
        // the same for all of them.
        const NudgeLimits limits{form->size(), d.settings.GridX, d.settings.GridY,
                                 autoSizeFixesWidth(m->ControlClassName, autoSize),
                                 autoSizeFixesHeight(m->ControlClassName, autoSize)};
        if (!nudgeRect(code, r, limits))
            continue;
        m->update();
        // Only the frame's geometry is set here, unlike applyBoxes, which sets the object first
        // and then copies its geometry to the frame.
        m->setGeometry(r.toRect());
        if (m->Control)
            m->Control->repaint();
    }
}

// The codes run left, right, down, up: 1 to 4 for the Ctrl keys and 5 to 8 for the Shift keys.
// nudgeRect receives them unchanged, so the numbers here must agree with its own.
void TMainForm::CtrlLeftClick() { NudgeSelection(1); }
void TMainForm::CtrlRightClick() { NudgeSelection(2); }
void TMainForm::CtrlDownClick() { NudgeSelection(3); }
void TMainForm::CtrlUpClick() { NudgeSelection(4); }
void TMainForm::ShiftLeftClick() { NudgeSelection(5); }
void TMainForm::ShiftRightClick() { NudgeSelection(6); }
void TMainForm::ShiftDownClick() { NudgeSelection(7); }
void TMainForm::ShiftUpClick() { NudgeSelection(8); }

// ---- Align and size ----

void TMainForm::applyBoxes(const QList<TMover *> &frames, const QList<QRect> &bounds)
{
    // bounds[i] belongs to frames[i], so callers must build both lists from the same selection and
    // in the same order. If the lengths differ, the surplus entries are ignored.
    for (qsizetype i = 0; i < frames.size() && i < bounds.size(); ++i) {
        TMover *m = frames[i];
        // Locked frames are dropped only at this point, so they could still take part in the
        // calculation of the others' bounds. A frame whose object is gone is passed over too.
        if (m->Locked || !m->Control)
            continue;
        // The object takes its new bounds first, then its frame takes the
        // object's (which its own rules may have changed).
        m->Control->setGeometry(bounds[i]);
        m->setGeometry(m->Control->geometry());
        m->Control->update();
        m->update();
    }
}

namespace {
// Gives one box per frame in the same order, which keeps the positions valid for applyBoxes. The
// object's own geometry is preferred; a frame without an object supplies its own, so that no
// position is left out.
QList<SelectedBox> boxesOf(const QList<TMover *> &frames)
{
    QList<SelectedBox> boxes;
    for (const TMover *m : frames)
        boxes << SelectedBox{m->Control ? m->Control->geometry() : m->geometry(), m->Locked};
    return boxes;
}
} // namespace

void TMainForm::AlignToGrid()
{
    const DesignerSettings &s = designer().settings;
    const QList<TMover *> frames = selectedFrames();
    QList<QRect> bounds;
    // Each box is snapped by its top left corner on its own and keeps its size, so objects of odd
    // sizes can still have right and bottom edges off the grid.
    for (const SelectedBox &b : boxesOf(frames))
        bounds << QRect(alignedToGrid(b.bounds.topLeft(), s.GridX, s.GridY), b.bounds.size());
    applyBoxes(frames, bounds);
}

// The align and same-size methods below share one pattern: take the selection once, compute a box
// for each frame, then apply the boxes. Using a single `frames` list for both steps keeps the
// indexes in agreement. These methods do not set the modified flag; their click handlers do.
void TMainForm::AlignLefts()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Left, boxesOf(frames)));
}
void TMainForm::AlignRightEdges()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Right, boxesOf(frames)));
}
void TMainForm::AlignCentres()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Center, boxesOf(frames)));
}
void TMainForm::AlignTops()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Top, boxesOf(frames)));
}
void TMainForm::AlignMiddles()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Middle, boxesOf(frames)));
}
void TMainForm::AlignBottoms()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Bottom, boxesOf(frames)));
}
// The same-size commands differ from the align commands only in the function that computes the
// boxes; locked frames are passed along with their flag and skipped when the result is applied.
void TMainForm::WidthToSmallest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::WidthToSmallest, boxesOf(frames)));
}
void TMainForm::WidthToLargest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::WidthToLargest, boxesOf(frames)));
}
void TMainForm::HeightToSmallest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::HeightToSmallest, boxesOf(frames)));
}
void TMainForm::HeightToLargest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::HeightToLargest, boxesOf(frames)));
}

void TMainForm::AligntoGrid2Click()
{
    // Align first, then restack, so the frames and grips are raised above objects that have
    // already reached their final places.
    AlignToGrid();
    RestackSelectionFrames();
    designer().document.setModified(true);
}

namespace {
void markModified() { designer().document.setModified(true); }
} // namespace

void TMainForm::AlignLeft2Click() { AlignLefts(); markModified(); }
void TMainForm::AlignRight2Click() { AlignRightEdges(); markModified(); }
void TMainForm::AlignCenter2Click() { AlignCentres(); markModified(); }
void TMainForm::AlignTop2Click() { AlignTops(); markModified(); }
void TMainForm::AlignMiddle2Click() { AlignMiddles(); markModified(); }
void TMainForm::AlignBottom2Click() { AlignBottoms(); markModified(); }
void TMainForm::WidthSizetoSmallest2Click() { WidthToSmallest(); markModified(); }
void TMainForm::WidthSizetoLargest2Click() { WidthToLargest(); markModified(); }
void TMainForm::HeightSizetoSmallest2Click() { HeightToSmallest(); markModified(); }
void TMainForm::HeightSizetoLargest2Click() { HeightToLargest(); markModified(); }

void TMainForm::sizeToValue(bool width)
{
    TObjectSizeForm *dialog = m_dialogs->objectSize();
    // Cancelling the dialog leaves before the selection is read, so neither the objects nor the
    // modified flag change.
    if (!dialog->AskSize(width ? QStringLiteral("Width") : QStringLiteral("Height")))
        return;
    const QList<TMover *> frames = selectedFrames();
    QList<QRect> bounds;
    for (const SelectedBox &b : boxesOf(frames)) {
        // QRect keeps the left and top edges when its width or height is set, so the object grows
        // or shrinks to the right or downwards. A box at left 10 with width 50 and the value 80
        // still starts at 10 and then covers columns 10 to 89.
        QRect r = b.bounds;
        if (width)
            r.setWidth(dialog->SizeValue);
        else
            r.setHeight(dialog->SizeValue);
        bounds << r;
    }
    applyBoxes(frames, bounds);
    markModified();
}

void TMainForm::WidthSizetoValue2Click() { sizeToValue(true); }
void TMainForm::HeightSizetoValue2Click() { sizeToValue(false); }

// ---- Stacking ----

void TMainForm::BringObjectToFront()
{
    TEditForm *form = currentPageForm();
    // Stacking works on the single selected item, not on the list from selectedFrames. The item is
    // a frame, and framedObject finds the object it surrounds; without one, or without a page,
    // nothing happens.
    QObject *object = framedObject(designer().editor.SelectedItem.data());
    if (!form || !object)
        return;
    form->bringObjectToFront(qobject_cast<QWidget *>(object));
    // The object may now lie above frames and grips, so they have to be raised again.
    RestackSelectionFrames();
}

void TMainForm::SendObjectToBack()
{
    TEditForm *form = currentPageForm();
    QObject *object = framedObject(designer().editor.SelectedItem.data());
    if (!form || !object)
        return;
    form->sendObjectToBack(qobject_cast<QWidget *>(object));
    RestackSelectionFrames();
    // The page's pictures stay behind every object: from the back the
    // background picture holder, the painted background, then the objects.
    form->ImageDesign->lower();
    // Each lower() puts its widget at the very bottom, so the last call decides: BackImage ends up
    // beneath ImageDesign. Swapping the two calls would swap the layers.
    form->BackImage->lower();
}

void TMainForm::BringtoFront2Click() { BringObjectToFront(); }
void TMainForm::SendtoBack2Click() { SendObjectToBack(); }

// Rebuilds the order of the page from objects up to frames, grips and overlay. It is needed after
// any change in the objects' stacking, and does nothing without a page or its resizer.
void TMainForm::RestackSelectionFrames()
{
    TEditForm *form = currentPageForm();
    TResizer *resizer = currentResizer();
    if (!form || !resizer)
        return;
    // Objects first, as the page's order says; then each frame, from the
    // back to the front in its object's stacking, with its grips above it.
    form->restack();
    // This is a copy taken after restack(), so it holds the new order. raise() moves a widget to
    // the end of its parent's child list, so walking the live list would be disturbed by the calls
    // below.
    const QObjectList children = form->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        TMover *frame = widget ? resizer->moverOf(widget) : nullptr;
        if (!frame)
            continue;
        // Frames are raised in the objects' order. With object A below object B, A's frame and
        // grips are raised first and B's after them, so B's end up on top where the two overlap.
        frame->raise();
        for (TSizer *grip : std::as_const(frame->Grips)) {
            grip->raise();
            grip->update();
        }
    }
    // Raised last, so the overlay lies above the frames and grips just raised.
    if (TDragOverlay *overlay = resizer->overlay())
        overlay->raise();
}

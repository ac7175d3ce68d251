// The commands that change the geometry or the stacking of the selected
// objects of the current page: one-pixel nudges from the keyboard, align to
// the grid or to each other, one width or height for several objects, and
// bring to front / send to back. Locked objects count as references but
// never move or change size.
#include "designer/document/GeometryCommands.h"


#include "designer/document/DesignerContext.h"
#include "designer/dialogs/DesignerDialogs.h"
#include "designer/surface/EditForm.h"
#include "designer/document/EditGeometry.h"
#include "designer/dialogs/ObjectSizeForm.h"
#include "designer/surface/Resizer.h"
#include "objects/ImageBase.h"
#include "storage/PropertyTable.h"
#include "storage/ProjectModel.h"

#include <QAction>
#include <QHash>

namespace {

// A null object, a failed read or any text other than exactly "True" counts as AutoSize off, so
// the size nudges are then not blocked by class.
bool autoSizeOf(const QObject *object)
{
    QString text;
    return object && readPropertyText(object, "AutoSize", &text) && text == QLatin1String("True");
}

} // namespace

// Locked frames are included, because they still serve as references; the code that changes
// geometry has to skip them itself. The order matters too: it decides which box wins a tie for the
// widest or tallest.
QList<TMover *> GeometryCommands::selectedFrames() const
{
    QList<TMover *> frames;
    if (TResizer *resizer = m_doc.currentResizer())
        for (TMover *m : std::as_const(resizer->Movers))
            if (m->Selected)
                frames << m;
    return frames;
}

// ---- Nudge ----

void GeometryCommands::NudgeSelection(int code)
{
    m_doc.setModified(true);
    TEditForm *form = m_doc.currentForm();
    if (!form)
        return;
    // The page is painted once after the whole nudge, not once per object.
    if (form->Resizer1)
        form->Resizer1->invalidatePage();
    // Each frame is judged alone, so one that is locked or stopped at a limit does not hold back
    // the others.
    for (TMover *m : selectedFrames()) {
        if (m->Locked)
            continue;
        // The step starts from the frame's rectangle and is written back to the frame, the reverse
        // of applyBoxes, which sets the object first and copies its geometry to the frame.
        EdgeRect r = EdgeRect::fromRect(m->geometry());
        const bool autoSize = autoSizeOf(m->Control.data());
        // The page form's size is the client area for moves, and the grid steps are the smallest
        // size. The fixed flags depend on the object's class and its current AutoSize, so they are
        // worked out anew for each frame.
        const NudgeLimits limits{form->size(), m_doc.gridX(), m_doc.gridY(),
                                 autoSizeFixesWidth(m->ControlClassName, autoSize),
                                 autoSizeFixesHeight(m->ControlClassName, autoSize)};
        if (!nudgeRect(code, r, limits))
            continue;
        m->update();
        m->setGeometry(r.toRect());
        if (m->Control)
            m->Control->update();
    }
}

// The Ctrl handlers pass the move codes 1 to 4 and the Shift handlers the size codes 5 to 8. The
// numbers must agree with the switch in nudgeRect, which refuses any other code.
void GeometryCommands::CtrlLeftClick() { NudgeSelection(1); }
void GeometryCommands::CtrlRightClick() { NudgeSelection(2); }
void GeometryCommands::CtrlDownClick() { NudgeSelection(3); }
void GeometryCommands::CtrlUpClick() { NudgeSelection(4); }
void GeometryCommands::ShiftLeftClick() { NudgeSelection(5); }
void GeometryCommands::ShiftRightClick() { NudgeSelection(6); }
void GeometryCommands::ShiftDownClick() { NudgeSelection(7); }
void GeometryCommands::ShiftUpClick() { NudgeSelection(8); }

// ---- Align and size ----

void GeometryCommands::applyBoxes(const QList<TMover *> &frames, const QList<QRect> &bounds)
{
    // Frames and bounds are paired by index, so both lists must come from the same selection in
    // the same order. If the lengths differ, the surplus entries are ignored.
    for (qsizetype i = 0; i < frames.size() && i < bounds.size(); ++i) {
        TMover *m = frames[i];
        // This test is what keeps locked objects in place for AlignToGrid and sizeToValue, since
        // both compute new bounds for locked boxes as well.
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
// Gives one box per frame in frame order, which the index pairing in applyBoxes relies on. A frame
// without an object contributes its own rectangle, so it still counts as a reference even though
// applyBoxes then skips it.
QList<SelectedBox> boxesOf(const QList<TMover *> &frames)
{
    QList<SelectedBox> boxes;
    for (const TMover *m : frames)
        boxes << SelectedBox{m->Control ? m->Control->geometry() : m->geometry(), m->Locked};
    return boxes;
}
} // namespace

// Only the position is snapped and the size is passed through: with steps of 8, an object at 13,
// 22 goes to 8, 16 and its right and bottom edges may stay off the grid.
void GeometryCommands::AlignToGrid()
{
    const DesignerSettings &s = designer().settings;
    const QList<TMover *> frames = selectedFrames();
    QList<QRect> bounds;
    for (const SelectedBox &b : boxesOf(frames))
        bounds << QRect(alignedToGrid(b.bounds.topLeft(), s.GridX, s.GridY), b.bounds.size());
    applyBoxes(frames, bounds);
}

// This and the other align and size methods take the frame list once and use it both to compute
// and to apply, so the results stay matched to their frames. With nothing selected both lists are
// empty and nothing changes.
void GeometryCommands::AlignLefts()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Left, boxesOf(frames)));
}
void GeometryCommands::AlignRightEdges()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Right, boxesOf(frames)));
}
void GeometryCommands::AlignCentres()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Center, boxesOf(frames)));
}
void GeometryCommands::AlignTops()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Top, boxesOf(frames)));
}
void GeometryCommands::AlignMiddles()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Middle, boxesOf(frames)));
}
void GeometryCommands::AlignBottoms()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, alignBoxes(AlignCommand::Bottom, boxesOf(frames)));
}
void GeometryCommands::WidthToSmallest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::WidthToSmallest, boxesOf(frames)));
}
void GeometryCommands::WidthToLargest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::WidthToLargest, boxesOf(frames)));
}
void GeometryCommands::HeightToSmallest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::HeightToSmallest, boxesOf(frames)));
}
void GeometryCommands::HeightToLargest()
{
    const QList<TMover *> frames = selectedFrames();
    applyBoxes(frames, sameSizeBoxes(SameSizeCommand::HeightToLargest, boxesOf(frames)));
}

// Unlike the other align handlers, this one also restacks the frames and grips after the objects
// have moved.
void GeometryCommands::AligntoGrid2Click()
{
    AlignToGrid();
    RestackSelectionFrames();
    m_doc.setModified(true);
}

namespace {
void markModified() { designer().document.setModified(true); }
} // namespace

// The align and size methods do not mark the document as modified themselves; these handlers do it
// afterwards, even when nothing was selected. Code that calls AlignLefts or its siblings directly
// has to set the mark itself.
void GeometryCommands::AlignLeft2Click() { AlignLefts(); markModified(); }
void GeometryCommands::AlignRight2Click() { AlignRightEdges(); markModified(); }
void GeometryCommands::AlignCenter2Click() { AlignCentres(); markModified(); }
void GeometryCommands::AlignTop2Click() { AlignTops(); markModified(); }
void GeometryCommands::AlignMiddle2Click() { AlignMiddles(); markModified(); }
void GeometryCommands::AlignBottom2Click() { AlignBottoms(); markModified(); }
void GeometryCommands::WidthSizetoSmallest2Click() { WidthToSmallest(); markModified(); }
void GeometryCommands::WidthSizetoLargest2Click() { WidthToLargest(); markModified(); }
void GeometryCommands::HeightSizetoSmallest2Click() { HeightToSmallest(); markModified(); }
void GeometryCommands::HeightSizetoLargest2Click() { HeightToLargest(); markModified(); }

// The dialog is asked before anything is read or changed, so when AskSize returns false the
// objects and the modified mark stay as they were.
void GeometryCommands::sizeToValue(bool width)
{
    TObjectSizeForm *dialog = m_dialogs.objectSize();
    if (!dialog->AskSize(width ? QStringLiteral("Width") : QStringLiteral("Height")))
        return;
    // The selection is read after the dialog returns, so the frames are those selected at that
    // moment.
    const QList<TMover *> frames = selectedFrames();
    QList<QRect> bounds;
    for (const SelectedBox &b : boxesOf(frames)) {
        // The top left corner is kept, and the value is used as entered, without the grid and
        // AutoSize limits that nudgeRect applies. Locked boxes get the value here too, but
        // applyBoxes drops it.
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

void GeometryCommands::WidthSizetoValue2Click() { sizeToValue(true); }
void GeometryCommands::HeightSizetoValue2Click() { sizeToValue(false); }

// ---- Stacking ----

void GeometryCommands::BringObjectToFront()
{
    TEditForm *form = m_doc.currentForm();
    // Stacking acts on the object behind the editor's SelectedItem alone, not on every selected
    // frame as the align commands do.
    QObject *object = framedObject(designer().editor.SelectedItem.data());
    if (!form || !object)
        return;
    form->bringObjectToFront(qobject_cast<QWidget *>(object));
    // The object's place in the page order has changed, so the frames and grips have to be raised
    // again to follow it.
    RestackSelectionFrames();
}

void GeometryCommands::SendObjectToBack()
{
    TEditForm *form = m_doc.currentForm();
    QObject *object = framedObject(designer().editor.SelectedItem.data());
    if (!form || !object)
        return;
    form->sendObjectToBack(qobject_cast<QWidget *>(object));
    RestackSelectionFrames();
    // The page's pictures stay behind every object: from the back the
    // background picture holder, the painted background, then the objects.
    form->ImageDesign->lower();
    // lower() puts a widget at the bottom of its parent's stack, so the later call ends up lowest.
    // Swapping the two calls would put ImageDesign beneath BackImage.
    form->BackImage->lower();
}

void GeometryCommands::BringtoFront2Click() { BringObjectToFront(); }
void GeometryCommands::SendtoBack2Click() { SendObjectToBack(); }

void GeometryCommands::RestackSelectionFrames()
{
    TEditForm *form = m_doc.currentForm();
    TResizer *resizer = m_doc.currentResizer();
    if (!form || !resizer)
        return;
    // Objects first, as the page's order says; then each frame, from the
    // back to the front in its object's stacking, with its grips above it.
    form->restack();
    // The map lets the walk over the page's children find each frame directly instead of searching
    // Movers every time. If two frames share an object, the first one in Movers is kept and the
    // other is not raised here.
    QHash<const QObject *, TMover *> frames;
    frames.reserve(resizer->Movers.size());
    for (TMover *m : std::as_const(resizer->Movers))
        if (m->Control && !frames.contains(m->Control.data()))
            frames.insert(m->Control.data(), m);
    // The list is copied because raise() moves a widget to the end of its parent's child list.
    // Walking the live list while raising could skip or repeat entries.
    const QObjectList children = form->children();
    for (QObject *child : children) {
        TMover *frame = frames.value(child);
        if (!frame)
            continue;
        // Each raise goes on top of the previous ones. With object A behind object B, the order is
        // frame A, grips of A, frame B, grips of B, so B's frame and grips cover A's where they
        // overlap.
        frame->raise();
        for (TSizer *grip : std::as_const(frame->Grips)) {
            grip->raise();
            grip->update();
        }
    }
    // The overlay is raised last, because every frame and grip raised before it would otherwise
    // lie above it.
    if (TDragOverlay *overlay = resizer->overlay())
        overlay->raise();
}

/*
 * A list widget whose items can be dragged out but not dropped on. startDrag packs the current
 * item's group and name into the program's own data type and hands the drag to runTemplateDrag,
 * which uses the installed runner or, without one, Qt's own drag loop.
 */
#include "designer/library/TemplateListView.h"

#include "designer/surface/EditForm.h"
#include "designer/library/ObjectLibrary.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {
// A function-local static is built on first use, so a runner can be set at any time.
TemplateDragRunner &dragRunner()
{
    static TemplateDragRunner runner;
    return runner;
}
} // namespace

void setTemplateDragRunner(TemplateDragRunner runner) { dragRunner() = std::move(runner); }

Qt::DropAction runTemplateDrag(QDrag *drag)
{
    if (dragRunner())
        return dragRunner()(drag);
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

TTemplateListView::TTemplateListView(QWidget *parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setIconSize(QSize(64, 48));
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setAcceptDrops(false);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void TTemplateListView::startDrag(Qt::DropActions)
{
    QListWidgetItem *item = currentItem();
    if (!item)
        return;
    // The drag takes ownership of the data, so only the drag itself is released below, and that
    // after the runner has returned.
    auto *data = new QMimeData;
    data->setData(QLatin1String(kObjectTemplateMimeType),
                  templateDragData(item->data(kTemplateGroupRole).toString(), item->data(kTemplateItemRole).toString()));
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    if (!item->icon().isNull())
        drag->setPixmap(item->icon().pixmap(iconSize()));
    runTemplateDrag(drag);
    drag->deleteLater();
}

void TTemplateListView::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }
void TTemplateListView::dragMoveEvent(QDragMoveEvent *event) { event->ignore(); }
void TTemplateListView::dropEvent(QDropEvent *event) { event->ignore(); }

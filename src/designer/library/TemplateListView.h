#pragma once
// The list of the shown template group: large 64 x 48 icons, drag only.
// Pressing and moving an item starts a drag of the program's own template
// type whose data names the item by group and name; drops onto the list
// are refused.
#include <QListWidget>

#include <functional>

class QDrag;

// The roles of an item's group and template name.
inline constexpr int kTemplateGroupRole = Qt::UserRole;
inline constexpr int kTemplateItemRole = Qt::UserRole + 1;

class TTemplateListView : public QListWidget {
    Q_OBJECT
public:
    explicit TTemplateListView(QWidget *parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// Runs a started drag; the real one is QDrag::exec with its nested loop.
// Tests put their own in its place (null puts the real one back).
using TemplateDragRunner = std::function<Qt::DropAction(QDrag *drag)>;
void setTemplateDragRunner(TemplateDragRunner runner);
Qt::DropAction runTemplateDrag(QDrag *drag);

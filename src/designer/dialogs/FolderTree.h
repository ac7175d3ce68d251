#pragma once
// A tree of folders read from the file system on demand: a node's
// sub-folders are listed (synchronously, sorted by name) when the node is
// first expanded. The root is either one folder, an empty captioned node,
// or "Desktop", a made-up node holding the home folder and "/".
#include <QTreeWidget>

class TMyShellTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TMyShellTreeView(QWidget *parent = nullptr);

    // Folder captions cannot be edited; kept as a stored switch.
    bool ReadOnly = true;

    void setDesktopRoot();
    void setFolderRoot(const QString &folder);
    // One node with no folder and no children.
    void setEmptyRoot();
    QTreeWidgetItem *rootNode() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

    // The folder of a node, empty for the made-up ones.
    static QString pathOf(const QTreeWidgetItem *item);
    // The folder of the selected node; empty when none or a made-up one.
    QString selectedPath() const;
    // Expands down to `folder` and selects its node; false when the tree
    // holds no node for it.
    bool selectPath(const QString &folder);
    // Lists a node's sub-folders again from the file system.
    void refreshNode(QTreeWidgetItem *item);
    // Every node, depth first, parents before children.
    QList<QTreeWidgetItem *> allNodes() const;
    // The node of a folder among the nodes read so far, or null.
    QTreeWidgetItem *nodeOf(const QString &folder) const;

signals:
    // After a node was expanded and its sub-folders listed.
    void expanded(QTreeWidgetItem *item);

private:
    QTreeWidgetItem *makeNode(QTreeWidgetItem *parent, const QString &caption, const QString &path);
    void fill(QTreeWidgetItem *item);
    void onExpanded(QTreeWidgetItem *item);
};

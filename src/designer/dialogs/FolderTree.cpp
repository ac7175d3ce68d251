/*
 * Builds a folder tree that reads the disk one level at a time. Each node carries its path and a
 * flag saying whether its sub-folders were read, and nearly every method relies on these two
 * values. The three root setters start a new tree; opening a node leads through onExpanded to
 * fill, which makes the children. selectPath walks down by opening nodes in the same way, while
 * allNodes and nodeOf look only at what was read so far.
 */
#include "designer/dialogs/FolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

// True when `path` is `folder` or lies below it.
bool isAtOrBelow(const QString &folder, const QString &path)
{
    if (folder.isEmpty())
        return false;
    if (path == folder)
        return true;
    // The slash keeps siblings apart: "/data/cd" must not hold "/data/cd2". The root "/" already
    // ends in one, and a second would make "//", which no path below it starts with.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}
} // namespace

TMyShellTreeView::TMyShellTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, &TMyShellTreeView::onExpanded);
}

QTreeWidgetItem *TMyShellTreeView::makeNode(QTreeWidgetItem *parent, const QString &caption, const QString &path)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, caption);
    item->setData(0, kPathRole, path);
    item->setData(0, kFilledRole, false);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // An unread folder has no children yet, so without a forced indicator the user would get no
    // sign to open it by.
    item->setChildIndicatorPolicy(path.isEmpty() ? QTreeWidgetItem::DontShowIndicatorWhenChildless
                                                 : QTreeWidgetItem::ShowIndicator);
    return item;
}

void TMyShellTreeView::setDesktopRoot()
{
    clear();
    QTreeWidgetItem *desktop = makeNode(nullptr, QStringLiteral("Desktop"), QString());
    // Marked as read because its two children are made here and not listed from a folder.
    desktop->setData(0, kFilledRole, true);
    const QString home = QDir::homePath();
    // A home folder of "/" has no last name part, so the whole path is its caption.
    makeNode(desktop, QFileInfo(home).fileName().isEmpty() ? home : QFileInfo(home).fileName(), home);
    makeNode(desktop, QStringLiteral("/"), QStringLiteral("/"));
    desktop->setExpanded(true);
}

void TMyShellTreeView::setFolderRoot(const QString &folder)
{
    clear();
    // Paths are stored absolute and clean because the lookups compare them as plain strings.
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QTreeWidgetItem *root = makeNode(nullptr, QDir::toNativeSeparators(clean), clean);
    // Opening the root runs onExpanded, so its first level is already listed when this returns.
    root->setExpanded(true);
}

void TMyShellTreeView::setEmptyRoot()
{
    clear();
    QTreeWidgetItem *root = makeNode(nullptr, QString(), QString());
    root->setData(0, kFilledRole, true);
}

QString TMyShellTreeView::pathOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

QString TMyShellTreeView::selectedPath() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? QString() : pathOf(items.first());
}

void TMyShellTreeView::fill(QTreeWidgetItem *item)
{
    const QString path = pathOf(item);
    if (path.isEmpty())
        return;
    // Pointers to the old child nodes are dangling from here on.
    qDeleteAll(item->takeChildren());
    const QDir dir(path);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        makeNode(item, name, dir.filePath(name));
    item->setData(0, kFilledRole, true);
    if (names.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TMyShellTreeView::onExpanded(QTreeWidgetItem *item)
{
    if (!item->data(0, kFilledRole).toBool())
        fill(item);
    emit expanded(item);
}

void TMyShellTreeView::refreshNode(QTreeWidgetItem *item)
{
    // A folder not read yet needs no refresh, since its first opening will list it.
    if (!item || pathOf(item).isEmpty() || !item->data(0, kFilledRole).toBool())
        return;
    // Keep which sub-folders were open and read them again too.
    QStringList open;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->isExpanded())
            open << pathOf(item->child(i));
    fill(item);
    // The children are new, unread nodes, so opening one again lists it from disk. Nodes open
    // further down come back closed.
    for (int i = 0; i < item->childCount(); ++i)
        if (open.contains(pathOf(item->child(i))))
            item->child(i)->setExpanded(true);
}

QList<QTreeWidgetItem *> TMyShellTreeView::allNodes() const
{
    QList<QTreeWidgetItem *> out;
    QList<QTreeWidgetItem *> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack << topLevelItem(i);
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        out << item;
        // Pushed last to first, so that takeLast hands out the first child first: A with children
        // B and C gives A, B, C.
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack << item->child(i);
    }
    return out;
}

QTreeWidgetItem *TMyShellTreeView::nodeOf(const QString &folder) const
{
    // Unlike selectPath, this does not make a relative path absolute, so pass an absolute one.
    const QString clean = QDir::cleanPath(folder);
    for (QTreeWidgetItem *item : allNodes())
        if (!pathOf(item).isEmpty() && pathOf(item) == clean)
            return item;
    return nullptr;
}

bool TMyShellTreeView::selectPath(const QString &folder)
{
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    QList<QTreeWidgetItem *> level;
    for (int i = 0; i < topLevelItemCount(); ++i)
        level << topLevelItem(i);
    while (!level.isEmpty()) {
        // The deepest node on this level that holds the target.
        QTreeWidgetItem *best = nullptr;
        for (QTreeWidgetItem *item : level) {
            const QString p = pathOf(item);
            if (p.isEmpty() && item->childCount()) {
                if (!best)
                    best = item; // a made-up node: look inside it
                continue;
            }
            // The longest match wins. For "/home/ann/docs", a home node "/home/ann" beats "/", so
            // the walk takes the shorter way down.
            if (isAtOrBelow(p, target) && (!best || pathOf(best).size() < p.size()))
                best = item;
        }
        if (!best)
            return false;
        if (pathOf(best) == target) {
            clearSelection();
            setCurrentItem(best);
            best->setSelected(true);
            scrollToItem(best);
            return true;
        }
        best->setExpanded(true);
        // A node that was already open sends no expanded signal, so it is filled here if still
        // unread.
        if (!best->data(0, kFilledRole).toBool())
            fill(best);
        level.clear();
        for (int i = 0; i < best->childCount(); ++i)
            level << best->child(i);
    }
    return false;
}

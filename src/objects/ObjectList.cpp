/*
 * Formats the entries of the designer's object list and rebuilds the list through the installed
 * host. A rebuild reads the page and its frames from the host, hands changed comment names back to
 * it and then passes over all items at once. With no host installed it does nothing.
 */
#include "objects/ObjectList.h"

#include "objects/ObjectKinds.h"
#include "objects/PageObject.h"
#include "storage/ProjectModel.h"

namespace {
// Only borrowed: nothing here deletes it, so the host must be reset to null before it is
// destroyed.
ObjectListHost *g_host = nullptr;

const QString &listGap()
{
    static const QString gap(222, QLatin1Char(' '));
    return gap;
}
} // namespace

void setObjectListHost(ObjectListHost *host) { g_host = host; }

ObjectListHost *objectListHost() { return g_host; }

QString objectListEntry(const QString &displayName, const QString &kindWord, const QString &componentName,
                        const QString &className)
{
    // A Flash object Flash1 commented "Intro" gives "Intro[ Flash ]", the gap, then
    // "::<::Flash1::>::TMPFlash".
    return displayName + QLatin1String("[ ") + kindWord + QLatin1String(" ]") + listGap() +
           QLatin1String("::<::") + componentName + QLatin1String("::>::") + className;
}

QString pageListEntry(const QString &pageName)
{
    return objectListEntry(pageName, pageName, pageName, QStringLiteral("TForm"));
}

void RefillObjectCombo()
{
    if (!g_host)
        return;
    QStringList items;
    if (const A_CForm *page = g_host->currentPage())
        items.append(pageListEntry(page->PageName));
    const QList<FrameInfo> frames = g_host->frames();
    for (int i = 0; i < frames.size(); ++i) {
        const FrameInfo &f = frames[i];
        const PageObjectKind *k = kindOfTag(f.className);
        if (!k)
            continue;
        QString comment = f.listCommentName;
        if (const PageObject *p = asPageObject(f.control)) {
            comment = p->common.CommentName;
            // The index is the frame's position, not the item's: the page entry and skipped frames
            // make the two differ.
            g_host->setListCommentName(i, comment);
        }
        items.append(objectListEntry(comment, QString::fromLatin1(k->baseName), f.componentName, f.className));
    }
    g_host->setObjectListItems(items);
}

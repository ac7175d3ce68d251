/*
 * Gathers the row lists of the object kinds into one hash keyed by class name. With a workspace
 * the hash is copied into the inspector's tables; with a null one it is extended by the page and
 * action rows and handed out as records.
 */
#include "inspector/ObjectRows.h"

#include "inspector/ActionRows.h"
#include "inspector/InputRows.h"
#include "inspector/Inspector.h"
#include "inspector/MediaRows.h"
#include "inspector/PageRows.h"
#include "inspector/PictureRows.h"

QHash<QString, RowList> objectRowTables(InspectorWorkspace *ws)
{
    QHash<QString, RowList> t;
    t.insert(QStringLiteral("TMLabel"), labelRows(ws));
    t.insert(QStringLiteral("TMALabel"), aLabelRows(ws));
    t.insert(QStringLiteral("TMALinkLabel"), aLinkLabelRows(ws));
    t.insert(QStringLiteral("TMText"), textRows(ws));
    t.insert(QStringLiteral("TMScrollText"), scrollTextRows(ws));
    t.insert(QStringLiteral("TMButton"), buttonRows(ws));
    t.insert(QStringLiteral("TMImageButton"), imageButtonRows(ws));
    t.insert(QStringLiteral("TMImage"), imageRows(ws));
    t.insert(QStringLiteral("TMRichTextBox"), richTextRows(ws));
    t.insert(QStringLiteral("TMBevel"), bevelRows(ws));
    t.insert(QStringLiteral("TMEdit"), editRows(ws));
    t.insert(QStringLiteral("TMMemo"), memoRows(ws));
    t.insert(QStringLiteral("TMCheckBox"), checkBoxRows(ws));
    t.insert(QStringLiteral("TMRadioButton"), radioButtonRows(ws));
    t.insert(QStringLiteral("TMAvi"), aviRows(ws));
    t.insert(QStringLiteral("TMPHtml"), htmlRows(ws));
    t.insert(QStringLiteral("TMSlideShow"), slideShowRows(ws));
    t.insert(QStringLiteral("TMMediaPlayer"), mediaPlayerRows(ws));
    t.insert(QStringLiteral("TMPFlash"), flashRows(ws));
    return t;
}

QHash<QString, RowList> rowRecordsByKind()
{
    QHash<QString, RowList> records = objectRowTables(nullptr);
    // Building with null works because pageRowList merely captures the pointer in its lambdas.
    // Calling one that uses the workspace from such a record would dereference null.
    records.insert(QStringLiteral("page"), pageRowList(nullptr));
    records.insert(QStringLiteral("action"), actionRowRecords());
    return records;
}

void installObjectRows(TInspector &inspector, InspectorWorkspace *ws)
{
    const QHash<QString, RowList> t = objectRowTables(ws);
    // Inserting replaces a list already held under the same class name and leaves other keys
    // alone, so installing again exchanges the rows without doubling them.
    for (auto it = t.begin(); it != t.end(); ++it)
        inspector.rows.objectRows.insert(it.key(), it.value());
    installBrowserStyleSwitch(inspector, ws);
}

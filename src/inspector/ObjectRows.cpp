#include "inspector/ObjectRows.h"

#include "inspector/Inspector.h"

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
    return t;
}

void installObjectRows(TInspector &inspector, InspectorWorkspace *ws)
{
    const QHash<QString, RowList> t = objectRowTables(ws);
    for (auto it = t.begin(); it != t.end(); ++it)
        inspector.rows.objectRows.insert(it.key(), it.value());
}

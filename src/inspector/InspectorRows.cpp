/*
 * Linear lookups over a row list: the earliest match wins, and the returned pointer refers into
 * the caller's own list.
 */
#include "inspector/InspectorRows.h"

const RowSpec *findRow(const RowList &rows, const QString &key)
{
    for (const RowSpec &r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

const RowSpec *findEditorRow(const RowList &rows, const QString &key, int row)
{
    for (const RowSpec &r : rows)
        if (r.key == key && r.editor.countsIn(row))
            return &r;
    return nullptr;
}

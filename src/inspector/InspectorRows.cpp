#include "inspector/InspectorRows.h"

const RowSpec *findRow(const RowList &rows, const QString &key)
{
    for (const RowSpec &r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}
